/*
 * Checks how a layer's skin and infill areas become printable lines, and how the layer below
 * decides the skin's direction. Layers are built by hand from rectangles, areas are put into their
 * parts, and PrepareLayerFills turns them into skinLines, infillLines and moreInfillLines,
 * emptying the areas it has used. GetBridgeAngle is tested alone first, then through the fills.
 * Expected lines mostly come from calling the infill generators directly with the angle, width and
 * spacing the layer should have chosen. The global run flag must be set for lines to appear, which
 * the fixture does.
 */
#include "ClipperShapes.h"
#include "slice/BridgeAngle.h"
#include "slice/InfillPatterns.h"
#include "slice/LayerFill.h"
#include "slice/ModelSlicer.h"
#include "slice/SModel.h"
#include "standard/PolygonHelpers.h"
#include "standard/SliceRunFlag.h"

#include <gtest/gtest.h>

namespace layer_fill_test {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

using shapes::rectPath;

namespace {

// The bounding box is computed from the outline, so that a hand-built part never carries bounds
// that disagree with its shape.
PolyPart partOf(const Path &outline)
{
    PolyPart part;
    part.outline = {outline};
    PolyBoundingBox(part.outline, part.boundsMin, part.boundsMax);
    return part;
}

// One part per outline, in the given order. An empty list gives a layer without parts, used below
// for a region with nothing under it.
LayerInfo layerWith(const std::vector<Path> &outlines)
{
    LayerInfo layer;
    for (const Path &outline : outlines)
        layer.parts.push_back(partOf(outline));
    return layer;
}

class LayerFillTest : public ::testing::Test
{
protected:
    // PrepareLayerFills leaves a layer untouched while this flag is clear, so without it the tests
    // would find no lines.
    void SetUp() override { SliceRunFlag::sliceFlag = true; }
    void TearDown() override { SliceRunFlag::sliceFlag = false; }
};

TEST_F(LayerFillTest, BridgeAngleJoinsTheTwoLargestIslands)
{
    const Paths region{rectPath(0, 0, 10000, 10000)};
    struct Case
    {
        const char *name;
        std::vector<Path> below;
        int angle;
    };
    // Angles run from +Y towards +X: 0 is up, 90 right, 270 left. In the first case the left
    // island is the larger, so the direction is left to right, 90; making the right one larger
    // turns it round to 270. -1 means no bridge, which is the answer when fewer than two islands
    // lie under the region.
    const Case cases[] = {
        // Largest first: the angle points from it to the second.
        {"left larger, right", {rectPath(-1000, 0, 3000, 10000), rectPath(8000, 0, 11000, 10000)}, 90},
        {"right larger, left", {rectPath(-1000, 0, 2000, 10000), rectPath(7000, 0, 11000, 10000)}, 270},
        {"bottom, top", {rectPath(0, -1000, 10000, 3000), rectPath(0, 8000, 10000, 11000)}, 0},
        {"diagonal", {rectPath(-1000, -1000, 3000, 3000), rectPath(7000, 7000, 10000, 10000)}, 45},
        // A third, smaller island changes nothing.
        {"three islands",
         {rectPath(-1000, 0, 3000, 10000), rectPath(4500, 4500, 5500, 5500), rectPath(8000, 0, 11000, 10000)},
         90},
        {"one island", {rectPath(2000, 2000, 8000, 8000)}, -1},
        // Islands wholly inside the region, its edges touching none.
        {"two islands inside", {rectPath(1000, 1000, 3000, 9000), rectPath(6000, 1000, 9000, 9000)}, 270},
        {"region inside one island", {rectPath(-1000, -1000, 11000, 11000)}, -1},
        // Islands of overlapping models may overlap: the region rests on both, one centre.
        {"region inside two overlapping islands",
         {rectPath(-1000, -1000, 11000, 11000), rectPath(-2000, -2000, 12000, 12000)},
         0},
        {"islands outside the region", {rectPath(20000, 0, 30000, 100), rectPath(40000, 0, 50000, 100)}, -1},
        {"nothing below", {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LayerInfo below = layerWith(c.below);
        EXPECT_EQ(GetBridgeAngle(region, &below), c.angle);
    }
    // A missing layer below gives the same answer as an empty one.
    EXPECT_EQ(GetBridgeAngle(region, nullptr), -1);
}

TEST_F(LayerFillTest, BridgedSkinIsFilledAcrossTheGap)
{
    // Layer 1 rests on two pillars: its skin runs from one to the other
    // (horizontal lines, angle 90), not at the layer's default 135.
    std::vector<LayerInfo> layers{layerWith({rectPath(0, 0, 2000, 10000), rectPath(8000, 0, 10000, 10000)}),
                                  layerWith({rectPath(0, 0, 10000, 10000)})};
    layers[1].parts[0].skinAreas.push_back({rectPath(500, 500, 9500, 9500)});
    // The layer below is found by index in the same vector, so both layers have to be passed
    // although only layer 1 is filled.
    PrepareLayerFills(layers, 1, 2000, 400, 0, 0, 0, 400);
    const PolyPart &part = layers[1].parts[0];
    ASSERT_EQ(part.skinLines.size(), 1u);
    ASSERT_FALSE(part.skinLines[0].empty());
    // Equal Y at both ends means a horizontal line, whether the bridge runs left to right or back.
    // Lines at the default 135 degrees would differ in Y by much more than the one unit allowed
    // for rounding.
    for (const Path &line : part.skinLines[0])
        EXPECT_NEAR(double(line[0].Y), double(line[1].Y), 1.0);
    EXPECT_TRUE(part.skinAreas.empty());
}

TEST_F(LayerFillTest, LayersDoNotDependOnEachOthersFills)
{
    // Filling empties a layer's skinAreas and infillAreas. Were the bridge search to read those of
    // the layer below, its result would change with the order of the calls. Pillars alternate with
    // full squares, so layers 1 and 3 do need a bridge angle.
    auto build = [](bool reverse) {
        std::vector<LayerInfo> layers;
        for (int k = 0; k < 4; ++k) {
            layers.push_back(k % 2 == 0 ? layerWith({rectPath(0, 0, 2000, 10000), rectPath(8000, 0, 10000, 10000)})
                                        : layerWith({rectPath(0, 0, 10000, 10000)}));
            for (PolyPart &part : layers.back().parts) {
                part.skinAreas.push_back(part.outline);
                part.infillAreas.push_back(part.outline);
            }
        }
        // The reverse run fills 3, 2, 1, 0, so each layer is done while the one below still has
        // its areas; the forward run does the opposite.
        for (int i = 0; i < 4; ++i)
            PrepareLayerFills(layers, reverse ? 3 - i : i, 2000, 400, 0, 0, 0, 400);
        return layers;
    };
    const std::vector<LayerInfo> forward = build(false);
    const std::vector<LayerInfo> backward = build(true);
    for (size_t k = 0; k < forward.size(); ++k) {
        SCOPED_TRACE(k);
        for (size_t i = 0; i < forward[k].parts.size(); ++i) {
            EXPECT_EQ(forward[k].parts[i].skinLines, backward[k].parts[i].skinLines);
            EXPECT_EQ(forward[k].parts[i].infillLines, backward[k].parts[i].infillLines);
        }
    }
}

TEST_F(LayerFillTest, DefaultAnglesByLayer)
{
    // Layer 0 never asks for a bridge angle; later layers without a bridge use 45 / 135.
    std::vector<LayerInfo> layers;
    for (int k = 0; k < 3; ++k)
        layers.push_back(layerWith({rectPath(0, 0, 10000, 10000)}));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Paths skin{rectPath(0, 0, 10000, 10000)};
        layers[k].parts[0].skinAreas.push_back(skin);
        // Layers 1 and 2 rest on a single island that covers them, so no bridge is found and the
        // parity of the index decides: 45 for layers 0 and 2, 135 for layer 1.
        PrepareLayerFills(layers, k, 2000, 400, 0, 0, 0, 400);
        Paths expected;
        MakeInfill(skin, expected, 400, 400, 0, k % 2 == 1 ? 135 : 45);
        ASSERT_EQ(layers[k].parts[0].skinLines.size(), 1u);
        EXPECT_EQ(layers[k].parts[0].skinLines[0], expected);
    }
}

TEST_F(LayerFillTest, SparseInfillUsesThePatternAndFreesTheAreas)
{
    std::vector<LayerInfo> layers{layerWith({rectPath(0, 0, 10000, 10000)})};
    const Paths area{rectPath(0, 0, 10000, 10000)};
    layers[0].parts[0].infillAreas.push_back(area);
    // First-layer width 300 is used on layer 0.
    PrepareLayerFills(layers, 0, 2000, 400, 0, InfillPatternAuto, 0, 300);
    Paths expected;
    // The reference takes 300 as its line width, not the general 400, and 45 degrees because layer
    // 0 is even.
    MakeInfillAuto(area, expected, 300, 2000, 0, 45);
    EXPECT_EQ(layers[0].parts[0].infillLines, expected);
    EXPECT_TRUE(layers[0].parts[0].infillAreas.empty());
    EXPECT_TRUE(layers[0].parts[0].moreInfillLines.empty());
    EXPECT_TRUE(layers[0].parts[0].skinLines.empty());
}

TEST_F(LayerFillTest, NoSparseSpacingKeepsInfillAreasButFillsSkins)
{
    std::vector<LayerInfo> layers{layerWith({rectPath(0, 0, 10000, 10000)})};
    layers[0].parts[0].infillAreas.push_back({rectPath(0, 0, 5000, 10000)});
    layers[0].parts[0].skinAreas.push_back({rectPath(5000, 0, 10000, 10000)});
    // The third argument is the sparse spacing. Zero skips the sparse fill and keeps its areas,
    // but skins take their spacing from the line width and so are still filled.
    PrepareLayerFills(layers, 0, 0, 400, 0, 0, 0, 400);
    const PolyPart &part = layers[0].parts[0];
    EXPECT_EQ(part.infillAreas.size(), 1u);
    EXPECT_TRUE(part.infillLines.empty());
    ASSERT_EQ(part.skinLines.size(), 1u);
    EXPECT_FALSE(part.skinLines[0].empty());
}

TEST_F(LayerFillTest, FurtherInfillSetsStayWithinTheInfillTypes)
{
    // Twelve areas: the first goes to infillLines, the next eight to their own
    // sets, and the rest share the last set (there are ten infill types).
    struct Case
    {
        size_t areas;
        size_t sets;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{10, 9}, Case{12, 9}}) {
        SCOPED_TRACE(c.areas);
        std::vector<LayerInfo> layers{layerWith({rectPath(0, 0, 10000, 10000)})};
        for (size_t k = 0; k < c.areas; ++k)
            layers[0].parts[0].infillAreas.push_back({rectPath(0, 0, 4000, 4000)});
        PrepareLayerFills(layers, 0, 2000, 400, 0, InfillPatternLine, 0, 400);
        const PolyPart &part = layers[0].parts[0];
        ASSERT_EQ(part.moreInfillLines.size(), c.sets);
        ASSERT_LE(part.moreInfillLines.size(), size_t(kMaxMoreInfillSets));
        // Each area gives the same number of lines.
        const size_t perArea = part.infillLines.size();
        ASSERT_GT(perArea, 0u);
        for (size_t s = 0; s < c.sets; ++s) {
            // Sets before the last hold one area each, and the last takes the remainder. With 12
            // areas and 9 sets, one area goes to infillLines and eight to sets 0 to 7, which
            // leaves 12 - 9 = 3 for set 8. With 10 areas the same formula gives 1.
            const size_t expectedAreas = s + 1 < c.sets ? 1 : c.areas - c.sets;
            EXPECT_EQ(part.moreInfillLines[s].size(), perArea * expectedAreas) << "set " << s;
        }
        EXPECT_TRUE(part.infillAreas.empty());
    }
}

TEST_F(LayerFillTest, ClearFlagOrEmptyLayerDoesNothing)
{
    std::vector<LayerInfo> layers{layerWith({rectPath(0, 0, 10000, 10000)}), LayerInfo()};
    layers[0].parts[0].skinAreas.push_back({rectPath(0, 0, 10000, 10000)});
    // Layer 1 exists but has no parts, and index 5 is past the end of the vector. Both calls run
    // with the flag set, so it is not the flag that stops them, and neither may touch the skin
    // waiting on layer 0.
    PrepareLayerFills(layers, 1, 2000, 400, 0, 0, 0, 400);
    PrepareLayerFills(layers, 5, 2000, 400, 0, 0, 0, 400); // no such layer
    SliceRunFlag::sliceFlag = false;
    PrepareLayerFills(layers, 0, 2000, 400, 0, 0, 0, 400);
    EXPECT_EQ(layers[0].parts[0].skinAreas.size(), 1u);
    EXPECT_TRUE(layers[0].parts[0].skinLines.empty());
}

TEST_F(LayerFillTest, LineContainment)
{
    LayerInfo layer = layerWith({rectPath(0, 0, 10000, 10000)});
    layer.parts[0].insets.push_back({rectPath(200, 200, 9800, 9800)});
    layer.parts[0].skinAreas.push_back({rectPath(20000, 0, 30000, 1000)});
    // The three lines separate the two sources of containment. inWall lies within the inset, 200
    // to 9800. inSkin lies far outside the outline, so only the skin area can accept it. outside
    // starts in the inset but ends at X = 15000, in the gap before the skin, so a start point
    // inside is not enough.
    const Path inWall{{1000, 1000}, {2000, 2000}};
    const Path inSkin{{21000, 500}, {22000, 500}};
    const Path outside{{1000, 1000}, {15000, 1000}};
    EXPECT_TRUE(TestLineInIntervalRegions(&layer, 1, inWall));
    EXPECT_TRUE(TestLineInIntervalRegions(&layer, 1, inSkin));
    EXPECT_FALSE(TestLineInIntervalRegions(&layer, 1, outside));
    // The same line that passed with 1 is refused with 0, so the inset counts only when the second
    // argument lets it.
    EXPECT_FALSE(TestLineInIntervalRegions(&layer, 0, inWall));
    EXPECT_FALSE(TestLineInIntervalRegions(nullptr, 1, inWall));
}

TEST_F(LayerFillTest, ModelLayerPreparation)
{
    SModel model;
    model.layers.push_back(layerWith({rectPath(0, 0, 10000, 10000)}));
    model.layers[0].parts[0].skinAreas.push_back({rectPath(0, 0, 10000, 10000)});
    model.layers[0].parts[0].infillAreas.push_back({rectPath(0, 0, 10000, 10000)});
    // Takes the layer index before the model and passes on the same settings as PrepareLayerFills.
    // Skin and sparse areas are both present, so one call has to produce both kinds of line and
    // empty both lists.
    ModelSlicer::parallelPrepareModelLayer(0, &model, 2000, 400, 0, 0, 0, 400);
    const PolyPart &part = model.layers[0].parts[0];
    EXPECT_FALSE(part.infillLines.empty());
    ASSERT_EQ(part.skinLines.size(), 1u);
    EXPECT_FALSE(part.skinLines[0].empty());
    EXPECT_TRUE(part.skinAreas.empty());
    EXPECT_TRUE(part.infillAreas.empty());
    // A null model must be accepted; the check is simply that the call returns.
    ModelSlicer::parallelPrepareModelLayer(0, nullptr, 2000, 400, 0, 0, 0, 400);
}

} // namespace

} // namespace layer_fill_test
