#pragma once
// How the display benchmarks wait for events and time the paints of an
// OpenGL view: the preview's, and the floor's under it alike.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QOpenGLWidget>
#include <QTimer>

#include <algorithm>
#include <vector>

// Sleeps in the event loop until an event comes or `ms` pass. The program's
// GUI thread sleeps there between events; processEvents with a time spins
// instead (it never waits), and would take a core from the renderer's
// threads while they draw.
inline void waitForEvents(int ms)
{
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    wake.start(std::max(ms, 0));
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Counts the frames the view shows and waits for the next one; times each
// paint of the view, from its paint event to the window's swap (its own
// drawing, composing the window and swapping it), the time the window
// answers nothing else. A paint whose frame is never shown ends at the
// view's next paint event: the view's first, as it is sized, comes before
// the window is shown, whose own first frame then needs a paint of its own.
// The window answers nothing from its show() to the view's first paint
// event either, while it is set up (the view's context and framebuffers
// too): that counts as a paint. The window's first showing, from its show()
// to the first frame, is told apart: it sets up the window's composing
// whatever the print.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QOpenGLWidget *view)
    {
        view->installEventFilter(this);
        QObject::connect(view, &QOpenGLWidget::frameSwapped, [this] {
            ++frames;
            if (frames == 1 && showing.isValid())
                firstShowingMs = showing.nsecsElapsed() / 1e6;
            endPaint();
        });
    }
    int frames = 0;
    double firstShowingMs = 0, longestPaintMs = 0;
    // Paints of a stretch of the run, each from its paint event to its swap.
    std::vector<double> *recorded = nullptr;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            endPaint();
            paint.start();
        }
        return false;
    }

    // The window is about to be shown.
    void windowShows()
    {
        showing.start();
        paint.start();
    }

    // Milliseconds from now until a frame after now has been shown.
    double untilNextFrame()
    {
        QElapsedTimer clock;
        clock.start();
        const int before = frames;
        while (frames == before)
            waitForEvents(5);
        return clock.nsecsElapsed() / 1e6;
    }

    // Until a frame shows every layer: while the drawing threads work, the
    // view shows the pieces that are ready and paints again.
    template <typename LayerView>
    void untilComplete(const LayerView *view)
    {
        while (view->drawingPieces())
            untilNextFrame();
    }

private:
    void endPaint()
    {
        if (paint.isValid()) {
            const double ms = paint.nsecsElapsed() / 1e6;
            longestPaintMs = std::max(longestPaintMs, ms);
            if (recorded)
                recorded->push_back(ms);
        }
        paint.invalidate();
    }

    QElapsedTimer paint;   // running from a paint event to its frame's swap
    QElapsedTimer showing; // from the window's show()
};
