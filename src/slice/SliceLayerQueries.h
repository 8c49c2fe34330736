#pragma once
// Helpers over finished layers: the outer walls of one layer across models,
// and a greedy ordering of polylines.
#include "slice/SModel.h"

#include <polyclipping/clipper.hpp>
#include <vector>

// Clears out, then appends the outermost wall of every part of that layer of
// every model that has the layer.
void GetPolyBoundaryAtLayer(int layer, const std::vector<SModel *> &models, ClipperLib::Paths &out);

// Orders polylines greedily from start: each step takes the nearest free end
// (either end with bothEnds, else the start) whose straight connection crosses
// no other polyline's chord; a distance of 0 is taken at once; when every
// connection crosses, the first remaining polyline. A polyline taken by its
// end is reversed.
void GetPolyLinesChained(const ClipperLib::Paths &lines, ClipperLib::IntPoint start, ClipperLib::Paths &out,
                         bool bothEnds);
