/*
 * Runs walls, skins and fills over the same layers once with one thread and once with four, and
 * expects equal results. makeLayers builds a fresh input for each run, since the stages write into
 * the layers. Each stage is a parallel loop over the layers, and the next stage starts only when
 * that loop is complete.
 */
#include "slice/LayerFill.h"
#include "slice/LayerSkins.h"
#include "slice/LayerWalls.h"
#include "standard/PolygonHelpers.h"
#include "standard/SliceRunFlag.h"

#include "PathBuilders.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

namespace layer_stages_parallel_test {

using ClipperLib::cInt;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

using pathbuilders::circle;

// A tube whose wall thins with height until a thin region appears, beside a pillar.
std::vector<LayerInfo> makeLayers()
{
    std::vector<LayerInfo> layers(12);
    for (int k = 0; k < 12; ++k) {
        // The hole radius grows by 350 a layer: the tube wall is 4000 thick at k = 0, 500 at k =
        // 10 and 150 at k = 11, which is less than the line width of 400.
        std::vector<Paths> outlines{
            {circle(10000, 10000, 6000, 96, false), circle(10000, 10000, 2000 + 350.0 * k, 64, true)}};
        // Layers 2, 5, 8 and 11 have no pillar, so the pillar has exposed ends in between and the
        // number of parts changes from layer to layer.
        if (k % 3 != 2)
            outlines.push_back({circle(20000, 10000, 1500, 48, false)});
        for (const Paths &outline : outlines) {
            PolyPart part;
            part.outline = outline;
            PolyBoundingBox(part.outline, part.boundsMin, part.boundsMax);
            layers[size_t(k)].parts.push_back(part);
        }
    }
    return layers;
}

// The order of the loops matters: skins of one layer are compared with the layers around it, so
// all walls must exist first. The barrier at the end of each parallel loop ensures that. Within a
// stage, iteration k must write nothing that another iteration reads.
void runStages(std::vector<LayerInfo> &layers, int threads)
{
    const int count = int(layers.size());
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (int k = 0; k < count; ++k)
        MakeLayerWalls(layers[size_t(k)], {400, 2, true});
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (int k = 0; k < count; ++k)
        MakeLayerSkins(layers, k, {400, 2, 2, 2000, 0});
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (int k = 0; k < count; ++k)
        PrepareLayerFills(layers, k, 2000, 400, 0, 0, 0, 400);
}

TEST(LayerStages, ParallelRunGivesTheSameLayers)
{
    SliceRunFlag::sliceFlag = true;
    std::vector<LayerInfo> sequential = makeLayers();
    runStages(sequential, 1);
    std::vector<LayerInfo> parallel = makeLayers();
    runStages(parallel, 4);
    SliceRunFlag::sliceFlag = false;

    // Guards against an empty comparison: without one thin wall in the input, the thin wall checks
    // would pass on empty lists.
    bool sawThinWall = false;
    ASSERT_EQ(sequential.size(), parallel.size());
    for (size_t k = 0; k < sequential.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(sequential[k].parts.size(), parallel[k].parts.size());
        for (size_t i = 0; i < sequential[k].parts.size(); ++i) {
            const PolyPart &a = sequential[k].parts[i];
            const PolyPart &b = parallel[k].parts[i];
            // Exact equality, including the order of paths and points, so a result that depends on
            // thread timing shows up even when the shape is the same.
            EXPECT_EQ(a.innerBoundary, b.innerBoundary);
            EXPECT_EQ(a.insets, b.insets);
            EXPECT_EQ(a.thinWalls, b.thinWalls);
            EXPECT_EQ(a.thinWallClosed, b.thinWallClosed);
            EXPECT_EQ(a.infillLines, b.infillLines);
            EXPECT_EQ(a.skinLines, b.skinLines);
            EXPECT_EQ(a.moreInfillLines, b.moreInfillLines);
            sawThinWall = sawThinWall || !a.thinWalls.empty();
        }
    }
    EXPECT_TRUE(sawThinWall);
}

} // namespace

} // namespace layer_stages_parallel_test
