#pragma once
// Window tests drive the pointer themselves with events they send. The gl
// tests share one X server, so another test's window opening or closing
// under the server's real pointer makes Qt tell this widget of crossings and
// moves of its own: a Leave in the middle of a drag ends the drag, which a
// held button (an implicit grab) never allows a real user. This filter drops
// every crossing (Qt sends those itself, so they are not marked spontaneous)
// and the pointer events that come from the window system, and lets the
// test's own presses, moves and wheel steps through.
#include <QEvent>
#include <QObject>

class ServerPointerFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            return true;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return event->spontaneous();
        default:
            return false;
        }
    }
};
