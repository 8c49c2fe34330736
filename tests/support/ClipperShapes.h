#pragma once
// Axis-aligned rectangles as Clipper paths, counter-clockwise with y up (outer
// outlines); reversed, one is a hole.
#include <polyclipping/clipper.hpp>

namespace shapes {

inline ClipperLib::Path rectPath(ClipperLib::cInt x0, ClipperLib::cInt y0, ClipperLib::cInt x1, ClipperLib::cInt y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline ClipperLib::Path squarePath(ClipperLib::cInt x0, ClipperLib::cInt y0, ClipperLib::cInt size)
{
    return rectPath(x0, y0, x0 + size, y0 + size);
}

inline ClipperLib::Path reversed(ClipperLib::Path path) { return ClipperLib::Path(path.rbegin(), path.rend()); }

} // namespace shapes
