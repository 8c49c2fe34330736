#pragma once
// Constrained Delaunay triangulation of one outline with its holes.
#include <polyclipping/clipper.hpp>

// Appends to triangles the triangles covering the area inside outline and
// outside every hole (the even-odd rule over all rings): three points each,
// counter-clockwise, every corner one of the input points. Rings may run
// either way. Returns false and appends nothing when the input cannot be
// triangulated without new points (crossing edges) or holds coordinates too
// large to be represented exactly in double precision.
bool TriangulatePolygonWithHoles(const ClipperLib::Path &outline, const ClipperLib::Paths &holes,
                                 ClipperLib::Paths &triangles);
