// Measures over the selected models.
#include "SceneFixtures.h"

namespace model_manager_measures_test {

using namespace scenetest;

// Places boxes with round coordinates, selects some of them and compares the scene's measures with
// values that can be worked out by hand. Models are selected directly, with an order as second
// argument, so the stored selectionCount is set by the tests where a measure depends on it. Some
// measures combine the whole selection, others describe a single model picked by its order or its
// place in the list.
TEST(SceneMeasures, UnionBoxOfTheSelectionWithCornersInBoxOrder)
{
    ModelManager *s = emptyScene();
    ModelRender *a = addBox(s, V(0, 0, 0), V(10, 10, 10));
    ModelRender *b = addBox(s, V(20, 0, 0), V(30, 10, 10));
    addBox(s, V(100, 100, 0), V(110, 110, 10)); // not selected
    a->setSelected(true, 0);
    b->setSelected(true, 1);

    const BoundingBox box = s->GetSelectedModelBoundingBox();
    expectBox(box, V(0, 0, 0), V(30, 10, 10));
    // The bottom four corners run counter-clockwise seen from above, starting at the minimum; the
    // top four repeat them, so corner i + 4 lies above corner i.
    const V corners[8] = {V(0, 0, 0),  V(30, 0, 0),  V(30, 10, 0),  V(0, 10, 0),
                          V(0, 0, 10), V(30, 0, 10), V(30, 10, 10), V(0, 10, 10)};
    for (int i = 0; i < 8; ++i)
        modeltest::expectNear(box.corners[i], corners[i], 1e-3f);

    modeltest::expectNear(s->GetSelectedModelCenter(), V(15, 5, 5), 1e-3f);
    modeltest::expectNear(s->GetSelectedModelPosition(), (a->getModelPosition() + b->getModelPosition()) * 0.5f);
    // The sizes are summed per axis, 10 + 10 = 20, which differs from the 30 x 10 x 10 extent of
    // the union box.
    modeltest::expectNear(s->GetSelectedModelSize(), V(20, 20, 20), 1e-3f);
    s->selectionCount = 2;
    modeltest::expectNear(s->GetSelectedOrignModelSize(), V(10, 10, 10), 1e-3f);

    // One model: a copy of its own box.
    b->setSelected(false, -1);
    expectBox(s->GetSelectedModelBoundingBox(), V(0, 0, 0), V(10, 10, 10));
}

TEST(SceneMeasures, EmptySelectionGivesTheEmptyBoxAndZeros)
{
    ModelManager *s = emptyScene();
    addBox(s, V(0, 0, 0), V(10, 10, 10));
    // The empty box has its minimum above its maximum, so it must not be used as a real extent.
    // The centre and sizes below return zeros instead of being computed from it.
    const BoundingBox box = s->GetSelectedModelBoundingBox();
    EXPECT_EQ(box.minX, 1e30f);
    EXPECT_EQ(box.maxZ, -1e30f);
    for (const V &c : box.corners)
        EXPECT_EQ(c, V());
    EXPECT_EQ(s->GetSelectedModelCenter(), V());
    EXPECT_EQ(s->GetSelectedModelRotation(), V());
    EXPECT_EQ(s->GetSelectedModelGlobalRotation(), V());
    EXPECT_EQ(s->GetSelectedModelSize(), V());
    EXPECT_EQ(s->GetLastSelectedModelSize(), V());
    EXPECT_EQ(s->GetLastSelectedOrignModelSize(), V());
    EXPECT_EQ(s->GetSelectedModelScissorPos(), Vector3D<double>());
    // Here -1 means that nothing is selected; the next test gets the same value when the selected
    // models use different extruders.
    EXPECT_EQ(s->GetSelectedModelExtruder(), -1);
    // A stale stored count with nothing selected gives no size either.
    s->selectionCount = 1;
    EXPECT_EQ(s->GetSelectedOrignModelSize(), V());
}

TEST(SceneMeasures, ExtruderClipPlaneAndLastSelectedModel)
{
    ModelManager *s = emptyScene();
    ModelRender *a = addBox(s, V(0, 0, 0), V(10, 10, 10));
    ModelRender *b = addBox(s, V(20, 0, 0), V(24, 6, 8));
    a->setSelected(true, 3);
    b->setSelected(true, 1);
    a->setClipPlane(1.0, 2.0, 3.0);
    // The argument is added to the current scale: 1 + 1 = 2, so the 4 mm width becomes 8.
    b->scaleModel(1.0f, 0.0f, 0.0f); // x scale 2

    EXPECT_EQ(s->GetSelectedModelExtruder(), 0);
    b->setExtruder(1);
    EXPECT_EQ(s->GetSelectedModelExtruder(), -1);

    V lo, hi;
    // Plane and bounds come from one model: lo and hi are the box of a, not the union with b.
    EXPECT_EQ(s->GetSelectedModelClipPlane(&lo, &hi), Vector3D<double>(1.0, 2.0, 3.0));
    modeltest::expectNear(lo, V(0, 0, 0), 1e-3f);
    modeltest::expectNear(hi, V(10, 10, 10), 1e-3f);

    // The highest order names the last-selected model ...
    modeltest::expectNear(s->GetLastSelectedModelSize(), V(10, 10, 10), 1e-3f);
    // ... and without orders the selected model nearest the end of the list.
    a->setSelected(true, -1);
    b->setSelected(true, -1);
    modeltest::expectNear(s->GetLastSelectedModelSize(), V(8, 6, 8), 1e-3f);
    // The original size leaves out the scaling, so x is 4 here against 8 above.
    modeltest::expectNear(s->GetLastSelectedOrignModelSize(), V(4, 6, 8), 1e-3f);
}

} // namespace model_manager_measures_test
