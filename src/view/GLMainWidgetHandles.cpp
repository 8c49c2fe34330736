// The edit handles of the workspace (move, rotate, scale, cut plane) and
// their drags. The step arithmetic and the end-of-drag record are the
// scene's (scene/SelectionDrag.h).
#include "view/GLMainWidget.h"

#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "scene/SelectionDrag.h"
#include "standard/DisplayScale.h"
#include "view/DrawFunctions.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>

using namespace selectiondrag;

namespace {
const Vector4D<float> kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Vector4D<float> kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const Vector4D<float> kBlue(0.0f, 0.0f, 1.0f, 1.0f);

// Factor from nominal handle sizes to window pixels. With DPIX at 1.5 and MacDPIX at 2, a ring
// radius of 60 is drawn as 180 pixels.
double pixelScale() { return DPIX * MacDPIX; }

// 2-D window pixels (y up) around a block of overlay drawing.
struct WindowPixels
{
    // Lighting and the depth test go off so that the overlay keeps its plain colours and is not
    // hidden behind the models.
    WindowPixels(int w, int h)
    {
        pushWindowPixels(float(w), float(h));
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
    }
    // Runs at every exit of the enclosing block, so the early returns in the Render methods need
    // no clean-up of their own.
    ~WindowPixels()
    {
        glEnable(GL_DEPTH_TEST);
        popWindowPixels();
    }
};
} // namespace

// Projects with the matrices and viewport stored in the widget, not with the current GL state, so
// it may be called before or inside a WindowPixels block. The result counts y upwards from the
// bottom, unlike mouse positions.
Vector2D<double> GLMainWidget::ProjectToWindow(const Vector3D<float> &p) const
{
    double x = 0.0, y = 0.0, z = 0.0;
    gluProject(p.x, p.y, p.z, modelviewMatrix, projectionMatrix, viewport, &x, &y, &z);
    return Vector2D<double>(x, y);
}

// Projects the point and the point one axis length further on, then scales the difference to
// length 1. If they land on (100, 100) and (103, 104), the difference (3, 4) of length 5 becomes
// (0.6, 0.8).
Vector2D<double> GLMainWidget::ScreenDirection(const Vector3D<float> &at, const Vector3D<float> &axis) const
{
    Vector2D<double> d = ProjectToWindow(at + axis) - ProjectToWindow(at);
    const double length = d.Length();
    // An axis that points straight at the camera projects to nearly a single point. Dividing by
    // that length would give a wild direction, so the tiny vector is returned as it is.
    if (length > 1e-6)
        d = d / length;
    return d;
}

// Callers read the result as "the pointer is over this arrow". They pass hoverTest as false once
// another handle has claimed the pointer or a drag has fixed the handle.
bool GLMainWidget::DrawHandleArrow(const Vector2D<double> &origin, const Vector2D<double> &direction,
                                   const Vector4D<float> &colour, bool hoverTest)
{
    const float k = float(pixelScale());
    Vector2D<double> o = origin, d = direction;
    return drawArrow(5 * k, 12 * k, 40 * k, 24 * k, 8 * k, o, d, colour, mouseX, mouseY, hoverTest, width_, height_);
}

// Besides drawing, the methods called here choose the handle: while the left button is held they
// store what the pointer is over, and HandleDrag acts on that. A drag therefore needs a drawn
// frame between the press and its first effect.
void GLMainWidget::RenderHandles()
{
    const int mode = scene->editMode;
    if (scene->GetSelectedModelCount() < 1)
        return;
    // Move and scale draw around selectionCentre and so wait until it is set. The rotate range
    // takes in the single-axis modes that a ring drag switches to. The bounds test on
    // cutPlaneModel protects the unchecked indexing in RenderCutPlaneHandle.
    if (mode == ViewModeMove && hasSelectionCentre)
        RenderMoveHandle();
    else if (mode >= ViewModeRotate && mode <= ViewModeRotateZ)
        RenderRotateRings();
    else if (mode == ViewModeScale && hasSelectionCentre)
        RenderScaleHandle();
    else if (mode == ViewModeScissor && cutPlaneModel >= 0 && cutPlaneModel < int(scene->models.size()))
        RenderCutPlaneHandle();
}

// Before a drag this shows the height arrow and picks the handle; during a drag it shows guide
// lines instead. The z direction kept in handleDirections[2] is what HandleDrag later passes to
// MoveStep.
void GLMainWidget::RenderMoveHandle()
{
    const Vector2D<double> centre = ProjectToWindow(selectionCentre);
    const Vector2D<double> zDir = ScreenDirection(selectionCentre, Vector3D<float>(0, 0, 1));
    handleDirections[2] = zDir;
    int &handle = scene->viewHandleStates[MoveSlot];
    const Vector2D<double> origin = ProjectToWindow(Vector3D<float>(0, 0, 0));
    WindowPixels pixels(width_, height_);
    // A left press resets the handle to none, and the first frame with the button held sets it
    // here. A pointer off the arrow means a move in the plane, so a move drag can start from
    // anywhere. Once HandleDrag raises the drag flag, this block is skipped and the choice stays
    // fixed.
    if (!scene->viewDragFlags[MoveSlot]) {
        const bool over = DrawHandleArrow(centre, zDir, kBlue, true);
        if (leftHeld)
            handle = over ? kMoveHandleHeight : kMoveHandlePlane;
        return;
    }
    // The guide lines start at the projected world origin: one blue line for a height move, a red
    // and a green one for a move in the plane.
    glLineWidth(float(4.0 * DPIX));
    glBegin(GL_LINES);
    if (handle == kMoveHandleHeight) {
        glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
        glVertex2d(origin.x, origin.y);
        glVertex2d(centreAxisPoints[2][0], centreAxisPoints[2][1]);
    } else {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glVertex2d(origin.x, origin.y);
        glVertex2d(centreAxisPoints[0][0], centreAxisPoints[0][1]);
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        glVertex2d(origin.x, origin.y);
        glVertex2d(centreAxisPoints[1][0], centreAxisPoints[1][1]);
    }
    glEnd();
    glLineWidth(1.0f);
    // The arrow returns only for a height drag, and without a hover test because the handle is
    // already chosen.
    if (handle == kMoveHandleHeight)
        DrawHandleArrow(centre, zDir, kBlue, false);
}

// Here the edit mode itself holds the chosen handle: grabbing a ring changes ViewModeRotate into
// the mode of that axis, and FinishDrag changes it back.
void GLMainWidget::RenderRotateRings()
{
    const Vector3D<float> c = scene->GetSelectedModelPosition();
    const float radius = float(60.0 * pixelScale());
    const Matrix4<double> identity;
    WindowPixels pixels(width_, height_);
    const int mode = scene->editMode;
    if (mode == ViewModeRotate) {
        // The rings are tested in the order Z, Y, X, and each is tested only if no earlier one was
        // hit. Where rings cross on screen, Z wins over Y and Y over X.
        const bool overZ = drawUICircleRotZ(c.x, c.y, c.z, radius, 360.0f, modelviewMatrix, projectionMatrix, viewport,
                                            identity, nullptr, nullptr, mouseX, mouseY, this, true);
        const bool overY = drawUICircleRotY(c.x, c.y, c.z, radius, 360.0f, modelviewMatrix, projectionMatrix, viewport,
                                            identity, nullptr, nullptr, mouseX, mouseY, this, !overZ);
        const bool overX = drawUICircleRotX(c.x, c.y, c.z, radius, 360.0f, modelviewMatrix, projectionMatrix, viewport,
                                            identity, nullptr, nullptr, mouseX, mouseY, this, !overZ && !overY);
        // Missing all three rings leaves ViewModeRotate in place. HandleDrag has no branch for
        // that mode, so nothing turns.
        if (leftHeld)
            scene->editMode = overZ   ? ViewModeRotateZ
                              : overY ? ViewModeRotateY
                              : overX ? ViewModeRotateX
                                      : ViewModeRotate;
        return;
    }
    // The subtraction needs the three axis modes to be numbered consecutively as X, Y, Z; the
    // result also indexes dragAngles. Only the ring in use is drawn, swept by the angle turned so
    // far instead of the full 360, and with its label.
    const int axis = mode - ViewModeRotateX; // X, Y, Z
    const float angle = scene->dragAngles[axis];
    auto ring = axis == 0 ? drawUICircleRotX : axis == 1 ? drawUICircleRotY : drawUICircleRotZ;
    ring(c.x, c.y, c.z, radius, angle, modelviewMatrix, projectionMatrix, viewport, identity, angleText, &textUtility,
         mouseX, mouseY, this, false);
}

// Refreshes the three screen directions on every frame, during a drag as well, because HandleDrag
// measures the mouse step against the direction of the dragged axis.
void GLMainWidget::RenderScaleHandle()
{
    const Vector2D<double> centre = ProjectToWindow(selectionCentre);
    for (int i = 0; i < 3; ++i) {
        Vector3D<float> axis(0, 0, 0);
        axis[i] = 1.0f;
        handleDirections[i] = ScreenDirection(selectionCentre, axis);
    }
    int &handle = scene->viewHandleStates[ScaleSlot];
    WindowPixels pixels(width_, height_);
    if (!scene->viewDragFlags[ScaleSlot]) {
        // Only the first arrow hit in the order X, Z, Y counts, as all three start at the same
        // centre and can overlap on screen.
        const bool overX = DrawHandleArrow(centre, handleDirections[0], kRed, true);
        const bool overZ = DrawHandleArrow(centre, handleDirections[2], kBlue, !overX);
        const bool overY = DrawHandleArrow(centre, handleDirections[1], kGreen, !overX && !overZ);
        // With no arrow hit the handle stays none and HandleDrag returns before raising the drag
        // flag. The test then runs again on the next frame, so a pointer that slides onto an arrow
        // with the button down still picks it up.
        if (leftHeld)
            handle = overX ? kScaleHandleX : overY ? kScaleHandleY : overZ ? kScaleHandleZ : kHandleNone;
        return;
    }
    // During a drag only the chosen arrow stays. The handle values for X, Y and Z must be
    // consecutive, since their offset picks both the direction and the colour.
    if (handle >= kScaleHandleX && handle <= kScaleHandleZ) {
        const Vector4D<float> colours[3] = {kRed, kGreen, kBlue};
        const int axis = handle - kScaleHandleX;
        DrawHandleArrow(centre, handleDirections[axis], colours[axis], false);
    }
    const BoundingBox box = scene->GetSelectedModelBoundingBox();
    // A minimum above the maximum marks a box with no extent to outline, so drawing stops here.
    if (box.minX > box.maxX)
        return;
    // The bits of the corner index choose the maximum side: bit 0 for x, bit 1 for y, bit 2 for z.
    // Corner 5 is binary 101, that is maxX, minY, maxZ.
    Vector2D<double> corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = ProjectToWindow(
            Vector3D<float>(i & 1 ? box.maxX : box.minX, i & 2 ? box.maxY : box.minY, i & 4 ? box.maxZ : box.minZ));
    // Each pair differs in exactly one bit and so runs along one axis; {1, 5} differs in bit 2 and
    // is an edge along z. Changing the corner numbering means changing this table too.
    static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    glLineWidth(float(2.0 * DPIX));
    glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
    glBegin(GL_LINES);
    for (const auto &e : edges) {
        glVertex2d(corner[e[0]].x, corner[e[0]].y);
        glVertex2d(corner[e[1]].x, corner[e[1]].y);
    }
    glEnd();
    glLineWidth(1.0f);
}

// Needs cutPlaneModel to be a valid index, which RenderHandles checks. The plane is drawn first in
// 3-D, then the arrows and rings over it in window pixels. It also refreshes scissorScreenAxes,
// which HandleDrag reads for arrow drags.
void GLMainWidget::RenderCutPlaneHandle()
{
    ModelRender *model = scene->models[cutPlaneModel];
    const Vector3D<float> c(model->scissorPos);

    // The plane itself, in the camera's frame.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(modelviewMatrix);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    // GL applies the later matrix to the points first, so the plane is rotated about its own
    // centre and then moved to scissorPos. Swapping the two would swing it around the world
    // origin.
    glTranslated(model->scissorPos.x, model->scissorPos.y, model->scissorPos.z);
    double columns[16];
    // The rotation is stored row by row while GL expects columns, so it is transposed here: the
    // element at row 0, column 3 goes from m[3] to columns[12].
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            columns[k * 4 + r] = model->scissorRotation.m[r * 4 + k];
    glMultMatrixd(columns);
    const Vector3D<float> *q = model->scissorPoints;
    glLineWidth(float(2.0 * DPIX));
    glColor4f(73 / 255.0f, 166 / 255.0f, 254 / 255.0f, 1.0f);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 4; ++i)
        glVertex3f(q[i].x, q[i].y, q[i].z);
    glEnd();
    glLineWidth(1.0f);
    glColor4f(158 / 255.0f, 181 / 255.0f, 236 / 255.0f, 0.3f);
    glBegin(GL_TRIANGLES);
    // Two triangles that share the diagonal from point 0 to point 2 fill the quad. As with the
    // outline above, the four points must be in order around the edge.
    for (int i : {0, 1, 2, 2, 3, 0})
        glVertex3f(q[i].x, q[i].y, q[i].z);
    glEnd();
    glPopMatrix();

    // The arrows follow the world axes and not the tilted plane, because HandleDrag adds the step
    // to one world coordinate of scissorPos. The rings below do receive the plane's rotation.
    for (int i = 0; i < 3; ++i) {
        Vector3D<float> axis(0, 0, 0);
        axis[i] = 1.0f;
        model->scissorScreenAxes[i] = ScreenDirection(c, axis);
    }
    const Vector2D<double> centre = ProjectToWindow(c);
    const Vector2D<double> *dir = model->scissorScreenAxes;
    const float radius = float(60.0 * pixelScale());
    const Matrix4<double> &rotation = model->scissorRotation;
    int &handle = scene->viewHandleStates[CutSlot];
    WindowPixels pixels(width_, height_);
    auto ring = [&](int axis, float angle, bool hover, GLTextItem *label, TextUtility *text) {
        auto draw = axis == 0 ? drawUICircleRotX : axis == 1 ? drawUICircleRotY : drawUICircleRotZ;
        return draw(c.x, c.y, c.z, radius, angle, modelviewMatrix, projectionMatrix, viewport, rotation, label, text,
                    mouseX, mouseY, this, hover);
    };
    if (!scene->viewDragFlags[CutSlot]) {
        // Arrows come before rings: a pointer over any arrow turns off the hover test of all
        // rings. Within each group the order is Z before Y, and X is first among the arrows but
        // last among the rings.
        const bool overX = DrawHandleArrow(centre, dir[0], kRed, true);
        const bool overZ = DrawHandleArrow(centre, dir[2], kBlue, !overX);
        const bool overY = DrawHandleArrow(centre, dir[1], kGreen, !overX && !overZ);
        const bool arrow = overX || overY || overZ;
        const bool ringZ = ring(2, 360.0f, !arrow, nullptr, nullptr);
        const bool ringY = ring(1, 360.0f, !arrow && !ringZ, nullptr, nullptr);
        const bool ringX = ring(0, 360.0f, !arrow && !ringZ && !ringY, nullptr, nullptr);
        if (leftHeld)
            handle = overX   ? kCutHandleArrowX
                     : overY ? kCutHandleArrowY
                     : overZ ? kCutHandleArrowZ
                     : ringZ ? kCutHandleRingZ
                     : ringY ? kCutHandleRingY
                     : ringX ? kCutHandleRingX
                             : kHandleNone;
        return;
    }
    // Only the grabbed handle is drawn during a drag. Arrow and ring handles each form a
    // consecutive X, Y, Z range, so the offset from the first gives the axis.
    if (handle >= kCutHandleArrowX && handle <= kCutHandleArrowZ) {
        const Vector4D<float> colours[3] = {kRed, kGreen, kBlue};
        const int axis = handle - kCutHandleArrowX;
        DrawHandleArrow(centre, dir[axis], colours[axis], false);
    } else if (handle >= kCutHandleRingX && handle <= kCutHandleRingZ) {
        const int axis = handle - kCutHandleRingX;
        ring(axis, scene->dragAngles[axis], false, angleText, &textUtility);
    }
}

bool GLMainWidget::fineHeld() const
{
    // Without a fine modifier no drag is fine.
    const int modifier = scene->config.fine_modifier;
    return modifier != kModifierNone && modifierHeld(modifier, heldKeys);
}

// Applies the movement of one mouse event, in device pixels since the previous one, to whatever
// the edit mode and chosen handle select. Setting the drag flags makes the Render methods stop
// choosing handles and tells FinishDrag what to pass to EndDrag.
void GLMainWidget::HandleDrag(float dx, float dy)
{
    PointerStep step;
    step.dx = dx;
    step.dy = dy;
    step.scaleX = DPIX * MacDPIX;
    step.scaleY = DPIY * MacDPIY;
    step.fine = fineHeld();
    const int mode = scene->editMode;
    const int selected = scene->GetSelectedModelCount();
    bool changed = false;

    if (mode == ViewModeMove) {
        const int handle = scene->viewHandleStates[MoveSlot];
        if (handle == kHandleNone)
            return;
        scene->viewDragFlags[MoveSlot] = true;
        const Vector2D<double> screenX(screenAxisX[0], screenAxisX[1]);
        const Vector2D<double> screenY(screenAxisY[0], screenAxisY[1]);
        MoveSelection(*scene, MoveStep(handle, step, screenX, screenY, handleDirections[2]));
        changed = true;
    } else if (mode >= ViewModeRotateX && mode <= ViewModeRotateZ) {
        rotateDrag = true;
        const int axis = mode - ViewModeRotateX;
        // The remainder left by the previous step goes in and the new one is kept for the next, so
        // the steps of a drag depend on each other and must be taken in order.
        const RingStep turn = RotateStep(axis, step, scene->rotationSnapAngle, snapRemainder);
        snapRemainder = turn.remainder;
        scene->dragAngles[axis] += turn.angle;
        if (selected < 1)
            return;
        // A step may yield an angle of 0. The models are then left alone, though the signals below
        // still go out.
        if (turn.angle != 0.0f)
            RotateSelection(*scene, axis, turn.angle);
        changed = true;
    } else if (mode == ViewModeScale) {
        const int handle = scene->viewHandleStates[ScaleSlot];
        if (handle < kScaleHandleX || handle > kScaleHandleZ)
            return;
        scene->viewDragFlags[ScaleSlot] = true;
        if (selected < 1)
            return;
        const int axis = handle - kScaleHandleX;
        ScaleSelection(*scene, ScaleStepRatios(axis, step, handleDirections[axis], scene->scaleDraggedAxisOnly));
        changed = true;
    } else if (mode == ViewModeClip) {
        ModelRender *first = firstSelectedModel();
        if (!first)
            return;
        clipDrag = true;
        // Only horizontal movement counts. With dx 30 and scaleX 1.5 the plane shifts by 0.2 * 30
        // / 1.5 = 4, or by 0.4 with the fine key held. The lower limit of 0.1 prevents a division
        // by zero.
        const double d = 0.2 * dx / std::max(step.scaleX, 0.1) / (step.fine ? 10.0 : 1.0);
        first->setClipPlaneDelta(d, 0.0, 0.0);
        changed = true;
    } else if (mode == ViewModeScissor) {
        ModelRender *first = firstSelectedModel();
        const int handle = scene->viewHandleStates[CutSlot];
        if (!first || handle == kHandleNone)
            return;
        scene->viewDragFlags[CutSlot] = true;
        // This relies on the arrow handles being numbered below the ring handles; kHandleNone has
        // been ruled out above.
        if (handle <= kCutHandleArrowZ) {
            const int axis = handle - kCutHandleArrowX;
            first->scissorPos[axis] += CutPlaneArrowStep(step, first->scissorScreenAxes[axis]);
            // The plane is recalculated after each change of its position or rotation, here and in
            // the ring branch.
            first->calcNewScissorPlane();
            changed = true;
        } else {
            const int axis = handle - kCutHandleRingX;
            const float angle = CutPlaneRingStep(step);
            scene->dragAngles[axis] += angle;
            if (axis == 0)
                first->rotateXScissor(angle);
            else if (axis == 1)
                first->rotateYScissor(angle);
            else
                first->rotateZScissor(angle);
            first->calcNewScissorPlane();
            return; // ring steps of the cut plane tell nobody
        }
    }
    if (!changed)
        return;
    emit signalSetModelListInfo(false);
    // The list is told of every change, but the scene is marked as modified only while an edit
    // mode is on, something is selected and no job is running.
    if (scene->editMode != ViewModeNone && scene->GetSelectedModelCount() > 0 && !scene->busy) {
        scene->sceneModified = true;
        emit signalSetModifyTitle(true);
        emit signalCheckLayerViewToggle(true, false);
    }
}

// Returns the first selected model in list order, skipping null entries, or null when nothing is
// selected. Clip and cut-plane drags use it, so they act on one model even when several are
// selected.
ModelRender *GLMainWidget::firstSelectedModel() const
{
    for (ModelRender *model : scene->models)
        if (model && model->isSelected())
            return model;
    return nullptr;
}

// The flags must be read into the record before they are cleared below. A plain click also comes
// through here, since every release of the left button calls EndHandleDrag.
void GLMainWidget::FinishDrag()
{
    DragEnd drag;
    drag.move = scene->viewDragFlags[MoveSlot];
    drag.rotate = rotateDrag;
    drag.scale = scene->viewDragFlags[ScaleSlot];
    drag.clip = clipDrag;
    if (EndDrag(*scene, drag))
        emit signalUpdateMenuUndoRedo();
    // Leaving the single-axis mode brings all three rings back for the next grab.
    if (scene->editMode >= ViewModeRotateX && scene->editMode <= ViewModeRotateZ)
        scene->editMode = ViewModeRotate;
    rotateDrag = false;
    clipDrag = false;
    for (bool &flag : scene->viewDragFlags)
        flag = false;
    for (int &handle : scene->viewHandleStates)
        handle = kHandleNone;
}

// The angles are cleared apart from FinishDrag, which leaves them untouched; the ring labels and
// sweeps read them during a drag.
void GLMainWidget::EndHandleDrag()
{
    FinishDrag();
    std::fill(std::begin(scene->dragAngles), std::end(scene->dragAngles), 0.0f);
}

// Ends the drag as a release would, then forgets the held buttons. Without that, a button let go
// outside the widget would still count as held and the next frames would go on grabbing handles.
void GLMainWidget::LeaveHandles()
{
    FinishDrag();
    leftHeld = rightHeld = middleHeld = false;
    homePressed = leftPressed = rightPressed = topPressed = false;
    snapRemainder = 0.0f;
}
