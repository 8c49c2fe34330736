// Ray tests against a model's faces and against its pillars.
#include <gtest/gtest.h>

#include "ModelTestMeshes.h"

namespace model_render_picking_test {

using namespace modeltest;

namespace {
// Two unit squares in the planes z = 0 and z = 2 (faces 0, 1 and 2, 3).
std::unique_ptr<ModelRender> twoLayers()
{
    const std::vector<V> soup = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
    auto m = modelFromSoup(soup);
    m->transformVertices();
    return m;
}

PillarSupportManager::PillarSupportItem boxAt(const V &base, float height)
{
    PillarSupportManager::PillarSupportItem item;
    item.width = 1;
    item.depth = 1;
    item.height = height;
    item.makeVertices(base, 0);
    item.makeNormals();
    return item;
}
} // namespace

TEST(ModelRenderPicking, NearestFaceInFrontOfTheOriginCounts)
{
    auto m = twoLayers();
    int face = 7;
    double d2 = 0;
    V hit;
    ASSERT_TRUE(m->checkCollision(V(0.25f, 0.25f, 5), V(0, 0, -1), face, d2, hit, -1));
    EXPECT_EQ(face, 2);
    EXPECT_NEAR(d2, 9.0, 1e-5);
    expectNear(hit, V(0.25f, 0.25f, 2));

    // Skipping the picked face finds the one below.
    ASSERT_TRUE(m->checkCollision(V(0.25f, 0.25f, 5), V(0, 0, -1), face, d2, hit, 2));
    EXPECT_EQ(face, 0);
    EXPECT_NEAR(d2, 25.0, 1e-4);

    // Origin on a face: that face is not reported (t is 0).
    ASSERT_TRUE(m->checkCollision(V(0.25f, 0.25f, 2), V(0, 0, -1), face, d2, hit, -1));
    EXPECT_EQ(face, 0);

    // Pointing away: the planes behind the origin do not count.
    EXPECT_FALSE(m->checkCollision(V(0.25f, 0.25f, 5), V(0, 0, 1), face, d2, hit, -1));
    EXPECT_EQ(face, -1);
    EXPECT_EQ(d2, 1e60);
}

TEST(ModelRenderPicking, EqualDistancesKeepTheLowerFace)
{
    auto m = twoLayers();
    int face = -1;
    double d2 = 0;
    V hit;
    // Along the shared diagonal both triangles of the top square are hit.
    ASSERT_TRUE(m->checkCollision(V(0.5f, 0.5f, 3), V(0, 0, -1), face, d2, hit, -1));
    EXPECT_EQ(face, 2);
}

TEST(ModelRenderPicking, ModelWithoutFacesReportsNothing)
{
    ModelRender m;
    int face = 3;
    double d2 = 0;
    V hit;
    EXPECT_FALSE(m.checkCollision(V(), V(0, 0, 1), face, d2, hit, -1));
    EXPECT_EQ(face, -1);
    EXPECT_EQ(d2, 1e60);
}

TEST(ModelRenderPicking, PillarHitsFollowTheModel)
{
    auto m = twoLayers();
    // Pillars are stored in the model's frame: inner position puts the raw
    // square at the origin, so local = world - position - inner = world here.
    const V shift = m->getModelPosition() + m->getModelInnerPosition();
    auto &items = m->getPillarManager().items;
    items.push_back(boxAt(V(5, 0, -10) - shift, 4)); // top at z = -6
    items.push_back(boxAt(V(5, 0, -10) - shift, 8)); // same place, taller: top at z = -2

    int triangle = -1, pillar = -1;
    double d2 = 0;
    V hit;
    ASSERT_TRUE(m->checkCollisionPillars(V(5.1f, 0.1f, 10), V(0, 0, -1), triangle, pillar, d2, hit));
    EXPECT_EQ(pillar, 1);
    EXPECT_TRUE(triangle == 10 || triangle == 11) << triangle;
    expectNear(hit, V(5.1f, 0.1f, -2));
    EXPECT_NEAR(d2, 144.0, 1e-3);

    // Moving the model carries its pillars along.
    m->translationModel(0, 0, 3);
    ASSERT_TRUE(m->checkCollisionPillars(V(5.1f, 0.1f, 10), V(0, 0, -1), triangle, pillar, d2, hit));
    expectNear(hit, V(5.1f, 0.1f, 1));

    // A side ray meets both pillars at the same distance: the earlier wins.
    ASSERT_TRUE(m->checkCollisionPillars(V(10, 0.1f, -5), V(-1, 0, 0), triangle, pillar, d2, hit));
    EXPECT_EQ(pillar, 0);
    expectNear(hit, V(5.5f, 0.1f, -5));

    EXPECT_FALSE(m->checkCollisionPillars(V(50, 50, 10), V(0, 0, -1), triangle, pillar, d2, hit));
    EXPECT_EQ(triangle, -1);
}

TEST(ModelRenderPicking, SingleTriangleTest)
{
    ModelRender m;
    double d2 = 0;
    V hit;
    EXPECT_TRUE(m.checkCollision(V(0, 0, 1), V(0, 0, -2), V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), d2, hit));
    EXPECT_NEAR(d2, 1.0, 1e-6);
    expectNear(hit, V(0, 0, 0));
    EXPECT_FALSE(m.checkCollision(V(0, 0, 1), V(0, 0, 1), V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), d2, hit));
    EXPECT_FALSE(m.checkCollision(V(5, 5, 1), V(0, 0, -1), V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), d2, hit));
}

TEST(ModelRenderPicking, WorldFrameCopyOfSupports)
{
    auto m = twoLayers();
    m->rotateZModel(90);
    m->getPillarManager().items.push_back(boxAt(V(1, 0, 0), 2));
    PillarSupportManager copy;
    m->getPillarManager().clone(&copy);
    m->transformSupportsToAbsolute(copy, false, true, 0);
    ASSERT_EQ(copy.items[0].vertices.size(), 36u);
    for (size_t i = 0; i < 36; ++i)
        expectNear(copy.items[0].vertices[i], m->toWorld(m->getPillarManager().items[0].vertices[i]));
    expectNear(copy.items[0].position, m->toWorld(V()));
}

} // namespace model_render_picking_test
