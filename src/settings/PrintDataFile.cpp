/*
 * Crops an RGBA snapshot to its drawn pixels and releases the record's byte buffers. The crop
 * reads alpha through drawn, scans rows and columns inward from the four edges to find the
 * rectangle, then copies it row by row into a fresh buffer. It uses no member data.
 */
#include "settings/PrintDataFile.h"

#include <climits>
#include <cstring>

PrintDataFile::~PrintDataFile()
{
    // Both must come from new[] or be null; the deleted copy operations keep two records from
    // freeing the same memory.
    delete[] buffer;
    delete[] secondBuffer;
}

namespace {
bool drawn(const char *rgba, int width, int column, int row)
{
    const std::size_t pixel =
        (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)) * 4u;
    return rgba[pixel + 3] != 0;
}
} // namespace

char *PrintDataFile::getExactSnapshotBuffer(const char *rgba, int width, int height, int &outWidth, int &outHeight)
{
    outWidth = 0;
    outHeight = 0;
    if (!rgba || width <= 0 || height <= 0)
        return nullptr;

    auto rowDrawn = [&](int row) {
        for (int column = 0; column < width; ++column) {
            if (drawn(rgba, width, column, row))
                return true;
        }
        return false;
    };
    auto columnDrawn = [&](int column) {
        for (int row = 0; row < height; ++row) {
            if (drawn(rgba, width, column, row))
                return true;
        }
        return false;
    };

    int top = 0;
    while (top < height && !rowDrawn(top))
        ++top;
    if (top == height)
        return nullptr; // nothing drawn
    // Row top is known to be drawn, so the upward scan can stop there and the height is at least
    // 1.
    int bottom = height - 1;
    while (bottom > top && !rowDrawn(bottom))
        --bottom;
    int left = 0;
    while (left < width && !columnDrawn(left))
        ++left;
    int right = width - 1;
    while (right > left && !columnDrawn(right))
        --right;

    const int cutWidth = right - left + 1;
    const int cutHeight = bottom - top + 1;
    // Computed in long long because the int product could overflow. Columns 2 to 5 and rows 1 to 3
    // give 4 x 3 x 4 = 48 bytes.
    const long long bytes = static_cast<long long>(cutWidth) * cutHeight * 4;
    if (cutWidth <= 0 || cutHeight <= 0 || bytes > INT_MAX)
        return nullptr;

    char *cut = new char[static_cast<std::size_t>(bytes)];
    const std::size_t rowBytes = static_cast<std::size_t>(cutWidth) * 4u;
    for (int row = top; row <= bottom; ++row) {
        const std::size_t from =
            (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(left)) * 4u;
        std::memcpy(cut + static_cast<std::size_t>(row - top) * rowBytes, rgba + from, rowBytes);
    }
    outWidth = cutWidth;
    outHeight = cutHeight;
    return cut;
}
