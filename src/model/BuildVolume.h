#pragma once
// The build volume of a printer and whether a model's box leaves it. The
// workspace colours such models and the Slice command refuses them.
#include "model/BoundingBox.h"

class PrinterInfo;

// The machine height, or under one-at-a-time printing with a gantry above
// 0 the lower of machine and gantry height.
float EffectiveBuildHeight(const PrinterInfo &printer);
// Outside when x or y leaves the volume centred on the origin, or z rises
// above height; nothing tests the box against the plate from below.
bool IsOutsideBuildVolume(const BoundingBox &box, float width, float depth, float height);
bool IsOutsideBuildVolume(const BoundingBox &box, const PrinterInfo &printer);
