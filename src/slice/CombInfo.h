#pragma once
// Work record for combing one travel move inside one part.
#include <cstdint>
#include <polyclipping/clipper.hpp>
#include <vector>

struct CombInfo
{
    // Per boundary polygon: smallest and largest rotated x where the travel line crosses it.
    std::vector<int64_t> polyMinX;
    std::vector<int64_t> polyMaxX;
    // Per boundary polygon: the edge end at which each extreme was found.
    std::vector<uint32_t> polyMinIndex;
    std::vector<uint32_t> polyMaxIndex;
    // The part's innerBoundary, borrowed.
    const ClipperLib::Paths *boundary = nullptr;
    // c, s, -s, c for the travel's unit direction (c, s).
    double rotation[4] = {1.0, 0.0, 0.0, 1.0};
    ClipperLib::IntPoint rotatedStart;
    ClipperLib::IntPoint rotatedEnd;

    // Sizes the per-polygon arrays for a boundary of n polygons.
    void resize(std::size_t n)
    {
        polyMinX.assign(n, 0);
        polyMaxX.assign(n, 0);
        polyMinIndex.assign(n, 0);
        polyMaxIndex.assign(n, 0);
    }
};
