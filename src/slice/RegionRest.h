#pragma once

// A cheap answer, where one is certain, to "on how many islands of the layer
// below does this region rest": the polygon intersection it replaces costs as
// much as the whole outline below, for every small skin region of a layer.

#include "slice/LayerInfo.h"

#include <polyclipping/clipper.hpp>

// True when loop is one simple closed loop whose edges neither cross nor touch
// any outline edge of the parts of below whose bounds meet [loopMin, loopMax],
// holds no contour of them and lies inside one of them at most: the loop then
// lies whole inside one island or outside all of them, so it rests on at most one. False means "not known" (also for
// long loops).
bool RestsOnAtMostOneIsland(const ClipperLib::Path &loop, const ClipperLib::IntPoint &loopMin,
                            const ClipperLib::IntPoint &loopMax, const LayerInfo &below);
