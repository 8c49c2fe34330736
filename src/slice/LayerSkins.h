#pragma once

// Bottom and top skin areas and the sparse-infill area of a layer's parts.
// A layer reads only the innermost walls of the layers D below and U above
// and writes only its own parts, so layers can be done independently once
// every layer has its walls.

#include "slice/LayerInfo.h"

#include <vector>

struct SkinSettings
{
    int width = 0;         // line width W, micrometres
    int downSkinCount = 0; // D: layers below that must support a fill area
    int upSkinCount = 0;   // U: layers above that must cover it
    int sparseSpacing = 0; // S: sparse line distance; no infill area when <= 0
    int infillOverlap = 0; // percent of W
};

// Skin areas smaller than this (square micrometres) are not worth a solid fill.
double SmallestSkinArea(int width);

void MakeLayerSkins(std::vector<LayerInfo> &layers, int layer, const SkinSettings &settings);
