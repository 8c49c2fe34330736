#define GL_GLEXT_PROTOTYPES 1
#include "view/LayerDrawPool.h"

#include "preview/DrawQueueLimit.h"

#include "view/FixedFunctionState.h"
#include "view/FrameComposite.h"
#include "view/OffscreenPicture.h"
#include "view/RendererTurns.h"
#include "view/SharedContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <string>
#include <thread>

#include <GL/gl.h>
#include <GL/glext.h>

namespace {
std::atomic<bool> contextsRefused{false};
std::atomic<bool> framebuffersRefused{false};
std::atomic<bool> drawingHeld{false};
std::atomic<int> contextsMadeCurrentCount{0};
std::atomic<int> contextsEndedInATurnCount{0};
std::atomic<int> roundsGivenUpCount{0};
std::atomic<int> handOversInFramesCount{0};

// The job of the part of the last layer's chunk below that layer.
constexpr int kPartJob = -1;

// While the view moves, a round draws at most this share of the chunks
// missing (but a chunk for each worker).
constexpr std::size_t kMovingRoundShare = 4;

// A job's state; its drawer sets it once.
enum JobState : int
{
    kQueued = 0,
    kDrawn,  // the picture is written
    kFailed, // it could not be drawn offscreen
};
} // namespace

// Chunks to draw offscreen for a view, taken one at a time by whichever
// worker is free; it goes on across frames until every job is settled or it
// is given up. Each chunk is drawn by one worker into the job's own picture,
// which the calling thread takes once the job's state says it is done.
struct LayerDrawPool::Round
{
    FixedFunctionState state;
    LayerDrawPool::DrawRange drawRange;
    std::vector<int> jobs;                      // chunk indices, kPartJob for the part
    std::vector<int> firsts, ends;              // per job, its layers
    std::string shows;                          // what the pictures show besides the view
    std::vector<int> samples;                   // per job, of the framebuffer it is drawn in
    std::vector<std::string> keys;              // per job, the chunk's key it is drawn for
    std::vector<LayerBox> boxes;                // per job, where its layers lie
    std::vector<ChunkPicture> out;              // per job, written by its worker
    std::unique_ptr<std::atomic<int>[]> states; // per job, a JobState
    std::vector<char> takenIn;                  // per job: the calling thread has seen its end
    std::atomic<int> next{0};
    std::atomic<bool> stop{false}; // given up: workers end their chunk at the next batch
    // Under the pool's lock: workers that entered and left it, jobs settled.
    int entered = 0, left = 0, settled = 0;
};

// One thread with its own context: enters each round the pool opens and
// takes its chunks, in turns with the window.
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
        // Every GL command of this thread goes inside a turn, making its
        // context current first of all; the pool's end gives the first turn
        // up when it comes before it.
        bool current = false;
        {
            RendererTurns::Drawer turn(pool.ending);
            if (turn.begin())
                current = makeCurrent();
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
            while (drawingHeld && !round->stop && !pool.ending)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
            // Every call of the end inside the turn: the framebuffers'
            // deletes as much as the context's release.
            const bool inATurn = RendererTurns::thisThreadHasTurn();
            target.destroy();
            glFinish();
            context->doneCurrent();
            if (inATurn && RendererTurns::thisThreadHasTurn())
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
    // and writes its picture: the part of the frame its layers can cover,
    // in a framebuffer of that size. False when it could not be drawn, or
    // was given up.
    bool drawChunk(Round &round, int job, const BetweenBatches &between)
    {
        const auto j = static_cast<std::size_t>(job);
        const int *view = round.state.viewport;
        if (framebuffersRefused || view[2] <= 0 || view[3] <= 0)
            return false;
        const ScreenRect limit = coverableRect(round.state, round.boxes[j]);
        if (limit.width <= 0 || limit.height <= 0) {
            round.out[j] = ChunkPicture(); // out of sight: it covers nothing
            return true;
        }
        if (!target.fit(limit.width, limit.height, round.samples[j]))
            return false;
        while (glGetError() != GL_NO_ERROR) {
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, limit.width, limit.height);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        applyForPicture(round.state);
        // The frame's pixels of `limit` fall on the framebuffer's.
        glViewport(-limit.x, -limit.y, view[2], view[3]);
        const int end = round.ends[j];
        if (round.drawRange(round.firsts[j], end, &between) != end)
            return false;
        return readCovered(round.out[j], target, limit, strip, between, round.state.samples > 0);
    }

    LayerDrawPool &pool;
    QOpenGLContext *context;
    QOffscreenSurface *surface;
    PictureTarget target;
    std::vector<std::uint32_t> strip;
};

LayerDrawPool::LayerDrawPool(QOpenGLContext *shareContext, int count) : share(shareContext)
{
    if (!share || contextsRefused)
        return;
    for (int i = 0; i < count; ++i) {
        SharedContext made;
        if (!makeSharedContext(share, made))
            break;
        auto worker = std::make_unique<Worker>(*this, made.context.release(), made.surface.get());
        worker->start();
        workers.push_back(std::move(worker));
        surfaces.push_back(std::move(made.surface));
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
    if (QOpenGLContext::currentContext())
        blit.release();
}

void LayerDrawPool::refuseContexts(bool refuse) { contextsRefused = refuse; }

void LayerDrawPool::refuseFramebuffers(bool refuse) { framebuffersRefused = refuse; }

void LayerDrawPool::holdDrawing(bool hold) { drawingHeld = hold; }

int LayerDrawPool::contextsMadeCurrent() { return contextsMadeCurrentCount.load(); }

int LayerDrawPool::contextsEndedInATurn() { return contextsEndedInATurnCount.load(); }

int LayerDrawPool::roundsGivenUp() { return roundsGivenUpCount.load(); }

int LayerDrawPool::handOversInFrames() { return handOversInFramesCount.load(); }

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
        if (!roundDone())
            ++roundsGivenUpCount;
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
    deferred.reset();
    pictures.reset(FixedFunctionState(), std::string(), {});
    keptSinceFrame = 0;
    restedWhole = false;
    for (StandInPicture &picture : standIns)
        picture.clear();
}

// What a frame shows besides the view, and how its layers fall in the chunks.
struct LayerDrawPool::Shape
{
    Shape(const Request &request, const FixedFunctionState &state)
    {
        const std::vector<int> &chunks = request.chunks;
        const std::size_t chunkCount = chunks.size() - 1;
        keys.resize(chunkCount);
        for (std::size_t c = 0; c < chunkCount && c < request.chunkKeys.size(); ++c)
            keys[c] = request.chunkKeys[c];
        while (whole < chunkCount && chunks[whole + 1] <= request.end)
            ++whole;
        hasPart = whole < chunkCount && chunks[whole] < request.end;
        partKey = hasPart ? joined(request.end, {keys[whole]}) : std::string();
        const std::string besidesView = state.keyBesidesView() + request.content;
        key = state.viewKey() + besidesView;
        content = besidesView;
        content.append(reinterpret_cast<const char *>(chunks.data()), chunks.size() * sizeof(int));
        shows = content + joined(request.end, keys);
        if (request.boxOf)
            area = coverableRect(state, request.boxOf(0, chunks.back()));
    }

    static std::string joined(int end, const std::vector<std::string> &keys)
    {
        std::string out = std::to_string(end);
        for (const std::string &k : keys) {
            out += '\n';
            out += k;
        }
        return out;
    }

    std::vector<std::string> keys; // each chunk's
    // Chunks wholly below the last layer; whether the last layer falls
    // inside the next one, and what that part shows.
    std::size_t whole = 0;
    bool hasPart = false;
    std::string partKey;
    std::string key;     // the view and what it shows besides
    std::string content; // what the pictures show besides the view, the last layer and the chunks' keys
    std::string shows;   // and with those
    ScreenRect area;     // of the frame, where the print can lie (empty: anywhere)
};

LayerDrawPool::Frame LayerDrawPool::draw(const std::vector<int> &chunks, int end, const std::string &content,
                                         const DrawRange &drawRange)
{
    Request request;
    request.chunks = chunks;
    request.end = end;
    request.content = content;
    request.drawRange = drawRange;
    return draw(request);
}

LayerDrawPool::Frame LayerDrawPool::draw(const Request &request)
{
    Frame frame;
    restedWhole = false;
    DrawQueueLimit::setViewMoving(request.moving);
    if (request.end <= 0 || request.chunks.size() < 2)
        return frame;
    FixedFunctionState state = FixedFunctionState::capture();
    if (request.frameSamples >= 0)
        state.samples = request.frameSamples;
    if (workers.empty() || !state.copyable || !CompositeBlit::fitsTheFrame()) {
        stopDrawing();
        request.drawRange(0, request.end, nullptr);
        return frame;
    }
    const Shape shape(request, state);
    // Another view or content: what the frames showed stands in from now
    // on, the pictures that came since included, and the pictures are drawn
    // again, but while the view moves a round for an earlier view goes on
    // to its end, what it draws standing in as it comes.
    if (!pictures.isFor(shape.key, request.chunks)) {
        if (round)
            keptSinceFrame += takeIn();
        if (handToStandIn())
            ++handOversInFramesCount;
        if (!(request.moving && round && round->shows == shape.shows)) {
            stopDrawing();
            deferred.reset();
            pictures.reset(state, shape.key, request.chunks, shape.area);
        }
    }
    const bool setShown = pictures.isFor(shape.key, request.chunks);
    if (setShown)
        keepDrawing(request, shape, state);
    frame.drawnElsewhere = keptSinceFrame;
    keptSinceFrame = 0;
    compose(frame, request, shape, state, setShown);
    restedWhole = frame.complete && !request.moving;
    return frame;
}

// Takes in what the workers drew for the view, and leaves them what its
// frames still miss.
void LayerDrawPool::keepDrawing(const Request &request, const Shape &shape, const FixedFunctionState &state)
{
    pictures.setKeys(shape.keys);
    if (round) {
        keptSinceFrame += takeIn();
        // A round drawing chunks for keys they no longer have gives way to
        // one for the keys they have now.
        if (round && roundOutdated(shape.partKey))
            stopDrawing();
    }
    // The part of the chunk the last layer falls in goes to the workers
    // once the frames rest: drawn meanwhile, it would hold the window's
    // composing, and the next layer's frame, for a batch of their draws.
    // While the view moves, it goes with the chunks.
    const bool partKept = pictures.hasPart(shape.partKey);
    const int partEnd = shape.hasPart && !partKept ? request.end : -1;
    const int samples = request.sampled ? state.samples : 0;
    deferred.reset();
    if (!round && (!pictures.complete(shape.whole) || (request.moving && partEnd >= 0)))
        beginRound(state, request.drawRange, request.boxOf, shape.whole, shape.shows, partEnd, shape.partKey, samples,
                   request.moving ? standInFor(shape.content) : nullptr);
    else if (partEnd >= 0 && pictures.covered(shape.whole) && !roundDrawsPart()) {
        // After a round still going on, its workers not all gone.
        deferred = std::make_unique<Deferred>(Deferred{
            state, request.drawRange, request.boxOf, shape.whole, shape.shows, partEnd, shape.partKey, samples, {}});
        deferred->since.start();
    }
}

// The frame: the kept pictures and the part's, and for the chunks missing
// what earlier frames showed of them, put together here and written into
// the frame at once; then the part drawn here once every chunk below shows
// (until a picture shows it), and what nobody could draw offscreen, the
// depth test putting them in place.
void LayerDrawPool::compose(Frame &frame, const Request &request, const Shape &shape, const FixedFunctionState &state,
                            bool setShown)
{
    const std::size_t whole = shape.whole;
    const StandInPicture *standIn = standInFor(shape.content);
    frame.complete = setShown && pictures.complete(whole);
    auto fromSet = [&](std::size_t c) {
        return setShown && (pictures.shown(c) || (frame.complete && pictures.drawnHere(c)));
    };
    composite.reset(state.viewport[2], state.viewport[3], shape.area, clearColour(), clearDepth());
    bool partShown = false;
    if (setShown) {
        composite.add(pictures.merge(whole));
        if (shape.hasPart && pictures.hasPart(shape.partKey)) {
            composite.addOver(pictures.partPicture());
            partShown = true;
        }
    }
    const bool partStandsIn = shape.hasPart && !partShown && standIn && standIn->hasPart(shape.partKey);
    if (standIn && (!frame.complete || partStandsIn)) {
        frame.standInPoints = standIn->splat(composite, state, whole, fromSet, partStandsIn);
        frame.standIn = frame.standInPoints > 0;
    }
    blit.write(composite, state.viewport);
    bool below = true; // every chunk below the part shows
    for (std::size_t c = 0; c < whole && below; ++c)
        below = fromSet(c) || (setShown && pictures.drawnHere(c)) || (standIn && standIn->has(c));
    if (shape.hasPart && !partShown && !partStandsIn && below && (!request.moving || request.partHereWhileMoving))
        request.drawRange(request.chunks[whole], request.end, nullptr);
    if (frame.complete)
        for (std::size_t c = 0; c < whole; ++c)
            if (!pictures.kept(c) && pictures.drawnHere(c))
                request.drawRange(request.chunks[c], request.chunks[c + 1], nullptr);
    frame.ready = setShown ? pictures.keptBelow(whole) : 0;
    frame.wanted = static_cast<int>(whole);
    if (setShown)
        pictures.shows(whole, shape.partKey, shape.content);
}

// What the last frame showed goes to the stand-in of its content; a content
// without one takes the place of the older one. False when it had it all.
bool LayerDrawPool::handToStandIn()
{
    const std::string &content = pictures.content();
    if (content.empty())
        return false;
    std::size_t slot = 1 - newestStandIn;
    for (std::size_t s = 0; s < standIns.size(); ++s)
        if (standIns[s].standsFor(content))
            slot = s;
    const bool handed = pictures.handTo(standIns[slot]);
    newestStandIn = slot;
    return handed;
}

const StandInPicture *LayerDrawPool::standInFor(const std::string &content) const
{
    for (const StandInPicture &standIn : standIns)
        if (standIn.standsFor(content))
            return &standIn;
    return nullptr;
}

// A round of the chunks below `whole` that are neither kept nor to be drawn
// here, and of the part, layers [chunks[whole], partEnd) drawn for
// `partKey`, when `partEnd` is not -1, opened to the workers. The part goes
// first: it lies on top.
void LayerDrawPool::beginRound(const FixedFunctionState &state, const DrawRange &drawRange, const BoxOf &boxOf,
                               std::size_t whole, const std::string &shows, int partEnd, const std::string &partKey,
                               int samples, const StandInPicture *oldestFirst)
{
    auto next = std::make_unique<Round>();
    next->state = state;
    next->drawRange = drawRange;
    next->shows = shows;
    const std::vector<int> &chunks = pictures.chunks();
    auto add = [&](int job, int first, int end, const std::string &key, bool ownKey) {
        next->jobs.push_back(job);
        next->samples.push_back(ownKey ? samples : 0);
        next->firsts.push_back(first);
        next->ends.push_back(end);
        next->keys.push_back(key);
        next->boxes.push_back(boxOf ? boxOf(first, end) : LayerBox());
    };
    if (partEnd >= 0 && whole < pictures.chunkCount())
        add(kPartJob, chunks[whole], partEnd, partKey, !pictures.keyOf(whole).empty());
    std::vector<std::size_t> left;
    for (std::size_t c = 0; c < whole; ++c)
        if (!pictures.kept(c) && !pictures.drawnHere(c))
            left.push_back(c);
    if (oldestFirst) {
        // While the view moves, a round draws a share of the chunks, those
        // whose stand-in is oldest, and the next one begins from the view of
        // its own moment: the stand-in of a chunk is then, on average, from
        // a view half as old as a whole round's would be.
        const std::size_t share =
            std::max<std::size_t>(workers.size(), (left.size() + kMovingRoundShare - 1) / kMovingRoundShare);
        std::stable_sort(left.begin(), left.end(), [&](std::size_t a, std::size_t b) {
            return oldestFirst->takenAt(a) < oldestFirst->takenAt(b);
        });
        if (left.size() > share)
            left.resize(share);
    }
    for (std::size_t c : left)
        add(static_cast<int>(c), chunks[c], chunks[c + 1], pictures.keyOf(c), !pictures.keyOf(c).empty());
    next->out.resize(next->jobs.size());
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

bool LayerDrawPool::roundDrawsPart() const
{
    return round && std::find(round->jobs.begin(), round->jobs.end(), kPartJob) != round->jobs.end();
}

// Whether a job not yet done draws its chunk, or the part, for a key it no
// longer has (`partKey`: the part's now, empty when there is none).
bool LayerDrawPool::roundOutdated(const std::string &partKey) const
{
    for (std::size_t j = 0; j < round->jobs.size(); ++j) {
        if (round->takenIn[j])
            continue;
        if (round->jobs[j] == kPartJob) {
            if (round->keys[j] != partKey)
                return true;
            continue;
        }
        const auto chunk = static_cast<std::size_t>(round->jobs[j]);
        if (chunk < pictures.chunkCount() && round->keys[j] != pictures.keyOf(chunk))
            return true;
    }
    return false;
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
        if (state == kQueued && !over)
            continue;
        const int job = round->jobs[j];
        if (state == kDrawn && job == kPartJob)
            pictures.takePart(std::move(round->out[j]), round->keys[j]);
        else if (state == kDrawn)
            kept += pictures.take(static_cast<std::size_t>(job), std::move(round->out[j]), round->keys[j]) ? 1 : 0;
        else if (job != kPartJob)
            pictures.drawHere(static_cast<std::size_t>(job));
        round->takenIn[j] = 1;
    }
    if (over)
        round.reset();
    return kept;
}

void LayerDrawPool::afterFrame()
{
    // What a whole frame at rest shows goes to its stand-in now, not in the
    // next view's first frame (a drag's first among them): at 3840 x 2160
    // taking its points costs 10-25 ms, which that frame would add to its
    // own drawing.
    if (restedWhole) {
        restedWhole = false;
        handToStandIn();
    }
    // Keys held down step a layer every few dozen milliseconds.
    constexpr qint64 kRestMs = 200;
    if (!deferred || deferred->since.elapsed() < kRestMs)
        return;
    if (round)
        keptSinceFrame += takeIn();
    if (round)
        return;
    const std::unique_ptr<Deferred> part = std::move(deferred);
    beginRound(part->state, part->drawRange, part->boxOf, part->whole, part->shows, part->partEnd, part->partKey,
               part->samples, nullptr);
}

void LayerDrawPool::prepareFrame()
{
    if (round)
        keptSinceFrame += takeIn();
    pictures.merge(pictures.shownChunks());
}

namespace {
std::uint32_t toByte(float v)
{
    return static_cast<std::uint32_t>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
}
} // namespace

// What the frame was cleared to: where no picture covers it, the
// composite writes that.
std::uint32_t LayerDrawPool::clearColour()
{
    float c[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    return toByte(c[0]) | toByte(c[1]) << 8 | toByte(c[2]) << 16 | toByte(c[3]) << 24;
}

std::uint32_t LayerDrawPool::clearDepth()
{
    float d = 1.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &d);
    return static_cast<std::uint32_t>(
        std::llround(std::min(1.0, std::max(0.0, static_cast<double>(d))) * 4294967295.0));
}
