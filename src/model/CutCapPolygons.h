#pragma once
// Caps of a plane cut: a side's section segments become outlines with holes,
// and those become triangles. Integer points in units of 1e-6 mm.
#include "model/IntersectLine.h"
#include "model/PolygonWithHoles1.h"

#include <polyclipping/clipper.hpp>

#include <vector>

// Appends the cap polygons of one side. A chained path that comes back to one
// of its points is split there into simple loops; loops enclosing 0.16 mm^2
// or less and holes outside every outline drop out.
void BuildPolyWithHoles(std::vector<IntersectLine> &lines, std::vector<PolygonWithHoles1> &out, const int &vertexCount,
                        const int &faceCount);

// Appends the triangles of one polygon, counter-clockwise seen from +Z. A
// region the triangulation refuses is left out; the others still come.
void TriangulatePolygon(const PolygonWithHoles1 &polygon, ClipperLib::Paths &out);

ClipperLib::Paths PolyDifference1(const ClipperLib::Path &subject, const ClipperLib::Path &clip);
// True when inner lies wholly inside outer.
bool InsidePolygon1(const ClipperLib::Path &inner, const ClipperLib::Path &outer);
void poly_union1(const ClipperLib::Paths &a, const ClipperLib::Paths &b, std::vector<PolygonWithHoles1> &out);
void Simplify_Polygons1(const ClipperLib::Paths &in, ClipperLib::Paths &out, bool strict);
void Simplify_PolygonsWithHoles1(const ClipperLib::Paths &in, std::vector<PolygonWithHoles1> &out, bool strict);
void PolyTreeToPolyWithHoles1(ClipperLib::PolyTree &tree, std::vector<PolygonWithHoles1> &out);
void AddPolyNodeToPolyWithHoles1(ClipperLib::PolyNode &node, std::vector<PolygonWithHoles1> &out);
// Orders paths with the most points first.
bool compareWithVectorSize(const ClipperLib::Path &a, const ClipperLib::Path &b);
