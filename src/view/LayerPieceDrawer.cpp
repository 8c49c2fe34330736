#include "view/LayerPieceDrawer.h"

#include "preview/GcodeParser.h"
#include "preview/LayerDrawingRules.h"
#include "preview/RenderMemory.h"
#include "view/LayerDrawPool.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <string>

namespace {
// The layers below the top one are cut into this many chunks of about equal
// vertices: a layer change draws one chunk, or part of one, again, on one
// thread into the frame, and the first frame's threads share them out more
// evenly the smaller they are. Each kept picture costs its worker a read
// back and the window a merge into the pictures laid in, a millisecond or
// two. On the bench print 64 halve what a change to the middle layer draws
// on the window's thread against 32 (45-50 ms, not 110-140), and the first
// frame's whole picture comes as soon.
constexpr int kLayerChunks = 64;

// While the threads draw, a frame shows the pieces that came in now and
// then. Each holds the threads while it is drawn, composed and swapped, so
// the gap between these frames grows as the drawing goes on (as long as the
// drawing had taken by the last frame, from one second up to two), and is
// at least kDrawingPerFrame times a frame's length. Once they have drawn
// every piece, the frame follows at once.
constexpr qint64 kFirstProgressGapMs = 1000;
constexpr qint64 kLongestProgressGapMs = 2000;
constexpr qint64 kDrawingPerFrame = 6;

long long tubeVerticesBelow(const GcodeParser &parser, int end)
{
    long long vertices = 0;
    for (int i = 0; i < end; ++i)
        vertices += parser.layerTubeVertices(i);
    return vertices;
}
} // namespace

LayerPieceDrawer::LayerPieceDrawer() = default;

LayerPieceDrawer::~LayerPieceDrawer() = default;

// Four, or one fewer than the cores. With the chunks' pictures kept, a layer
// change draws a chunk at most, so the workers are for the first frame and
// frames while the camera moves. There each drawing thread's vertex work is
// the bound while its rasterizer threads wait, so the chunks are spread over
// a few threads (the window's own thread draws none: it stays free for the
// user); more leave the rasterizers no cores, and each context first writes
// tens of megabytes of the renderer's own memory. Fewer are made where the
// system has no room for them (see drawContextsWithin).
int LayerPieceDrawer::defaultWorkers() { return std::max(0, std::min(4, QThread::idealThreadCount() - 1)); }

bool LayerPieceDrawer::makeWorkers(QOpenGLContext *share, const GcodeParser &parser, int frameWidth, int frameHeight)
{
    if (pool || workers <= 0 || !share)
        return false;
    if (tubeVerticesBelow(parser, static_cast<int>(parser.layers.size())) < threshold)
        return false;
    // The arrays are in place by now: a worker's context only where the
    // system still has room for it, so the pieces never cost the program.
    const int count = drawContextsWithin(workers, renderMemoryAvailable());
    if (count <= 0)
        return false;
    pool = std::make_unique<LayerDrawPool>(share, count, frameWidth, frameHeight);
    return true;
}

void LayerPieceDrawer::release()
{
    pool.reset();
    chunks.clear();
    incomplete = false;
}

void LayerPieceDrawer::buffersChanged()
{
    chunks.clear();
    if (pool)
        pool->forgetPictures();
}

void LayerPieceDrawer::stopDrawing()
{
    if (pool)
        pool->stopDrawing();
    incomplete = false;
}

void LayerPieceDrawer::beginFrame()
{
    frameClock.start();
    wasIncomplete = incomplete;
    inPieces = false;
    incomplete = false;
    share = 1.0;
}

void LayerPieceDrawer::endFrame()
{
    // Another mode or view, or the current layer low enough to be drawn on
    // one thread: the threads need not go on drawing for a picture that is
    // not shown.
    if (!inPieces && pool)
        pool->stopDrawing();
    frameMs = frameClock.isValid() ? frameClock.elapsed() : 0;
    drawnByLastFrame = incomplete && drawingSince.isValid() ? drawingSince.elapsed() : 0;
    sinceFrame.start();
}

bool LayerPieceDrawer::wantsFrame()
{
    if (!incomplete || !pool)
        return false;
    const LayerDrawPool::Progress progress = pool->progress();
    const qint64 gap =
        std::max({kFirstProgressGapMs, std::min(kLongestProgressGapMs, drawnByLastFrame), kDrawingPerFrame * frameMs});
    if (!progress.allIn && !(progress.news && sinceFrame.isValid() && sinceFrame.elapsed() >= gap))
        return false;
    pool->prepareFrame();
    return true;
}

int LayerPieceDrawer::workersMade() const { return pool ? pool->workerCount() : 0; }

bool LayerPieceDrawer::currentLayerInPieces(const GcodeParser &parser, int current, int step) const
{
    return pool && parser.renderMode == kRenderExtruderColours &&
           parser.layerTubeVertices(current) >= currentLayerThreshold && parser.stepShowsWholeLayer(current, step);
}

bool LayerPieceDrawer::draw(const GcodeParser &parser, int end)
{
    if (!pool || pool->workerCount() == 0 || parser.renderMode != kRenderExtruderColours)
        return false;
    if (end <= 0 || tubeVerticesBelow(parser, end) < threshold)
        return false;
    const int layerCount = static_cast<int>(parser.layers.size());
    if (chunks.empty() || chunks.back() != layerCount) {
        // The top layer is a chunk of its own: the view opens at the top
        // layer, so its first frame draws every layer below in whole chunks,
        // on every thread, and keeps them all (a chunk the last layer falls
        // in is drawn into the frame by one thread), and a heavy top layer
        // on a thread of its own.
        std::vector<long long> weights;
        for (int i = 0; i + 1 < layerCount; ++i)
            weights.push_back(parser.layerTubeVertices(i));
        chunks = layerRangesByWeight(weights, kLayerChunks);
        if (layerCount > 0)
            chunks.push_back(layerCount);
    }
    // Besides the state the pool reads itself, the tubes' colours.
    std::string content;
    for (const Vector3D<float> &c : parser.extruderColors)
        content.append(reinterpret_cast<const char *>(&c), sizeof c);
    const LayerDrawPool::Frame frame =
        pool->draw(chunks, end, content, [&parser](int first, int end, const LayerDrawPool::BetweenBatches *between) {
            return parser.drawLayerTubes(first, end, between);
        });
    inPieces = true;
    if (!frame.complete && !wasIncomplete)
        drawingSince.start();
    incomplete = !frame.complete;
    share = frame.wanted > 0 ? static_cast<double>(frame.ready) / frame.wanted : 1.0;
    drawnElsewhere += frame.drawnElsewhere;
    return true;
}
