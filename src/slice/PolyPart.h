#pragma once
// One island of one layer: an outer contour with the holes inside it, and
// everything the later stages derive from it. Copies are deep.
#include <polyclipping/clipper.hpp>
#include <vector>

struct PolyPart
{
    // Outer contour followed by its holes.
    ClipperLib::Paths outline;
    // outline shrunk by one extrusion width; travel stays inside it.
    ClipperLib::Paths innerBoundary;
    // Solid-fill regions, each an outer contour with its holes.
    std::vector<ClipperLib::Paths> skinAreas;
    // Sparse-infill regions.
    std::vector<ClipperLib::Paths> infillAreas;
    // Bounding box of outline, set when the part is created.
    ClipperLib::IntPoint boundsMin;
    ClipperLib::IntPoint boundsMax;
    // Wall loops, outermost first.
    std::vector<ClipperLib::Paths> insets;
    // Single-line walls and, per polyline, whether it is a closed loop.
    ClipperLib::Paths thinWalls;
    std::vector<bool> thinWallClosed;
    // Lines of the first infill area, of each skin area, and of the later infill areas.
    ClipperLib::Paths infillLines;
    std::vector<ClipperLib::Paths> skinLines;
    std::vector<ClipperLib::Paths> moreInfillLines;
};
