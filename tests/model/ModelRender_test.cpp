// Placed model: world-coordinate rule, cached world corners, quick and exact
// boxes, centring and plain state.
#include <gtest/gtest.h>

#include <limits>

#include "ModelTestMeshes.h"
#include "model/AxisRotation.h"

namespace model_render_test {

using namespace modeltest;

// A new model is the identity in each respect: unit scale, zero position and identity matrices, so
// toWorld returns its input until something is set.
TEST(ModelRender, NewModelHoldsTheInitialValues)
{
    ModelRender m;
    EXPECT_EQ(m.getModelScale(), V(1, 1, 1));
    EXPECT_EQ(m.getModelPosition(), V());
    EXPECT_EQ(m.getModelRotationMatrix(), Matrix3<double>());
    EXPECT_EQ(m.getModelMatrix(), Matrix4<double>());
    // The pointer gives sixteen values, which the matrix constructor reads back. The identity is
    // its own transpose, so this check says nothing about row or column order; the rotation test
    // below does that.
    EXPECT_EQ(Matrix4<double>(m.getOpenglStyleModelMatrixPtr()), Matrix4<double>());
    // An empty box is inverted, with minimum 1e30 and maximum -1e30, so the first point folded in
    // by min and max replaces both.
    EXPECT_FLOAT_EQ(m.getBoundingBox()->minX, 1e30f);
    EXPECT_FLOAT_EQ(m.getBoundingBox()->maxZ, -1e30f);
    EXPECT_FLOAT_EQ(m.getOrignBoundingBox()->minY, 1e30f);
    EXPECT_EQ(m.getSelectionOrder(), -1);
    EXPECT_FALSE(m.isSelected());
    EXPECT_EQ(m.getExtruder(), 0);
    EXPECT_FLOAT_EQ(m.getPillarManager().spacing, 4.0f);
    EXPECT_TRUE(m.getPillarManager().items.empty());
    EXPECT_EQ(m.getRawMesh(), nullptr);
    EXPECT_EQ(m.scissorPlane, Vector4D<double>(0, 0, 1, 0));
}

// The rule is world = M * (v + inner) + position. With no turn, 5 - 5 + 10 gives x = 10.
TEST(ModelRender, WorldPositionAddsInnerPositionThenMatrixThenPosition)
{
    ModelRender m;
    m.setModelInnerPosition(V(-5, 0, 0));
    m.translationModel(10, 0, 0);
    EXPECT_EQ(m.toWorld(V(5, 0, 0)), V(10, 0, 0));

    // With a turn the matrix acts on (v + inner) before the position is added.
    m.rotateZModel(90);
    // (6, 0, 0) plus the inner position is (1, 0, 0), the quarter turn makes it (0, 1, 0), and
    // adding the position gives (10, 1, 0). Turning before the inner position is added would give
    // (5, 6, 0) instead.
    expectNear(m.toWorld(V(6, 0, 0)), V(10, 1, 0));
}

TEST(ModelRender, EulerAnglesAndOpenGlMatrixFollowTheRotation)
{
    ModelRender m;
    m.rotateZModel(90);
    expectNear(m.getModelRotation(), V(0, 0, 90));
    const Matrix4<double> gl(m.getOpenglStyleModelMatrixPtr());
    const Matrix4<double> model = m.getModelMatrix();
    // Compared exactly, since transposing only reorders the elements. The model matrix stores rows
    // one after another, while OpenGL expects columns, so the -1 of the turn sits at index 1 in
    // one and at index 4 in the other.
    EXPECT_EQ(gl, model.Transposed());
    EXPECT_NEAR(model.m[1], -1.0, 1e-12);
    EXPECT_NEAR(gl.m[4], -1.0, 1e-12);
}

TEST(ModelRender, QuickBoxEnclosesTurnedCornersWhileExactBoxFollowsTheMesh)
{
    // A rhombus spanning x -5..5 and y -10..10 that fills only half its box.
    const std::vector<V> soup = {{-5, 0, 0}, {5, 0, 0}, {0, 10, 0}, {-5, 0, 0}, {0, -10, 0}, {5, 0, 0}};
    auto m = modelFromSoup(soup);
    EXPECT_FLOAT_EQ(m->getOrignBoundingBox()->minX, -5.0f);
    EXPECT_FLOAT_EQ(m->getOrignBoundingBox()->maxY, 10.0f);

    // The quick box turns the eight corners of the model-frame box. Corner (5, -10) goes to x = (5
    // + 10) * 0.7071 = 10.6066, although no mesh vertex lies there.
    m->rotateZModel(45);
    const BoundingBox *quick = m->getBoundingBox();
    EXPECT_NEAR(quick->minX, -10.6066, 1e-3);
    EXPECT_NEAR(quick->maxX, 10.6066, 1e-3);
    EXPECT_NEAR(quick->minY, -10.6066, 1e-3);
    EXPECT_NEAR(quick->maxY, 10.6066, 1e-3);
    // The quick box keeps the turned corners of the model-frame box.
    expectNear(quick->corners[0], V(3.5355f, -10.6066f, 0), 1e-3f);

    // The exact box is taken over the turned vertices themselves: (0, 10) goes to (-7.0711,
    // 7.0711), so each side is at 7.0711, well inside the quick box.
    m->transformVertices();
    BoundingBox exact;
    m->makeBoundingBoxTransformed(&exact);
    EXPECT_NEAR(exact.minX, -7.0711, 1e-3);
    EXPECT_NEAR(exact.maxX, 7.0711, 1e-3);
    // The corner numbering matches the array p in boxSoup: 2 is high x, high y, low z, and 7 is
    // low x, high y, high z.
    expectNear(exact.corners[2], V(exact.maxX, exact.maxY, exact.minZ), 0);
    expectNear(exact.corners[7], V(exact.minX, exact.maxY, exact.maxZ), 0);
}

TEST(ModelRender, WorldCornersAreRecomputedOnlyAfterAChange)
{
    auto m = modelFromSoup(cubeSoup(V(0, 0, 0), 2));
    m->transformVertices();
    EXPECT_FALSE(m->isTransformUpdate());
    // This reference is kept over the later calls, so the checks rely on transformVertices
    // refilling the same vector. Twelve triangles with three corners each give 36 entries.
    std::vector<V> &corners = m->getTransformVertices();
    ASSERT_EQ(corners.size(), 36u);

    // An impossible corner serves as a marker: it survives only if the next call skips the work.
    corners[0] = V(99, 99, 99);
    m->transformVertices(); // nothing changed: the cache is not rebuilt
    EXPECT_EQ(corners[0], V(99, 99, 99));

    m->translationModel(1, 2, 3);
    EXPECT_TRUE(m->isTransformUpdate());
    m->transformVertices();
    const ModelMesh *mesh = m->getRawMesh();
    // Corner k of face f is stored at 3 * f + k, unshared between faces, and must equal toWorld of
    // its mesh vertex exactly.
    for (int f = 0; f < mesh->GetFaceNum(); ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(corners[3 * f + k],
                      m->toWorld((*mesh->GetVerticesVecPtr())[(*mesh->GetFacesVecPtr())[f].index[k]]));
}

TEST(ModelRender, ModelWithoutFacesHasEmptyBoxesAndNoExtent)
{
    const ModelMesh empty(0.0f);
    ModelRender m;
    m.loadModelFromMesh(nullptr, empty, nullptr);
    BoundingBox box;
    m.makeBoundingBoxTransformed(&box);
    EXPECT_FLOAT_EQ(box.minX, 1e30f);
    EXPECT_FLOAT_EQ(box.maxX, -1e30f);
    m.makeBoundingBoxOriginal(&box);
    EXPECT_FLOAT_EQ(box.minZ, 1e30f);
    EXPECT_FLOAT_EQ(box.maxZ, -1e30f);
    // With no vertex to lower it, the minimum keeps its starting value, which here is the largest
    // float and not the 1e30 of the boxes.
    EXPECT_EQ(m.getTransformedMinZ(), std::numeric_limits<float>::max());
    EXPECT_EQ(m.getBoundingSphereRadius(V()), 0.0);
}

TEST(ModelRender, MeasuresOfAPlacedCube)
{
    auto m = modelFromSoup(cubeSoup(V(0, 0, 0), 2));
    m->translationModel(0, 0, 5);
    m->transformVertices();
    EXPECT_FLOAT_EQ(m->getTransformedMinZ(), 4.0f);
    // The radius is measured from the given world point to the farthest corner, (1, 1, 1) away
    // from the cube's centre.
    EXPECT_NEAR(m->getBoundingSphereRadius(V(0, 0, 5)), std::sqrt(3.0), 1e-6);
    // An argument of 1 doubles x from 2 to 4, and 0 leaves y and z alone. The centre stays because
    // the matrix acts before the position is added.
    m->scaleModel(1, 0, 0);
    expectNear(m->getModelSize(), V(4, 2, 2));
    expectNear(m->getModelCenter(), V(0, 0, 5));
}

// An order number is stored only while selecting. Selecting without a number and deselecting both
// keep the old one, so a number other than -1 does not prove that the model is selected.
TEST(ModelRender, SelectionOrderFollowsTheFlag)
{
    ModelRender m;
    m.setSelected(false, 7);
    EXPECT_EQ(m.getSelectionOrder(), -1);
    m.setSelected(true, 7);
    EXPECT_EQ(m.getSelectionOrder(), 7);
    m.setSelected(true);
    EXPECT_EQ(m.getSelectionOrder(), 7);
    m.setSelected(false);
    EXPECT_FALSE(m.isSelected());
    EXPECT_EQ(m.getSelectionOrder(), 7);
}

TEST(ModelRender, MakeModelCenterMovesTheOriginToTheBoxCentre)
{
    auto m = modelFromSoup(cubeSoup(V(0, 0, 0), 2));
    m->translationModel(3, 4, 5);
    expectNear(m->getModelCenter(), V(3, 4, 5));
    // The box centre (3, 4, 5) is negated into the inner position and the position is cleared.
    // Unlike loading, this moves the model in the world.
    m->makeModelCenter();
    EXPECT_EQ(m->getModelInnerPosition(), V(-3, -4, -5));
    EXPECT_EQ(m->getModelPosition(), V());
    EXPECT_TRUE(m->isMeshUpdate());
    // The raw cube now sits 3, 4, 5 lower in the world.
    expectNear(m->getBoundingBox()->middle(), V(-3, -4, -5));
}

TEST(ModelRender, LoadFromWorldMeshCentresItAndKeepsItInPlace)
{
    // Loading stores the mesh centre as position and its negative as inner position. The two
    // cancel while the matrix is the identity, so world and mesh coordinates agree.
    auto m = modelFromSoup(cubeSoup(V(7, 8, 9), 2));
    expectNear(m->getModelPosition(), V(7, 8, 9));
    expectNear(m->getModelInnerPosition(), V(-7, -8, -9));
    expectNear(m->getBoundingBox()->middle(), V(7, 8, 9));
    // The model-frame box already includes the inner position, so it is centred on the origin.
    expectNear(m->getOrignBoundingBox()->middle(), V(0, 0, 0));
    EXPECT_EQ(m->getTransformVertices().size(), 36u);
    EXPECT_EQ(m->getModelFaceCount(), 12);
    // The 36 corners of the soup were welded into the 8 distinct corners of the cube.
    EXPECT_EQ(m->getModelVertexNum(), 8);
}

TEST(ModelRender, TransformedMeshCopyCarriesTheWorldCoordinates)
{
    auto m = modelFromSoup(cubeSoup(V(0, 0, 0), 2));
    m->translationModel(10, 0, 0);
    ModelMesh out(0.0f);
    // The copy has the placement worked into its vertices: x from -1..1 becomes 9..11.
    m->getTransformedMesh(&out);
    V lo, hi;
    out.GetBoundingBox(lo, hi);
    expectNear(lo, V(9, -1, -1));
    expectNear(hi, V(11, 1, 1));
    m->getTransformedMesh(nullptr); // no target: nothing happens
}

} // namespace model_render_test
