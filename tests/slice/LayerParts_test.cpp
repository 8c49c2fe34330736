/*
 * Checks the way from a triangle mesh to the islands of each layer, using simple bodies whose
 * areas, corners and part counts are known in advance. The fixture's sliced() prepares a mesh and
 * builds all its parts in one go, while tests that need the contours in between call
 * prepareSliceModel, sliceModelLayers and makePolygonsFromSegments in that order. Later tests skip
 * the mesh and feed hand-made outlines to the merging, repair and stitching steps. Meshes are
 * given in millimetres and outlines come out in whole micrometres.
 */
#include "slice/LayerContours.h"
#include "slice/LayerParts.h"
#include "slice/ModelPreparation.h"

#include "SliceTestMeshes.h"
#include "standard/PolygonMeasures.h"

#include <gtest/gtest.h>

#include <memory>

namespace layer_parts_test {

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

class LayerParts : public ::testing::Test
{
protected:
    // As a fixture member it is built anew before each test body and lives until after it, so the
    // steps that are handed the run flag see a running slice.
    SliceRunning running;

    static SliceGeometry geometry()
    {
        SliceGeometry g;
        g.plateWidth = 100.0f;
        g.plateDepth = 100.0f;
        // Gives layers 100 um apart, with layer k cut at 50 + 100 * k, so a body 1 mm high has 10
        // layers.
        makeSliceLayerPlan(100, 100, g.layers, nullptr);
        return g;
    }

    // Prepares the mesh and builds its islands; the model's layers hold only parts.
    static std::unique_ptr<SModel> sliced(const TestMesh &mesh, float threshold = 0.0f)
    {
        auto model = std::make_unique<SModel>();
        SliceModelSource source;
        source.vertices = &mesh.vertices;
        source.faces = &mesh.faces;
        source.weldThreshold = threshold;
        SliceVolume volume;
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns one. A failed step is recorded and the model is still handed
        // back.
        EXPECT_EQ(prepareSliceModel(*model, source, geometry(), volume, SliceRunFlag::sliceFlag), PrepareResult::Ok);
        EXPECT_TRUE(makeModelLayerParts(*model, geometry().layers, islandsNonZero, SliceRunFlag::sliceFlag));
        return model;
    }

    // Clipper's area is signed: holes run the other way round and count as negative, so the sum is
    // the net area in square micrometres.
    static double area(const Paths &paths)
    {
        double sum = 0;
        for (const Path &p : paths)
            sum += ClipperLib::Area(p);
        return sum;
    }
};

TEST_F(LayerParts, CubeGivesOneSquareIslandPerLayer)
{
    const auto model = sliced(box(-5, -5, 0, 10, 10));
    ASSERT_EQ(model->layers.size(), 100u);
    for (std::size_t k = 0; k < model->layers.size(); ++k) {
        const LayerInfo &layer = model->layers[k];
        EXPECT_EQ(layer.z, 50 + 100 * static_cast<int>(k));
        EXPECT_TRUE(layer.segments.empty());
        EXPECT_TRUE(layer.faceSegments.empty());
        EXPECT_TRUE(layer.polygons.empty());
        EXPECT_TRUE(layer.openPolylines.empty());
        ASSERT_EQ(layer.parts.size(), 1u) << k;
        const PolyPart &part = layer.parts[0];
        ASSERT_EQ(part.outline.size(), 1u);
        EXPECT_EQ(part.outline[0].size(), 4u);
        EXPECT_DOUBLE_EQ(area(part.outline), 1.0e8);
        // The cube is centred on the origin and the result is moved by half of the 100 mm plate:
        // -5 mm becomes 50000 - 5000 = 45000.
        EXPECT_EQ(part.boundsMin, IntPoint(45000, 45000));
        EXPECT_EQ(part.boundsMax, IntPoint(55000, 55000));
    }
    // The mesh data only the contours needed is gone.
    EXPECT_TRUE(model->vertices.empty());
    EXPECT_TRUE(model->neighbours.empty());
    EXPECT_TRUE(model->faces.empty());
}

TEST_F(LayerParts, TubeAndIslandInItsHole)
{
    const auto tubeModel = sliced(tube(-10, -10, 20, 4, 0, 3));
    for (const LayerInfo &layer : tubeModel->layers) {
        ASSERT_EQ(layer.parts.size(), 1u);
        ASSERT_EQ(layer.parts[0].outline.size(), 2u); // outline, then its hole
        // A 20 mm square with 4 mm walls leaves a 12 mm hole, hence 20000 squared less 12000
        // squared.
        EXPECT_DOUBLE_EQ(area(layer.parts[0].outline), 4.0e8 - 1.44e8);
    }

    TestMesh both = tube(-10, -10, 20, 4, 0, 3);
    both.append(box(-2, -2, 0, 4, 3));
    const auto model = sliced(both);
    for (const LayerInfo &layer : model->layers) {
        ASSERT_EQ(layer.parts.size(), 2u);
        // The order of the two parts is left open, so the one with a hole is looked up first.
        std::size_t withHole = layer.parts[0].outline.size() == 2 ? 0 : 1;
        EXPECT_EQ(layer.parts[withHole].outline.size(), 2u);
        EXPECT_EQ(layer.parts[1 - withHole].outline.size(), 1u);
        // The inner box is 4 mm wide and stands free in the 12 mm hole, so it must come out as a
        // part of its own: 4000 * 4000 = 1.6e7.
        EXPECT_DOUBLE_EQ(area(layer.parts[1 - withHole].outline), 1.6e7);
    }
}

// Broken surfaces: a crack the neighbour faces cannot cross, and missing side
// faces leaving a gap in every layer's contour.
TEST_F(LayerParts, BrokenSurfacesAreRepairedOrDropped)
{
    // The last two outlines differ only in the length of their first edge, 5 mm against 11 mm. The
    // shorter gap is bridged and leaves one part per layer; the longer one is not, and the contour
    // is dropped with no part left.
    const struct
    {
        const char *name;
        Outline outline;
        PrismOptions options;
        std::size_t parts;
    } cases[] = {
        {"15 um crack", square(0, 0, 10), {{}, 0, 0.015f, true}, 1},
        {"5 mm hole in the surface", {{0, 0}, {5, 0}, {5, 20}, {0, 20}}, {{0}, -1, 0, true}, 1},
        {"11 mm hole in the surface", {{0, 0}, {11, 0}, {11, 20}, {0, 20}}, {{0}, -1, 0, true}, 0},
    };
    for (const auto &c : cases) {
        const TestMesh mesh = prism(c.outline, 0, 1, c.options);

        // The fixture really leaves the chains open.
        SModel raw;
        SliceModelSource source;
        source.vertices = &mesh.vertices;
        source.faces = &mesh.faces;
        SliceVolume volume;
        ASSERT_EQ(prepareSliceModel(raw, source, geometry(), volume, SliceRunFlag::sliceFlag), PrepareResult::Ok);
        // Layer 3 stands for the others, as the prism has the same cross-section at each height.
        ASSERT_TRUE(sliceModelLayers(raw, geometry().layers, 3, 4, SliceRunFlag::sliceFlag));
        Paths closed, open;
        makePolygonsFromSegments(raw.layers[3].segments, closed, open, raw.layers[3].faceSegments, raw.neighbours,
                                 SliceRunFlag::sliceFlag);
        EXPECT_TRUE(closed.empty()) << c.name;
        EXPECT_FALSE(open.empty()) << c.name;

        // Starts again from the mesh, because chaining has already used up the segments in raw.
        const auto model = sliced(mesh);
        // The layer count follows the height of 1 mm even where the contours are dropped, so the
        // layers are there but have no parts.
        ASSERT_EQ(model->layers.size(), 10u) << c.name;
        for (const LayerInfo &layer : model->layers)
            EXPECT_EQ(layer.parts.size(), c.parts) << c.name;
    }
}

TEST_F(LayerParts, ToleranceWeldClosesACrackThatExactWeldingLeaves)
{
    // With pillars the model is welded: a 15 um crack closes in the weld
    // itself with a 0.02 mm tolerance, and stays (to be joined later) without.
    PrismOptions crack;
    crack.seamVertex = 0;
    crack.seamShift = 0.015f;
    // The crack lies inside one 20 um cell: x = 9.992 and 10.007 mm.
    const TestMesh mesh = prism(square(9.992f, 10, 10), 0, 1, crack);
    PillarSupportManager::PillarSupportItem pillar;
    pillar.vertices = box(12, 12, 0, 1, 1).soup();
    const std::vector<PillarSupportManager::PillarSupportItem> pillars = {pillar};

    for (float threshold : {0.0f, 0.02f}) {
        SModel model;
        SliceModelSource source;
        source.vertices = &mesh.vertices;
        source.faces = &mesh.faces;
        source.pillars = &pillars;
        source.weldThreshold = threshold;
        SliceVolume volume;
        ASSERT_EQ(prepareSliceModel(model, source, geometry(), volume, SliceRunFlag::sliceFlag), PrepareResult::Ok);
        // The prism and the pillar have 8 corners each, 16 in all. An open crack splits the seam's
        // corner at the top and at the bottom, which adds 2.
        EXPECT_EQ(model.weldedVertexCount, threshold > 0 ? 16 : 18) << threshold;
        ASSERT_TRUE(sliceModelLayers(model, geometry().layers, 3, 4, SliceRunFlag::sliceFlag));
        Paths closed, open;
        // Working on a copy leaves the model's own list unmarked for makeModelLayerParts below.
        std::vector<PolygonSeg> segments = model.layers[3].segments; // chaining marks them used
        makePolygonsFromSegments(segments, closed, open, model.layers[3].faceSegments, model.neighbours,
                                 SliceRunFlag::sliceFlag);
        // Only the welded crack gives closed contours at this stage; without the tolerance the
        // chain is still open here, and the part check below shows that it is joined later.
        EXPECT_EQ(open.empty(), threshold > 0) << threshold;
        ASSERT_TRUE(makeModelLayerParts(model, geometry().layers, islandsNonZero, SliceRunFlag::sliceFlag));
        for (const LayerInfo &layer : model.layers)
            EXPECT_EQ(layer.parts.size(), 1u) << threshold; // the pillar lies inside the prism
    }
}

TEST_F(LayerParts, ModelsOfDifferentHeightsEndWithTheSameLayerCount)
{
    auto tall = sliced(box(-20, -20, 0, 10, 10));
    auto low = sliced(box(10, 10, 0, 10, 5));
    ASSERT_EQ(tall->layers.size(), 100u);
    ASSERT_EQ(low->layers.size(), 50u);
    const std::vector<SModel *> models = {tall.get(), low.get()};
    EXPECT_EQ(equalizeLayerCounts(models, geometry().layers), 100);
    ASSERT_EQ(low->layers.size(), 100u);
    for (std::size_t k = 0; k < 100; ++k) {
        // The 50 added layers follow the same plan as the real ones, so layer 75 lies at 7550 in
        // both models, but they hold no parts.
        EXPECT_EQ(low->layers[k].z, tall->layers[k].z);
        EXPECT_EQ(low->layers[k].parts.size(), k < 50 ? 1u : 0u);
    }
}

TEST_F(LayerParts, TouchingModelsMerge)
{
    // At a gap of 30 the facing sides move from 1000 to 1005 and from 1030 to 1025, so 20 um
    // remain between them. At 50 both stay where they were.
    const struct
    {
        const char *name;
        ClipperLib::cInt gap;
        ClipperLib::cInt leftMaxX, rightMinX;
    } cases[] = {
        {"30 um apart: each grows 5 um towards the other", 30, 1005, 1025},
        {"50 um apart: unchanged", 50, 1000, 1050},
    };
    for (const auto &c : cases) {
        SModel left, right;
        left.layers.resize(1);
        right.layers.resize(1);
        PolyPart a, b;
        a.outline = {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}};
        const ClipperLib::cInt x = 1000 + c.gap;
        b.outline = {{{x, 0}, {x + 1000, 0}, {x + 1000, 1000}, {x, 1000}}};
        left.layers[0].parts.push_back(a);
        right.layers[0].parts.push_back(b);
        mergeModels({&left, &right}, SliceRunFlag::sliceFlag);

        IntPoint lo, hi;
        ASSERT_EQ(left.layers[0].parts.size(), 1u);
        ASSERT_TRUE(PolyBoundingBox(left.layers[0].parts[0].outline, lo, hi)) << c.name;
        EXPECT_EQ(hi.X, c.leftMaxX) << c.name;
        // The sides facing away from the other model must not move, so the growth is not a plain
        // offset of the whole outline.
        EXPECT_EQ(lo.X, 0) << c.name;
        EXPECT_EQ(lo.Y, 0) << c.name;
        EXPECT_EQ(hi.Y, 1000) << c.name;
        ASSERT_TRUE(PolyBoundingBox(right.layers[0].parts[0].outline, lo, hi)) << c.name;
        EXPECT_EQ(lo.X, c.rightMinX) << c.name;
        // Bounds are not recomputed by the merge.
        EXPECT_EQ(left.layers[0].parts[0].boundsMax, IntPoint(0, 0)) << c.name;
    }

    // A single model is left alone.
    SModel only;
    only.layers.resize(1);
    PolyPart p;
    p.outline = {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}};
    only.layers[0].parts.push_back(p);
    mergeModels({&only}, SliceRunFlag::sliceFlag);
    EXPECT_EQ(only.layers[0].parts[0].outline, p.outline);
}

TEST_F(LayerParts, RepairModes)
{
    // A square with a clockwise (negative) inner square: with the plain mode
    // it is a hole; reversing positive contours makes both negative, and with
    // the non-zero rule the inner one is then no hole.
    const Path outer = {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    const Path inner = {{3000, 3000}, {3000, 7000}, {7000, 7000}, {7000, 3000}};
    // In the middle the windings add up to 1 - 1 = 0, which is a hole under the non-zero rule too.
    // With the outer square reversed they add up to -1 - 1 = -2, so the area is solid and one path
    // is left. The grow and shrink mode also ends with a single path.
    const struct
    {
        int mode;
        std::size_t parts, paths;
    } cases[] = {{0, 1, 2}, {islandsNonZero, 1, 2}, {reversePositiveContours, 1, 1}, {growShrinkIslands, 1, 1}};
    for (const auto &c : cases) {
        LayerInfo layer;
        layer.polygons = {outer, inner};
        makeLayerParts(layer, c.mode);
        EXPECT_TRUE(layer.polygons.empty());
        ASSERT_EQ(layer.parts.size(), c.parts) << c.mode;
        EXPECT_EQ(layer.parts[0].outline.size(), c.paths) << c.mode;
    }
}

// Repair mode 4: an open piece whose both ends lie on one edge of a closed
// contour becomes a closed contour of its own; with no contour nothing moves.
TEST_F(LayerParts, StitchingAlongAContour)
{
    const Path square = {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    // Both ends lie on the square's right edge, x = 10000, at y = 2000 and y = 8000. The closing
    // edge from the last point back to the first therefore runs along that contour.
    const Path bump = {{10000, 2000}, {12000, 5000}, {10000, 8000}};
    Paths polygons = {square};
    Paths open = {bump};
    stitchOpenPolylines(polygons, open, SliceRunFlag::sliceFlag);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[1], bump);
    // The used piece is emptied in place and not erased, so the list keeps its length and code
    // that reads it afterwards must expect empty paths.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0].empty());

    Paths none;
    Paths stays = {bump};
    stitchOpenPolylines(none, stays, SliceRunFlag::sliceFlag);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(stays[0], bump);
}

} // namespace

} // namespace layer_parts_test
