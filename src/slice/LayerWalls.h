#pragma once

// Wall loops, travel boundary and single-line thin walls of a layer's parts.
// A layer's walls depend only on its own outlines.

#include "slice/LayerInfo.h"
#include "slice/PolyPart.h"

#include <polyclipping/clipper.hpp>

#include <vector>

struct WallSettings
{
    int width = 0;              // line width W, micrometres
    int insetCount = 0;         // walls per part; 0 makes the outline the wall, < 0 no wall
    bool thinWalls = false;     // centre lines for regions too narrow for a wall
    bool travelBoundary = true; // innerBoundary, which only combed travel reads
};

// Fills the part's innerBoundary (when asked for), insets, thinWalls and
// thinWallClosed from its outline. The part has no walls afterwards when insets is empty.
void MakePartWalls(PolyPart &part, const WallSettings &settings);

// Walls of every part of the layer; parts left without walls are removed.
void MakeLayerWalls(LayerInfo &layer, const WallSettings &settings);

// Single-line centre lines of the parts of outline that wall 0 does not cover,
// with one closed flag per polyline.
void MakeThinWalls(const ClipperLib::Paths &outline, const ClipperLib::Paths &outerWall, int width,
                   ClipperLib::Paths &thinWalls, std::vector<bool> &closed);

// Appends the usable centre lines to thinWalls with their closed flags: lines
// shorter than 10 um go; a line whose ends nearly meet becomes a closed loop
// (its first point dropped) and goes when it simplifies to two points or fewer.
void ClassifyThinWalls(ClipperLib::Paths &lines, ClipperLib::Paths &thinWalls, std::vector<bool> &closed);
