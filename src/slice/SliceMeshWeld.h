#pragma once
// Welds a corner list (three corners per triangle, millimetres) into an
// indexed mesh for slicing: corners that coincide, or lie within the threshold
// in the same bucket cell, become one vertex; triangles whose corners weld
// together and repeated triangles (either orientation) are dropped.
#include "model/TriangleFace.h"
#include "standard/Vector3D.h"

#include <vector>

struct SliceWeldCell
{
    bool exact = true;
    int cell = 30;
    int half = 15;
};

// Exact matching below 0.000001 mm, with 30 micrometre buckets; otherwise a
// bucket of the threshold in whole micrometres (at least 1).
SliceWeldCell sliceWeldCell(float threshold);

// Appends to vertices and faces. Corners after the last complete triple still
// become vertices.
void weldCornerList(float threshold, const std::vector<Vector3D<float>> &corners,
                    std::vector<Vector3D<float>> &vertices, std::vector<TriangleFace> &faces);
