#pragma once

// One triangle: three indices into its mesh's vertex array, in corner order.
struct TriangleFace
{
    int index[3] = {-1, -1, -1};

    TriangleFace() = default;
    TriangleFace(int a, int b, int c) : index{a, b, c} {}
};
