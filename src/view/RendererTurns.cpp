#include "view/RendererTurns.h"

#include <QCoreApplication>
#include <QEvent>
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
    bool releasePosted = false; // GUI thread only
};

Turns &turns()
{
    static Turns t;
    return t;
}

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
    Turns &t = turns();
    std::unique_lock<std::mutex> lock(t.mutex);
    t.changed.wait(lock, [&] { return !t.windowWants || stop; });
    if (stop)
        return false;
    ++t.drawing;
    drawing = true;
    return true;
}

bool Drawer::between()
{
    if (stop) {
        giveBack();
        return false;
    }
    if (!turns().windowWants.load(std::memory_order_acquire))
        return true;
    giveBack();
    return begin();
}

void Drawer::giveBack()
{
    if (!drawing)
        return;
    glFinish(); // the window composes only once this thread's drawing is done
    Turns &t = turns();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        --t.drawing;
        drawing = false;
    }
    t.changed.notify_all();
}

} // namespace RendererTurns
