#pragma once

#include <QObject>

class QScrollBar;

// A scroll bar drawn upside down (its maximum at the top) still runs its
// arrows, its groove and the wheel in value order, so its top arrow and a
// wheel turned away from the user would move it down. Watching one bar,
// this turns what the mouse asks for the other way, so the bar moves the
// way it is clicked and turned. Keys are left alone.
class UpsideDownBarMouse : public QObject
{
public:
    explicit UpsideDownBarMouse(QScrollBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mirror(int action);

    QScrollBar *bar;
    bool mouseHeld = false;
    bool sendingWheel = false;
};
