// Handle drag steps and the end of a drag, without a window.
#include "SceneFixtures.h"
#include "scene/SelectionDrag.h"

#include <cmath>

namespace selection_drag_test {

// Named one by one, and the Move/Rotate/ScaleSelection calls qualified: the
// scene's edit commands (SelectionEdits.h) have the same names, and the test
// files of this folder are compiled together.
using scenetest::V;
using selectiondrag::CutPlaneArrowStep;
using selectiondrag::CutPlaneRingStep;
using selectiondrag::DragEnd;
using selectiondrag::EndDrag;
using selectiondrag::MoveStep;
using selectiondrag::PointerStep;
using selectiondrag::RingStep;
using selectiondrag::RotateStep;
using selectiondrag::ScaleStepRatios;
using D2 = Vector2D<double>;

namespace {
// Models dropped to the plate after each edit.
ModelManager *droppingScene()
{
    ModelManager *s = scenetest::emptyScene();
    s->config.drop_to_plate = true;
    return s;
}

// The display factors stay at their defaults, which leave the distance unchanged. The check of the
// display factor sets scaleX itself.
PointerStep pixels(float dx, float dy, bool fine = false)
{
    PointerStep step;
    step.dx = dx;
    step.dy = dy;
    step.fine = fine;
    return step;
}

void expectNear(const V &a, const V &b, float tol = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

// MoveStep turns a pointer step into a world move. The axis vectors say where the world axes point
// on the screen, and the handle decides which of them take part.
TEST(SelectionDrag, MoveRates)
{
    // World X to the right, world Y up the screen (so down in widget y).
    const D2 x(1, 0), y(0, -1), zUp(0, 1);
    // The normal rate is 0.2 mm per pixel: 10 px to the right give 2 mm along X, and 5 px up give
    // 1 mm along Y.
    expectNear(MoveStep(kMoveHandlePlane, pixels(10, 0), x, y, zUp), V(2, 0, 0));
    expectNear(MoveStep(kMoveHandlePlaneAlias, pixels(0, -5), x, y, zUp), V(0, 1, 0));
    {
        SCOPED_TRACE("1/75 mm per pixel when fine");
        expectNear(MoveStep(kMoveHandlePlane, pixels(15, 0, true), x, y, zUp), V(0.2f, 0, 0));
    }
    {
        SCOPED_TRACE("50 px up lifts 10 mm");
        // The height axis is given with y up, unlike the two plane axes, which use widget y. So
        // zUp is (0, 1), and dy = -50, a motion up the screen, still gives a positive lift.
        expectNear(MoveStep(kMoveHandleHeight, pixels(0, -50), x, y, zUp), V(0, 0, 10));
    }
    {
        SCOPED_TRACE("no handle, no move");
        expectNear(MoveStep(kHandleNone, pixels(10, 10), x, y, zUp), V(0, 0, 0));
    }
    // A screen axis that is not unit length counts by its direction only.
    expectNear(MoveStep(kMoveHandlePlane, pixels(10, 0), D2(3, 0), y, zUp), V(2, 0, 0));
    // 20 device pixels at a display factor of 2 count as 10, so the move is the same 2 mm as for
    // 10 px without scaling.
    PointerStep scaled = pixels(20, 0);
    scaled.scaleX = 2.0;
    {
        SCOPED_TRACE("divided by the display factor");
        expectNear(MoveStep(kMoveHandlePlane, scaled, x, y, zUp), V(2, 0, 0));
    }
}

// The ring turns one degree per pixel. With a snap angle the motion is collected until it exceeds
// that angle, and then one snap step is given out.
TEST(SelectionDrag, RingStepsAndTheSnap)
{
    // Snap 90, leftward motion on the Z ring: nothing until more than 90 px.
    float remainder = 0.0f, turned = 0.0f;
    // RotateStep gets the collected motion as an argument and returns the new amount, so the
    // caller has to carry the remainder from step to step. Exactly 90 does not yet turn the ring.
    for (int i = 0; i < 90; ++i) {
        const RingStep step = RotateStep(2, pixels(-1, 0), 90.0f, remainder);
        remainder = step.remainder;
        turned += step.angle;
    }
    EXPECT_EQ(turned, 0.0f);
    EXPECT_FLOAT_EQ(remainder, 90.0f);
    // 90 collected plus 5 makes 95, which is over the snap angle: the step is 90 and the remaining
    // 5 are not carried on.
    const RingStep step = RotateStep(2, pixels(-5, 0), 90.0f, remainder);
    EXPECT_FLOAT_EQ(step.angle, 90.0f) << "leftward turns the Z ring positive, one whole step";
    EXPECT_EQ(step.remainder, 0.0f) << "the surplus is dropped";
    // One pointer step gives at most one snap step: 200 px on the X ring turn it by 90, not by
    // 180. The sign is opposite to that of the Z ring.
    EXPECT_FLOAT_EQ(RotateStep(0, pixels(-200, 0), 90.0f, 0.0f).angle, -90.0f);

    struct Case
    {
        int axis;
        float dx;
        bool fine;
        float angle;
    };
    // Without a snap angle each step passes straight through: one degree per pixel, a tenth of
    // that when fine. Motion to the right is positive on the X and Y rings and negative on the Z
    // ring.
    const Case free[] = {{0, 10, true, 1.0f}, {1, 10, false, 10.0f}, {2, 10, false, -10.0f}, {0, -3, false, -3.0f}};
    for (const Case &c : free)
        EXPECT_FLOAT_EQ(RotateStep(c.axis, pixels(c.dx, 0, c.fine), 0.0f, 0.0f).angle, c.angle) << c.axis;
}

// A step along the axis adds 1/300 per pixel to a ratio of 1, so 60 px give 1.2; fine steps add a
// tenth of that and give 1.02. The last argument limits the ratio to the dragged axis, otherwise
// all three axes get it.
TEST(SelectionDrag, ScaleRatios)
{
    const D2 right(1, 0);
    expectNear(ScaleStepRatios(0, pixels(60, 0), right, true), V(1.2f, 1, 1));
    expectNear(ScaleStepRatios(0, pixels(60, 0), right, false), V(1.2f, 1.2f, 1.2f));
    {
        SCOPED_TRACE("y up");
        expectNear(ScaleStepRatios(2, pixels(0, -60), D2(0, 1), true), V(1, 1, 1.2f));
    }
    expectNear(ScaleStepRatios(1, pixels(60, 0, true), right, true), V(1, 1.02f, 1));
}

// The step is a factor, not an amount to add: a scale of 3 becomes 3.6, not 3.2. So models of
// different scale keep their proportion to each other during a drag.
TEST(SelectionDrag, AScaleStepMultipliesEveryModelAlike)
{
    ModelManager *s = droppingScene();
    ModelRender *one = scenetest::addBox(s, V(0, 0, 0), V(10, 10, 10));
    ModelRender *three = scenetest::addBox(s, V(20, 0, 0), V(30, 10, 10));
    three->scaleModelRatio(3, 3, 3);
    ModelRender *flat = scenetest::addBox(s, V(40, 0, 0), V(50, 10, 0)); // no height
    s->setSelectedAll(true, -1);
    selectiondrag::ScaleSelection(*s, V(1.2f, 1, 1));
    expectNear(one->getModelScale(), V(1.2f, 1, 1));
    expectNear(three->getModelScale(), V(3.6f, 3, 3));
    expectNear(flat->getModelScale(), V(1.2f, 1, 1));
    // The flat model has no extent in Z, so a scale worked out from its size would divide by zero.
    // Finite box values show that this did not get into any model.
    for (const ModelRender *m : s->models) {
        const BoundingBox *b = m->getBoundingBox();
        EXPECT_TRUE(std::isfinite(b->minX) && std::isfinite(b->maxZ));
    }
    selectiondrag::ScaleSelection(*s, V(NAN, 1, 1));
    {
        SCOPED_TRACE("a step that is not a number changes nothing");
        expectNear(one->getModelScale(), V(1.2f, 1, 1));
    }
}

// A single model turns about the middle of its own box, several turn about their common centre.
TEST(SelectionDrag, RotationCentres)
{
    ModelManager *s = droppingScene();
    ModelRender *a = scenetest::addBox(s, V(0, 0, 0), V(10, 10, 10));
    ModelRender *b = scenetest::addBox(s, V(40, 0, 0), V(50, 10, 10));
    s->setSelected(0, true, -1);
    const V ownCentre = a->getBoundingBox()->middle();
    selectiondrag::RotateSelection(*s, 2, 90.0f);
    expectNear(a->getBoundingBox()->middle(), ownCentre, 1e-3f);

    // Selecting the second model keeps the first one selected, so the pair turns together from
    // here on. The common centre is read before the turn because the expected places are worked
    // out from it.
    s->setSelected(1, true, -1);
    const V common = s->GetSelectedModelCenter();
    selectiondrag::RotateSelection(*s, 2, 180.0f);
    // Half a turn about the pair's centre swaps them.
    expectNear(a->getBoundingBox()->middle(), V(2 * common.x - 5, 2 * common.y - 5, 5), 1e-3f);
    // A half turn takes x to 2c - x: about a centre at x = 25, a middle at 45 goes to 5 and one at
    // 5 goes to 45.
    expectNear(b->getBoundingBox()->middle(), V(2 * common.x - 45, 2 * common.y - 5, 5), 1e-3f);
}

// Each box starts 5 above the plate, so a bottom of 0 afterwards means it was dropped and 5 means
// it kept its height. Rotate and scale drags drop only if the setting is on, a move drag does not
// drop, and each of the three records one step.
TEST(SelectionDrag, EndOfDragDropsAndRecords)
{
    struct Case
    {
        const char *what;
        DragEnd drag;
        bool dropToPlate;
        float bottomAfter;
        bool records;
    };
    // The flags start out false, so none stands for the end of a press that dragged nothing.
    DragEnd rotate, scale, move, none;
    rotate.rotate = true;
    scale.scale = true;
    move.move = true;
    const Case cases[] = {
        {"rotate drag (release, click-release or leave)", rotate, true, 0.0f, true},
        {"scale drag", scale, true, 0.0f, true},
        {"scale drag, drop off: only re-measured", scale, false, 5.0f, true},
        {"move drag keeps a lift", move, true, 5.0f, true},
        {"no drag", none, true, 5.0f, false},
    };
    for (const Case &c : cases) {
        // Each row gets its own model and selection, because ending a drag changes the box and the
        // history.
        ModelManager *s = droppingScene();
        s->config.drop_to_plate = c.dropToPlate;
        ModelRender *m = scenetest::addBox(s, V(0, 0, 5), V(10, 10, 15));
        s->setSelected(0, true, -1);
        const size_t records = s->undoRedo.records().size();
        EXPECT_EQ(EndDrag(*s, c.drag), c.records) << c.what;
        EXPECT_NEAR(m->getBoundingBox()->minZ, c.bottomAfter, 1e-3) << c.what;
        EXPECT_EQ(s->undoRedo.records().size(), records + (c.records ? 1 : 0)) << c.what;
    }
    // One row turns dropping off; the setting is left on at the end.
    droppingScene()->config.drop_to_plate = true;
}

// The arrow moves 0.2 mm per pixel like the move handles, but its fine rate is a tenth of that,
// not 1/75 mm. The ring turns one degree per pixel without a snap, and a tenth of that when fine.
TEST(SelectionDrag, CutPlaneSteps)
{
    EXPECT_NEAR(CutPlaneArrowStep(pixels(0, -50), D2(0, 1)), 10.0, 1e-9);
    EXPECT_NEAR(CutPlaneArrowStep(pixels(50, 0, true), D2(1, 0)), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(CutPlaneRingStep(pixels(30, 0)), 30.0f);
    EXPECT_FLOAT_EQ(CutPlaneRingStep(pixels(30, 0, true)), 3.0f);
}

} // namespace selection_drag_test
