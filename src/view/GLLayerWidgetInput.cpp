// The layer view's camera presets and its mouse, wheel and key input: the
// orbit, pan and zoom of the mouse bindings, the view buttons' clicks, and
// the arrow keys that step the layer and the animation.
#include "view/GLLayerWidget.h"

#include "scene/ModelManager.h"
#include "standard/DisplayScale.h"
#include "view/Texture2D.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>

// One bit per lit button, at its TextureIndex position: TexRight alone gives 1 << 2 = 4, TexHome
// with TexTop gives 1 + 8 = 9. Two masks are equal just when the same buttons are lit, which is
// how mouseMoveEvent decides whether to repaint.
int GLLayerWidget::hoveredButtons() const
{
    int mask = 0;
    for (int t : {TexHome, TexLeft, TexRight, TexTop, Tex3D, TexCloseHover})
        if (hovered(*textures[t]))
            mask |= 1 << t;
    return mask;
}

// The transition starts from the camera as it stands; a start that is refused asks for no repaint.
void GLLayerWidget::startPreset(int preset)
{
    if (animation.start(preset, m_camera))
        update();
}

void GLLayerWidget::SetViewNormal() { startPreset(LayerPresetHome); }
void GLLayerWidget::SetViewTop() { startPreset(LayerPresetTop); }
void GLLayerWidget::SetViewFront() { startPreset(LayerPresetFront); }
void GLLayerWidget::SetViewBack() { startPreset(LayerPresetBack); }
void GLLayerWidget::SetViewRight() { startPreset(LayerPresetRight); }
void GLLayerWidget::SetViewLeft() { startPreset(LayerPresetLeft); }

void GLLayerWidget::onUILinkViewHome()
{
    // The plan view has no transition: home puts a default LayerView2D in its place at once, while
    // in 3-D the camera travels to its preset.
    if (m_draw2D) {
        m_view2D = LayerView2D();
        update();
    } else {
        SetViewNormal();
    }
}

void GLLayerWidget::onUILinkViewTop()
{
    if (!m_draw2D)
        SetViewTop();
}

// Left and right are relative: the next side follows from the preset the animation last held, not
// from where a drag has since turned the camera.
void GLLayerWidget::onUILinkViewLeft()
{
    if (!m_draw2D)
        startPreset(nextSideView(animation.preset(), true));
}

void GLLayerWidget::onUILinkViewRight()
{
    if (!m_draw2D)
        startPreset(nextSideView(animation.preset(), false));
}

void GLLayerWidget::onUILinkView2D()
{
    // The mode can't change during a preset's transition. After the flip the signal goes out with
    // m_draw2D already new, so a receiver that asks draw2D() gets the same answer as the argument.
    if (!animation.idle())
        return;
    m_draw2D = !m_draw2D;
    emit triggerViewMode(m_draw2D);
    update();
}

void GLLayerWidget::onTriggerCloseForm() { emit triggerCloseForm(); }

MouseScale GLLayerWidget::mouseScale() const
{
    MouseScale s;
    s.dpiX = DPIX;
    s.dpiY = DPIY;
    s.macX = MacDPIX;
    s.macY = MacDPIY;
    return s;
}

// Moves the view without repainting; mouseMoveEvent asks for the frame once the drag has been
// applied. The same holds for panning and zooming.
void GLLayerWidget::processRotateView(float dx, float dy)
{
    rotateView(m_camera, m_view2D, m_draw2D, dx, dy, mouseScale());
}

void GLLayerWidget::processPanView(float dx, float dy) { panView(m_camera, m_view2D, m_draw2D, dx, dy, mouseScale()); }

// Only the horizontal part of a drag zooms: a drag straight up or down has dx = 0, and its dy is
// dropped.
void GLLayerWidget::processZoomView(float dx, float) { zoomView(m_camera, m_view2D, m_draw2D, dx, mouseScale()); }

// False means that no binding fits this button with the keys now held and nothing has moved, so
// the caller may apply its own default.
bool GLLayerWidget::processShortcus(int button, float dx, float dy)
{
    switch (matchBinding(button, keys, ModelManager::GetInstance()->config)) {
    case DragAction::Rotate:
        processRotateView(dx, dy);
        return true;
    case DragAction::Pan:
        processPanView(dx, dy);
        return true;
    case DragAction::Zoom:
        processZoomView(dx, dy);
        return true;
    default:
        return false;
    }
}

// Qt reports logical positions, while the pointer fields hold scaled ones: with a factor of 2, x =
// 100.4 becomes 201. The y still counts down from the top.
QPoint GLLayerWidget::devicePosition(const QPointF &pos) const
{
    return QPoint(qRound(pos.x() * MacDPIX), qRound(pos.y() * MacDPIY));
}

// A held button alone doesn't count as movement; the pointer must have moved since the press.
bool GLLayerWidget::viewMoving() const
{
    return ((leftHeld || rightHeld || middleHeld) && dragged) || wheelTurning || !animation.idle();
}

void GLLayerWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = devicePosition(event->localPos());
    const float dx = static_cast<float>(p.x() - lastX), dy = static_cast<float>(p.y() - lastY);
    // Set by the smallest move, so it doesn't rule out a click: the release measures the distance
    // from the press with isClick instead.
    if (leftHeld || rightHeld || middleHeld)
        dragged = true;
    // Without a matching binding, the left and right buttons rotate and the middle one pans.
    if (leftHeld) {
        if (!processShortcus(kButtonLeft, dx, dy))
            processRotateView(dx, dy);
    } else if (rightHeld) {
        if (!processShortcus(kButtonRight, dx, dy))
            processRotateView(dx, dy);
    } else if (middleHeld) {
        if (!processShortcus(kButtonMiddle, dx, dy))
            processPanView(dx, dy);
    } else {
        std::fill(std::begin(pressed), std::end(pressed), false);
        // A move without a button only changes which button is lit.
        const int before = hoveredButtons();
        // The new position must be stored between the two masks, as the comparison is between the
        // old pointer and the new one.
        lastX = p.x();
        lastY = p.y();
        if (hoveredButtons() != before)
            update();
        return;
    }
    lastX = p.x();
    lastY = p.y();
    movingFrame();
}

// At most one button counts as held: a later press of another takes over, and a right or middle
// press also cancels a button click begun with the left.
void GLLayerWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = devicePosition(event->localPos());
    dragged = false;
    if (event->button() == Qt::LeftButton) {
        lastX = pressX = p.x();
        lastY = pressY = p.y();
        leftHeld = true;
        rightHeld = middleHeld = false;
        if (windowActive()) {
            // Hit tests count y up from the bottom edge: in a view 800 high, a press 30 below the
            // top is tested at 770.
            const int y = viewHeight - p.y();
            pressed[ButtonHome] = textures[TexHome]->hitTest(p.x(), y);
            pressed[ButtonLeft] = textures[TexLeft]->hitTest(p.x(), y);
            pressed[ButtonRight] = textures[TexRight]->hitTest(p.x(), y);
            pressed[ButtonTop] = textures[TexTop]->hitTest(p.x(), y);
            pressed[Button2D] = textures[Tex3D]->hitTest(p.x(), y);
            pressed[ButtonClose] = m_shortcutPanelShown && textures[TexCloseHover]->hitTest(p.x(), y);
        }
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        lastX = p.x();
        lastY = p.y();
        rightHeld = event->button() == Qt::RightButton;
        middleHeld = !rightHeld;
        leftHeld = false;
        std::fill(std::begin(pressed), std::end(pressed), false);
    }
}

void GLLayerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = devicePosition(event->localPos());
    // A drag that moved the camera ends: the next frame is the one the
    // drawing threads draw the view of.
    if (dragged)
        update();
    // Run before any click signal is sent, so the receivers find nothing held; the clicked button
    // has to be picked first, since this wipes the pressed marks.
    auto clearAll = [this] {
        leftHeld = rightHeld = middleHeld = false;
        dragged = false;
        std::fill(std::begin(pressed), std::end(pressed), false);
    };
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        if (leftHeld || rightHeld || middleHeld) {
            lastX = p.x();
            lastY = p.y();
        }
        clearAll();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Stays -1 unless a left press on a button ends close to where it began. The button is the one
    // under the press, not the release.
    int clicked = -1;
    if (leftHeld) {
        lastX = p.x();
        lastY = p.y();
        if (isClick(pressX, pressY, p.x(), p.y(), mouseScale()) && windowActive())
            for (int b = 0; b < ButtonCount && clicked < 0; ++b)
                if (pressed[b])
                    clicked = b;
    } else if (rightHeld || middleHeld) {
        lastX = p.x();
        lastY = p.y();
    }
    clearAll();
    // While loading, the release still resets the held state but triggers no button.
    if (loading() || clicked < 0)
        return;
    switch (clicked) {
    case ButtonHome:
        emit clickViewHome();
        break;
    case ButtonLeft:
        emit clickViewLeft();
        break;
    case ButtonRight:
        emit clickViewRight();
        break;
    case ButtonTop:
        emit clickViewTop();
        break;
    case Button2D:
        emit clickView2DMode();
        break;
    // Only ButtonClose gets here. It is handled on the spot, whereas the other buttons just emit a
    // signal and leave the view as it is.
    default:
        m_shortcutPanelShown = false;
        update();
        break;
    }
}

void GLLayerWidget::wheelEvent(QWheelEvent *event)
{
    // Shift comes from the tracked keys, not from the event's modifiers.
    wheelView(m_camera, m_view2D, m_draw2D, event->angleDelta().y(), keys.shift);
    // Each step restarts the clock, and the flag is set before the frame is asked for, so
    // viewMoving() already holds by then.
    wheelClock.start();
    wheelTurning = true;
    movingFrame();
}

void GLLayerWidget::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        keys.track(event->key(), true);
}

void GLLayerWidget::keyReleaseEvent(QKeyEvent *event)
{
    // Arrows step on release, and before the auto-repeat test, so repeated releases step again.
    // While loading they only update the tracked keys.
    if (!loading()) {
        switch (event->key()) {
        case Qt::Key_Up:
            emit triggerLayerChangeDelta(1);
            return;
        case Qt::Key_Down:
            emit triggerLayerChangeDelta(-1);
            return;
        case Qt::Key_Right:
            emit triggerAnimationChangeDelta(1);
            return;
        case Qt::Key_Left:
            emit triggerAnimationChangeDelta(-1);
            return;
        default:
            break;
        }
    }
    if (!event->isAutoRepeat())
        keys.track(event->key(), false);
}

void GLLayerWidget::leaveEvent(QEvent *event)
{
    leftHeld = rightHeld = middleHeld = false;
    dragged = false;
    std::fill(std::begin(pressed), std::end(pressed), false);
    // Puts the remembered pointer outside the view. No drag can measure from -1, since a press
    // stores its own position before a move uses it.
    lastX = lastY = -1;
    update();
    QOpenGLWidget::leaveEvent(event);
}
