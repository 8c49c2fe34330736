#pragma once
// Open polylines clipped against closed polygons (non-zero rule).
// Out-of-range input gives an empty result and false tests.
#include <polyclipping/clipper.hpp>

// Pieces of the polylines outside the polygons.
ClipperLib::Paths PolyDifferenceSubjectLines(const ClipperLib::Paths &lines, const ClipperLib::Paths &polys);
// True when no piece of the polylines lies outside the polygons.
bool PolysContainLines(const ClipperLib::Paths &polys, const ClipperLib::Paths &lines);
bool PolysContainLines(const ClipperLib::Paths &polys, const ClipperLib::Path &line);
// Pieces of the polylines inside the polygons; `out` is cleared first.
void PolyIntersectionSubjectLines(const ClipperLib::Paths &lines, const ClipperLib::Paths &polys,
                                  ClipperLib::Paths &out);
// True when some piece of the polylines lies inside the polygons.
bool PolysIntersectionLines(const ClipperLib::Paths &polys, const ClipperLib::Paths &lines);
bool PolysIntersectionLines(const ClipperLib::Paths &polys, const ClipperLib::Path &line);
