// The layer drawing's choices as plain rules: fading, step sums, run clipping
// and extruder colours.
#include "preview/GcodeParser.h"
#include "preview/LayerDrawingRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace layer_drawing_rules_test {

TEST(LayerDrawingRules, FadeIsOneFifteenthPerLayerDownToPointThree)
{
    EXPECT_FLOAT_EQ(layerFade(19, 19), 1.0f);
    EXPECT_NEAR(layerFade(9, 19), 1.0f / 3.0f, 1e-6);
    EXPECT_FLOAT_EQ(layerFade(8, 19), 0.3f);
    EXPECT_FLOAT_EQ(layerFade(0, 19), 0.3f);
}

TEST(LayerDrawingRules, StepSumsIncludeTheFirstStepAlways)
{
    const std::vector<VBOIndice> order = {{3, 48}, {-1, 2}, {1, 32}, {-2, 4}, {3, 36}};
    struct Case
    {
        int step;
        int outer, fill, travel, retract;
    } cases[] = {{-5, 48, 0, 0, 0}, {0, 48, 0, 0, 0},  {1, 48, 0, 2, 0},
                 {3, 48, 32, 2, 4}, {4, 84, 32, 2, 4}, {99, 84, 32, 2, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        const StepSums s = stepSums(order, c.step);
        EXPECT_EQ(s.types[3], c.outer);
        EXPECT_EQ(s.types[1], c.fill);
        EXPECT_EQ(s.travel, c.travel);
        EXPECT_EQ(s.retract, c.retract);
    }
    EXPECT_EQ(stepSums(std::vector<VBOIndice>{}, 3).types[0], 0);

    // The same steps in centre-line vertices: 2 per extrude step.
    const StepSums lines = stepSums(LineOrder(order), 4);
    EXPECT_EQ(lines.types[3], 4);
    EXPECT_EQ(lines.types[1], 2);
    EXPECT_EQ(lines.travel, 2);
    EXPECT_EQ(lines.retract, 4);
}

TEST(LayerDrawingRules, RunsAreCutAtTheLimit)
{
    const std::vector<VBOOffsetIndice> runs = {{0, 48}, {96, 32}, {160, 16}};
    auto flat = [](const std::vector<VBOOffsetIndice> &r) {
        std::vector<int> out;
        for (auto x : r) {
            out.push_back(x.first);
            out.push_back(x.count);
        }
        return out;
    };
    EXPECT_EQ(flat(runsBelow(runs, 20)), (std::vector<int>{0, 20}));
    EXPECT_EQ(flat(runsBelow(runs, 48)), (std::vector<int>{0, 48}));
    EXPECT_EQ(flat(runsBelow(runs, 96)), (std::vector<int>{0, 48}));
    EXPECT_EQ(flat(runsBelow(runs, 100)), (std::vector<int>{0, 48, 96, 4}));
    EXPECT_EQ(flat(runsBelow(runs, 1000)), (std::vector<int>{0, 48, 96, 32, 160, 16}));
}

TEST(LayerDrawingRules, ExtruderColoursNeverReadPastTheList)
{
    const Vector3D<float> red(0.8f, 0, 0), blue(0, 0, 0.8f);
    EXPECT_EQ(extruderRunColor({red, blue}, 1), blue);
    EXPECT_EQ(extruderRunColor({red}, 1), red);
    EXPECT_EQ(extruderRunColor({red}, 0), red);
    EXPECT_EQ(extruderRunColor({}, 0), Vector3D<float>(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(extruderRunColor({}, 1), Vector3D<float>(0.5f, 0.5f, 0.5f));
}

TEST(LayerDrawingRules, ExtruderColoursScaleToPointEight)
{
    GcodeParser parser;
    parser.setExtruderColors({Vector3D<int>(255, 128, 0), Vector3D<int>(0, 0, 255)});
    ASSERT_EQ(parser.extruderColors.size(), 2u);
    EXPECT_FLOAT_EQ(parser.extruderColors[0].x, 0.8f);
    EXPECT_NEAR(parser.extruderColors[0].y, 0.4016f, 1e-4);
    EXPECT_FLOAT_EQ(parser.extruderColors[0].z, 0.0f);
    parser.setExtruderColors({});
    EXPECT_TRUE(parser.extruderColors.empty());
}

TEST(LayerDrawingRules, LayerRangesHoldAboutEqualVerticesAndAtLeastOneLayerEach)
{
    struct Case
    {
        std::vector<long long> weights;
        int pieces;
        std::vector<int> bounds;
    } cases[] = {
        {{}, 4, {0}},
        {{5}, 4, {0, 1}},
        {{10, 10, 10, 10}, 2, {0, 2, 4}},
        {{10, 10, 10, 10}, 4, {0, 1, 2, 3, 4}},
        {{10, 10, 10, 10}, 9, {0, 1, 2, 3, 4}},
        {{10, 10, 10, 10, 10, 10}, 1, {0, 6}},
        {{100, 1, 1, 1}, 2, {0, 1, 4}}, // one heavy layer is a piece of its own
        {{1, 1, 1, 100}, 2, {0, 3, 4}},
        {{0, 0, 0, 0}, 3, {0, 1, 2, 4}}, // nothing to weigh: still one layer at least each
        {{1, 2, 3, 4, 5, 6, 7, 8}, 3, {0, 4, 6, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.weights) + " in " + std::to_string(c.pieces));
        EXPECT_EQ(layerRangesByWeight(c.weights, c.pieces), c.bounds);
    }
}

// A drawing context is made only where the system has room for it, its
// framebuffers and, once, the window's pictures, all as large as the frame
// may become: a large window on a machine short of memory gets fewer, or
// none (the frame is then drawn on one context).
TEST(LayerDrawingRules, DrawContextsAreMadeOnlyWhereThereIsRoomForThem)
{
    constexpr std::size_t context = kDrawContextBytes;
    const PieceMemory small = pieceMemory(320 * 240, 0);
    const PieceMemory uhd = pieceMemory(3840LL * 2160, 4);
    const std::size_t worker4K = context + uhd.perWorker;
    struct Case
    {
        const char *name;
        int wanted;
        std::size_t available;
        PieceMemory memory;
        int made;
    } cases[] = {
        {"nothing known", 2, 0, uhd, 2},
        {"plenty", 2, 10 * context, PieceMemory(), 2},
        {"room for two contexts", 2, 2 * context, PieceMemory(), 2},
        {"one byte short of two", 2, 2 * context - 1, PieceMemory(), 1},
        {"room for one and a half", 3, context + context / 2, PieceMemory(), 1},
        {"none", 2, context - 1, PieceMemory(), 0},
        {"none wanted", 0, 10 * context, PieceMemory(), 0},
        {"fewer than none wanted", -1, 0, PieceMemory(), 0},
        {"a small frame's pictures", 2, 2 * (context + small.perWorker) + small.shared, small, 2},
        {"a small frame's pictures, a byte short", 2, 2 * (context + small.perWorker) + small.shared - 1, small, 1},
        {"4K: room for four contexts alone", 4, 4 * context, uhd, 1},
        {"4K: room for three with their pictures", 4, 3 * worker4K + uhd.shared, uhd, 3},
        {"4K: the window's pictures alone", 4, uhd.shared, uhd, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawContextsWithin(c.wanted, c.available, c.memory), c.made);
    }
    // At 4K with four samples a drawing thread's framebuffers take 40 bytes
    // a pixel, the window's pictures 93.
    EXPECT_EQ(uhd.perWorker, std::size_t(3840) * 2160 * 40);
    EXPECT_EQ(uhd.shared, std::size_t(3840) * 2160 * 93);
}

// Lines cost their vertices and the pixels they cover: a layer of short
// moves costs its vertices, one of travels across the plate far more.
TEST(LayerDrawingRules, LinesCostWhatTheyCoverOnTheScreen)
{
    const struct
    {
        const char *name;
        long long vertices;
        double lengthPixels;
        long long cost;
    } cases[] = {
        {"short lines", 120000, 60000 * 0.5, 123000},
        {"60,000 travels of 250 pixels each", 120000, 60000 * 250.0, 1620000},
        {"no length known", 5000, 0, 5000},
        {"a length that is no number", 5000, std::nan(""), 5000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineDrawingCost(c.vertices, c.lengthPixels), c.cost);
    }
}

// From eleven layers below the one at full strength a layer is at the
// fade's floor: a structure chunk that far below shows the same for every
// current layer above it. One nearer shows the current layer, whether that
// layer goes with the pieces, and the retraction marks of the layer at full
// strength.
TEST(LayerDrawingRules, AStructureChunksKeyChangesWhereItsPictureDoes)
{
    ASSERT_EQ(layersToTheFadesFloor(), 11);
    EXPECT_FLOAT_EQ(layerFade(89, 100), 0.3f);
    EXPECT_GT(layerFade(90, 100), 0.3f);
    const struct
    {
        int end, current;
        bool currentInPieces, showRetraction;
        const char *key;
    } cases[] = {
        // Layer 100 is at full strength; layers 89 and below at the floor.
        {89, 101, false, false, ""},     {90, 101, false, true, ""},     {90, 101, true, false, ""},
        {91, 101, false, false, "101"},  {91, 101, true, false, "101w"}, {91, 101, false, true, "101r"},
        {101, 101, true, true, "101wr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.end) + " of " + std::to_string(c.current));
        EXPECT_EQ(structureChunkKey(c.end, c.current, c.currentInPieces, c.showRetraction), c.key);
    }
}

} // namespace layer_drawing_rules_test
