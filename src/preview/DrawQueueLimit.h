#pragma once
// Keeps the renderer from queuing a whole frame of drawing ahead of itself.
// Mesa's software renderer bins a draw's triangles on the calling thread and
// rasterizes them on threads of its own; when the rasterizers fall behind,
// binned scenes queue up without a bound: a frame of a hundred million
// vertices held several hundred megabytes that way, and more the fewer
// rasterizer threads there are. A fence after every batch of vertices,
// waited for once a few more batches are sent, keeps a few batches binned
// while both sides stay busy. The batches are small: the renderer frees a
// batch's binned triangles once they are drawn, and the heap gives all but a
// few megabytes of that back to the system, so a large batch writes to fresh
// pages, a fault per page, every time; the few in the queue keep either side
// from waiting on each small one. Contexts without fences (before OpenGL 3.2
// and without ARB_sync) draw as before.
//
// The window's own drawing counts its batches in vertices. A drawing thread
// (one that may be paused or given up between batches, see RendererTurns)
// makes its batches by time: each about kBatchTime of the renderer's time,
// as the fences of its last batches of the same kind of draw told, whatever
// a vertex costs. A line across the plate costs the renderer hundreds of
// times what a short one does, so a batch counted in vertices could keep it,
// and the window waiting for it, for a second. Between batches the thread
// asks whether to go on.
#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <deque>
#include <functional>

// Draws whose vertices cost the renderer alike (their lines about as long):
// a drawing thread's batches end where the kind changes and are measured
// apart.
enum class DrawKind
{
    Tubes,
    CentreLines,
    Travel,
    Retraction,
};

class DrawQueueLimit
{
public:
    // With the context to draw on current. The window's own drawing
    // (without `between`): batches of `batchVertices` (0 or less: one batch
    // that never ends). A drawing thread's: batches of about kBatchTime, of
    // at most `batchVertices`; as each ends, `between` says whether to go on
    // (it may wait meanwhile, while the window has the renderer).
    explicit DrawQueueLimit(long long batchVertices, const std::function<bool()> *between = nullptr);
    // Drops the fences left without waiting: the caller's own finish or read
    // of the frame waits for the rest.
    ~DrawQueueLimit();
    DrawQueueLimit(const DrawQueueLimit &) = delete;
    DrawQueueLimit &operator=(const DrawQueueLimit &) = delete;

    // The renderer's time a drawing thread's batch takes, about: the window
    // waits for the batch going on and the few queued behind it at most.
    static constexpr std::chrono::milliseconds kBatchTime{8};

    // The draws from now on are of `kind`: a batch of another kind going on
    // ends first; of a kind not timed yet, what it queued is waited for, so
    // that the new kind's time is its own.
    void kind(DrawKind kind);
    // Vertices the next draw may send before the batch ends (at least one).
    long long room() const;
    // After each draw, with the vertices it sent. False once `between`, asked
    // as a batch ends, said not to go on.
    bool drawn(long long vertices);

    // Tests: the clock a drawing thread's batches are timed by (nanoseconds;
    // empty: the steady clock), and forgetting what this thread's batches
    // cost so far.
    static void setClock(std::function<long long()> clock);
    static void forgetCosts();
    // Whether the window's view moves: then drawing threads queue less
    // behind the batch they wait for, so that the frames of a drag share
    // the cores with less of their drawing.
    static void setViewMoving(bool moving);

private:
    void endBatch();
    void startKind();
    long long batchVertices() const;

    long long batch = 0; // the window's batch; a drawing thread's largest
    const std::function<bool()> *between = nullptr;
    bool paced = false;
    bool fences = false;
    DrawKind drawing = DrawKind::Tubes;
    bool measureAlone = true; // the next batch is waited for by itself: nothing queued before it
    bool firstOfKind = true;  // the next batch is the first of its kind in this drawing
    long long sinceFence = 0;
    long long lastEnd = 0;      // when the last batch ended, or the thread went on after a pause
    std::deque<GLsync> pending; // fences of the batches not waited for, oldest first
};
