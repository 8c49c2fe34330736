#pragma once
// Splitting a polygon set into parts: an outer outline followed by the holes directly inside it.
#include <polyclipping/clipper.hpp>
#include <vector>

// Islands inside holes become parts of their own, listed before the part that encloses them.
// Stops early (keeping the parts completed so far) once the slicing run stops.
std::vector<ClipperLib::Paths> PolyIntoParts(const ClipperLib::Paths &polys, bool nonZero);
void PolyIntoParts(const ClipperLib::Paths &polys, std::vector<ClipperLib::Paths> &parts, bool nonZero);
void processPolyTreeNode(const ClipperLib::PolyNode &node, std::vector<ClipperLib::Paths> &parts);
// The outer outlines only, without holes or islands.
ClipperLib::Paths GetPolysWithoutHole(const ClipperLib::Paths &polys, bool nonZero);
