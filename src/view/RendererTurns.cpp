#include "view/RendererTurns.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>

#include <condition_variable>
#include <mutex>

#include <GL/gl.h>

namespace RendererTurns {
namespace {
struct Turns
{
    std::mutex mutex;
    std::condition_variable changed; // a turn ended, or a round was given up
    std::atomic<bool> windowWants{false};
    int drawing = 0;            // drawing threads with a turn (under the lock)
    int waiting = 0;            // drawing threads waiting for one (under the lock)
    bool releasePosted = false; // GUI thread only
};

Turns &turns()
{
    static Turns t;
    return t;
}

thread_local bool turnHere = false; // this drawing thread holds a turn

// Paints and resizes of a view: the GL work of the GUI thread that starts
// with an event (a resize remakes the view's framebuffer).
class Follower : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Resize)
            windowDraws();
        return false;
    }
};
} // namespace

void windowDraws()
{
    Turns &t = turns();
    // Posted events are delivered between events, where the GUI thread
    // sends no GL commands: the turn ends there at the latest.
    if (!t.releasePosted && QCoreApplication::instance()) {
        t.releasePosted = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                turns().releasePosted = false;
                windowDone();
            },
            Qt::QueuedConnection);
    }
    if (t.windowWants.load(std::memory_order_relaxed))
        return;
    std::unique_lock<std::mutex> lock(t.mutex);
    t.windowWants = true;
    t.changed.wait(lock, [&] { return t.drawing == 0; });
}

void windowDone()
{
    Turns &t = turns();
    if (!t.windowWants.load(std::memory_order_relaxed))
        return;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.windowWants = false;
    }
    t.changed.notify_all();
}

bool windowHasTurn() { return turns().windowWants.load(); }

void follow(QOpenGLWidget *view)
{
    auto *follower = new Follower(view);
    view->installEventFilter(follower);
    QObject::connect(view, &QOpenGLWidget::aboutToCompose, follower, [] { windowDraws(); });
    QObject::connect(view, &QOpenGLWidget::frameSwapped, follower, [] { windowDone(); });
}

void wakeDrawers()
{
    Turns &t = turns();
    {
        // A drawer between looking at its stop flag and waiting sees it set.
        std::lock_guard<std::mutex> lock(t.mutex);
    }
    t.changed.notify_all();
}

Drawer::~Drawer() { giveBack(); }

bool Drawer::begin()
{
    if (!drawing) {
        std::unique_lock<std::mutex> lock(turns().mutex);
        takeTurn(lock);
    }
    return !stop;
}

bool Drawer::between()
{
    if (stop)
        return false;
    Turns &t = turns();
    if (!t.windowWants.load(std::memory_order_acquire))
        return true;
    finish();
    {
        // Giving way and waiting are one step: the window sees this thread
        // waiting as soon as it no longer draws.
        std::unique_lock<std::mutex> lock(t.mutex);
        release();
        t.changed.notify_all();
        takeTurn(lock);
    }
    return !stop;
}

void Drawer::giveBack()
{
    if (!drawing)
        return;
    finish();
    Turns &t = turns();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        release();
    }
    t.changed.notify_all();
}

void Drawer::finish()
{
    // The window composes only once this thread's drawing is done.
    if (QOpenGLContext::currentContext())
        glFinish();
}

void Drawer::takeTurn(std::unique_lock<std::mutex> &lock)
{
    Turns &t = turns();
    ++t.waiting;
    // Given up, the drawing ends in a turn the window lends: whoever gave it
    // up waits for this thread, sending nothing.
    t.changed.wait(lock, [&] { return !t.windowWants || stop; });
    --t.waiting;
    ++t.drawing;
    drawing = true;
    turnHere = true;
}

void Drawer::release()
{
    --turns().drawing;
    drawing = false;
    turnHere = false;
}

int drawersWithTurn()
{
    Turns &t = turns();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.drawing;
}

int drawersWaiting()
{
    Turns &t = turns();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.waiting;
}

bool thisThreadHasTurn() { return turnHere; }

} // namespace RendererTurns
