#define GL_GLEXT_PROTOTYPES 1
#include "view/LayerDrawPool.h"

#include "view/FixedFunctionState.h"
#include "view/RendererTurns.h"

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
std::atomic<int> contextsMadeCurrentCount{0};
std::atomic<int> contextsEndedInATurnCount{0};

// A job's state; its drawer sets it once.
enum JobState : int
{
    kQueued = 0,
    kDrawn,  // the picture is written
    kFailed, // it could not be drawn offscreen
};
} // namespace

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

// Chunks to draw offscreen for a view, taken one at a time by whichever
// worker is free; it goes on across frames until every job is settled or it
// is given up. Each chunk is drawn by one worker, which alone writes its
// picture until the job's state says it is done.
struct LayerDrawPool::Round
{
    FixedFunctionState state;
    LayerDrawPool::DrawRange drawRange;
    const std::vector<int> *chunks = nullptr;
    std::vector<ChunkPicture> *pictures = nullptr;
    std::vector<int> jobs;                      // chunk indices
    std::unique_ptr<std::atomic<int>[]> states; // per job, a JobState
    std::vector<char> takenIn;                  // per job: the calling thread has seen its end
    std::atomic<int> next{0};
    std::atomic<bool> stop{false}; // given up: workers end their chunk at the next batch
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
// take most of the memory.) Each strip is a batch. False when a read failed
// or the drawing was given up.
bool keepCovered(ChunkPicture &p, const int view[4], std::vector<std::uint32_t> &strip,
                 const LayerDrawPool::BetweenBatches &between)
{
    const int w = view[2], h = view[3];
    strip.resize(static_cast<std::size_t>(w) * kStripRows);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int top = 0; top < h; top += kStripRows) {
        if (!between())
            return false;
        const int rows = std::min(kStripRows, h - top);
        glReadPixels(view[0], view[1] + top, w, rows, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, strip.data());
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t *row = strip.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) {
                if (row[x] == kFarthestDepth)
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
// takes its chunks, in turns with the window.
class LayerDrawPool::Worker : public QThread
{
public:
    Worker(LayerDrawPool &pool, QOpenGLContext *context, QOffscreenSurface *surface, int width, int height)
        : pool(pool), context(context), surface(surface), firstWidth(width), firstHeight(height)
    {
        context->moveToThread(this);
    }
    ~Worker() override { wait(); } // the pool said it is quitting

protected:
    void run() override
    {
        // Every GL command of this thread goes inside a turn, making its
        // context current first of all; the pool's end gives the first turn
        // up when it comes before it.
        bool current = false;
        {
            RendererTurns::Drawer turn(pool.ending);
            if (turn.begin()) {
                current = makeCurrent();
                // The framebuffer's first clear writes every page of it.
                if (current && firstWidth > 0 && firstHeight > 0 && !framebuffersRefused &&
                    target.fit(firstWidth, firstHeight)) {
                    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                }
            }
        }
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
            }
            if (current) {
                // A round given up ends its chunk inside this turn.
                RendererTurns::Drawer turn(round->stop);
                if (turn.begin())
                    takeChunks(*round, turn);
            }
            {
                std::lock_guard<std::mutex> lock(pool.mutex);
                ++round->left;
                ++pool.news;
            }
            pool.roundMoved.notify_all();
        }
        // The pool ends and waits for this thread: the turn is lent at once.
        RendererTurns::Drawer turn(pool.ending);
        turn.begin();
        if (current) {
            target.destroy();
            glFinish();
            context->doneCurrent();
            if (RendererTurns::thisThreadHasTurn())
                ++contextsEndedInATurnCount;
        }
        delete context; // made on the GUI thread, belongs to this one
    }

private:
    bool makeCurrent()
    {
        const bool made = context->makeCurrent(surface);
        if (made)
            ++contextsMadeCurrentCount;
        return made;
    }

    // Takes the round's chunks one after the other until none is left, one
    // cannot be drawn (that one is then drawn into a frame by the calling
    // thread) or the round is given up.
    void takeChunks(Round &round, RendererTurns::Drawer &turn)
    {
        const BetweenBatches between = [&turn] { return turn.between(); };
        while (!round.stop) {
            const int job = round.next.fetch_add(1);
            if (job >= static_cast<int>(round.jobs.size()))
                return;
            const bool drawn = drawChunk(round, job, between);
            if (round.stop)
                return;
            round.states[static_cast<std::size_t>(job)].store(drawn ? kDrawn : kFailed, std::memory_order_release);
            {
                std::lock_guard<std::mutex> lock(pool.mutex);
                ++round.settled;
                ++pool.news;
            }
            pool.roundMoved.notify_all();
            if (!drawn)
                return;
        }
    }

    // Draws job `job` of the round into the target with the round's state
    // and writes its picture. False when it could not be drawn, or was given
    // up.
    bool drawChunk(Round &round, int job, const BetweenBatches &between)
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
        if (round.drawRange(bounds[chunk], end, &between) != end)
            return false;
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        return keepCovered((*round.pictures)[chunk], view, strip, between);
    }

    LayerDrawPool &pool;
    QOpenGLContext *context;
    QOffscreenSurface *surface;
    int firstWidth, firstHeight;
    Target target;
    std::vector<std::uint32_t> strip;
};

LayerDrawPool::LayerDrawPool(QOpenGLContext *shareContext, int count, int frameWidth, int frameHeight)
    : share(shareContext)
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
        auto worker = std::make_unique<Worker>(*this, context.release(), surface.get(), frameWidth, frameHeight);
        worker->start();
        workers.push_back(std::move(worker));
        surfaces.push_back(std::move(surface));
    }
}

LayerDrawPool::~LayerDrawPool()
{
    ending = true;
    RendererTurns::wakeDrawers();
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

int LayerDrawPool::contextsMadeCurrent() { return contextsMadeCurrentCount.load(); }

int LayerDrawPool::contextsEndedInATurn() { return contextsEndedInATurnCount.load(); }

void LayerDrawPool::stopDrawing()
{
    if (!round)
        return;
    bool workersIn = false;
    {
        // No worker enters it any more.
        std::lock_guard<std::mutex> lock(mutex);
        if (open == round.get())
            open = nullptr;
        workersIn = round->entered != round->left;
    }
    // Those in it end their chunk at the next batch, in turns this thread
    // lends them when it has the renderer: what it sent is done first.
    if (workersIn && RendererTurns::windowHasTurn() && QOpenGLContext::currentContext())
        glFinish();
    round->stop = true;
    RendererTurns::wakeDrawers(); // those waiting for the renderer
    {
        std::unique_lock<std::mutex> lock(mutex);
        roundMoved.wait(lock, [this] { return round->entered == round->left; });
    }
    round.reset();
}

LayerDrawPool::Progress LayerDrawPool::progress()
{
    Progress p;
    std::lock_guard<std::mutex> lock(mutex);
    p.news = news != newsSeen;
    p.allIn = round && roundDone();
    return p;
}

// Under the lock: every job settled, or every worker left.
bool LayerDrawPool::roundDone() const
{
    return round->settled == static_cast<int>(round->jobs.size()) || round->left == workerCount();
}

void LayerDrawPool::forgetPictures()
{
    stopDrawing();
    pictures.clear();
    merged.reset(0, 0);
    mergedWhole = 0;
    keptSinceFrame = 0;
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

    auto complete = [&] {
        for (std::size_t c = 0; c < whole; ++c)
            if (!pictures[c].kept && !pictures[c].drawHere)
                return false;
        return true;
    };
    if (round)
        keptSinceFrame += takeIn();
    frame.drawnElsewhere = keptSinceFrame;
    keptSinceFrame = 0;
    if (!complete() && !round)
        beginRound(state, drawRange, whole);
    frame.complete = complete();
    // The chunk `end` falls in is drawn here into the frame, multisampled,
    // once the chunks below are in: until then the frame shows them as far
    // as they are.
    if (frame.complete && whole < chunkCount && chunks[whole] < end)
        drawRange(chunks[whole], end, nullptr);
    mergeKept(whole, state.viewport[2], state.viewport[3]);
    layIn(state.viewport);
    // What nobody could draw offscreen is drawn here; the depth test puts it
    // in place.
    for (std::size_t c = 0; c < whole; ++c) {
        if (pictures[c].kept)
            ++frame.ready;
        else if (frame.complete && pictures[c].drawHere)
            drawRange(chunks[c], chunks[c + 1], nullptr);
    }
    frame.wanted = static_cast<int>(whole);
    return frame;
}

// A round of the chunks below `whole` that are neither kept nor to be drawn
// here, opened to the workers.
void LayerDrawPool::beginRound(const FixedFunctionState &state, const DrawRange &drawRange, std::size_t whole)
{
    auto next = std::make_unique<Round>();
    next->state = state;
    next->drawRange = drawRange;
    next->chunks = &pictureChunks;
    next->pictures = &pictures;
    for (std::size_t c = 0; c < whole; ++c)
        if (!pictures[c].kept && !pictures[c].drawHere)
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
// could not draw is to be drawn here, as is every chunk left once the round
// is over (it then ends). Returns the pictures kept.
int LayerDrawPool::takeIn()
{
    bool over = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        newsSeen = news;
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
            pictures[chunk].drawHere = true;
        } else {
            continue;
        }
        round->takenIn[j] = 1;
    }
    if (over)
        round.reset();
    return kept;
}

void LayerDrawPool::prepareFrame()
{
    if (round)
        keptSinceFrame += takeIn();
    if (merged.width() > 0)
        mergeKept(mergedWhole, merged.width(), merged.height());
    merged.points();
}

// Brings the merged picture to the kept pictures of the first `whole`
// chunks, for a frame of w x h pixels: those kept since it was last brought
// up to date are merged into it, unless the frame has fewer chunks or
// another size (it is then made again).
void LayerDrawPool::mergeKept(std::size_t whole, int w, int h)
{
    whole = std::min(whole, pictures.size());
    if (whole < mergedWhole || w != merged.width() || h != merged.height()) {
        merged.reset(w, h);
        for (ChunkPicture &p : pictures)
            p.merged = false;
    }
    mergedWhole = whole;
    for (std::size_t c = 0; c < whole; ++c) {
        ChunkPicture &p = pictures[c];
        if (p.kept && !p.merged) {
            merged.add(static_cast<int>(c), p);
            p.merged = true;
        }
    }
}

// Writes the merged picture into the current framebuffer where it is nearer
// than what is there: one point per covered pixel, at the pixel's centre
// and depth, in its colour, depth-tested and written like any draw, so what
// is drawn afterwards is tested against it. A point of size 1 covers every
// sample of its pixel in a multisampled frame; with multisampling switched
// off, or with glDrawPixels, llvmpipe leaves the depth of some samples
// behind, and lines drawn later show through the print.
void LayerDrawPool::layIn(const int viewport[4])
{
    const std::vector<float> &points = merged.points();
    const std::vector<std::uint32_t> &pointColours = merged.pointColours();
    if (pointColours.empty())
        return;
    const int w = viewport[2], h = viewport[3];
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
