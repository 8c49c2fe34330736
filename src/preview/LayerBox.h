/*
 * Grows an axis-aligned box from points or other boxes; min and max are mere zero placeholders
 * while empty is true.
 */
#pragma once
#include "standard/Vector3D.h"

// The smallest box holding every vertex a layer draws (empty: none).
struct LayerBox
{
    float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
    bool empty = true;

    void add(const Vector3D<float> &p)
    {
        const float c[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            if (empty || c[i] < min[i])
                min[i] = c[i];
            if (empty || c[i] > max[i])
                max[i] = c[i];
        }
        empty = false;
    }
    void add(const LayerBox &other)
    {
        // Skipped because its zero corners would otherwise stretch this box to the origin.
        if (other.empty)
            return;
        add(Vector3D<float>(other.min[0], other.min[1], other.min[2]));
        add(Vector3D<float>(other.max[0], other.max[1], other.max[2]));
    }
};
