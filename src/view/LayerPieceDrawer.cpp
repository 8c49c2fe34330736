#include "view/LayerPieceDrawer.h"

#include "preview/GcodeParser.h"
#include "preview/LayerDrawingRules.h"
#include "preview/RenderMemory.h"
#include "view/LayerDrawPool.h"
#include "view/StandInPicture.h"

#include <QThread>

#include <GL/gl.h>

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

bool structureMode(const GcodeParser &parser) { return parser.renderMode == kRenderStructure; }

// What a layer costs to draw in the frame's mode: tube or line vertices.
long long layerWeight(const GcodeParser &parser, int layer, bool structure)
{
    return structure ? parser.layerLineVertices(layer) : parser.layerTubeVertices(layer);
}

long long verticesBelow(const GcodeParser &parser, int end, bool structure)
{
    long long vertices = 0;
    for (int i = 0; i < end; ++i)
        vertices += layerWeight(parser, i, structure);
    return vertices;
}

// Pixels a unit of the layers' coordinates covers at the middle of `box`,
// in the current view.
double pixelsPerUnit(const LayerBox &box)
{
    if (box.empty)
        return 0;
    float projection[16], modelview[16];
    int viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float middle[3] = {(box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2,
                             (box.min[2] + box.max[2]) / 2};
    return pixelScaleAt(projection, modelview, viewport[3], middle);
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

bool LayerPieceDrawer::makeWorkers(QOpenGLContext *share, const GcodeParser &parser, int frameWidth, int frameHeight,
                                   int samples)
{
    if (pool || workers <= 0 || !share)
        return false;
    const int layerCount = static_cast<int>(parser.layers.size());
    if (verticesBelow(parser, layerCount, false) < threshold && verticesBelow(parser, layerCount, true) < lineThreshold)
        return false;
    // The arrays are in place by now: a worker's context, its framebuffers
    // and the window's pictures only where the system still has room for
    // them, so the pieces never cost the program.
    const long long pixels = static_cast<long long>(std::max(frameWidth, 0)) * std::max(frameHeight, 0);
    const int count = drawContextsWithin(workers, renderMemoryAvailable(), pieceMemory(pixels, samples));
    if (count <= 0)
        return false;
    pool = std::make_unique<LayerDrawPool>(share, count);
    frameSamples = samples;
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
    standIn = false;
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
    if (pool)
        pool->afterFrame();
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

void LayerPieceDrawer::setCurrentLayerThreshold(long long vertices)
{
    const double weight = static_cast<double>(std::max(vertices, 1LL));
    msPerWeight[0] = msPerWeight[1] = kCurrentLayerMs / weight;
}

// What drawing the current layer weighs: its tube vertices, or what its
// lines cost, what they cover on the screen included (travels across the
// plate, a few thousand of them, take hundreds of milliseconds).
double LayerPieceDrawer::currentLayerWeight(const GcodeParser &parser, int current) const
{
    if (parser.renderMode == kRenderExtruderColours)
        return static_cast<double>(parser.layerTubeVertices(current));
    const GcodeLayer &layer = *parser.layers[static_cast<std::size_t>(current)];
    const double length = static_cast<double>(layer.lineLength) + layer.travelLength;
    return static_cast<double>(lineDrawingCost(parser.layerLineVertices(current), length * pixelsPerUnit(layer.box)));
}

// What the window would take to draw the current layer, shown whole, in a
// mode the pieces draw; 0 otherwise.
double LayerPieceDrawer::currentLayerMs(const GcodeParser &parser, int current, int step) const
{
    if (!pool || !parser.stepShowsWholeLayer(current, step) ||
        (!structureMode(parser) && parser.renderMode != kRenderExtruderColours))
        return 0;
    return layerMs(parser, current);
}

// What the window would take to draw `layer`, at what a unit of weight cost
// it lately.
double LayerPieceDrawer::layerMs(const GcodeParser &parser, int layer) const
{
    return currentLayerWeight(parser, layer) * msPerWeight[structureMode(parser)];
}

// What the window would take to draw the part of the chunk `end` falls in,
// below `end`.
double LayerPieceDrawer::partMs(const GcodeParser &parser, int end) const
{
    const auto above = std::upper_bound(chunks.begin(), chunks.end(), end);
    if (above == chunks.begin())
        return 0;
    double ms = 0;
    for (int layer = *(above - 1); layer < end; ++layer)
        ms += layerMs(parser, layer);
    return ms;
}

bool LayerPieceDrawer::currentLayerInPieces(const GcodeParser &parser, int current, int step) const
{
    return currentLayerMs(parser, current, step) >= kCurrentLayerMs;
}

bool LayerPieceDrawer::timesCurrentLayer(const GcodeParser &parser, int current, int step) const
{
    // Below this the window's own drawing is not worth a wait for its end.
    constexpr double kWorthTimingMs = 10;
    return currentLayerMs(parser, current, step) >= kWorthTimingMs;
}

void LayerPieceDrawer::windowDrewCurrentLayer(const GcodeParser &parser, int current, double ms)
{
    const double weight = currentLayerWeight(parser, current);
    if (!(weight > 0) || !(ms >= 0))
        return;
    // A dearer layer counts at once, a cheaper one by half.
    double &known = msPerWeight[structureMode(parser)];
    const double now = ms / weight;
    known = now > known ? now : (known + now) / 2;
}

bool LayerPieceDrawer::draw(const GcodeParser &parser, int current, bool currentInPieces, bool showRetraction,
                            bool moving)
{
    const bool structure = structureMode(parser);
    if (!pool || pool->workerCount() == 0 || (!structure && parser.renderMode != kRenderExtruderColours))
        return false;
    const int end = current + (currentInPieces ? 1 : 0);
    if (end <= 0 || verticesBelow(parser, end, structure) < (structure ? lineThreshold : threshold))
        return false;
    const int layerCount = static_cast<int>(parser.layers.size());
    if (chunks.empty() || chunks.back() != layerCount || chunksMode != parser.renderMode) {
        // The top layer is a chunk of its own: the view opens at the top
        // layer, so its first frame draws every layer below in whole chunks,
        // on every thread, and keeps them all (a chunk the last layer falls
        // in is drawn into the frame by one thread), and a heavy top layer
        // on a thread of its own. Each mode cuts by what its layers cost.
        std::vector<long long> weights;
        for (int i = 0; i + 1 < layerCount; ++i)
            weights.push_back(layerWeight(parser, i, structure));
        chunks = layerRangesByWeight(weights, kLayerChunks);
        if (layerCount > 0)
            chunks.push_back(layerCount);
        chunksMode = parser.renderMode;
    }
    // Besides the state the pool reads itself: the mode, and the tubes'
    // colours or what each structure chunk shows for this current layer.
    std::string content(1, structure ? 'S' : 'E');
    std::vector<std::string> keys;
    LayerDrawPool::DrawRange range;
    if (structure) {
        for (std::size_t c = 0; c + 1 < chunks.size(); ++c)
            keys.push_back(structureChunkKey(chunks[c + 1], current, currentInPieces, showRetraction));
        const int whole = currentInPieces ? current : -1;
        range = [&parser, current, whole, showRetraction](int first, int last,
                                                          const LayerDrawPool::BetweenBatches *between) {
            return parser.drawLayerLines(first, last, current - 1, whole, showRetraction, between);
        };
    } else {
        for (const Vector3D<float> &c : parser.extruderColors)
            content.append(reinterpret_cast<const char *>(&c), sizeof c);
        range = [&parser](int first, int last, const LayerDrawPool::BetweenBatches *between) {
            return parser.drawLayerTubes(first, last, between);
        };
    }
    LayerDrawPool::Request request;
    request.chunks = chunks;
    request.end = end;
    request.content = content;
    request.drawRange = range;
    request.chunkKeys = keys;
    request.boxOf = [&parser](int first, int last) { return parser.layersBox(first, last); };
    request.moving = moving;
    // Read only while the view moves: priced then, not in every frame.
    request.partHereWhileMoving = !moving || partMs(parser, end) < kCurrentLayerMs;
    // Centre and travel lines of a layer lie at one height, and where they
    // cross, the samples of the frame decide which shows. In a window of
    // more than four million pixels a pixel is too small to tell, and four
    // samples would cost the threads four times the pixels of a frame that
    // already has many.
    constexpr long long kSampledPicturesUpTo = 4000000;
    int viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    request.sampled = structure && static_cast<long long>(viewport[2]) * viewport[3] <= kSampledPicturesUpTo;
    request.frameSamples = frameSamples;
    const LayerDrawPool::Frame frame = pool->draw(request);
    inPieces = true;
    if (!frame.complete && !wasIncomplete)
        drawingSince.start();
    incomplete = !frame.complete;
    standIn = frame.standIn;
    share = frame.wanted > 0 ? static_cast<double>(frame.ready) / frame.wanted : 1.0;
    drawnElsewhere += frame.drawnElsewhere;
    return true;
}
