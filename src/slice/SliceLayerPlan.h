#pragma once
// Layer heights of one run in micrometres: layer k is cut at
// firstCutHeight + k * layerThickness.
#include <QString>

struct SliceLayerPlan
{
    int layerThickness = 0;
    // The first layer's thickness, raised to 0.8 * layerThickness when smaller.
    int firstLayerThickness = 0;
    int firstCutHeight = 0;

    // Height of cut plane k.
    int cutHeight(int k) const { return firstCutHeight + k * layerThickness; }
};

// Derives the plan from the layer and first-layer thickness settings (um).
// A thickness of zero or less cannot be sliced: false, with the message for
// the user in error.
bool makeSliceLayerPlan(int layerThickness, int firstLayerThickness, SliceLayerPlan &plan, QString *error);
