#pragma once
// One outline with the holes directly inside it.
#include <polyclipping/clipper.hpp>

struct ComplexPolygon
{
    ClipperLib::Path outline;
    ClipperLib::Paths holes;
};
