#include "ClipperShapes.h"
#include "slice/LayerSkins.h"
#include "slice/LayerWalls.h"
#include "standard/PolygonHelpers.h"
#include "standard/SliceRunFlag.h"

#include <gtest/gtest.h>

#include <cmath>

namespace layer_skins_test {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

using shapes::rectPath;
using shapes::reversed;

namespace {

// A layer of one part per outline (each an outer loop and its holes), with walls.
LayerInfo layerOf(const std::vector<Paths> &outlines, int width, int insets)
{
    LayerInfo layer;
    for (const Paths &outline : outlines) {
        PolyPart part;
        part.outline = outline;
        PolyBoundingBox(part.outline, part.boundsMin, part.boundsMax);
        layer.parts.push_back(part);
    }
    MakeLayerWalls(layer, {width, insets, false});
    return layer;
}

LayerInfo layerOf(const Path &outline, int width, int insets)
{
    return layerOf(std::vector<Paths>{{outline}}, width, insets);
}

// Even-odd, as the areas are cut: inside when an odd number of loops hold the point.
bool insideArea(const IntPoint &point, const Paths &area)
{
    int loops = 0;
    for (const Path &loop : area)
        loops += ClipperLib::PointInPolygon(point, loop) != 0;
    return loops % 2 == 1;
}

double totalArea(const std::vector<Paths> &areas)
{
    double sum = 0;
    for (const Paths &area : areas) {
        for (const Path &loop : area)
            sum += ClipperLib::Area(loop);
    }
    return sum;
}

double totalArea(const Paths &area) { return totalArea(std::vector<Paths>{area}); }

class LayerSkinsTest : public ::testing::Test
{
protected:
    void SetUp() override { SliceRunFlag::sliceFlag = true; }
    void TearDown() override { SliceRunFlag::sliceFlag = false; }
};

TEST_F(LayerSkinsTest, SteppedBlockGetsBottomAndTopSkins)
{
    // Three layers of a 10 mm square under three layers of its left half.
    const int w = 400;
    std::vector<LayerInfo> layers;
    for (int k = 0; k < 3; ++k)
        layers.push_back(layerOf(rectPath(0, 0, 10000, 10000), w, 1));
    for (int k = 0; k < 3; ++k)
        layers.push_back(layerOf(rectPath(0, 0, 5000, 10000), w, 1));

    const SkinSettings settings{w, 1, 1, 2000, 0};
    for (int k = 0; k < 6; ++k)
        MakeLayerSkins(layers, k, settings);

    // Fill areas lie 400 inside the outline (wall at 200, half a line more).
    const double fullBig = 9200.0 * 9200.0;
    const double fullSmall = 4200.0 * 9200.0;
    struct Expect
    {
        double skin;
        double infill;
    };
    const Expect expected[] = {
        {fullBig, 0},                                 // bottom layer: all skin
        {0, fullBig},                                 // covered and supported
        {4800.0 * 9200.0, fullBig - 4800.0 * 9200.0}, // the step's exposed top
        {0, fullSmall},                               // resting on the block
        {0, fullSmall},
        {fullSmall, 0}, // top layer: all skin
    };
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(layers[k].parts.size(), 1u);
        const PolyPart &part = layers[k].parts[0];
        EXPECT_NEAR(totalArea(part.skinAreas), expected[k].skin, 1.0);
        ASSERT_EQ(part.infillAreas.size(), 1u);
        EXPECT_NEAR(totalArea(part.infillAreas[0]), expected[k].infill, 1.0);
    }
    // The step's skin is the right part of the big layer's fill area.
    IntPoint lo;
    IntPoint hi;
    ASSERT_EQ(layers[2].parts[0].skinAreas.size(), 1u);
    PolyBoundingBox(layers[2].parts[0].skinAreas[0], lo, hi);
    EXPECT_EQ(lo, IntPoint(4800, 400));
    EXPECT_EQ(hi, IntPoint(9600, 9600));
}

TEST_F(LayerSkinsTest, LayersDoNotDependOnEachOthersSkins)
{
    // Any order of layers gives the same result, so layers can run in parallel.
    auto build = [](bool reverse) {
        std::vector<LayerInfo> layers;
        for (int k = 0; k < 6; ++k)
            layers.push_back(layerOf(rectPath(0, 0, k < 3 ? 10000 : 5000, 10000 - 1000 * k), 400, 2));
        for (int i = 0; i < 6; ++i)
            MakeLayerSkins(layers, reverse ? 5 - i : i, {400, 2, 2, 2000, 0});
        return layers;
    };
    const std::vector<LayerInfo> forward = build(false);
    const std::vector<LayerInfo> backward = build(true);
    for (size_t k = 0; k < forward.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(forward[k].parts[0].skinAreas, backward[k].parts[0].skinAreas);
        EXPECT_EQ(forward[k].parts[0].infillAreas, backward[k].parts[0].infillAreas);
    }
}

TEST_F(LayerSkinsTest, UndersideOfAnOverhangIsBottomSkin)
{
    // A small square under a large one: the overhanging part of the large one
    // has nothing below it.
    const int w = 400;
    std::vector<LayerInfo> layers{layerOf(rectPath(0, 0, 5000, 10000), w, 1),
                                  layerOf(rectPath(0, 0, 10000, 10000), w, 1),
                                  layerOf(rectPath(0, 0, 10000, 10000), w, 1)};
    for (int k = 0; k < 3; ++k)
        MakeLayerSkins(layers, k, {w, 1, 1, 2000, 0});
    const PolyPart &part = layers[1].parts[0];
    ASSERT_EQ(part.skinAreas.size(), 1u);
    IntPoint lo;
    IntPoint hi;
    PolyBoundingBox(part.skinAreas[0], lo, hi);
    EXPECT_EQ(lo, IntPoint(4800, 400));
    EXPECT_EQ(hi, IntPoint(9600, 9600));
}

TEST_F(LayerSkinsTest, RaisedSkinCountsMakeEveryLayerSkin)
{
    // Solid infill raises D and U past the layer count: nothing is compared.
    std::vector<LayerInfo> layers;
    for (int k = 0; k < 4; ++k)
        layers.push_back(layerOf(rectPath(0, 0, 10000, 10000), 400, 1));
    for (int k = 0; k < 4; ++k)
        MakeLayerSkins(layers, k, {400, 2000000000, 2000000000, 400, 0});
    for (const LayerInfo &layer : layers) {
        EXPECT_NEAR(totalArea(layer.parts[0].skinAreas), 9200.0 * 9200.0, 1.0);
        ASSERT_EQ(layer.parts[0].infillAreas.size(), 1u);
        EXPECT_TRUE(layer.parts[0].infillAreas[0].empty());
    }
}

TEST_F(LayerSkinsTest, InfillLosesEverySkinOfTheLayer)
{
    // A 20 mm block under a plate with two windows, one of them around an
    // island: the block's top skins are a ring (with the island's footprint
    // as its hole) and a small square, and the infill keeps all the rest,
    // the island's footprint included.
    const int w = 400;
    const Paths plate{rectPath(0, 0, 20000, 20000), reversed(rectPath(3000, 3000, 13000, 13000)),
                      reversed(rectPath(15000, 15000, 18000, 18000))};
    const Paths island{rectPath(6000, 6000, 10000, 10000)};
    std::vector<LayerInfo> layers{layerOf(rectPath(0, 0, 20000, 20000), w, 1),
                                  layerOf(rectPath(0, 0, 20000, 20000), w, 1), layerOf({plate, island}, w, 1)};
    MakeLayerSkins(layers, 1, {w, 1, 1, 2000, 0});

    const PolyPart &block = layers[1].parts[0];
    ASSERT_EQ(block.skinAreas.size(), 2u);
    const double ring = 10400.0 * 10400.0 - 3600.0 * 3600.0;
    const double window = 3400.0 * 3400.0;
    EXPECT_NEAR(totalArea(block.skinAreas), ring + window, 1.0);
    ASSERT_EQ(block.infillAreas.size(), 1u);
    const Paths &infill = block.infillAreas[0];
    EXPECT_NEAR(totalArea(infill), 19200.0 * 19200.0 - ring - window, 1.0);
    const struct
    {
        IntPoint at;
        bool inInfill;
    } probes[] = {{{1000, 1000}, true},    // under the plate
                  {{4000, 4000}, false},   // under the big window
                  {{8000, 8000}, true},    // under the island
                  {{16500, 16500}, false}, // under the small window
                  {{19000, 10000}, true}};
    for (const auto &probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.at.X << "," << probe.at.Y);
        EXPECT_EQ(insideArea(probe.at, infill), probe.inInfill);
    }
}

TEST_F(LayerSkinsTest, InfillLosesTheSkinsOfAPartOnTopOfIt)
{
    // The island repair can leave a small part on top of a large one. Here
    // both have skin under the window of the layer above, where they overlap;
    // the large part's infill must lose it all.
    const int w = 400;
    const Paths large{rectPath(0, 0, 20000, 20000)};
    const Paths small{rectPath(6000, 6000, 10000, 10000)};
    const Paths windowed{rectPath(0, 0, 20000, 20000), reversed(rectPath(3000, 3000, 13000, 13000))};
    std::vector<LayerInfo> layers{layerOf(rectPath(0, 0, 20000, 20000), w, 1), layerOf({large, small}, w, 1),
                                  layerOf({windowed}, w, 1)};
    MakeLayerSkins(layers, 1, {w, 1, 1, 2000, 0});

    const PolyPart &largePart = layers[1].parts[0];
    ASSERT_EQ(largePart.infillAreas.size(), 1u);
    EXPECT_FALSE(insideArea(IntPoint(8000, 8000), largePart.infillAreas[0]));
    EXPECT_NEAR(totalArea(largePart.infillAreas[0]), 19200.0 * 19200.0 - 10400.0 * 10400.0, 1.0);
}

TEST_F(LayerSkinsTest, AreaThresholds)
{
    // One layer alone is all skin. With W = 400 skins under about 0.3016 mm^2
    // are dropped and left to the infill, which keeps loops from 0.01 mm^2.
    struct Case
    {
        cInt fillSide; // side of the fill area (outline side - 800)
        bool skin;
        bool infill;
    };
    const Case cases[] = {
        {447, false, true}, // 0.1998 mm^2
        {600, true, false}, // 0.36 mm^2
        {95, false, false}, // 0.009 mm^2
    };
    EXPECT_NEAR(SmallestSkinArea(400), 301592.9, 0.1);
    EXPECT_NEAR(SmallestSkinArea(50), 4712.4, 0.1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fillSide);
        std::vector<LayerInfo> layers{layerOf(rectPath(0, 0, c.fillSide + 800, c.fillSide + 800), 400, 1)};
        MakeLayerSkins(layers, 0, {400, 1, 1, 2000, 0});
        const PolyPart &part = layers[0].parts[0];
        EXPECT_EQ(!part.skinAreas.empty(), c.skin);
        ASSERT_EQ(part.infillAreas.size(), 1u);
        EXPECT_EQ(!part.infillAreas[0].empty(), c.infill);
    }
}

TEST_F(LayerSkinsTest, NoInfillAreaWithoutSparseSpacing)
{
    std::vector<LayerInfo> layers{layerOf(rectPath(0, 0, 10000, 10000), 400, 1)};
    MakeLayerSkins(layers, 0, {400, 1, 1, 0, 0});
    EXPECT_EQ(layers[0].parts[0].skinAreas.size(), 1u);
    EXPECT_TRUE(layers[0].parts[0].infillAreas.empty());
}

TEST_F(LayerSkinsTest, OutlineAsWallShrinksByHalfALine)
{
    std::vector<LayerInfo> layers{layerOf(rectPath(0, 0, 10000, 10000), 400, 0)};
    MakeLayerSkins(layers, 0, {400, 1, 1, 2000, 0});
    EXPECT_NEAR(totalArea(layers[0].parts[0].skinAreas), 9600.0 * 9600.0, 1.0);
}

TEST_F(LayerSkinsTest, GapBetweenOuterAndSecondWallIsFilled)
{
    // A 4 mm square with a 1 mm wide arm: the second wall (600 inward) does
    // not fit into the arm, so the arm's middle is filled from the outer wall.
    const Path shape{{0, 0}, {8000, 0}, {8000, 1000}, {4000, 1000}, {4000, 4000}, {0, 4000}};
    std::vector<LayerInfo> layers{layerOf(shape, 400, 2)};
    ASSERT_EQ(layers[0].parts[0].insets.size(), 2u);
    MakeLayerSkins(layers, 0, {400, 1, 1, 0, 0});
    const PolyPart &part = layers[0].parts[0];
    bool armFilled = false;
    for (const Paths &skin : part.skinAreas)
        armFilled = armFilled || InsidePolygon(IntPoint(6000, 500), skin);
    EXPECT_TRUE(armFilled);
}

} // namespace

} // namespace layer_skins_test
