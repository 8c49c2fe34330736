/*
 * Takes a triangle mesh through slice preparation and checks what comes out. Thickness settings
 * become a layer plan, the mesh is moved to whole micrometres on the plate, and prepareSliceModel
 * fills faces, bounds, neighbours and still empty layers, which sliceModelLayers then cuts into
 * segments. That order matters, because the cut writes into layers that must already be sized. The
 * volume object adds up over the models passed to it, and an atomic flag is both read as a stop
 * request and lowered when a model is refused.
 */
#include "slice/ModelPreparation.h"

#include "SliceTestMeshes.h"

#include <gtest/gtest.h>

namespace model_preparation_test {

namespace {

class ModelPreparation : public ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so this object lives for exactly one test
    // body. The atomic also named running inside the tests hides it, and it is that local flag
    // which the calls receive.
    SliceRunning running;
};

// The plate size is in millimetres and the layer values in micrometres. Half the plate is later
// added to x and y, so a point at x = 0 lands at 50000 on the default 100 mm plate.
SliceGeometry geometry(float plate = 100.0f, int layer = 100, int firstLayer = 100)
{
    SliceGeometry g;
    g.plateWidth = plate;
    g.plateDepth = plate;
    // EXPECT is needed here: the ASSERT macros return without a value, which does not compile in a
    // function returning a SliceGeometry.
    EXPECT_TRUE(makeSliceLayerPlan(layer, firstLayer, g.layers, nullptr));
    return g;
}

// The result points into the mesh instead of copying it, so the mesh must outlive each use of the
// source. Matrix, inner position and pillars keep their defaults until a test sets them.
SliceModelSource source(const TestMesh &mesh, Vector3D<float> position = Vector3D<float>())
{
    SliceModelSource s;
    s.vertices = &mesh.vertices;
    s.faces = &mesh.faces;
    s.position = position;
    return s;
}

TEST(SliceLayerPlan, ThicknessesAndFirstCut)
{
    // The expected first cut is the first layer less half a normal layer, in whole numbers: 150 -
    // 50 = 100. In the 25/19 row, 0.8 * 25 raises the first layer to 20 and 25 / 2 gives 12, so
    // the cut is at 8.
    const struct
    {
        int layer, first;
        bool ok;
        int firstLayer, firstCut;
    } cases[] = {
        {100, 100, true, 100, 50}, {100, 150, true, 150, 100},
        {100, 50, true, 80, 30},                          // first layer raised to 0.8 * layer
        {25, 19, true, 20, 8},     {0, 100, false, 0, 0}, // would divide by zero
        {-100, 100, false, 0, 0},  {100, 0, false, 0, 0},
        {100, -20, false, 0, 0},
    };
    for (const auto &c : cases) {
        SliceLayerPlan plan;
        QString error;
        EXPECT_EQ(makeSliceLayerPlan(c.layer, c.first, plan, &error), c.ok) << c.layer << " " << c.first;
        // An error text must appear exactly when the plan is refused, so the string is fresh for
        // each row.
        EXPECT_EQ(error.isEmpty(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(plan.firstLayerThickness, c.firstLayer);
        EXPECT_EQ(plan.firstCutHeight, c.firstCut);
        // Later cuts are one full layer apart: with 100 and 150, cut 3 lies at 100 + 3 * 100 =
        // 400.
        EXPECT_EQ(plan.cutHeight(3), c.firstCut + 3 * c.layer);
    }
}

TEST_F(ModelPreparation, CubeOnThePlate)
{
    const TestMesh cube = box(-5, -5, 0, 10, 10);
    std::atomic<bool> running(true);
    SModel model;
    SliceVolume volume;
    ASSERT_EQ(prepareSliceModel(model, source(cube), geometry(), volume, running), PrepareResult::Ok);
    EXPECT_TRUE(running);
    // x and y gain half the plate, (-5 + 50) * 1000 = 45000, while z is only scaled.
    EXPECT_EQ(model.boundsMin, Vector3D<int>(45000, 45000, 0));
    EXPECT_EQ(model.boundsMax, Vector3D<int>(55000, 55000, 10000));
    EXPECT_EQ(model.faces.size(), cube.faces.size());
    ASSERT_EQ(model.neighbours.size(), cube.faces.size());
    // The cube is closed, so each triangle edge must have a face on its other side; a negative
    // index would mean an open edge.
    for (const NeighbourTriangleFace &n : model.neighbours)
        for (int e = 0; e < 3; ++e)
            EXPECT_GE(n.face[e], 0);
    EXPECT_TRUE(model.vertexFaces.empty());
    EXPECT_TRUE(model.weldedVertices.empty());
    // 10 mm of 0.1 mm layers cut at 0.05, 0.15, ... 9.95 mm, cut later.
    ASSERT_EQ(model.layers.size(), 100u);
    for (const LayerInfo &layer : model.layers)
        EXPECT_TRUE(layer.segments.empty());
    ASSERT_TRUE(sliceModelLayers(model, geometry().layers, 0, 100, running));
    // A level cut between top and bottom crosses four walls of two triangles each, which gives 8
    // segments.
    for (const LayerInfo &layer : model.layers)
        EXPECT_EQ(layer.segments.size(), 8u);
    // The sum is kept as six times the volume in whole cubic micrometres, so nothing is divided or
    // rounded: 10000 cubed is 10^12, which is also one millilitre.
    EXPECT_EQ(volume.sixTimes(), static_cast<__int128>(6) * 1000000000000LL);
    EXPECT_FLOAT_EQ(volume.millilitres(), 1.0f);
}

TEST_F(ModelPreparation, TransformAndOffsets)
{
    const TestMesh cube = box(0, 0, 0, 10, 10);
    SliceModelSource s = source(cube, Vector3D<float>(1, 2, 0));
    s.innerPosition = Vector3D<float>(-5, -5, 0);
    // Scale x by 2 and move up by 1 mm through the matrix's translation.
    const double matrix[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1};
    s.matrix = matrix;
    std::atomic<bool> running(true);
    std::vector<Vector3D<int>> world;
    // The expected bounds fix the order of the steps. For x, 0..10 moves by -5 to -5..5, the
    // matrix doubles it to -10..10, and position 1 plus half the plate give 41..61. Scaling before
    // the inner move would give 46..66. The matrix is stored row by row, with the z translation in
    // element 11.
    ASSERT_TRUE(toWorldMicrometres(cube.vertices, s, geometry(), false, world, running));
    Vector3D<int> lo, hi;
    faceBounds(world, cube.faces, lo, hi);
    EXPECT_EQ(lo, Vector3D<int>(41000, 47000, 1000));
    EXPECT_EQ(hi, Vector3D<int>(61000, 57000, 11000));
}

TEST_F(ModelPreparation, VolumeIsExactAnywhereOnThePlate)
{
    // A 200 mm tall block near the front-left and near the far corner of a 1 m plate.
    const TestMesh block = box(-10, -10, 0, 20, 200);
    const Vector3D<float> places[] = {{-480, -480, 0}, {480, 480, 0}, {0, 0, 0}};
    std::vector<__int128> sums;
    for (const Vector3D<float> &place : places) {
        std::atomic<bool> running(true);
        SModel model;
        SliceVolume volume;
        ASSERT_EQ(prepareSliceModel(model, source(block, place), geometry(1000.0f), volume, running),
                  PrepareResult::Ok);
        sums.push_back(volume.sixTimes());
        EXPECT_FLOAT_EQ(volume.millilitres(), 80.0f);
    }
    // The whole-number sums must be identical, not merely close, wherever the block stands; the
    // float millilitres would hide a small drift.
    EXPECT_TRUE(sums[0] == sums[1] && sums[1] == sums[2]);

    // Two models add up, an inside-out one by its size as well.
    const TestMesh inverted = insideOut(box(0, 0, 0, 10, 10));
    std::atomic<bool> running(true);
    SliceVolume total;
    SModel a, b;
    prepareSliceModel(a, source(block), geometry(1000.0f), total, running);
    prepareSliceModel(b, source(inverted), geometry(1000.0f), total, running);
    // 80 ml and 1 ml make 81. A signed sum would subtract the inverted cube and give 79.
    EXPECT_FLOAT_EQ(total.millilitres(), 81.0f);
}

TEST_F(ModelPreparation, RefusedModels)
{
    const TestMesh huge = box(0, 0, 0, 10001, 5);
    const TestMesh flat = box(0, 0, 0, 10, 0.04f); // top below the first cut at 0.05 mm
    const TestMesh empty;
    const struct
    {
        const char *name;
        const TestMesh *mesh;
        PrepareResult result;
    } cases[] = {{"larger than 10 m", &huge, PrepareResult::SizeExceeded},
                 {"below the first cut", &flat, PrepareResult::HeightTooSmall},
                 {"no faces", &empty, PrepareResult::HeightTooSmall}};
    for (const auto &c : cases) {
        // A refusal lowers the flag, so each case needs its own; a shared one would make the next
        // case start stopped.
        std::atomic<bool> running(true);
        SModel model;
        SliceVolume volume;
        EXPECT_EQ(prepareSliceModel(model, source(*c.mesh), geometry(30000.0f), volume, running), c.result) << c.name;
        EXPECT_FALSE(running) << c.name;
        EXPECT_TRUE(model.layers.empty()) << c.name;
    }

    std::atomic<bool> stopped(false);
    SModel model;
    SliceVolume volume;
    // The temporary box lives until the end of this full expression, so the pointers taken by
    // source() stay valid during the call.
    EXPECT_EQ(prepareSliceModel(model, source(box(0, 0, 0, 10, 10)), geometry(), volume, stopped),
              PrepareResult::Stopped);
}

TEST_F(ModelPreparation, PillarsAreWeldedIntoTheModel)
{
    // A cube floating 5 mm above the plate on a pillar that reaches the plate
    // and ends inside the cube's bottom face.
    const TestMesh cube = box(-5, -5, 5, 10, 10);
    PillarSupportManager::PillarSupportItem pillar;
    // The pillar is given as a triangle soup, with three vertices of its own per triangle, which
    // the weld has to merge.
    pillar.vertices = box(-1, -1, 0, 2, 5).soup();
    const std::vector<PillarSupportManager::PillarSupportItem> pillars = {pillar};

    std::atomic<bool> running(true);
    SliceVolume volume;
    SModel without;
    ASSERT_EQ(prepareSliceModel(without, source(cube), geometry(), volume, running), PrepareResult::Ok);
    EXPECT_EQ(without.boundsMin.z, 5000);
    EXPECT_TRUE(without.weldedVertices.empty());
    // The end of the range may lie past the last layer: this model has 150 layers and the range
    // asks for 1000.
    ASSERT_TRUE(sliceModelLayers(without, geometry().layers, 0, 1000, running));
    // Layer 10 is cut at 50 + 10 * 100 = 1050 micrometres, well under the cube's bottom at 5000.
    EXPECT_TRUE(without.layers[10].segments.empty());

    SModel with;
    SliceModelSource s = source(cube);
    s.pillars = &pillars;
    ASSERT_EQ(prepareSliceModel(with, s, geometry(), volume, running), PrepareResult::Ok);
    EXPECT_EQ(with.boundsMin.z, 0);
    EXPECT_EQ(with.boundsMax.z, 15000);
    // Cube and pillar bring 8 corners and 12 triangles each. They touch at 5 mm but share no
    // corner, so the weld keeps 16 vertices and 24 faces.
    EXPECT_EQ(with.weldedVertexCount, 16);
    EXPECT_EQ(with.weldedFaceCount, 24);
    EXPECT_EQ(with.faces.size(), 24u);
    // The weld is read into the faces and neighbours, not kept.
    EXPECT_TRUE(with.weldedVertices.empty());
    EXPECT_TRUE(with.weldedFaces.empty());
    ASSERT_EQ(with.layers.size(), 150u);
    ASSERT_TRUE(sliceModelLayers(with, geometry().layers, 0, 1000, running));
    EXPECT_EQ(with.layers[10].segments.size(), 8u);  // the pillar at 1.05 mm
    EXPECT_EQ(with.layers[100].segments.size(), 8u); // the cube at 10.05 mm
}

// A layer's segments depend only on the mesh and the layer index: cutting the
// layers in two ranges gives the same segments as one pass, and cutting a
// layer again replaces its segments.
TEST_F(ModelPreparation, LayerRangesGiveTheSameSegments)
{
    const TestMesh mesh = tube(0, 0, 20, 3, 0, 7.3f);
    std::atomic<bool> running(true);
    SModel whole;
    SliceVolume volume;
    ASSERT_EQ(prepareSliceModel(whole, source(mesh), geometry(), volume, running), PrepareResult::Ok);
    ASSERT_TRUE(sliceModelLayers(whole, geometry().layers, 0, 1000, running));

    SModel split;
    // Cutting needs vertices, faces and a sized layer list, so these are set by hand and the split
    // model skips preparation.
    split.vertices = whole.vertices;
    split.faces = whole.faces;
    split.layers.resize(whole.layers.size());
    const int half = static_cast<int>(whole.layers.size()) / 2;
    // The upper half is cut before the lower one to show that no layer relies on the one beneath
    // it. The last call repeats six layers around the middle, where appending instead of replacing
    // would double the segments.
    ASSERT_TRUE(sliceModelLayers(split, geometry().layers, half, 1000, running));
    ASSERT_TRUE(sliceModelLayers(split, geometry().layers, 0, half, running));
    ASSERT_TRUE(sliceModelLayers(split, geometry().layers, half - 3, half + 3, running));
    for (std::size_t k = 0; k < whole.layers.size(); ++k) {
        const auto &a = whole.layers[k].segments;
        const auto &b = split.layers[k].segments;
        ASSERT_EQ(a.size(), b.size()) << k;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].start, b[i].start);
            EXPECT_EQ(a[i].end, b[i].end);
            EXPECT_EQ(a[i].faceIndex, b[i].faceIndex);
        }
        EXPECT_EQ(whole.layers[k].faceSegments.items(), split.layers[k].faceSegments.items());
    }
}

} // namespace

} // namespace model_preparation_test
