#pragma once
// The window and the layer view's drawing threads take turns at the
// renderer. llvmpipe shares its rasterizer between the contexts of a
// process, and a drawing thread that sent commands while the window composed
// and swapped crashed it. So the GUI thread takes the renderer for its own GL
// work: a paint or resize of a GL view, composing its window and swapping
// it. It gets it once every drawing thread has finished what it sent and
// waits; it gives it back when the frame is swapped, or at the latest when
// the event loop turns again (the GUI thread sends no GL commands between
// events). The rest of the time the drawing threads draw, between paints
// too. A drawing thread looks at whether the window wants the renderer
// between batches of its draws, so the window waits a batch at most.
#include <atomic>

class QOpenGLWidget;

namespace RendererTurns {

// GUI thread. From now until the window's turn ends, no drawing thread sends
// a GL command; returns once none does.
void windowDraws();
// GUI thread, sending no GL commands: the drawing threads may go on.
void windowDone();
// Whether the window has the renderer now (tests).
bool windowHasTurn();

// Makes each paint and resize of `view`, and the composing and swapping of
// its window, a turn of the window. A paint without a paint event (a grabbed
// frame) is not seen here: paintGL calls windowDraws() itself.
void follow(QOpenGLWidget *view);

// A drawing thread's turns, for as long as it draws for one round; `stop`
// gives the round up. Its GL commands go between begin() and the end of the
// turn (destruction, or a false from begin() or between()).
class Drawer
{
public:
    explicit Drawer(const std::atomic<bool> &stop) : stop(stop) {}
    // Finishes what this thread sent and ends its turn.
    ~Drawer();
    Drawer(const Drawer &) = delete;
    Drawer &operator=(const Drawer &) = delete;

    // Waits until the window does not want the renderer; false when the
    // round was given up first (no turn then).
    bool begin();
    // Between two batches of draws: while the window wants the renderer,
    // finishes what this thread sent and waits. False once the round is
    // given up: the turn is over, and only the thread's own context state
    // may still be set (the GUI thread is then waiting for it to leave the
    // round, not composing).
    bool between();

private:
    void giveBack();

    const std::atomic<bool> &stop;
    bool drawing = false;
};

// Wakes the drawing threads waiting for the renderer, so that they look at
// their stop flags (after one was set).
void wakeDrawers();

} // namespace RendererTurns
