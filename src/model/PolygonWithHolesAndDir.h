#pragma once
// One plane region of the sled in integer micrometres: an outline with its
// holes, and which of its boundaries lie on the inner offset of a ring.
#include <polyclipping/clipper.hpp>

struct PolygonWithHolesAndDir
{
    ClipperLib::Path outline;
    ClipperLib::Paths holes;
    int dir = 0;            // 1: the outline lies on the inner offset
    int outerHoleCount = 0; // holes before this index lie on the outer offset
};
