#pragma once
// One cap outline (counter-clockwise) followed by its holes (clockwise).
#include <polyclipping/clipper.hpp>

struct PolygonWithHoles1
{
    ClipperLib::Path outline;
    ClipperLib::Paths holes;
};
