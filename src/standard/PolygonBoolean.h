#pragma once
// Boolean operations on closed polygons. Unions use the non-zero rule; differences
// and intersections read nesting (even-odd). Out-of-range input gives an empty result.
#include <polyclipping/clipper.hpp>

ClipperLib::Paths PolyUnion(const ClipperLib::Paths &a, const ClipperLib::Paths &b);
ClipperLib::Paths PolyUnion(const ClipperLib::Paths &a, const ClipperLib::Path &b);
ClipperLib::Paths PolyUnion(const ClipperLib::Path &a, const ClipperLib::Path &b);

ClipperLib::Paths PolyDifference(const ClipperLib::Paths &subject, const ClipperLib::Paths &clip);
ClipperLib::Paths PolyDifference(const ClipperLib::Path &subject, const ClipperLib::Paths &clip);
ClipperLib::Paths PolyDifference(const ClipperLib::Path &subject, const ClipperLib::Path &clip);

ClipperLib::Paths PolyIntersection(const ClipperLib::Paths &subject, const ClipperLib::Paths &clip);
ClipperLib::Paths PolyIntersection(const ClipperLib::Paths &subject, const ClipperLib::Path &clip);
ClipperLib::Paths PolyIntersection(const ClipperLib::Path &subject, const ClipperLib::Path &clip);

// True when a lies wholly inside b (a minus b is empty). False for out-of-range input.
bool InsidePolygon(const ClipperLib::Path &a, const ClipperLib::Path &b);
