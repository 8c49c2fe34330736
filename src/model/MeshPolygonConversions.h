#pragma once

#include "model/PolygonWithHoles.h"
#include "standard/Vector3D.h"

#include <polyclipping/clipper.hpp>

#include <vector>

// Appends the node as one polygon with its holes, then the islands inside those holes.
void AddPolyNodeToPolyWithHoles(ClipperLib::PolyNode &node, std::vector<PolygonWithHoles> &out);
// Replaces out with every outline of the tree and its holes.
void PolyTreeToPolyWithHoles(ClipperLib::PolyTree &tree, std::vector<PolygonWithHoles> &out);
// Even-odd point-in-polygon test; an empty path contains nothing.
bool PolygonContainPt(const ClipperLib::Path &path, const ClipperLib::IntPoint &point);
// x and y times 100000, truncated toward zero; z is dropped.
ClipperLib::IntPoint GetScaledIntPt(const Vector3D<float> &v);
