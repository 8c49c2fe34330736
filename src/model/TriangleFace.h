#pragma once
#include <cstddef>

// One triangle: three indices into its mesh's vertex array, in corner order.
struct TriangleFace
{
    int index[3] = {-1, -1, -1};

    TriangleFace() = default;
    TriangleFace(int a, int b, int c) : index{a, b, c} {}

    // Whether every corner names one of vertexCount vertices.
    bool indexesWithin(std::size_t vertexCount) const
    {
        for (int i : index)
            if (i < 0 || static_cast<std::size_t>(i) >= vertexCount)
                return false;
        return true;
    }
};
