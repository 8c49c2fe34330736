/*
 * Reverses mouse input on one scroll bar in two ways: a wheel event is swallowed and sent again
 * with negated deltas, while arrow and groove clicks pass through and have their target corrected
 * in mirror. The flag mouseHeld tells mirror that the mouse and not a key is at work, and
 * sendingWheel lets the re-sent event pass the filter.
 */
#include "UpsideDownBarMouse.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

UpsideDownBarMouse::UpsideDownBarMouse(QScrollBar *watchedBar) : QObject(watchedBar), bar(watchedBar)
{
    bar->installEventFilter(this);
    connect(bar, &QAbstractSlider::actionTriggered, this, &UpsideDownBarMouse::mirror);
}

bool UpsideDownBarMouse::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != bar)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        mouseHeld = true;
        break;
    case QEvent::MouseButtonRelease:
        mouseHeld = false;
        break;
    case QEvent::Wheel: {
        if (sendingWheel)
            break;
        const auto *wheel = static_cast<QWheelEvent *>(event);
        QWheelEvent turned(wheel->position(), wheel->globalPosition(), -wheel->pixelDelta(), -wheel->angleDelta(),
                           wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        sendingWheel = true;
        QApplication::sendEvent(bar, &turned);
        sendingWheel = false;
        // Hands the bar's answer back to the original event, so a wheel turn it did not accept can
        // still go to the parent.
        event->setAccepted(turned.isAccepted());
        return true;
    }
    default:
        break;
    }
    return false;
}

// Called before the bar takes the new position: the value is still the old one.
void UpsideDownBarMouse::mirror(int action)
{
    if (!mouseHeld)
        return;
    int step = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        step = -bar->singleStep();
        break;
    case QAbstractSlider::SliderSingleStepSub:
        step = bar->singleStep();
        break;
    case QAbstractSlider::SliderPageStepAdd:
        step = -bar->pageStep();
        break;
    case QAbstractSlider::SliderPageStepSub:
        step = bar->pageStep();
        break;
    default:
        return;
    }
    // Replaces the position the bar has just proposed. At value 50 with a page step of 10, a page
    // add proposes 60 and this makes it 40.
    bar->setSliderPosition(std::clamp(bar->value() + step, bar->minimum(), bar->maximum()));
}
