#pragma once
// A context sharing another's objects, and an offscreen surface to make it
// current on, for a thread that draws or makes objects offscreen. Both are
// made on the GUI thread; the context then moves to its thread.
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

struct SharedContext
{
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
};

// Of `share`'s format with one sample a pixel (what it draws goes into
// framebuffers of its own); false where the surface or the context cannot
// be made, or would not share.
bool makeSharedContext(QOpenGLContext *share, SharedContext &out);
