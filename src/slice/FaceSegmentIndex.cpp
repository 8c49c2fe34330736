/*
 * Keeps the entries sorted by face with no duplicates, which the binary searches in set and find
 * rely on.
 */
#include "slice/FaceSegmentIndex.h"

#include <algorithm>

namespace {
bool faceLess(const FaceSegmentIndex::Entry &entry, int32_t face) { return entry.first < face; }
} // namespace

void FaceSegmentIndex::set(int32_t face, int32_t segment)
{
    // A face above the last one is appended without a search.
    if (entries.empty() || entries.back().first < face) {
        entries.emplace_back(face, segment);
        return;
    }
    // With faces 2 and 5 stored, face 4 lands before 5 and shifts it up.
    auto it = std::lower_bound(entries.begin(), entries.end(), face, faceLess);
    if (it != entries.end() && it->first == face)
        it->second = segment;
    else
        entries.insert(it, Entry(face, segment));
}

int32_t FaceSegmentIndex::find(int32_t face) const
{
    auto it = std::lower_bound(entries.begin(), entries.end(), face, faceLess);
    if (it != entries.end() && it->first == face)
        return it->second;
    return -1;
}
