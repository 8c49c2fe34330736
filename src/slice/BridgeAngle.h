#pragma once

// Fill direction of a skin region that bridges between islands of the layer
// below, and the containment test of a travel line.

#include "slice/LayerInfo.h"

#include <polyclipping/clipper.hpp>

// Whole degrees 0..359 of the line joining the centres of mass of the two
// largest islands the region rests on; -1 when it rests on fewer than two.
int GetBridgeAngle(const ClipperLib::Paths &region, const LayerInfo *layerBelow);

// True when some wall, infill area or skin area of some part of the layer
// holds the whole line; false for a null layer or enable <= 0.
bool TestLineInIntervalRegions(const LayerInfo *layer, int enable, ClipperLib::Path line);
