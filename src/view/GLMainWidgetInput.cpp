// Mouse, wheel and key input of the workspace: camera moves, the view-icon
// clicks and the hand-over to picking and handle drags.
#include "view/GLMainWidget.h"

#include "scene/ModelManager.h"
#include "standard/DisplayScale.h"
#include "view/WorkspaceFrameRules.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {
// Event positions in device pixels, rounded to whole pixels.
int deviceX(const QMouseEvent *event) { return int(std::lround(event->localPos().x()) * MacDPIX); }
int deviceY(const QMouseEvent *event) { return int(std::lround(event->localPos().y()) * MacDPIY); }
} // namespace

// Drops a drag without passing it to EndDrag, unlike FinishDrag. The chosen handles and the edit
// mode stay as they are.
void GLMainWidget::resetDragState()
{
    rotateDrag = false;
    clipDrag = false;
    homePressed = leftPressed = rightPressed = topPressed = false;
    for (bool &flag : scene->viewDragFlags)
        flag = false;
}

void GLMainWidget::mousePressEvent(QMouseEvent *event)
{
    // Key events go to the widget with focus, and the modifiers held during a drag are tracked
    // from them.
    setFocus(Qt::OtherFocusReason);
    const int x = deviceX(event), y = deviceY(event);
    rotateDrag = false;
    for (bool &flag : scene->viewDragFlags)
        flag = false;

    switch (event->button()) {
    case Qt::LeftButton:
        leftHeld = true;
        // Clearing the old choice lets the next drawn frame pick the handle under the pointer for
        // this press.
        for (int &handle : scene->viewHandleStates)
            handle = kHandleNone;
        for (float &angle : scene->dragAngles)
            angle = 0.0f;
        pressX = x;
        pressY = y;
        if (!IsSlicingState(scene->operationState) && !scene->busy && windowActive()) {
            // The icons are tested with y counted from the bottom: at a height of 600, a press at
            // y 20 is tested at 580. The hit is only noted here; the release sends the signal.
            const int glY = height_ - y;
            homePressed = iconHome.hitTest(x, glY);
            leftPressed = iconLeft.hitTest(x, glY);
            rightPressed = iconRight.hitTest(x, glY);
            topPressed = iconTop.hitTest(x, glY);
        }
        break;
    case Qt::RightButton:
        rightHeld = true;
        break;
    case Qt::MiddleButton:
        middleHeld = true;
        break;
    default:
        break;
    }
    // Stored so that the first move after the press measures its step from this point.
    mouseX = x;
    mouseY = y;
}

void GLMainWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const int x = deviceX(event), y = deviceY(event);
    if (event->button() == Qt::LeftButton) {
        // A click is judged by its end points alone: at scale 1, 3 pixels across and 1 down make 4
        // and pass, 3 and 2 make 5 and fail. Leaving the widget clears leftHeld, so a press that
        // wandered out is no click.
        const bool click = leftHeld && !IsSlicingState(scene->operationState) && !scene->busy &&
                           std::abs(x - pressX) + std::abs(y - pressY) < 5.0 * DPIX * MacDPIX;
        // Copied because the members are cleared before the signals go out.
        const bool home = homePressed, left = leftPressed, right = rightPressed, top = topPressed;
        EndHandleDrag();
        leftHeld = false;
        homePressed = leftPressed = rightPressed = topPressed = false;
        if (click) {
            if (windowActive() && (home || left || right || top)) {
                if (home)
                    emit clickViewHome();
                else if (left)
                    emit clickViewLeft();
                else if (right)
                    emit clickViewRight();
                else
                    emit clickViewTop();
            } else if (!scene->models.empty()) {
                // Only raises a request; the picking itself is done by ResolveClickRequests.
                RaiseClickRequest();
            }
        }
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        // Letting go of either button also ends a left hold and drops its drag.
        leftHeld = rightHeld = middleHeld = false;
        resetDragState();
    }
}

void GLMainWidget::mouseMoveEvent(QMouseEvent *event)
{
    const int x = deviceX(event), y = deviceY(event);
    // A negative position means the pointer has just come back in. The step is then 0, so the view
    // does not jump.
    const float dx = mouseX < 0 ? 0.0f : float(x - mouseX);
    const float dy = mouseY < 0 ? 0.0f : float(y - mouseY);
    const bool busy = scene->busy;
    const Qt::MouseButtons buttons = event->buttons();

    if (busy && !IsSlicingState(scene->operationState)) {
        resetDragState();
    } else if (buttons & Qt::LeftButton) {
        const int mode = scene->editMode;
        // A shortcut that takes the movement ends the chain, hence the empty branch. While slicing
        // with the scene busy, handle drags are closed and the movement turns the camera instead.
        if (processShortcus(kButtonLeft, dx, dy)) {
        } else if (mode == ViewModePan)
            processPanView(dx, dy);
        else if (mode >= ViewModeMove && mode != ViewModeInert && !busy)
            HandleDrag(dx, dy);
        else
            processRotateView(dx, dy);
    } else if (buttons & Qt::RightButton) {
        if (!processShortcus(kButtonRight, dx, dy))
            processRotateView(dx, dy);
    } else if (buttons & Qt::MiddleButton) {
        if (!processShortcus(kButtonMiddle, dx, dy))
            processPanView(dx, dy);
    } else {
        resetDragState();
    }
    mouseX = x;
    mouseY = y;
}

void GLMainWidget::wheelEvent(QWheelEvent *event)
{
    if (scene->busy && !IsSlicingState(scene->operationState))
        resetDragState();
    else
        WheelStep(cam, event->angleDelta().y());
    event->accept();
}

void GLMainWidget::keyPressEvent(QKeyEvent *event)
{
    // A key held down sends repeated press and release events; counting those would make it look
    // released in between.
    if (!event->isAutoRepeat())
        heldKeys.track(event->key(), true);
    event->accept();
}

void GLMainWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        heldKeys.track(event->key(), false);
    event->accept();
}

void GLMainWidget::leaveEvent(QEvent *)
{
    // Releases that happen elsewhere may never arrive here, so no key is kept as held. The
    // position of -1 tells mouseMoveEvent and PickRay that the pointer is unknown.
    heldKeys = HeldKeys();
    mouseX = -1;
    mouseY = -1;
    LeaveHandles();
}
