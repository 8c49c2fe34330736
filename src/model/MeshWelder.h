#pragma once

#include "model/TriangleFace.h"
#include "standard/Vector3D.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

// Welds a triangle soup into indexed vertices and triangles: corners that are
// the same point (within the threshold) share a vertex; degenerate and
// duplicate triangles are dropped.
class MeshWelder
{
public:
    // Corner to micrometres, truncated toward zero and saturated to 32 bits.
    static std::int32_t ToMicrometres(float v);
    // Cell size in micrometres for a weld threshold in millimetres (never 0).
    static std::int32_t CellSize(float threshold);
    // Bucket key of a point in micrometres for the given cell size.
    static std::uint32_t CellKey(std::int32_t xi, std::int32_t yi, std::int32_t zi, std::int32_t cell);

    // Appends to vertices and faces (both expected empty). A soup triangle with a
    // non-finite coordinate is skipped entirely before welding. A set stop ends
    // the weld within a few thousand triangles and leaves a partial result.
    static void Weld(float threshold, const std::vector<Vector3D<float>> &soup,
                     const std::vector<Vector3D<float> *> *cornerPointers, std::map<long long, int> *pointerToVertex,
                     std::vector<Vector3D<float>> &vertices, std::vector<TriangleFace> &faces,
                     const std::atomic<bool> *stop = nullptr);
};
