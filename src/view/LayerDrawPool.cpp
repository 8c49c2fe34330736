#define GL_GLEXT_PROTOTYPES 1
#include "view/LayerDrawPool.h"

#include "view/FixedFunctionState.h"
#include "view/OffscreenPicture.h"
#include "view/PointsDrawing.h"
#include "view/RendererTurns.h"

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

// The job of the part of the last layer's chunk below that layer.
constexpr int kPartJob = -1;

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
                    singleTarget.fit(firstWidth, firstHeight, 0)) {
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
            singleTarget.destroy();
            sampledTarget.destroy();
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
        const int samples = round.samples[static_cast<std::size_t>(job)];
        PictureTarget &target = samples > 0 ? sampledTarget : singleTarget;
        if (!target.fit(view[0] + view[2], view[1] + view[3], samples))
            return false;
        while (glGetError() != GL_NO_ERROR) {
        }
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        applyForPicture(round.state);
        const auto j = static_cast<std::size_t>(job);
        const int end = round.ends[j];
        if (round.drawRange(round.firsts[j], end, &between) != end)
            return false;
        return readCovered(round.out[static_cast<std::size_t>(job)], target, view,
                           coverableRect(round.state, round.boxes[static_cast<std::size_t>(job)]), strip, between,
                           round.state.samples > 0);
    }

    LayerDrawPool &pool;
    QOpenGLContext *context;
    QOffscreenSurface *surface;
    int firstWidth, firstHeight;
    // Pictures of one sample, and of the frame's samples (see Request).
    PictureTarget singleTarget, sampledTarget;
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

void LayerDrawPool::holdDrawing(bool hold) { drawingHeld = hold; }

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
    dropPictures();
    for (StandInPicture &picture : standIns)
        picture.clear();
    lastWhole = false;
}

void LayerDrawPool::dropPictures()
{
    stopDrawing();
    deferred.reset();
    pictures.clear();
    merged.reset(0, 0);
    mergedWhole = 0;
    mergedStale = false;
    keptSinceFrame = 0;
    pictureChunks.clear();
    pictureKey.clear();
    keysNow.clear();
    part = ChunkPicture();
    partPoints = PicturePoints();
}

// Makes the pictures of the first `whole` chunks, and the part, what later
// frames show until the chunks are drawn again: the last whole picture.
void LayerDrawPool::keepStandIn(std::size_t whole, const std::string &shows)
{
    mergeKept(whole, pictureState.viewport[2], pictureState.viewport[3]);
    if (merged.width() <= 0)
        return;
    PicturePoints points = merged.pointsByChunk(static_cast<int>(pictures.size()) + 1);
    if (part.kept) {
        // The part lies in the chunk after the merged ones, last in order.
        const std::size_t before = points.colours.size();
        appendPicturePoints(part, merged.width(), merged.height(), points);
        for (std::size_t k = std::min(whole, pictures.size()) + 1; k < points.starts.size(); ++k)
            points.starts[k] += points.colours.size() - before;
    }
    // Two are kept, so that switching the mode back and forth has the
    // other's picture: this one replaces the one of the same content, or
    // else the older.
    const std::size_t slot = standIns[0].standsFor(shows) ? 0 : standIns[1].standsFor(shows) ? 1 : 1 - newestStandIn;
    standIns[slot].take(std::move(points), pictureState, shows);
    newestStandIn = slot;
}

namespace {
std::string joined(int end, const std::vector<std::string> &keys)
{
    std::string out = std::to_string(end);
    for (const std::string &k : keys) {
        out += '\n';
        out += k;
    }
    return out;
}
} // namespace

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
    const std::vector<int> &chunks = request.chunks;
    const int end = request.end;
    const std::string &content = request.content;
    const DrawRange &drawRange = request.drawRange;
    const std::vector<std::string> &chunkKeys = request.chunkKeys;
    const BoxOf &boxOf = request.boxOf;
    const bool moving = request.moving;
    Frame frame;
    if (end <= 0 || chunks.size() < 2)
        return frame;
    const FixedFunctionState state = FixedFunctionState::capture();
    if (workers.empty() || !state.copyable) {
        stopDrawing();
        drawRange(0, end, nullptr);
        return frame;
    }
    const std::size_t chunkCount = chunks.size() - 1;
    std::vector<std::string> keys(chunkCount);
    for (std::size_t c = 0; c < chunkCount && c < chunkKeys.size(); ++c)
        keys[c] = chunkKeys[c];
    // Chunks wholly below `end`: kept pictures; the part below `end` of the
    // one it falls in too, drawn here.
    std::size_t whole = 0;
    while (whole < chunkCount && chunks[whole + 1] <= end)
        ++whole;
    const bool hasPart = whole < chunkCount && chunks[whole] < end;
    const std::string partKey = joined(end, {keys[std::min(whole, chunkCount - 1)]});
    const std::string besidesView = state.keyBesidesView() + content;
    std::string shows = besidesView;
    shows.append(reinterpret_cast<const char *>(chunks.data()), chunks.size() * sizeof(int));
    shows += joined(end, keys);

    const std::string key = state.viewKey() + besidesView;
    if (key != pictureKey || chunks != pictureChunks) {
        if (moving && round && round->shows == shows) {
            // The view moves on while the workers draw the picture of an
            // earlier one: they finish it, and it stands in for the views
            // after it, nearer them than the last.
            keptSinceFrame += takeIn();
            if (round) {
                frame.complete = false;
                frame.wanted = static_cast<int>(whole);
                frame.standIn = drawStandIn(shows, [](int) { return false; });
                return frame;
            }
            bool done = true;
            for (std::size_t c = 0; c < whole && done; ++c)
                done = pictures[c].kept;
            if (done && (!hasPart || (part.kept && part.key == partKey)))
                keepStandIn(whole, shows);
        } else if (lastWhole) {
            // The last frame showed every chunk.
            keepStandIn(mergedWhole, lastShows);
        }
        lastWhole = false;
        dropPictures();
        pictureKey = key;
        pictureChunks = chunks;
        pictureState = state;
    }
    pictures.resize(chunkCount);
    keysNow = keys;
    // A picture drawn for another key of this view stands in until it is
    // drawn again.
    for (std::size_t c = 0; c < chunkCount; ++c) {
        ChunkPicture &p = pictures[c];
        if (p.kept && p.key != keysNow[c]) {
            p.kept = false;
            p.stale = true;
        }
    }

    auto complete = [&] {
        for (std::size_t c = 0; c < whole; ++c)
            if (!pictures[c].kept && !pictures[c].drawHere)
                return false;
        return true;
    };
    auto covered = [&] {
        for (std::size_t c = 0; c < whole; ++c)
            if (!pictures[c].kept && !pictures[c].stale && !pictures[c].drawHere)
                return false;
        return true;
    };
    if (round) {
        keptSinceFrame += takeIn();
        // A round drawing chunks for keys they no longer have gives way to one
        // for the keys they have now.
        if (round && roundOutdated(hasPart ? partKey : std::string()))
            stopDrawing();
    }
    frame.drawnElsewhere = keptSinceFrame;
    keptSinceFrame = 0;
    // The part of the chunk `end` falls in: drawn here into the frame once
    // every chunk below has a picture (so a first frame leaves the cores to
    // the workers), until the workers have drawn a picture of it, for the
    // frames after this one and the stand-in when the view moves. While the
    // view moves, it goes to the workers with the chunks.
    const bool partKept = part.kept && part.key == partKey;
    const int samples = request.sampled ? state.samples : 0;
    deferred.reset();
    if (!round && (!complete() || (moving && hasPart && !partKept)))
        beginRound(state, drawRange, boxOf, whole, shows, hasPart && !partKept ? end : -1, partKey, samples);
    else if (!round && hasPart && !partKept && covered()) {
        // Once the frames rest: drawn meanwhile, it would hold the window's
        // composing, and the next layer's frame, for a batch of the workers'
        // draws.
        deferred =
            std::make_unique<Deferred>(Deferred{state, drawRange, boxOf, whole, shows, end, partKey, samples, {}});
        deferred->since.start();
    }
    frame.complete = complete();
    bool partShown = false;
    if (hasPart && covered()) {
        if (partKept)
            partShown = true;
        else
            drawRange(chunks[whole], end, nullptr);
    }
    mergeKept(whole, state.viewport[2], state.viewport[3]);
    layIn(merged.points(), merged.pointColours(), state.viewport, false);
    if (partShown)
        layIn(partPoints.places, partPoints.colours, state.viewport, true);
    // Chunks missing after the view changed: the last whole picture from the
    // new view, but where the chunks are in already.
    if (!frame.complete)
        frame.standIn = drawStandIn(shows, [&](int chunk) {
            const auto c = static_cast<std::size_t>(chunk);
            return c < whole ? pictures[c].kept : c == whole && partShown;
        });
    // What nobody could draw offscreen is drawn here; the depth test puts it
    // in place.
    for (std::size_t c = 0; c < whole; ++c) {
        if (pictures[c].kept)
            ++frame.ready;
        else if (frame.complete && pictures[c].drawHere)
            drawRange(chunks[c], chunks[c + 1], nullptr);
    }
    frame.wanted = static_cast<int>(whole);
    lastWhole = frame.complete;
    lastShows = shows;
    return frame;
}

bool LayerDrawPool::drawStandIn(const std::string &shows, const std::function<bool(int)> &leaveOut) const
{
    const auto standIn = std::find_if(standIns.begin(), standIns.end(),
                                      [&](const StandInPicture &picture) { return picture.standsFor(shows); });
    return standIn != standIns.end() && standIn->draw(leaveOut) > 0;
}

// A round of the chunks below `whole` that are neither kept nor to be drawn
// here, and of the part, layers [chunks[whole], partEnd) drawn for
// `partKey`, when `partEnd` is not -1, opened to the workers.
void LayerDrawPool::beginRound(const FixedFunctionState &state, const DrawRange &drawRange, const BoxOf &boxOf,
                               std::size_t whole, const std::string &shows, int partEnd, const std::string &partKey,
                               int samples)
{
    auto next = std::make_unique<Round>();
    next->state = state;
    next->drawRange = drawRange;
    next->shows = shows;
    auto add = [&](int job, int first, int end, const std::string &key, bool ownKey) {
        next->jobs.push_back(job);
        next->samples.push_back(ownKey ? samples : 0);
        next->firsts.push_back(first);
        next->ends.push_back(end);
        next->keys.push_back(key);
        next->boxes.push_back(boxOf ? boxOf(first, end) : LayerBox());
    };
    for (std::size_t c = 0; c < whole; ++c)
        if (!pictures[c].kept && !pictures[c].drawHere)
            add(static_cast<int>(c), pictureChunks[c], pictureChunks[c + 1], keysNow[c], !keysNow[c].empty());
    if (partEnd >= 0 && whole < keysNow.size())
        add(kPartJob, pictureChunks[whole], partEnd, partKey, !keysNow[whole].empty());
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
        if (chunk < keysNow.size() && round->keys[j] != keysNow[chunk])
            return true;
    }
    return false;
}

// Keeps the pictures the workers finished since the last look; a chunk they
// could not draw is to be drawn here, as is every chunk left once the round
// is over (it then ends). A picture drawn for a key its chunk no longer has
// stands in where the chunk has none. Returns the pictures kept.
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
        if (round->jobs[j] == kPartJob) {
            if (state == kQueued && !over)
                continue;
            if (state == kDrawn) {
                part = std::move(round->out[j]);
                part.kept = true;
                part.key = round->keys[j];
                partPoints = PicturePoints();
                appendPicturePoints(part, pictureState.viewport[2], pictureState.viewport[3], partPoints);
            }
            round->takenIn[j] = 1;
            continue;
        }
        const auto chunk = static_cast<std::size_t>(round->jobs[j]);
        if (state == kDrawn) {
            ChunkPicture &p = pictures[chunk];
            const bool current = chunk < keysNow.size() && round->keys[j] == keysNow[chunk];
            if (current || !p.kept) {
                mergedStale = mergedStale || p.merged;
                p.x = round->out[j].x;
                p.y = round->out[j].y;
                p.width = round->out[j].width;
                p.height = round->out[j].height;
                p.colour = std::move(round->out[j].colour);
                p.depth = std::move(round->out[j].depth);
                p.key = round->keys[j];
                p.kept = current;
                p.stale = !current;
                p.merged = false;
                if (current)
                    ++kept;
            }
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

void LayerDrawPool::afterFrame()
{
    // Keys held down step a layer every few dozen milliseconds.
    constexpr qint64 kRestMs = 200;
    if (!deferred || round || deferred->since.elapsed() < kRestMs)
        return;
    const std::unique_ptr<Deferred> part = std::move(deferred);
    beginRound(part->state, part->drawRange, part->boxOf, part->whole, part->shows, part->partEnd, part->partKey,
               part->samples);
}

void LayerDrawPool::prepareFrame()
{
    if (round)
        keptSinceFrame += takeIn();
    if (merged.width() > 0)
        mergeKept(mergedWhole, merged.width(), merged.height());
    merged.points();
}

// Brings the merged picture to the pictures of the first `whole` chunks
// (kept, or standing in), for a frame of w x h pixels: those kept since it
// was last brought up to date are merged into it, unless the frame has fewer
// chunks or another size or a picture in it was replaced (it is then made
// again).
void LayerDrawPool::mergeKept(std::size_t whole, int w, int h)
{
    whole = std::min(whole, pictures.size());
    if (whole < mergedWhole || w != merged.width() || h != merged.height() || mergedStale) {
        merged.reset(w, h);
        for (ChunkPicture &p : pictures)
            p.merged = false;
        mergedStale = false;
    }
    mergedWhole = whole;
    for (std::size_t c = 0; c < whole; ++c) {
        ChunkPicture &p = pictures[c];
        if ((p.kept || p.stale) && !p.merged) {
            merged.add(static_cast<int>(c), p);
            p.merged = true;
        }
    }
}

// Writes pictured points into the current framebuffer where they are nearer
// than what is there (or as near, with `tiesToThem`: they come later in the
// layers' order): one point per covered pixel, at the pixel's centre and
// depth, in its colour, depth-tested and written like any draw, so what is
// drawn afterwards is tested against it. A point of size 1 covers every
// sample of its pixel in a multisampled frame; with multisampling switched
// off, or with glDrawPixels, llvmpipe leaves the depth of some samples
// behind, and lines drawn later show through the print.
void LayerDrawPool::layIn(const std::vector<float> &points, const std::vector<std::uint32_t> &pointColours,
                          const int viewport[4], bool tiesToThem)
{
    if (pointColours.empty())
        return;
    const PointsDrawing drawing(points.data(), pointColours.data(), 1.0f, tiesToThem ? GL_LEQUAL : GL_LESS);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glDepthRange(0.0, 1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawing.draw(0, pointColours.size());
}
