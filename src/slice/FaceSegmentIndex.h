#pragma once
// Which segment each face produced in one layer, as a flat list sorted by face.
// The live slicing appends faces in increasing order, so adding is usually a push.
#include <cstdint>
#include <utility>
#include <vector>

class FaceSegmentIndex
{
public:
    using Entry = std::pair<int32_t, int32_t>; // face index, segment index

    // Records the face's segment, replacing an earlier entry for the same face.
    void set(int32_t face, int32_t segment);
    // The segment index of the face, -1 when the face produced none.
    int32_t find(int32_t face) const;
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    void clear() { std::vector<Entry>().swap(entries); }
    void reserve(std::size_t n) { entries.reserve(n); }
    const std::vector<Entry> &items() const { return entries; }

private:
    std::vector<Entry> entries;
};
