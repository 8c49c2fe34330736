#pragma once
// Keeps the renderer from queuing a whole frame of drawing ahead of itself.
// Mesa's software renderer bins a draw's triangles on the calling thread and
// rasterizes them on threads of its own; when the rasterizers fall behind,
// binned scenes queue up without a bound: a frame of a hundred million
// vertices held several hundred megabytes that way, and more the fewer
// rasterizer threads there are. A fence after every batch of vertices,
// waited for once the next batch is sent, keeps about two batches binned
// while both sides stay busy. Contexts without fences (before OpenGL 3.2 and
// without ARB_sync) draw as before.
#include <GL/gl.h>
#include <GL/glext.h>

class DrawQueueLimit
{
public:
    // With the context to draw on current; a batch of 0 or less never fences.
    explicit DrawQueueLimit(long long batchVertices);
    // Drops the last fence without waiting: the caller's own finish or read
    // of the frame waits for the rest.
    ~DrawQueueLimit();
    DrawQueueLimit(const DrawQueueLimit &) = delete;
    DrawQueueLimit &operator=(const DrawQueueLimit &) = delete;

    // After each draw, with the vertices it sent.
    void drawn(long long vertices);

private:
    long long batch = 0;
    long long sinceFence = 0;
    GLsync pending = nullptr;
};
