#pragma once
// Turning one layer into moves: each model's parts in a travel-saving order
// into a wall list and a fill list, then each list into moves.
#include "slice/GcodeLogic.h"
#include "slice/LineConfig.h"
#include "slice/SModel.h"

#include <vector>

// One layer's fill sets (infill and skin lines) in the order they are drawn,
// each with its kind of path, taken out of the layer's parts. The fill list
// of a layer starts where the layer starts and never reads the wall list, so
// the sets can be ordered apart from the walls, on any thread.
struct LayerFillSets
{
    struct Set
    {
        ClipperLib::Paths paths;
        LineConfig *config = nullptr; // borrowed
        bool open = false;            // lines entered at either end, never closed
        // Read while ordering only when markTest is set; it must then outlive the ordering.
        const LayerInfo *layer = nullptr;
        bool markTest = false;
    };
    std::vector<Set> sets;
};

// Fills the wall list (walls, thin walls, extra paths) and the fill list
// (infill and skin lines) with one model's layer. Fill sets are freed once
// appended.
void DumpModelLayerGcode(GcodeLogic &wallList, GcodeLogic &fillList, int layer, SModel *model, LineConfig &outerWall,
                         LineConfig &innerWall, std::vector<LineConfig> &fills, LineConfig &downFill,
                         LineConfig &topFill, bool combing, int sparseSpacing, int width, int wallCount,
                         int bottomSkinCount, int topSkinCount, int infillPattern, int skinPattern, bool outerWallFirst,
                         bool markTest, int mode);

// The walls half of DumpModelLayerGcode: the wall list as it makes it, and
// the fill sets it would append, in their order, moved into fillSets (appended
// to what it holds, so the models of a layer follow each other).
void OrderModelLayerWalls(GcodeLogic &wallList, LayerFillSets &fillSets, int layer, SModel *model,
                          LineConfig &outerWall, LineConfig &innerWall, std::vector<LineConfig> &fills,
                          LineConfig &downFill, LineConfig &topFill, bool combing, int sparseSpacing, int width,
                          int wallCount, int bottomSkinCount, int topSkinCount, int infillPattern, int skinPattern,
                          bool outerWallFirst, bool markTest, int mode);

// The fills half: appends the sets to the fill list in their order, each in a
// travel-saving order from where the list stands, and frees them.
void OrderLayerFills(LayerFillSets &fillSets, GcodeLogic &fillList);

// Writes the list's paths as moves through its move writer, with a type line
// before each run of paths of one kind. Runs of short fill segments are
// merged into fewer, wider moves.
void OutputLayerGcode(GcodeLogic &list);

// A speed on layer k of the first-layer ramp over n layers: from the initial
// speed towards the target, never above it; the target from layer n on.
int RampedSpeed(int target, int initialSpeed, int layer, int rampLayers);

// The laser level (up to 4095) for a power in percent.
int LaserLevel(int powerPercent);
