#pragma once
// Makes the renderbuffers of a multisampled frame on a thread of its own, in
// a context sharing the window's objects. A software renderer clears a new
// renderbuffer's memory as it makes it: the colour and the depth of a
// 3840 x 2160 frame with four samples, a quarter of a gigabyte, take it a
// second, which the window's first frame, or a resize, would otherwise
// wait. The window draws with one sample meanwhile. GUI thread, but for the
// thread it runs.
#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class QOffscreenSurface;
class QOpenGLContext;

class RenderbufferMaker : public QObject
{
    Q_OBJECT
public:
    // Renderbuffer names of the share group: a colour (RGBA, 8 bits a
    // channel) and a depth-stencil (24 and 8 bits) one.
    struct Made
    {
        unsigned colour = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
    };

    // Sharing with `share`, which lives longer.
    explicit RenderbufferMaker(QOpenGLContext *share);
    // Waits for the thread, which deletes what nobody took.
    ~RenderbufferMaker() override;

    // Whether its thread runs: false when no context could be made for it.
    bool works() const { return thread != nullptr; }
    // Starts making renderbuffers of w x h pixels with s samples, unless
    // those are being made or wait to be taken, or could not be made; what
    // was made before and not taken is deleted.
    void make(int w, int h, int s);
    // Whether renderbuffers are being made or wait to be taken.
    bool busy() const;
    // What was made, once: the caller owns it from then on (deleting it in
    // a context of the share group). False when nothing waits.
    bool take(Made &out);

    // `made` could not be used: that size is not made again.
    void refuse(const Made &made);

    // Tests: while held, the thread makes nothing.
    static void holdMaking(bool hold);

signals:
    // Renderbuffers wait to be taken (queued to the GUI thread).
    void made();

private:
    class Thread;
    void run();
    bool makeNow(const Made &asked, Made &out);

    std::unique_ptr<QOffscreenSurface> surface;
    QOpenGLContext *context = nullptr; // the thread's own, deleted there
    std::unique_ptr<QThread> thread;
    mutable std::mutex mutex;
    std::condition_variable wake;
    // Under the lock.
    bool asked = false, making = false, ready = false;
    Made wanted, done;
    Made refused; // the last size that could not be made
    // Set under the lock too; read by the thread's turns as their stop.
    std::atomic<bool> ending{false};
};
