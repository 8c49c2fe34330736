#pragma once

#include <vector>

// One undirected edge and the triangles that use it.
struct EdgeInfo
{
    int faceNum = 0;
    std::vector<int> faces;
    // Per entry of faces: true when that triangle runs from the lower to the higher vertex index.
    std::vector<bool> directions;
};
