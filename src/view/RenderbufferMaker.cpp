// Passes sizes from the GUI thread to one worker and finished renderbuffers back, with a single
// slot each way. make() leaves a size in `wanted`, run() picks it up and has makeNow() create the
// storage, and the result stays in `done` until take() empties it. The slots and their flags are
// shared under `mutex`, while making the context current, deleting and finishing happen in
// renderer turns.
#define GL_GLEXT_PROTOTYPES 1
#include "view/RenderbufferMaker.h"

#include "view/Renderbuffers.h"
#include "view/RendererTurns.h"
#include "view/SharedContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <chrono>
#include <thread>
#include <utility>

#include <GL/gl.h>
#include <GL/glext.h>

namespace {
std::atomic<bool> makingHeld{false};

// Leaves the names out, so a request, whose names are zero, matches finished renderbuffers of its
// size.
bool same(const RenderbufferMaker::Made &a, const RenderbufferMaker::Made &b)
{
    return a.width == b.width && a.height == b.height && a.samples == b.samples;
}

void release(RenderbufferMaker::Made &m)
{
    for (unsigned *buffer : {&m.colour, &m.depth})
        if (*buffer != 0)
            glDeleteRenderbuffers(1, buffer);
    m = RenderbufferMaker::Made();
}
} // namespace

class RenderbufferMaker::Thread : public QThread
{
public:
    explicit Thread(RenderbufferMaker &maker) : maker(maker) {}

protected:
    void run() override { maker.run(); }

private:
    RenderbufferMaker &maker;
};

RenderbufferMaker::RenderbufferMaker(QOpenGLContext *share)
{
    SharedContext made;
    if (!makeSharedContext(share, made))
        return;
    surface = std::move(made.surface);
    thread = std::make_unique<Thread>(*this);
    // The thread deletes the context at the end of run(), so ownership leaves the unique_ptr. The
    // move precedes start() because a context can only be made current on the thread it belongs
    // to.
    context = made.context.release();
    context->moveToThread(thread.get());
    thread->start();
}

RenderbufferMaker::~RenderbufferMaker()
{
    if (!thread)
        return;
    {
        // Under the lock, so the worker cannot miss the flag between testing its condition and
        // going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        ending = true;
    }
    // The worker may be waiting for a turn or for a request; both waits are woken, or
    // thread->wait() could block for good.
    RendererTurns::wakeDrawers();
    wake.notify_all();
    thread->wait();
}

void RenderbufferMaker::make(int w, int h, int s)
{
    const Made ask{0, 0, w, h, s};
    {
        std::lock_guard<std::mutex> lock(mutex);
        // While 800 x 600 is being made, a call for 1024 x 768 replaces `wanted` and is served on
        // the next pass; further calls before then overwrite it, so only the newest size is made.
        if (!thread || same(ask, refused) || ((asked || making) && same(ask, wanted)) || (ready && same(ask, done)))
            return;
        wanted = ask;
        asked = true;
    }
    wake.notify_all();
}

bool RenderbufferMaker::busy() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return asked || making || ready;
}

bool RenderbufferMaker::take(Made &out)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!ready)
        return false;
    out = done;
    done = Made();
    ready = false;
    return true;
}

void RenderbufferMaker::refuse(const Made &m)
{
    std::lock_guard<std::mutex> lock(mutex);
    refused = m;
}

void RenderbufferMaker::holdMaking(bool hold) { makingHeld = hold; }

// The thread: its context is made current, and released, in turns with the
// window, as the drawing threads' are. Making the storage goes outside a
// turn: it takes memory and clears it, and sends nothing to the rasterizer,
// so the window draws on meanwhile.
void RenderbufferMaker::run()
{
    bool current = false;
    {
        RendererTurns::Drawer turn(ending);
        if (turn.begin())
            current = context->makeCurrent(surface.get());
    }
    for (;;) {
        Made ask;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return ending || asked; });
            if (ending)
                break;
            ask = wanted;
            // `asked` and `making` change in one locked step, so busy() never sees a gap between
            // them.
            asked = false;
            making = true;
        }
        while (makingHeld && !ending)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Made out;
        const bool madeThem = current && !ending && makeNow(ask, out);
        bool tell = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            making = false;
            if (madeThem) {
                // What waited untaken, of an older size, is deleted.
                std::swap(out, done);
                ready = tell = true;
            } else if (!ending) {
                refused = ask;
            }
        }
        // Only an older result displaced by the swap gets here, as makeNow() clears `out` when it
        // fails. The mutex is free by now: waiting for a turn with it held could block the GUI
        // thread in take() while the window has the renderer.
        if (out.colour != 0 || out.depth != 0) {
            RendererTurns::Drawer turn(ending);
            turn.begin();
            release(out);
            glFinish();
        }
        if (tell)
            emit made();
    }
    RendererTurns::Drawer turn(ending);
    // The result is ignored: with `ending` set it is false, yet the turn is held for the cleanup.
    turn.begin();
    if (current) {
        std::lock_guard<std::mutex> lock(mutex);
        if (ready)
            release(done);
        ready = false;
        glFinish();
        context->doneCurrent();
    }
    delete context; // made on the GUI thread, belongs to this one
}

bool RenderbufferMaker::makeNow(const Made &ask, Made &out)
{
    // Drops errors left from earlier calls, so that the check below speaks only for this storage.
    while (glGetError() != GL_NO_ERROR) {
    }
    out = ask;
    Renderbuffers::makeStorage(ask.width, ask.height, ask.samples, out.colour, out.depth);
    const bool madeThem = glGetError() == GL_NO_ERROR;
    // Seen by the other contexts of the group once this one has finished.
    RendererTurns::Drawer turn(ending);
    turn.begin();
    if (!madeThem)
        release(out);
    glFinish();
    return madeThem;
}
