#pragma once
// Per layer: chained and joined contours, cleaned, split into islands; per
// run: every model padded to the same layer count and touching models merged.
#include "model/NeighbourTriangleFace.h"
#include "slice/LayerInfo.h"
#include "slice/SModel.h"
#include "slice/SliceLayerPlan.h"

#include <atomic>
#include <functional>
#include <vector>

// Repair modes of the contour stage (a bit set; runs use islandsNonZero).
enum FixHorribleBits
{
    islandsNonZero = 1,
    reversePositiveContours = 2,
    stitchAlongContours = 4,
    growShrinkIslands = 8
};

// Chains the layer's segments at height z, frees them, joins what did not
// close, drops what still stays open and cleans the contours. False when the
// keep-running flag fell (the layer is then unfinished).
bool makeLayerContours(LayerInfo &layer, int z, const std::vector<NeighbourTriangleFace> &neighbours, int fixHorrible,
                       const std::atomic<bool> &keepRunning);

// Splits the layer's contours into islands (outline first, then its holes)
// with their bounds, then frees the contours.
void makeLayerParts(LayerInfo &layer, int fixHorrible);

// Stitches open pieces onto the closed contours they end on (repair mode 4).
// Bounded by a number of rounds; pieces left over stay in open.
void stitchOpenPolylines(ClipperLib::Paths &polygons, ClipperLib::Paths &open, const std::atomic<bool> &keepRunning);

// Cuts the faces of one prepared model into its layers' segments a few
// layers at a time and makes each layer's contours and islands at once, then
// releases its mesh data. tick is called once per layer.
bool makeModelLayerParts(SModel &model, const SliceLayerPlan &plan, int fixHorrible,
                         const std::atomic<bool> &keepRunning, const std::function<void()> &tick = {});

// Pads every model with empty layers (z continuing the cut heights) to the
// largest layer count; returns that count.
int equalizeLayerCounts(const std::vector<SModel *> &models, const SliceLayerPlan &plan);

// With two or more models, lets the islands of one layer that lie under
// 40 micrometres apart meet: every outline becomes the union of all outlines
// (grown and shrunk by 20 um) clipped to the outline grown by 5 um.
void mergeLayerAcrossModels(const std::vector<SModel *> &models, int layer);
void mergeModels(const std::vector<SModel *> &models, const std::atomic<bool> &keepRunning);
