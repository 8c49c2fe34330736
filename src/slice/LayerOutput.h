#pragma once
// Turning one layer into moves: each model's parts in a travel-saving order
// into a wall list and a fill list, then each list into moves.
#include "slice/GcodeLogic.h"
#include "slice/LineConfig.h"
#include "slice/SModel.h"

#include <vector>

// Fills the wall list (walls, thin walls, extra paths) and the fill list
// (infill and skin lines) with one model's layer. Fill sets are freed once
// appended.
void DumpModelLayerGcode(GcodeLogic &wallList, GcodeLogic &fillList, int layer, SModel *model,
                         LineConfig &outerWall, LineConfig &innerWall, std::vector<LineConfig> &fills,
                         LineConfig &downFill, LineConfig &topFill, bool combing, int sparseSpacing, int width,
                         int wallCount, int bottomSkinCount, int topSkinCount, int infillPattern, int skinPattern,
                         bool outerWallFirst, bool markTest, int mode);

// Writes the list's paths as moves through its move writer, with a type line
// before each run of paths of one kind. Runs of short fill segments are
// merged into fewer, wider moves.
void OutputLayerGcode(GcodeLogic &list);

// A speed on layer k of the first-layer ramp over n layers: from the initial
// speed towards the target, never above it; the target from layer n on.
int RampedSpeed(int target, int initialSpeed, int layer, int rampLayers);

// The laser level (up to 4095) for a power in percent.
int LaserLevel(int powerPercent);
