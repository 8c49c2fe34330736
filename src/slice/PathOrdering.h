#pragma once
// Travel-saving order of a set of paths with a start vertex per path, and the
// appending of a set to a layer's path list in that order.
#include "slice/GcodeLogic.h"
#include "slice/LayerInfo.h"
#include "slice/LineConfig.h"

#include <polyclipping/clipper.hpp>
#include <vector>

// How a loop's start vertex is chosen.
enum PathStartMode
{
    StartAtCorner = 0,   // by distance and corner shape
    StartNearTarget = 1, // the vertex nearest the target point
    StartAtRandom = 2,
    StartNearTarget2 = 3, // as 1
};

// Appends one start index per path to starts and the picking order to order
// (paths without points never enter it). closedFlags (one per path, false =
// open polyline) may be null: then every path counts as closed.
void AddOptimalPolyOrder(int mode, ClipperLib::IntPoint target, const std::vector<const ClipperLib::Path *> &paths,
                         const ClipperLib::IntPoint &current, std::vector<int> &starts, std::vector<int> &order,
                         bool evenOnly, const std::vector<bool> *closedFlags);

// Appends the paths to the list in that order, each after a travel to its
// start; closed paths return to their start. Returns the first path's start
// point ((0, 0) when nothing was appended).
ClipperLib::IntPoint MakeOptimalPolys(int mode, ClipperLib::IntPoint target, const LayerInfo *layer, int enable,
                                      bool markTest, const ClipperLib::Paths &paths, GcodeLogic &list,
                                      LineConfig *config, bool closed, bool evenOnly, LineConfig *secondConfig,
                                      const std::vector<bool> *closedFlags);

// Replaces leftmost by point when point lies further left.
void TestAndSetLeftMostPt(const ClipperLib::IntPoint &point, ClipperLib::IntPoint &leftmost);
