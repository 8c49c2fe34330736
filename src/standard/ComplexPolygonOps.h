#pragma once
// Producing outlines with holes, and offsets at 100 000 times the resolution.
// Inputs whose coordinates or distances would leave the library's range once
// scaled give empty results.
#include "ComplexPolygons.h"

// Appends the node's polygon and then, recursively, one per island inside its holes.
void AddPolyNodeToComplexPolygon(const ClipperLib::PolyNode &node, ComplexPolygons &list);
void PolyTreeToComplexPolygon(const ClipperLib::PolyTree &tree, ComplexPolygons &list);
// Regroups the set (even-odd) as outlines with holes; the list is cleared first.
void PolygonToComplexPolygon(const ClipperLib::Paths &polys, ComplexPolygons &list);

// Two successive mitred offsets at fine resolution; `out` is overwritten.
void PolyOffset2(const ClipperLib::Paths &polys, long long distance1, long long distance2, ClipperLib::Paths &out);
void PolyOffsetScale(const ClipperLib::Paths &polys, long long distance, ClipperLib::Paths &out);
void PolyOffsetComplexPolygon2(const ClipperLib::Paths &polys, long long distance1, long long distance2,
                               ComplexPolygons &list);
// subject minus clip (non-zero); with `margin` the clip is first grown by 10 units.
void PolyDifferenceComplexPolygon(const ClipperLib::Paths &subject, const ClipperLib::Paths &clip,
                                  ComplexPolygons &list, bool margin);
