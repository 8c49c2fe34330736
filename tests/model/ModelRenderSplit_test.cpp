// Models made from meshes, and the split into connected pieces.
#include <gtest/gtest.h>

#include "ModelTestMeshes.h"

namespace model_render_split_test {

using namespace modeltest;

namespace {
// Builds 24 triangles: faces 0 to 11 form a unit cube centred on the origin, faces 12 to 23 one
// centred on x = 5. The cubes end at 0.5 and start at 4.5, so welding cannot join them.
std::vector<V> twoCubes()
{
    std::vector<V> soup = cubeSoup(V(0, 0, 0), 1);
    const std::vector<V> second = cubeSoup(V(5, 0, 0), 1);
    soup.insert(soup.end(), second.begin(), second.end());
    return soup;
}
} // namespace

// A vertex reaches the world as raw + inner position + position. With the source at x = 10 the raw
// mesh is stored already shifted, and inner -10 and position +10 cancel: a corner at -0.5 is
// stored as 9.5 and is drawn at 9.5.
TEST(ModelRenderFromMesh, SourcePlacementIsBakedIntoTheMesh)
{
    ModelRender source;
    source.translationModel(10, 0, 0);
    source.setExtruder(2);
    source.rotateZModel(0); // global rotation stays 0 but is copied
    auto cube = meshFromSoup(cubeSoup(V(0, 0, 0), 1));

    ModelRender m;
    m.loadModelFromMesh(&source, *cube, nullptr);
    expectNear(m.getModelPosition(), V(10, 0, 0));
    expectNear(m.getModelInnerPosition(), V(-10, 0, 0));
    EXPECT_EQ(m.getExtruder(), 2);
    // A default Matrix4 is the identity, so no part of the placement is left in the matrix.
    EXPECT_EQ(m.getModelMatrix(), Matrix4<double>());
    V lo, hi;
    m.getRawMesh()->GetBoundingBox(lo, hi);
    expectNear(lo, V(9.5f, -0.5f, -0.5f));
    expectNear(hi, V(10.5f, 0.5f, 0.5f));
    // The exact box is taken from the transformed vertices, so they have to be computed before it
    // is asked for.
    m.transformVertices();
    BoundingBox exact;
    m.makeBoundingBoxTransformed(&exact);
    EXPECT_NEAR(exact.minX, 9.5f, 1e-5);
    EXPECT_NEAR(exact.maxX, 10.5f, 1e-5);
    // Clip planes 10 mm beyond the box, all off; no supports.
    EXPECT_EQ(m.getModelClipPlane(), Vector3D<double>(20.5, 10.5, 10.5));
    EXPECT_FALSE(m.isClipPlaneEnabled());
    EXPECT_TRUE(m.getPillarManager().items.empty());
    EXPECT_EQ(m.getRawMesh()->GetFaceNum(), 12);

    // A second load replaces the mesh (the sanitizer sees any leak).
    m.loadModelFromMesh(nullptr, *cube, nullptr);
    // With no source there is nothing to inherit: the extruder falls back to 0 and the position to
    // the middle of the mesh. The cube is passed by reference, and the first load left it usable
    // for this one.
    EXPECT_EQ(m.getExtruder(), 0);
    expectNear(m.getModelPosition(), V(0, 0, 0));
}

// Only the final world box is compared, so the test holds however the turn is divided between mesh
// and matrix. The 4 x 2 x 2 box is 2 wide in x and 4 in y after the quarter turn, so a lost or
// doubled turn changes the extents.
TEST(ModelRenderFromMesh, TurnedSourceShowsThePieceWhereTheSourceShowedIt)
{
    auto source = modelFromSoup(boxSoup(V(0, 0, 0), V(4, 2, 2)));
    source->rotateZModel(90);
    source->translationModel(3, 0, 0);
    source->transformVertices();
    BoundingBox before;
    source->makeBoundingBoxTransformed(&before);

    ModelRender piece;
    piece.loadModelFromMesh(source.get(), *source->getRawMesh(), nullptr);
    EXPECT_EQ(piece.getModelGlobalRotation(), V(0, 0, 90));
    piece.transformVertices();
    BoundingBox after;
    piece.makeBoundingBoxTransformed(&after);
    EXPECT_NEAR(after.minX, before.minX, 1e-5);
    EXPECT_NEAR(after.maxY, before.maxY, 1e-5);
    EXPECT_NEAR(after.maxZ, before.maxZ, 1e-5);
}

TEST(ModelRenderSplit, SeparateCubesBecomeNamedPieces)
{
    struct Case
    {
        const char *filename;
        const char *first;
        const char *second;
    };
    // The part suffix goes before the last dot of the file name, or at the end when the name has
    // none. Dots in directories do not count, with either kind of slash: "/data/v1.2/cube" gets
    // its suffix at the end, not after "v1".
    const Case cases[] = {
        {"cube.stl", "cube_part0.stl", "cube_part1.stl"},
        {"cube", "cube_part0", "cube_part1"},
        {"/data/v1.2/cube", "/data/v1.2/cube_part0", "/data/v1.2/cube_part1"},
        {"C:\\a.b\\cube.stl", "C:\\a.b\\cube_part0.stl", "C:\\a.b\\cube_part1.stl"},
        {"/data/v1.2/cube.old.stl", "/data/v1.2/cube.old_part0.stl", "/data/v1.2/cube.old_part1.stl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filename);
        auto m = modelFromSoup(twoCubes());
        m->setFilename(c.filename);
        m->setExtruder(1);
        // The pieces come back as raw pointers that the caller owns, hence the deletes at the end
        // of the loop.
        std::vector<ModelRender *> pieces;
        m->splitModel(pieces);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0]->getFilename(), c.first);
        EXPECT_EQ(pieces[1]->getFilename(), c.second);
        for (ModelRender *p : pieces) {
            EXPECT_EQ(p->getModelFaceCount(), 12);
            EXPECT_EQ(p->getExtruder(), 1);
        }
        // The piece holding face 0 (the cube at the origin) comes first.
        expectNear(pieces[0]->getModelPosition(), V(0, 0, 0));
        // Each piece is placed at its own middle, not at that of the whole model, which would be x
        // = 2.5.
        expectNear(pieces[1]->getModelPosition(), V(5, 0, 0));
        for (ModelRender *p : pieces)
            delete p;
    }
}

// A model that is already connected yields an empty list rather than one copy of itself, so
// callers must read "no pieces" as "nothing to split". The static form leaves both of its output
// lists empty as well.
TEST(ModelRenderSplit, OnePieceGivesNothing)
{
    auto m = modelFromSoup(cubeSoup(V(0, 0, 0), 1));
    m->setFilename("cube.stl");
    std::vector<ModelRender *> pieces;
    m->splitModel(pieces);
    EXPECT_TRUE(pieces.empty());

    std::vector<ModelMesh *> meshes;
    std::vector<std::vector<int>> faces;
    ModelRender::splitModel(m->getRawMesh(), meshes, faces);
    EXPECT_TRUE(meshes.empty());
    EXPECT_TRUE(faces.empty());

    // A mesh with no faces at all takes the same path and must not yield an empty piece.
    const ModelMesh empty(0.0f);
    ModelRender::splitModel(&empty, meshes, faces);
    EXPECT_TRUE(meshes.empty());
}

TEST(ModelRenderSplit, FacesTouchingAtAVertexAreSeparatePieces)
{
    const std::vector<V> soup = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {-1, 0, 0}, {0, -1, 0}};
    auto mesh = meshFromSoup(soup);
    // Six corners weld to five vertices because both triangles use the origin. This makes sure
    // that the corner really is shared before the split is tested; pieces are joined through
    // edges, and here there is no common edge.
    ASSERT_EQ(mesh->GetVertexNum(), 5);
    std::vector<ModelMesh *> meshes;
    std::vector<std::vector<int>> faces;
    ModelRender::splitModel(mesh.get(), meshes, faces);
    ASSERT_EQ(meshes.size(), 2u);
    // Each inner list holds the source face indices of the mesh at the same position in the other
    // list.
    EXPECT_EQ(faces, (std::vector<std::vector<int>>{{0}, {1}}));
    EXPECT_EQ(meshes[1]->GetFaceNum(), 1);
    for (ModelMesh *m : meshes)
        delete m;
}

TEST(ModelRenderSplit, MeshWithoutEdgeMapStillSplitsByPieces)
{
    // Welded without topology, as the STL reader leaves a mesh.
    const std::vector<V> soup = twoCubes();
    ModelMesh mesh(0.0f);
    mesh.PostProcess(&soup, true, false, false, false, nullptr, nullptr);
    std::vector<ModelMesh *> meshes;
    std::vector<std::vector<int>> faces;
    ModelRender::splitModel(&mesh, meshes, faces);
    // The 24 faces must still divide into 12 and 12, so connectivity cannot depend on an edge map
    // prepared beforehand.
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(faces[0].size(), 12u);
    EXPECT_EQ(faces[1].size(), 12u);
    for (ModelMesh *m : meshes)
        delete m;
}

} // namespace model_render_split_test
