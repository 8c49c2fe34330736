#pragma once

#include <polyclipping/clipper.hpp>

// One outline with the holes directly inside it.
struct PolygonWithHoles
{
    ClipperLib::Path outline;
    ClipperLib::Paths holes;
};
