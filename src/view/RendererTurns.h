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
// between batches of its draws, each about DrawQueueLimit::kBatchTime of the
// renderer's time whatever its lines cover, so the window waits for the
// batch going on and the few queued behind it: a few tens of milliseconds.
//
// A drawing thread sends every GL command inside a turn, making its context
// current and deleting its objects among them. When its drawing is given up
// (its round, or the whole pool, ends), it still ends what it began inside a
// turn: whoever gives a drawing up waits for the thread to leave it and
// sends nothing meanwhile, so the thread takes its turn then even while the
// window holds the renderer (the window lends it the turn).
#include <atomic>
#include <mutex>

class QOpenGLWidget;

namespace RendererTurns {

// GUI thread. From now until the window's turn ends, no drawing thread sends
// a GL command, but for one whose drawing the GUI thread gives up and waits
// for; returns once none does.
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
// gives the drawing up, and whoever sets it waits until the drawer has ended.
// Its GL commands go between begin() and the drawer's end.
class Drawer
{
public:
    explicit Drawer(const std::atomic<bool> &stop) : stop(stop) {}
    // Finishes what this thread sent and ends its turn.
    ~Drawer();
    Drawer(const Drawer &) = delete;
    Drawer &operator=(const Drawer &) = delete;

    // Takes a turn once the window does not want the renderer, or once the
    // drawing is given up: false then, and the turn is only for ending what
    // the thread began (restoring its context's state, deleting objects).
    bool begin();
    // Between two batches of draws: while the window wants the renderer,
    // finishes what this thread sent and waits for its next turn. False
    // once the drawing is given up; the turn lasts until the drawer ends.
    bool between();

private:
    void giveBack();
    void finish();
    // Under the turns' lock.
    void takeTurn(std::unique_lock<std::mutex> &lock);
    void release();

    const std::atomic<bool> &stop;
    bool drawing = false;
};

// Wakes the drawing threads waiting for the renderer, so that they look at
// their stop flags (after one was set).
void wakeDrawers();

// Tests: drawing threads holding a turn now, and waiting for one; whether
// the calling thread holds one.
int drawersWithTurn();
int drawersWaiting();
bool thisThreadHasTurn();

} // namespace RendererTurns
