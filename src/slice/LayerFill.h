#pragma once

// Turns the skin and sparse-infill areas of one layer's parts into lines, then
// frees the areas. A layer reads only its own parts and the outlines of the
// layer below, so different layers can be prepared independently.

#include "slice/LayerInfo.h"

#include <vector>

// The number of further infill sets a part can carry: the print has ten infill
// types and the first infill set takes the first one.
constexpr int kMaxMoreInfillSets = 9;

void PrepareLayerFills(std::vector<LayerInfo> &layers, int layer, int sparseSpacing, int width, int overlap,
                       int sparsePattern, int skinPattern, int firstLayerWidth);
