#define GL_GLEXT_PROTOTYPES 1
#include "view/LayerDrawPool.h"

#include "view/FixedFunctionState.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <algorithm>
#include <atomic>
#include <initializer_list>

#include <GL/gl.h>
#include <GL/glext.h>

namespace {
std::atomic<bool> contextsRefused{false};
std::atomic<bool> framebuffersRefused{false};
constexpr std::uint32_t kFarthest = 0xFFFFFFFFu;
// How long a frame lets the workers draw before it shows what is ready: a
// print they draw in that time shows whole in its first frame, a larger one
// comes in over several while the window keeps answering. They draw only in
// these waits, so the longer the wait beside the rest of a frame (laying the
// pictures in, composing the window), the sooner the print is whole.
constexpr std::chrono::milliseconds kFrameWait{250};

// A job's state; its drawer sets it once.
enum JobState : int
{
    kQueued = 0,
    kDrawn,  // the picture is written
    kFailed, // it could not be drawn offscreen
};
} // namespace

void keepNearer(std::uint32_t *depth, std::uint32_t *colour, const std::uint32_t *otherDepth,
                const std::uint32_t *otherColour, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        if (otherDepth[i] <= depth[i] && otherDepth[i] != kFarthest) {
            depth[i] = otherDepth[i];
            colour[i] = otherColour[i];
        }
    }
}

// An offscreen framebuffer of the context current where it is made.
struct LayerDrawPool::Target
{
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;

    bool fit(int w, int h)
    {
        if (framebuffer != 0 && w == width && h == height)
            return true;
        destroy();
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        width = w;
        height = h;
        if (!complete)
            destroy();
        return complete;
    }

    void destroy()
    {
        if (framebuffer != 0)
            glDeleteFramebuffers(1, &framebuffer);
        for (GLuint *buffer : {&colour, &depth})
            if (*buffer != 0)
                glDeleteRenderbuffers(1, buffer);
        framebuffer = colour = depth = 0;
        width = height = 0;
    }
};

// A chunk's colour and depth inside the smallest rectangle holding every
// pixel it covers (a print fills a small part of the frame). Only the
// calling thread reads or sets `kept`; a worker writes the rest while the
// chunk is its job.
struct LayerDrawPool::Picture
{
    bool kept = false;
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint32_t> colour, depth;
};

// Chunks to draw offscreen for a view, taken one at a time by whichever
// worker is free; it goes on across frames until every job is settled or it
// is given up. Each chunk is drawn by one worker, which alone writes its
// picture until the job's state says it is done.
struct LayerDrawPool::Round
{
    FixedFunctionState state;
    LayerDrawPool::DrawRange drawRange;
    const std::vector<int> *chunks = nullptr;
    std::vector<Picture> *pictures = nullptr;
    std::vector<int> jobs;                      // chunk indices
    std::unique_ptr<std::atomic<int>[]> states; // per job, a JobState
    std::vector<char> takenIn;                  // per job: the calling thread has seen its end
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    // Under the pool's lock: workers that entered and left it, jobs settled.
    int entered = 0, left = 0, settled = 0;
};

namespace {
// Saves every attribute, the given client attributes and both matrices, so
// that a draw can set what it needs; giveStateBack restores them.
void saveState(GLbitfield clientAttributes)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(clientAttributes);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void giveStateBack()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

// Rows of depth read at a time while looking for what a chunk covers.
constexpr int kStripRows = 32;

// Keeps what the chunk just drawn covers in its picture: the depth is read in
// strips of rows to find the smallest rectangle holding every covered pixel,
// then colour and depth of that rectangle only. (A whole frame's colour and
// depth per drawer would cost megabytes each, beside arrays that already
// take most of the memory.) False when a read failed.
bool keepCovered(LayerDrawPool::Picture &p, const int view[4], std::vector<std::uint32_t> &strip)
{
    const int w = view[2], h = view[3];
    strip.resize(static_cast<std::size_t>(w) * kStripRows);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int top = 0; top < h; top += kStripRows) {
        const int rows = std::min(kStripRows, h - top);
        glReadPixels(view[0], view[1] + top, w, rows, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, strip.data());
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t *row = strip.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) {
                if (row[x] == kFarthest)
                    continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, top + y);
                y1 = std::max(y1, top + y);
            }
        }
    }
    if (x1 < 0) {
        p.width = p.height = 0;
        p.colour.clear();
        p.depth.clear();
    } else {
        p.x = x0;
        p.y = y0;
        p.width = x1 - x0 + 1;
        p.height = y1 - y0 + 1;
        const std::size_t size = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
        p.colour.resize(size);
        p.depth.resize(size);
        glReadPixels(view[0] + x0, view[1] + y0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.colour.data());
        glReadPixels(view[0] + x0, view[1] + y0, p.width, p.height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     p.depth.data());
    }
    return glGetError() == GL_NO_ERROR;
}

} // namespace

// One thread with its own context: enters each round the pool opens and
// takes its chunks.
class LayerDrawPool::Worker : public QThread
{
public:
    Worker(LayerDrawPool &pool, QOpenGLContext *context, QOffscreenSurface *surface)
        : pool(pool), context(context), surface(surface)
    {
        context->moveToThread(this);
    }
    ~Worker() override { wait(); } // the pool said it is quitting

protected:
    void run() override
    {
        const bool current = context->makeCurrent(surface);
        unsigned seen = 0;
        for (;;) {
            Round *round = nullptr;
            {
                std::unique_lock<std::mutex> lock(pool.mutex);
                pool.wake.wait(lock, [&] { return pool.quitting || (pool.open && pool.rounds != seen); });
                if (pool.quitting)
                    break;
                seen = pool.rounds;
                round = pool.open;
                ++round->entered;
                ++pool.drawing;
            }
            if (current)
                takeChunks(*round);
            {
                std::lock_guard<std::mutex> lock(pool.mutex);
                --pool.drawing;
                ++round->left;
            }
            pool.progress.notify_all();
        }
        if (current) {
            target.destroy();
            context->doneCurrent();
        }
        delete context; // made on the GUI thread, belongs to this one
    }

private:
    // Takes the round's chunks one after the other until none is left, one
    // cannot be drawn (that one is then drawn into a frame by the calling
    // thread) or the round is given up.
    void takeChunks(Round &round)
    {
        while (mayDraw(round)) {
            const int job = round.next.fetch_add(1);
            if (job >= static_cast<int>(round.jobs.size()))
                return;
            const bool drawn = drawChunk(round, job);
            if (round.stop)
                return;
            round.states[static_cast<std::size_t>(job)].store(drawn ? kDrawn : kFailed, std::memory_order_release);
            {
                std::lock_guard<std::mutex> lock(pool.mutex);
                ++round.settled;
            }
            pool.progress.notify_all();
            if (!drawn)
                return;
        }
    }

    // While the calling thread holds the workers, finishes what this one
    // sent and waits. False once the round is given up.
    bool mayDraw(Round &round)
    {
        if (pool.hold) {
            glFinish();
            std::unique_lock<std::mutex> lock(pool.mutex);
            --pool.drawing;
            pool.progress.notify_all();
            pool.wake.wait(lock, [&] { return !pool.hold || round.stop || pool.quitting; });
            ++pool.drawing;
        }
        return !round.stop;
    }

    // Draws job `job` of the round into the target with the round's state,
    // pausing between layers while held, and writes its picture. False when
    // it could not be drawn, or was given up.
    bool drawChunk(Round &round, int job)
    {
        const int *view = round.state.viewport;
        if (framebuffersRefused || view[2] <= 0 || view[3] <= 0)
            return false;
        if (!target.fit(view[0] + view[2], view[1] + view[3]))
            return false;
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        while (glGetError() != GL_NO_ERROR) {
        }
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        round.state.apply();
        const auto chunk = static_cast<std::size_t>(round.jobs[static_cast<std::size_t>(job)]);
        const std::vector<int> &bounds = *round.chunks;
        const int end = bounds[chunk + 1];
        for (int at = bounds[chunk]; at < end;) {
            at = round.drawRange(at, end, &pool.hold);
            if (!mayDraw(round))
                return false;
        }
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        return keepCovered((*round.pictures)[chunk], view, strip);
    }

    LayerDrawPool &pool;
    QOpenGLContext *context;
    QOffscreenSurface *surface;
    Target target;
    std::vector<std::uint32_t> strip;
};

LayerDrawPool::LayerDrawPool(QOpenGLContext *shareContext, int count) : share(shareContext)
{
    if (!share || contextsRefused)
        return;
    QSurfaceFormat format = share->format();
    format.setSamples(0); // workers draw into framebuffers of their own
    for (int i = 0; i < count; ++i) {
        auto surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(format);
        surface->create();
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        context->setShareContext(share);
        if (!surface->isValid() || !context->create() || !QOpenGLContext::areSharing(context.get(), share))
            break;
        auto worker = std::make_unique<Worker>(*this, context.release(), surface.get());
        worker->start();
        workers.push_back(std::move(worker));
        surfaces.push_back(std::move(surface));
    }
}

LayerDrawPool::~LayerDrawPool()
{
    stopDrawing();
    {
        std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
    }
    wake.notify_all();
    workers.clear(); // each joins its thread, which deletes its context
    surfaces.clear();
}

void LayerDrawPool::refuseContexts(bool refuse) { contextsRefused = refuse; }

void LayerDrawPool::refuseFramebuffers(bool refuse) { framebuffersRefused = refuse; }

void LayerDrawPool::stopDrawing()
{
    if (!round)
        return;
    round->stop = true;
    {
        // No worker enters it any more; those in it end their chunk at the
        // next layer.
        std::unique_lock<std::mutex> lock(mutex);
        if (open == round.get())
            open = nullptr;
        wake.notify_all(); // the paused ones
        progress.wait(lock, [this] { return round->entered == round->left; });
    }
    round.reset();
}

void LayerDrawPool::forgetPictures()
{
    stopDrawing();
    pictures.clear();
    pictureChunks.clear();
    pictureKey.clear();
}

LayerDrawPool::Frame LayerDrawPool::draw(const std::vector<int> &chunks, int end, const std::string &content,
                                         const DrawRange &drawRange)
{
    Frame frame;
    if (end <= 0 || chunks.size() < 2)
        return frame;
    const FixedFunctionState state = FixedFunctionState::capture();
    if (workers.empty() || !state.copyable) {
        stopDrawing();
        drawRange(0, end, nullptr);
        return frame;
    }
    const std::string key = state.key() + content;
    if (key != pictureKey || chunks != pictureChunks) {
        forgetPictures();
        pictureKey = key;
        pictureChunks = chunks;
    }
    const std::size_t chunkCount = chunks.size() - 1;
    pictures.resize(chunkCount);
    // Chunks wholly below `end`: kept pictures; the one `end` falls in is
    // drawn straight into the frame.
    std::size_t whole = 0;
    while (whole < chunkCount && chunks[whole + 1] <= end)
        ++whole;

    // Chunks nobody could draw offscreen: drawn into this frame.
    std::vector<char> here(chunkCount, 0);
    auto complete = [&] {
        for (std::size_t c = 0; c < whole; ++c)
            if (!pictures[c].kept && !here[c])
                return false;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + kFrameWait;
    for (;;) {
        if (round)
            frame.drawnElsewhere += takeIn(here);
        if (complete())
            break;
        if (!round)
            beginRound(state, drawRange, whole, here);
        if (!awaitRound(deadline))
            break;
    }
    holdWorkers();
    frame.complete = complete();
    // The chunk `end` falls in is drawn here into the frame, multisampled,
    // once the chunks below are in: until then the frame shows them as far
    // as they are.
    if (frame.complete && whole < chunkCount && chunks[whole] < end)
        drawRange(chunks[whole], end, nullptr);
    layIn(state.viewport, whole);
    // What nobody could draw offscreen is drawn here; the depth test puts it
    // in place.
    for (std::size_t c = 0; c < whole; ++c) {
        if (pictures[c].kept)
            ++frame.ready;
        else if (frame.complete && here[c])
            drawRange(chunks[c], chunks[c + 1], nullptr);
    }
    frame.wanted = static_cast<int>(whole);
    return frame;
}

// A round of the chunks below `whole` that are neither kept nor to be drawn
// here, opened to the workers.
void LayerDrawPool::beginRound(const FixedFunctionState &state, const DrawRange &drawRange, std::size_t whole,
                               const std::vector<char> &here)
{
    auto next = std::make_unique<Round>();
    next->state = state;
    next->drawRange = drawRange;
    next->chunks = &pictureChunks;
    next->pictures = &pictures;
    for (std::size_t c = 0; c < whole; ++c)
        if (!pictures[c].kept && !here[c])
            next->jobs.push_back(static_cast<int>(c));
    next->states.reset(new std::atomic<int>[next->jobs.size()]);
    for (std::size_t j = 0; j < next->jobs.size(); ++j)
        next->states[j].store(kQueued);
    next->takenIn.assign(next->jobs.size(), 0);
    round = std::move(next);
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = round.get();
        ++rounds;
    }
    wake.notify_all();
}

// Keeps the pictures the workers finished since the last look; a chunk they
// could not draw is marked in `here`, as is every chunk left once the round
// is over (it then ends). Returns the pictures kept.
int LayerDrawPool::takeIn(std::vector<char> &here)
{
    bool over = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        over = round->left == workerCount();
        if (over && open == round.get())
            open = nullptr;
    }
    int kept = 0;
    for (std::size_t j = 0; j < round->jobs.size(); ++j) {
        if (round->takenIn[j])
            continue;
        const int state = round->states[j].load(std::memory_order_acquire);
        const auto chunk = static_cast<std::size_t>(round->jobs[j]);
        if (state == kDrawn) {
            pictures[chunk].kept = true;
            ++kept;
        } else if (state == kFailed || over) {
            here[chunk] = 1;
        } else {
            continue;
        }
        round->takenIn[j] = 1;
    }
    if (over)
        round.reset();
    return kept;
}

// Lets the workers draw until a job of the round is settled or they have all
// left it, at most until `deadline`; false when nothing came.
bool LayerDrawPool::awaitRound(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (hold) {
        glFinish(); // what this thread drew so far is done before they start
        hold = false;
        wake.notify_all();
    }
    const int settled = round->settled;
    return progress.wait_until(lock, deadline,
                               [&] { return round->settled != settled || round->left == workerCount(); });
}

// Pauses the workers (each after the layer it draws) until the next frame's
// wait, and waits until none is sending GL commands any more.
void LayerDrawPool::holdWorkers()
{
    std::unique_lock<std::mutex> lock(mutex);
    hold = true;
    progress.wait(lock, [this] { return drawing == 0; });
}

// Combines the kept pictures of the first `chunkCount` chunks by depth (in
// layer order: equal depths keep the later layer) and writes the result into
// the current framebuffer where it is nearer than what is there: one point
// per covered pixel, at the pixel's centre and depth, in its colour,
// depth-tested and written like any draw, so what is drawn afterwards is
// tested against it. A point of size 1 covers every sample of its pixel in a
// multisampled frame; with multisampling switched off, or with glDrawPixels,
// llvmpipe leaves the depth of some samples behind, and lines drawn later
// show through the print.
void LayerDrawPool::layIn(const int viewport[4], std::size_t chunkCount)
{
    const int w = viewport[2], h = viewport[3];
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const auto shown = pictures.begin() + static_cast<std::ptrdiff_t>(std::min(chunkCount, pictures.size()));
    if (std::none_of(pictures.begin(), shown, [](const Picture &p) { return p.kept && p.width > 0; }))
        return;
    frameDepth.assign(pixels, kFarthest);
    frameColour.assign(pixels, 0);
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (auto it = pictures.begin(); it != shown; ++it) {
        const Picture &p = *it;
        if (!p.kept || p.width == 0 || p.x + p.width > w || p.y + p.height > h)
            continue;
        for (int y = 0; y < p.height; ++y) {
            const std::size_t at =
                static_cast<std::size_t>(p.y + y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(p.x);
            const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width);
            keepNearer(frameDepth.data() + at, frameColour.data() + at, p.depth.data() + from, p.colour.data() + from,
                       static_cast<std::size_t>(p.width));
        }
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x + p.width);
        y1 = std::max(y1, p.y + p.height);
    }
    points.clear();
    pointColours.clear();
    for (int y = y0; y < y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t depth = frameDepth[row + static_cast<std::size_t>(x)];
            if (depth == kFarthest)
                continue;
            // Normalized device coordinates of the pixel's centre; the depth
            // range is 0..1, so window depth d is 2d - 1.
            points.push_back(2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 1.0f);
            points.push_back(2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 1.0f);
            points.push_back(static_cast<float>(2.0 * (static_cast<double>(depth) / kFarthest) - 1.0));
            pointColours.push_back(frameColour[row + static_cast<std::size_t>(x)]);
        }
    }
    if (pointColours.empty())
        return;
    saveState(GL_CLIENT_ALL_ATTRIB_BITS);
    for (GLenum cap : {GLenum(GL_LIGHTING), GLenum(GL_TEXTURE_2D), GLenum(GL_BLEND), GLenum(GL_CULL_FACE),
                       GLenum(GL_ALPHA_TEST), GLenum(GL_FOG), GLenum(GL_SCISSOR_TEST), GLenum(GL_STENCIL_TEST),
                       GLenum(GL_POINT_SMOOTH), GLenum(GL_COLOR_MATERIAL)})
        glDisable(cap);
    glViewport(viewport[0], viewport[1], w, h);
    glDepthRange(0.0, 1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPointSize(1.0f);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, points.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, pointColours.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(pointColours.size()));
    giveStateBack();
}
