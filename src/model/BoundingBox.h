#pragma once
// Axis-aligned box of a model with its eight corners. Corners built from the
// extents are ordered: the bottom face (min z) counter-clockwise seen from
// above starting at (minX, minY, minZ), then the top face in the same order.
#include "standard/Vector3D.h"

struct BoundingBox
{
    float minX = 1e30f;
    float maxX = -1e30f;
    float minY = 1e30f;
    float maxY = -1e30f;
    float minZ = 1e30f;
    float maxZ = -1e30f;
    Vector3D<float> corners[8];

    // Extents back to the empty box; the corners are left as they are.
    void makeEmptyExtents()
    {
        minX = minY = minZ = 1e30f;
        maxX = maxY = maxZ = -1e30f;
    }

    void include(const Vector3D<float> &p)
    {
        if (p.x < minX)
            minX = p.x;
        if (p.x > maxX)
            maxX = p.x;
        if (p.y < minY)
            minY = p.y;
        if (p.y > maxY)
            maxY = p.y;
        if (p.z < minZ)
            minZ = p.z;
        if (p.z > maxZ)
            maxZ = p.z;
    }

    void buildCornersFromExtents()
    {
        corners[0] = Vector3D<float>(minX, minY, minZ);
        corners[1] = Vector3D<float>(maxX, minY, minZ);
        corners[2] = Vector3D<float>(maxX, maxY, minZ);
        corners[3] = Vector3D<float>(minX, maxY, minZ);
        corners[4] = Vector3D<float>(minX, minY, maxZ);
        corners[5] = Vector3D<float>(maxX, minY, maxZ);
        corners[6] = Vector3D<float>(maxX, maxY, maxZ);
        corners[7] = Vector3D<float>(minX, maxY, maxZ);
    }

    Vector3D<float> middle() const
    {
        return Vector3D<float>((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, (minZ + maxZ) * 0.5f);
    }
};
