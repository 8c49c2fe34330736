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
// and without ARB_sync) draw as before. The batches are counted either way:
// a drawing that may be paused or given up looks at that between them.
#include <GL/gl.h>
#include <GL/glext.h>

#include <deque>

class DrawQueueLimit
{
public:
    // With the context to draw on current; a batch of 0 or less never ends.
    explicit DrawQueueLimit(long long batchVertices);
    // Drops the fences left without waiting: the caller's own finish or read
    // of the frame waits for the rest.
    ~DrawQueueLimit();
    DrawQueueLimit(const DrawQueueLimit &) = delete;
    DrawQueueLimit &operator=(const DrawQueueLimit &) = delete;

    // After each draw, with the vertices it sent; true when a batch ended
    // with it.
    bool drawn(long long vertices);

private:
    long long batch = 0;
    bool fences = false;
    long long sinceFence = 0;
    std::deque<GLsync> pending; // fences of the batches not waited for, oldest first
};
