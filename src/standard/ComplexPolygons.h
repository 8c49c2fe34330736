#pragma once
// A list of outlines with holes.
#include "ComplexPolygon.h"
#include <vector>

struct ComplexPolygons
{
    std::vector<ComplexPolygon> polygons;

    // Flat set: each outline followed by its holes.
    operator ClipperLib::Paths() const
    {
        ClipperLib::Paths paths;
        for (const ComplexPolygon &polygon : polygons) {
            paths.push_back(polygon.outline);
            paths.insert(paths.end(), polygon.holes.begin(), polygon.holes.end());
        }
        return paths;
    }
};
