// Camera input through real Qt events: drags with held buttons and
// modifiers, the wheel, keys, leaving the widget, the busy guard, clicks
// on the view icons in an active and an inactive window, and the picking
// clicks and handle drags.
#include "WorkspaceFixtures.h"

#include "standard/DisplayScale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <cmath>

namespace workspace_input_gl_test {

using namespace viewtest;

namespace {
// Events are delivered straight to the view with sendEvent, which returns only once the view has
// handled them, so a test can read the camera or scene on the next line. Modifiers are set by
// holding real keys, since the mouse helpers leave the event's own modifier field empty.
class InputTest : public WorkspaceTest
{
protected:
    // As in Qt, held is the button state after the event: a press includes its own button, a
    // release no longer does, and a move names no button but lists those still down.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(pos), QPointF(view->mapToGlobal(pos)), button, held, modifiers);
        QApplication::sendEvent(view, &event);
    }

    // Press, move by (dx, dy) in two steps, release, with the button held.
    void drag(Qt::MouseButton button, int dx, int dy)
    {
        // The move without a button brings the view's stored pointer to the start, so the drag is
        // not measured from wherever the previous one ended.
        const QPoint start(200, 150);
        send(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, start, button, button);
        // Positions are absolute, so halving an odd distance loses nothing: for (20, 10) the moves
        // go to (10, 5) and then exactly to (20, 10).
        send(QEvent::MouseMove, start + QPoint(dx / 2, dy / 2), Qt::NoButton, button);
        send(QEvent::MouseMove, start + QPoint(dx, dy), Qt::NoButton, button);
        send(QEvent::MouseButtonRelease, start + QPoint(dx, dy), button, Qt::NoButton);
    }

    // A frame that places the icons.
    void placeIcons() { frame(); }

    // Press and release share one pixel, so the travel is 0 and stays within the limit that
    // separates a click from a drag.
    void click(QPoint pos)
    {
        send(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }

    // The delta goes into the angle field, where Qt counts eighths of a degree: 120 is one notch
    // of a common wheel. The pixel delta stays empty.
    void wheel(int delta)
    {
        const QPoint pos(200, 150);
        QWheelEvent event(QPointF(pos), QPointF(view->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }

    // The keys stay down in the view until releaseKeys gets the same list; without that call the
    // next drag would run with them still held.
    void holdKeys(const std::vector<Qt::Key> &keys)
    {
        for (Qt::Key k : keys)
            QTest::keyPress(view, k);
    }
    void releaseKeys(const std::vector<Qt::Key> &keys)
    {
        for (Qt::Key k : keys)
            QTest::keyRelease(view, k);
    }
};

using IconTest = InputTest;

enum Effect
{
    Turns,
    Pans,
    Zooms,
    Nothing
};

// Compares with exact inequality, as a value the drag did not touch keeps its bits. Only a single
// kind of change gets a name: a drag that turned and zoomed at once passes none of the four tests
// below, so it cannot be mistaken for a plain turn.
Effect effectOf(const WorkspaceCamera &before, const WorkspaceCamera &after)
{
    const bool turned = before.pitch != after.pitch || before.yaw != after.yaw;
    const bool panned = before.panX != after.panX || before.panY != after.panY;
    const bool zoomed = before.distance != after.distance;
    if (turned && !panned && !zoomed)
        return Turns;
    if (panned && !turned && !zoomed)
        return Pans;
    if (zoomed && !turned && !panned)
        return Zooms;
    if (!turned && !panned && !zoomed)
        return Nothing;
    return Effect(-1);
}
} // namespace

// Each row sets the tool, the job state and the held keys, makes the same (20, 10) drag and
// classifies what the camera did. The busy flag alone does not decide the outcome: both the
// loading and the slicing rows set it, yet a right drag is ignored in the first and turns in the
// second.
TEST_F(InputTest, DragTable)
{
    const struct
    {
        const char *what;
        Qt::MouseButton button;
        std::vector<Qt::Key> keys;
        int editMode;
        int state;
        bool busy;
        Effect effect;
    } cases[] = {
        {"left without a tool turns", Qt::LeftButton, {}, ViewModeNone, kStateNone, false, Turns},
        {"Ctrl + left pans", Qt::LeftButton, {Qt::Key_Control}, ViewModeNone, kStateNone, false, Pans},
        {"Alt + left zooms", Qt::LeftButton, {Qt::Key_Alt}, ViewModeNone, kStateNone, false, Zooms},
        {"Ctrl + Shift + left pans",
         Qt::LeftButton,
         {Qt::Key_Control, Qt::Key_Shift},
         ViewModeNone,
         kStateNone,
         false,
         Pans},
        {"right turns", Qt::RightButton, {}, ViewModeNone, kStateNone, false, Turns},
        {"Alt + right turns by the fallback", Qt::RightButton, {Qt::Key_Alt}, ViewModeNone, kStateNone, false, Turns},
        {"middle pans", Qt::MiddleButton, {}, ViewModeNone, kStateNone, false, Pans},
        {"left in the pan mode pans", Qt::LeftButton, {}, ViewModePan, kStateNone, false, Pans},
        {"left in the move tool drags the handle, not the camera",
         Qt::LeftButton,
         {},
         ViewModeMove,
         kStateNone,
         false,
         Nothing},
        {"left in the move tool while slicing turns", Qt::LeftButton, {}, ViewModeMove, kStateSlicing, true, Turns},
        {"right while loading does nothing", Qt::RightButton, {}, ViewModeNone, kStateLoading, true, Nothing},
        {"right while slicing turns", Qt::RightButton, {}, ViewModeNone, kStateSlicing, true, Turns},
    };
    for (const auto &c : cases) {
        s->editMode = c.editMode;
        s->operationState = c.state;
        s->busy = c.busy;
        holdKeys(c.keys);
        // This must be a copy: cameraValues() hands out the live camera, and a reference would
        // compare it with itself. The camera is not reset between rows, so each row is measured
        // from where the last one left it.
        const WorkspaceCamera before = view->cameraValues();
        drag(c.button, 20, 10);
        releaseKeys(c.keys);
        EXPECT_EQ(effectOf(before, view->cameraValues()), c.effect) << c.what;
        // The last row is a busy one, so this also keeps the flag from staying set after the loop.
        s->busy = false;
    }
}

TEST_F(InputTest, DragAmounts)
{
    WorkspaceCamera &cam = view->cameraValues();
    // Starts just below a full turn to catch the wrap. Two pixels to the right add 1.2, so 359.5
    // becomes 360.7 and is stored as 0.7. The check allows 1e-4 because floats near 360 are spaced
    // about 3e-5 apart.
    cam.yaw = 359.5f;
    const float pitch = cam.pitch;
    send(QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, QPoint(102, 100), Qt::NoButton, Qt::RightButton);
    EXPECT_NEAR(cam.yaw, 0.7f, 1e-4f);
    EXPECT_EQ(cam.pitch, pitch);
    send(QEvent::MouseButtonRelease, QPoint(102, 100), Qt::RightButton, Qt::NoButton);

    // Ten pixels down with Alt held take the distance from 8 to 9. No move is needed before the
    // press, as the pointer already rests at (102, 100).
    cam.distance = 8.0f;
    holdKeys({Qt::Key_Alt});
    send(QEvent::MouseButtonPress, QPoint(102, 100), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(102, 110), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(cam.distance, 9.0f);
    send(QEvent::MouseButtonRelease, QPoint(102, 110), Qt::LeftButton, Qt::NoButton);
    releaseKeys({Qt::Key_Alt});
}

TEST_F(InputTest, WheelSteps)
{
    WorkspaceCamera &cam = view->cameraValues();
    // Closer than one notch to the near limit: the step seen further down is 12, and 5 - 12 would
    // be negative, so the distance stops at 0.1.
    cam.distance = 5.0f;
    wheel(120);
    EXPECT_FLOAT_EQ(cam.distance, 0.1f);
    // Enough notches to pass the far limit: 200 steps of 12 would come to 2400, and the distance
    // must stop at 2000.
    for (int i = 0; i < 200; ++i)
        wheel(-120);
    EXPECT_FLOAT_EQ(cam.distance, 2000.0f);
    // Far from both limits, so the plain step shows: 330 - 12 = 318.
    cam.distance = 330.0f;
    wheel(120);
    EXPECT_FLOAT_EQ(cam.distance, 318.0f);
    s->busy = true;
    s->operationState = kStateLoading;
    wheel(120);
    EXPECT_FLOAT_EQ(cam.distance, 318.0f); // ignored while loading
    s->operationState = kStateSlicing;
    wheel(120);
    EXPECT_FLOAT_EQ(cam.distance, 306.0f); // camera input goes on while slicing
}

TEST_F(InputTest, ModifierKeysAndLeaving)
{
    holdKeys({Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt});
    EXPECT_TRUE(view->ctrl());
    EXPECT_TRUE(view->shift());
    EXPECT_TRUE(view->alt());
    // An auto-repeated release changes nothing.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(view, &repeat);
    EXPECT_TRUE(view->ctrl());
    QTest::keyRelease(view, Qt::Key_Shift);
    EXPECT_FALSE(view->shift());
    send(QEvent::MouseMove, QPoint(50, 60), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->mouse(), QPoint(50, 60));
    // Control and Alt were never released, so the checks below show that leaving itself drops the
    // held modifiers. The pointer goes to (-1, -1), a position outside the widget.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_FALSE(view->ctrl());
    EXPECT_FALSE(view->alt());
    EXPECT_EQ(view->mouse(), QPoint(-1, -1));
}

// The gl tests share one X server and run in parallel, so another test's window
// can take the input focus at any moment; make ours the active one again.
static bool makeActive(QWidget *window)
{
    // Tries for about two seconds at most (100 rounds of 20 ms) and stops as soon as the window is
    // active. The wait runs the event loop, without which the window system's answer would not
    // arrive. Callers must check the result, as the focus may still be elsewhere.
    for (int i = 0; i < 100 && !window->isActiveWindow(); ++i) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QTest::qWait(20);
    }
    return window->isActiveWindow();
}

TEST_F(IconTest, ViewIconClicksStartPresets)
{
    const struct
    {
        int icon;
        int preset;
    } cases[] = {{1, PresetLeft}, {2, PresetFront}, {3, PresetTop}, {0, PresetHome}};
    for (const auto &c : cases) {
        WorkspaceCamera &cam = view->cameraValues();
        // Marks the camera as at rest, so that finding it unsettled afterwards proves this click
        // started a blend. The frame must come next, before iconCentre is asked, and the window
        // must be active or the icon would ignore the click.
        cam.settled = true;
        placeIcons();
        ASSERT_TRUE(makeActive(window.get()));
        click(view->iconCentre(c.icon));
        EXPECT_FALSE(cam.settled) << c.icon;
        EXPECT_EQ(cam.presetIndex, c.preset) << c.icon;
        AdvanceCameraFrame(cam, 1000); // finish it
    }
}

TEST_F(IconTest, IconsIgnoreClicksWhenInactiveOrBusy)
{
    placeIcons();
    WorkspaceCamera &cam = view->cameraValues();
    // A drag that starts on an icon is no click.
    send(QEvent::MouseButtonPress, view->iconCentre(3), Qt::LeftButton, Qt::LeftButton);
    // The release is 3 + 2 = 5 pixels away, one more than the longest travel that still counts as
    // a click.
    send(QEvent::MouseButtonRelease, view->iconCentre(3) + QPoint(3, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(cam.settled);
    s->busy = true;
    s->operationState = kStateLoading;
    click(view->iconCentre(3));
    EXPECT_TRUE(cam.settled);
    // Back to idle, so that only the inactive window can be the reason the last click is ignored.
    s->busy = false;
    s->operationState = kStateNone;

    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Without this check the click below could reach an active window and start a preset.
    ASSERT_FALSE(window->isActiveWindow());
    click(view->iconCentre(3));
    EXPECT_TRUE(cam.settled);
    EXPECT_FALSE(view->anyIconPressed());
}

// ---- picking and handle drags ----

namespace {
// The workspace over two cubes side by side (index 0 left, 1 right).
class PickTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // The order of these two calls gives the cubes their indices, which the tests use in
        // setSelected and in the expected selections.
        left = addBox(s, V(-30, -10, 0), V(-10, 10, 20));
        right = addBox(s, V(10, -10, 0), V(30, 10, 20));
        // Starts the undo history afresh, so the tests can expect exactly one record after a drag.
        s->undoRedo.resetAll(s->releaseList);
        frame();
    }

    // A left press, a move with the button held, and the release.
    void leftDrag(QPoint from, QPoint to)
    {
        // No frame is painted between press and move. Tests that need the handle under the pointer
        // recorded first send their events one by one instead.
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    std::vector<int> selected() const
    {
        std::vector<int> out;
        for (int i = 0; i < int(s->models.size()); ++i)
            if (s->isSelected(i))
                out.push_back(i);
        return out;
    }

    // Where an arrow of the handle at centre along world axis points on the
    // widget, 25 px out (its middle).
    QPoint onArrow(const V &centre, const V &axis) const
    {
        // Only the direction between the two projected points matters; the length of 10 cancels
        // out. A direction of (30, 40) has length 50 and gives an offset of (15, 20). The axis
        // must not point straight along the view, or the length would be 0 and the division fail.
        const QPoint a = view->project(centre), b = view->project(centre + axis * 10.0f);
        const double dx = b.x() - a.x(), dy = b.y() - a.y(), length = std::hypot(dx, dy);
        return a + QPoint(int(std::lround(25 * dx / length)), int(std::lround(25 * dy / length)));
    }

    ModelRender *left = nullptr;
    ModelRender *right = nullptr;
    const QPoint empty{20, 340};
};
} // namespace

TEST_F(PickTest, ClickRuleAndShiftTable)
{
    QSignalSpy listInfo(view, &GLMainWidget::signalSetModelListInfo);
    // The middles of the two top faces, well away from the cubes' edges.
    const QPoint onLeft = view->project(V(-20, 0, 20)), onRight = view->project(V(20, 0, 20));

    leftDrag(onLeft, onLeft + QPoint(4, 0)); // 4 + 0: a click
    frame();
    EXPECT_EQ(selected(), std::vector<int>({0}));
    leftDrag(empty, empty + QPoint(3, 2)); // 3 + 2: a drag
    frame();
    EXPECT_EQ(selected(), std::vector<int>({0})) << "a drag selects nothing";

    // The rows build on each other and cannot be reordered: the selection starts as {0} from the
    // click above, and each row expects the result of the one before it plus its own click.
    const struct
    {
        QPoint where;
        bool shift;
        std::vector<int> after;
    } clicks[] = {
        {onRight, true, {0, 1}}, // Shift adds
        {onLeft, true, {1}},     // Shift on a selected model removes only it
        {empty, true, {1}},      // Shift on empty space keeps
        {onLeft, false, {0}},    // a plain click selects only it
        {empty, false, {}},      // a plain click on empty space clears
    };
    for (const auto &c : clicks) {
        if (c.shift)
            QTest::keyPress(view, Qt::Key_Shift);
        click(c.where);
        // The click is resolved in the frame, so Shift is released only after it.
        frame();
        if (c.shift)
            QTest::keyRelease(view, Qt::Key_Shift);
        EXPECT_EQ(selected(), c.after) << c.where.x() << "," << c.where.y() << " shift " << c.shift;
        EXPECT_EQ(s->selectionCount, int(c.after.size()));
    }
    // One for the first click on the left cube and one for each of the four table rows other than
    // Shift on empty space.
    EXPECT_EQ(listInfo.count(), 5) << "every click but Shift on empty space and the drag";
}

TEST_F(PickTest, MoveHandleDragRateAndOneUndoStep)
{
    s->setSelected(0, true, -1);
    s->editMode = ViewModeMove;
    frame();
    const V before = left->getModelPosition();
    // Drag along the screen direction of world X, away from the arrow.
    const QPoint start = view->project(V(-20, 0, 0)) + QPoint(0, 30);
    // Two points along world X give its unit direction on the screen, so the drag follows that
    // axis whatever the camera angle.
    const QPoint a = view->project(V(0, 0, 0)), b = view->project(V(10, 0, 0));
    const double ux = (b.x() - a.x()) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const double uy = (b.y() - a.y()) / std::hypot(b.x() - a.x(), b.y() - a.y());
    send(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    frame(); // records the handle under the held button
    EXPECT_EQ(s->viewHandleStates[MoveSlot], kMoveHandlePlane);
    // Fifty pixels at 0.2 mm each make the expected 10 mm. The tolerance of 0.6 mm covers rounding
    // the end point to whole pixels.
    const QPoint end = start + QPoint(int(std::lround(50 * ux)), int(std::lround(50 * uy)));
    send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(left->getModelPosition().x - before.x, 10.0f, 0.6f) << "0.2 mm per pixel";
    EXPECT_NEAR(left->getModelPosition().z, before.z, 1e-4);
    EXPECT_EQ(s->undoRedo.records().size(), 1u);
}

TEST_F(PickTest, LeavingMidScaleDragRecordsAndSetsDown)
{
    // Lifts the cube 5 above the plate, so that a lowest point of 0 at the end can only come from
    // being set down.
    left->translationModel(0, 0, 5);
    s->ReCalcBoundingBox(left);
    s->setSelected(0, true, -1);
    s->editMode = ViewModeScale;
    s->scaleDraggedAxisOnly = true;
    frame();
    const V centre = s->GetSelectedModelPosition();
    const QPoint arrow = onArrow(centre, V(1, 0, 0));
    send(QEvent::MouseMove, arrow, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, arrow, Qt::LeftButton, Qt::LeftButton);
    frame();
    ASSERT_EQ(s->viewHandleStates[ScaleSlot], kScaleHandleX) << "the X arrow is under the pointer";
    // Twice the arrow point minus the centre lies 50 px out, so the pointer moves 25 px further
    // along the arrow.
    const QPoint further = onArrow(centre, V(1, 0, 0)) * 2 - view->project(centre);
    send(QEvent::MouseMove, further, Qt::NoButton, Qt::LeftButton);
    EXPECT_GT(left->getModelScale().x, 1.05f);
    EXPECT_FLOAT_EQ(left->getModelScale().y, 1.0f);
    // No release is sent: leaving alone must finish the drag, record one undo step and clear the
    // handle state.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(s->undoRedo.records().size(), 1u);
    EXPECT_NEAR(left->getBoundingBox()->minZ, 0.0f, 1e-3) << "set down on the plate";
    EXPECT_FALSE(s->viewDragFlags[ScaleSlot]);
    EXPECT_EQ(s->viewHandleStates[ScaleSlot], kHandleNone);
}

TEST_F(PickTest, AThreePixelRingDragIsAClickAndStillRecords)
{
    s->setSelected(0, true, -1);
    s->editMode = ViewModeRotate;
    s->rotationSnapAngle = 0.0f;
    frame();
    const V centre = s->GetSelectedModelPosition();
    const float radius = float(60.0 * DPIX * MacDPIX);
    // The point lies one ring radius from the centre along negative Y, in the plane of the Z ring.
    const QPoint onRing = view->project(centre + V(0, -radius, 0));
    QSignalSpy selection(view, &GLMainWidget::signalSelection);
    send(QEvent::MouseMove, onRing, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, onRing, Qt::LeftButton, Qt::LeftButton);
    // This frame finds the ring under the held pointer and narrows the mode from rotate to rotate
    // Z; the release must put it back.
    frame();
    ASSERT_EQ(s->editMode, ViewModeRotateZ) << "the Z ring is under the pointer";
    // Three pixels are within the click limit of 4, so the release counts both as the end of a
    // ring drag, with its undo record, and as a click, whose selection request comes out by the
    // next frame.
    send(QEvent::MouseMove, onRing + QPoint(-3, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, onRing + QPoint(-3, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(s->editMode, ViewModeRotate);
    EXPECT_EQ(s->undoRedo.records().size(), 1u);
    frame();
    EXPECT_EQ(selection.count(), 1) << "the click's selection request";
}

} // namespace workspace_input_gl_test
