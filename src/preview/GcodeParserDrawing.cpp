// The preview's OpenGL side: uploading the render arrays into buffers, giving
// them back, and drawing the layers. GUI thread, the layer view's context
// current.
#include "preview/GcodeParser.h"

#include "model/GLVBO.h"
#include "preview/DrawQueueLimit.h"
#include "preview/LayerDrawingRules.h"
#include "preview/NearestLayersFirst.h"
#include "preview/RenderBuffers.h"
#include "preview/RenderStore.h"
#include "standard/HeapTrim.h"

#include <QElapsedTimer>
#include <QOpenGLContext>

#include <algorithm>
#include <limits>
#include <optional>

#include <GL/gl.h>
#include <GL/glext.h>

namespace {
using Points = std::vector<Vector3D<float>>;
constexpr qint64 kUploadBudgetMs = 50;
constexpr int kBlockBuffers = kPathTypeCount + 2; // 7 tube buffers, travel, retraction
constexpr int kTravelBuffer = kPathTypeCount;
constexpr int kRetractBuffer = kPathTypeCount + 1;

const float *floats(const Points &points) { return points.empty() ? nullptr : &points.front().x; }

// Bytes of CPU copies dropped since the heap was last trimmed.
std::size_t droppedBytes = 0;

template <typename T>
void dropArray(std::vector<T> &array)
{
    droppedBytes += array.capacity() * sizeof(T);
    std::vector<T>().swap(array);
}

// Makes a buffer of one of the layer's own arrays (with its normals and the
// indices of its quads, where given). Where the driver can use our memory as
// the buffer's storage it does so: the arrays stay, nothing is copied, and
// there is still one copy of the data. Otherwise the driver keeps a copy, so
// with buffer objects our arrays are dropped. Sets refused when the driver
// ran out of memory.
GLVBO *upload(int count, Points &vertices, Points *normals, std::vector<TubeIndex> *indices, bool &refused)
{
    auto *vbo = new GLVBO;
    const int vertexCount = indices ? static_cast<int>(vertices.size()) : count;
    const bool overOurArrays =
        vbo->initOverArray(vertexCount, floats(vertices), normals ? floats(*normals) : nullptr,
                           indices ? static_cast<int>(indices->size()) : 0, indices ? indices->data() : nullptr);
    if (glGetError() == GL_OUT_OF_MEMORY)
        refused = true;
    if (GLVBO::isVBOSupported() && !overOurArrays) {
        dropArray(vertices);
        if (normals)
            dropArray(*normals);
        if (indices)
            dropArray(*indices);
    }
    return vbo;
}

// Where an array of the render store lies: a range of the buffer made over
// its block, or none where the block has no buffer.
GLVBO::BufferRange rangeOf(const std::vector<GcodeParser::StoreBuffer> &buffers, const void *array)
{
    if (!array)
        return {};
    const char *at = static_cast<const char *>(array);
    const auto after = std::upper_bound(buffers.begin(), buffers.end(), at,
                                        [](const char *p, const GcodeParser::StoreBuffer &b) { return p < b.begin; });
    if (after == buffers.begin())
        return {};
    const GcodeParser::StoreBuffer &b = *(after - 1);
    if (b.id == 0 || at >= b.begin + b.bytes)
        return {};
    return {b.id, static_cast<std::size_t>(at - b.begin)};
}

// A buffer over arrays built into the render store (the layer's own arrays
// are none): ranges of the buffers over the store's blocks, so that a layer
// costs the driver nothing of its own; where a block has no buffer, one made
// over the arrays, or a copy of them if the driver refuses.
GLVBO *uploadStored(const std::vector<GcodeParser::StoreBuffer> &shared, int count, const Vector3D<float> *vertices,
                    const Vector3D<float> *normals, bool &refused, int indexCount = 0,
                    const TubeIndex *indices = nullptr)
{
    auto *vbo = new GLVBO;
    const GLVBO::BufferRange v = rangeOf(shared, vertices);
    const GLVBO::BufferRange n = rangeOf(shared, normals);
    const GLVBO::BufferRange i = rangeOf(shared, indices);
    if (v.buffer != 0 && (!normals || n.buffer != 0) && (!indices || indexCount == 0 || i.buffer != 0)) {
        vbo->initInSharedBuffers(count, v, n, indices ? indexCount : 0, i);
        return vbo;
    }
    vbo->initOverArray(count, vertices ? &vertices->x : nullptr, normals ? &normals->x : nullptr, indexCount, indices);
    if (glGetError() == GL_OUT_OF_MEMORY)
        refused = true;
    return vbo;
}

// The arrays were built on worker threads, in heaps of their own that the
// driver's allocations on this thread do not reuse: the pages of the dropped
// copies go back to the system every few hundred megabytes, and once the
// upload ends, so the driver's copy replaces ours instead of adding to it.

void giveDroppedCopiesBack(bool uploadEnded)
{
    if (droppedBytes == 0 || (!uploadEnded && droppedBytes < kDroppedCopiesGivenBackEvery))
        return;
    droppedBytes = 0;
    TrimHeap();
}

// Once every buffer of a layer is made, its own arrays that the buffers
// copied are gone: the room for them goes too.
void dropEmptyOwnArrays(GcodeLayer *layer)
{
    const GcodeLayer::OwnArrays *own = layer->ownArrays.get();
    if (!own)
        return;
    for (int t = 0; t < kPathTypeCount; ++t)
        if (own->blockVertices[t].capacity() || own->blockNormals[t].capacity() || own->blockIndices[t].capacity() ||
            own->lineVertices[t].capacity())
            return;
    if (own->travelVertices.capacity() || own->retractVertices.capacity())
        return;
    layer->ownArrays.reset();
}

void setColor(const RGBA &c, float fade = 1.0f) { glColor4f(c.r * fade, c.g * fade, c.b * fade, c.a); }

void setColor(const Vector3D<float> &c) { glColor3f(c.x, c.y, c.z); }

GLVBO *bufferAt(const std::vector<GLVBO *> &buffers, int index)
{
    return index < static_cast<int>(buffers.size()) ? buffers[static_cast<std::size_t>(index)] : nullptr;
}

// The batch of the window's own drawing. A drawing thread's larger batches
// save the renderer scenes; the window's stay small, so that its frame's
// last batch, which the swap waits for, is short.
long long windowBatch(long long batchVertices) { return std::min<long long>(batchVertices, 50000); }

// Draws the runs, in pieces when `inPieces` (as much as the queue's batch
// has room for: a batch then ends inside a run as often as between runs, so
// neither the renderer's queue nor a wait for the end of a batch grows with
// a layer of millions of vertices), else whole: the same triangles in the
// same order. False once the queue's `between` said no.
bool drawTubeRuns(GLVBO *vbo, const std::vector<VBOOffsetIndice> &runs, bool inPieces, DrawQueueLimit &queue)
{
    for (const VBOOffsetIndice &run : runs) {
        for (int done = 0; done < run.count;) {
            int count = run.count - done;
            if (inPieces)
                count = static_cast<int>(std::min<long long>(count, std::max<long long>(4, queue.room() / 4 * 4)));
            vbo->render(GL_TRIANGLES, tubeIndicesOf(run.first + done), tubeIndicesOf(count));
            done += count;
            if (!queue.drawn(count))
                return false;
        }
    }
    return true;
}

// The lit tubes are shaded at each covered sample where the context can.
// With multisampling a pixel otherwise takes the colour interpolated at its
// centre as soon as any of its samples is covered; a tube face far thinner
// than a pixel (a whole print seen from afar) leaves the centre well outside
// the face, where the interpolation between the lit top and side corners
// runs far past both and each channel clamps to 0 or 1: black and yellow
// samples that average to olive instead of the material's orange. A sample
// shaded at its own place lies in the face. (Switching multisampling off
// for the tubes would do too, but llvmpipe then leaves the depth of some
// samples unwritten and lines drawn later show through the print.) Where
// the context has no sample shading, each face takes one colour instead.
class TubeShading
{
public:
    TubeShading()
    {
        GLint sampleBuffers = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        if (sampleBuffers == 0 || glIsEnabled(GL_MULTISAMPLE) != GL_TRUE)
            return; // a pixel's one sample is its centre
        if (const MinSampleShading setMinimum = minSampleShading()) {
            glEnable(GL_SAMPLE_SHADING);
            setMinimum(1.0f);
            sampleShading = true;
            return;
        }
        GLint model = GL_SMOOTH;
        glGetIntegerv(GL_SHADE_MODEL, &model);
        if (model != GL_FLAT) {
            glShadeModel(GL_FLAT);
            flat = true;
        }
    }
    ~TubeShading()
    {
        if (sampleShading)
            glDisable(GL_SAMPLE_SHADING);
        if (flat)
            glShadeModel(GL_SMOOTH);
    }
    TubeShading(const TubeShading &) = delete;
    TubeShading &operator=(const TubeShading &) = delete;

private:
    using MinSampleShading = void(QOPENGLF_APIENTRYP)(GLfloat);
    static MinSampleShading minSampleShading()
    {
        QOpenGLContext *context = QOpenGLContext::currentContext();
        if (!context)
            return nullptr;
        if (context->format().version() >= qMakePair(4, 0))
            return reinterpret_cast<MinSampleShading>(context->getProcAddress("glMinSampleShading"));
        if (context->hasExtension(QByteArrayLiteral("GL_ARB_sample_shading")))
            return reinterpret_cast<MinSampleShading>(context->getProcAddress("glMinSampleShadingARB"));
        return nullptr;
    }

    bool sampleShading = false;
    bool flat = false;
};
} // namespace

void releaseVBOList(GcodeLayer *layer)
{
    for (std::vector<GLVBO *> *list : {&layer->blockVBOs, &layer->lineVBOs}) {
        for (GLVBO *&vbo : *list) {
            if (!vbo)
                continue;
            vbo->release();
            delete vbo;
            vbo = nullptr;
        }
        std::vector<GLVBO *>().swap(*list);
    }
}

void GcodeParser::resetVBO()
{
    for (GcodeLayer *layer : layers)
        releaseVBOList(layer);
    for (StoreBuffer &b : storeBuffers)
        GLVBO::deleteBuffer(b.id);
    storeBuffers.clear();
    storeBuffersMade = false;
    uploadedBlocks = 0;
    uploadedLines = 0;
}

void GcodeParser::makeStoreBuffers(bool &abort)
{
    storeBuffersMade = true;
    if (!renderStore || !GLVBO::isPinnedMemorySupported())
        return;
    for (const LargePageBlocks::Span &span : renderStore->spans()) {
        StoreBuffer b;
        b.begin = span.begin;
        b.bytes = span.bytes;
        b.id = GLVBO::pinnedBuffer(span.begin, span.bytes);
        const GLenum error = glGetError();
        if (error == GL_OUT_OF_MEMORY)
            abort = true;
        if (error != GL_NO_ERROR)
            GLVBO::deleteBuffer(b.id); // the layers' buffers are made one by one there
        storeBuffers.push_back(b);
    }
}

bool GcodeParser::uploadSlice(bool &abort)
{
    abort = false;
    QElapsedTimer timer;
    timer.start();
    if (layers.empty())
        return true;
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!storeBuffersMade) {
        makeStoreBuffers(abort);
        if (abort)
            return false;
    }
    auto outOfTime = [&timer] { return timer.elapsed() >= kUploadBudgetMs; };
    const RenderStore *store = renderStore.get();
    auto storedArrays = [store](std::size_t i) {
        return store && i < store->layers.size() ? &store->layers[i] : nullptr;
    };
    // The tubes, travel and retraction of every layer first, then the lines;
    // each slice goes on where the last one stopped.
    for (; uploadedBlocks < layers.size(); ++uploadedBlocks) {
        GcodeLayer *layer = layers[uploadedBlocks];
        const RenderStore::LayerArrays *stored = storedArrays(uploadedBlocks);
        GcodeLayer::OwnArrays *own = layer->ownArrays.get();
        if (!stored && !own) {
            layer->blockVBOs.assign(kBlockBuffers, nullptr);
            continue;
        }
        layer->blockVBOs.reserve(kBlockBuffers); // one block, not a growing list per layer
        for (int type = static_cast<int>(layer->blockVBOs.size()); type < kPathTypeCount; ++type) {
            const int count = layer->blockCounts[type];
            if (count == 0) {
                layer->blockVBOs.push_back(nullptr);
                continue;
            }
            layer->blockVBOs.push_back(stored ? uploadStored(storeBuffers, layer->blockCornerCounts[type],
                                                             stored->blockVertices[type], stored->blockNormals[type],
                                                             abort, tubeIndicesOf(count), stored->blockIndices[type])
                                              : upload(count, own->blockVertices[type], &own->blockNormals[type],
                                                       &own->blockIndices[type], abort));
            if (abort || outOfTime())
                return false;
        }
        if (static_cast<int>(layer->blockVBOs.size()) == kTravelBuffer) {
            const int count = layer->travelCount;
            layer->blockVBOs.push_back(count < 1 ? nullptr
                                       : stored
                                           ? uploadStored(storeBuffers, count, stored->travelVertices, nullptr, abort)
                                           : upload(count, own->travelVertices, nullptr, nullptr, abort));
        }
        if (static_cast<int>(layer->blockVBOs.size()) == kRetractBuffer) {
            const int count = layer->retractCount;
            layer->blockVBOs.push_back(count < 1 ? nullptr
                                       : stored
                                           ? uploadStored(storeBuffers, count, stored->retractVertices, nullptr, abort)
                                           : upload(count, own->retractVertices, nullptr, nullptr, abort));
        }
        if (abort)
            return false;
        if (outOfTime()) {
            ++uploadedBlocks;
            return false;
        }
    }
    for (; uploadedLines < layers.size(); ++uploadedLines) {
        GcodeLayer *layer = layers[uploadedLines];
        const RenderStore::LayerArrays *stored = storedArrays(uploadedLines);
        GcodeLayer::OwnArrays *own = layer->ownArrays.get();
        if (!stored && !own) {
            layer->lineVBOs.assign(kPathTypeCount, nullptr);
            continue;
        }
        layer->lineVBOs.reserve(kPathTypeCount);
        for (int type = static_cast<int>(layer->lineVBOs.size()); type < kPathTypeCount; ++type) {
            const int count = layer->lineCounts[type];
            if (count == 0) {
                layer->lineVBOs.push_back(nullptr);
                continue;
            }
            layer->lineVBOs.push_back(
                stored ? uploadStored(storeBuffers, count, stored->lineVertices[type], nullptr, abort)
                       : upload(count, own->lineVertices[type], nullptr, nullptr, abort));
            if (abort || outOfTime())
                return false;
        }
        dropEmptyOwnArrays(layer);
        if (outOfTime()) {
            ++uploadedLines;
            return false;
        }
    }
    return true;
}

bool GcodeParser::generateLayersVBO(bool &abort)
{
    const bool ended = uploadSlice(abort);
    giveDroppedCopiesBack(ended);
    return ended;
}

namespace {
// The extruder-colour mode's opaque tubes of one layer (fill left out), in
// pieces or whole (see drawTubeRuns); false once the queue said no.
bool drawTubes(const GcodeLayer *layer, const std::vector<Vector3D<float>> &colors, bool inPieces,
               DrawQueueLimit &queue)
{
    for (int type = 0; type < kPathTypeCount; ++type) {
        GLVBO *block = bufferAt(layer->blockVBOs, type);
        if (!block || type == PathFill)
            continue;
        for (int list = 0; list < 2; ++list) {
            setColor(extruderRunColor(colors, list));
            if (!drawTubeRuns(block, list == 0 ? layer->extruder0Runs[type] : layer->extruder1Runs[type], inPieces,
                              queue))
                return false;
        }
    }
    return true;
}

// One layer's travel and retraction lines, as their switches say.
void drawMoves(const GcodeLayer *layer, bool showTravel, bool showRetraction)
{
    GLVBO *travel = bufferAt(layer->blockVBOs, kTravelBuffer);
    if (travel && showTravel) {
        setColor(kMoveColor);
        travel->render(GL_LINES, 0, -1);
    }
    GLVBO *retract = bufferAt(layer->blockVBOs, kRetractBuffer);
    if (retract && showRetraction) {
        setColor(kRetractColor);
        retract->render(GL_LINES, 0, -1);
    }
}

void renderLines(GLVBO *vbo, int first, int count, bool draw2D)
{
    if (draw2D)
        vbo->render2D(GL_LINES, first, count);
    else
        vbo->render(GL_LINES, first, count);
}

bool movesShownAt(int layer, int current) { return layer == current || (current == 1 && layer == 0); }
} // namespace

namespace {
// Draws `count` of one buffer's lines, in pieces as the queue's batch has
// room for when `inPieces`, else at once, the last piece first when
// `backward`; false once the queue said no.
bool drawLinePieces(GLVBO *lines, int count, bool inPieces, DrawQueueLimit *queue, bool draw2D = false,
                    bool backward = false)
{
    for (int done = 0; done < count;) {
        int n = count - done;
        if (inPieces && queue)
            n = static_cast<int>(std::min<long long>(n, std::max<long long>(2, queue->room() / 2 * 2)));
        renderLines(lines, backward ? count - done - n : done, n, draw2D);
        done += n;
        if (queue && !queue->drawn(n))
            return false;
    }
    return true;
}

// The n-th of `count` in order, or in reverse.
int nth(int n, int count, bool backward) { return backward ? count - 1 - n : n; }

// The centre lines of a layer's first steps, in the path types' colours at
// full strength, two pixels wide; in pieces as drawLinePieces.
bool drawStepTypeLines(const GcodeLayer *layer, const StepSums &sums, bool draw2D, bool inPieces, DrawQueueLimit *queue,
                       bool backward = false)
{
    if (queue)
        queue->kind(DrawKind::CentreLines);
    glLineWidth(2.0f);
    bool goOn = true;
    for (int n = 0; n < kPathTypeCount && goOn; ++n) {
        const int type = nth(n, kPathTypeCount, backward);
        GLVBO *lines = bufferAt(layer->lineVBOs, type);
        if (!lines || sums.types[type] == 0)
            continue;
        setColor(structureColor(type));
        goOn = drawLinePieces(lines, sums.types[type], inPieces, queue, draw2D, backward);
    }
    glLineWidth(1.0f);
    return goOn;
}

// Every centre line of a layer below the current one, faded; in pieces as
// drawLinePieces.
bool drawFadedTypeLines(const GcodeLayer *layer, float fade, bool inPieces, DrawQueueLimit &queue,
                        bool backward = false)
{
    queue.kind(DrawKind::CentreLines);
    for (int n = 0; n < kPathTypeCount; ++n) {
        const int type = nth(n, kPathTypeCount, backward);
        GLVBO *lines = bufferAt(layer->lineVBOs, type);
        if (!bufferAt(layer->blockVBOs, type) || !lines)
            continue;
        setColor(structureColor(type), fade);
        glLineWidth(2.0f);
        const bool goOn = drawLinePieces(lines, lines->vertexCount(), inPieces, &queue, false, backward);
        glLineWidth(1.0f);
        if (!goOn)
            return false;
    }
    return true;
}

// drawMoves in pieces, each buffer a kind of its own: a drawing thread's.
bool drawMovesInPieces(const GcodeLayer *layer, bool showRetraction, DrawQueueLimit &queue, bool backward = false)
{
    glDisable(GL_LIGHTING);
    struct Moves
    {
        GLVBO *lines;
        RGBA colour;
        DrawKind kind;
    } const moves[] = {
        {bufferAt(layer->blockVBOs, kTravelBuffer), kMoveColor, DrawKind::Travel},
        {showRetraction ? bufferAt(layer->blockVBOs, kRetractBuffer) : nullptr, kRetractColor, DrawKind::Retraction}};
    for (int n = 0; n < 2; ++n) {
        const Moves &m = moves[nth(n, 2, backward)];
        if (!m.lines)
            continue;
        setColor(m.colour);
        queue.kind(m.kind);
        if (!drawLinePieces(m.lines, m.lines->vertexCount(), true, &queue, false, backward))
            return false;
    }
    return true;
}
} // namespace

void GcodeParser::drawLayers(int current, bool onlyCurrent, bool hideTravel, bool showRetraction) const
{
    const bool structure = renderMode == kRenderStructure;
    if (structure) {
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    DrawQueueLimit queue(windowBatch(drawBatchVertices));
    std::optional<TubeShading> shading;
    if (renderMode == kRenderExtruderColours)
        shading.emplace();
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        float fade = 1.0f;
        if (onlyCurrent) {
            if (i != current)
                continue;
        } else {
            if (i > current)
                break;
            fade = layerFade(i, current);
        }
        const GcodeLayer *layer = layers[static_cast<std::size_t>(i)];
        if (structure) {
            drawFadedTypeLines(layer, fade, false, queue);
        } else if (renderMode == kRenderExtruderColours) {
            drawTubes(layer, extruderColors, false, queue);
        }
        if (movesShownAt(i, current))
            drawMoves(layer, !hideTravel || structure, showRetraction);
    }
    glDisable(GL_CULL_FACE);
}

int GcodeParser::drawLayerTubes(int first, int end, const std::function<bool()> *between) const
{
    if (renderMode != kRenderExtruderColours)
        return end;
    const TubeShading shading;
    glEnable(GL_CULL_FACE);
    const int last = std::min(end, static_cast<int>(layers.size()));
    DrawQueueLimit queue(between ? drawBatchVertices : windowBatch(drawBatchVertices), between);
    queue.kind(DrawKind::Tubes);
    int at = std::max(first, 0);
    for (; at < last; ++at)
        if (!drawTubes(layers[static_cast<std::size_t>(at)], extruderColors, true, queue))
            break;
    glDisable(GL_CULL_FACE);
    return at < last ? at : end;
}

int GcodeParser::drawLayerLines(int first, int end, int current, int whole, bool showRetraction,
                                const std::function<bool()> *between) const
{
    glDisable(GL_CULL_FACE);
    const int last = std::min(end, static_cast<int>(layers.size()));
    // A wide line costs the renderer about what four tube corners do: the
    // batches hold as much work as the tubes' at most.
    const long long vertices = between ? drawBatchVertices : windowBatch(drawBatchVertices);
    DrawQueueLimit queue(vertices > 0 ? std::max<long long>(2, vertices / 4) : 0, between);
    // A drawing thread draws into a framebuffer of its own, cleared: there
    // the layers nearest the eye go first (see NearestLayersFirst).
    const LayerDrawingOrder order = between ? nearestLayersFirst(layersBox(first, last)) : LayerDrawingOrder();
    const bool backward = order.downward;
    GLint depthFunc = GL_LEQUAL;
    if (backward) {
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glDepthFunc(order.depthFunc);
    }
    // Each layer's draws: in the order they are listed, or in reverse.
    auto drawLayer = [&](int i) {
        const GcodeLayer *layer = layers[static_cast<std::size_t>(i)];
        glDisable(GL_LIGHTING);
        if (i == whole) {
            // As drawLayerAnimation draws a layer whose every step is shown.
            const StepSums sums = stepSums(layer->lineOrder, std::numeric_limits<int>::max());
            auto lines = [&] { return drawStepTypeLines(layer, sums, false, true, &queue, backward); };
            auto moves = [&] { return drawMovesInPieces(layer, showRetraction, queue, backward); };
            return backward ? moves() && lines() : lines() && moves();
        }
        auto lines = [&] { return drawFadedTypeLines(layer, layerFade(i, current), true, queue, backward); };
        auto moves = [&] {
            return !movesShownAt(i, current) || drawMovesInPieces(layer, showRetraction, queue, backward);
        };
        return backward ? moves() && lines() : lines() && moves();
    };
    int endedAt = end;
    for (int n = 0; n < last - std::max(first, 0) && endedAt == end; ++n) {
        const int i = backward ? last - 1 - n : std::max(first, 0) + n;
        if (!drawLayer(i))
            endedAt = i;
    }
    if (backward)
        glDepthFunc(static_cast<GLenum>(depthFunc));
    return endedAt;
}

LayerBox GcodeParser::layersBox(int first, int end) const
{
    LayerBox box;
    for (int i = std::max(first, 0); i < end && i < static_cast<int>(layers.size()); ++i)
        box.add(layers[static_cast<std::size_t>(i)]->box);
    return box;
}

long long GcodeParser::layerLineVertices(int index) const
{
    if (index < 0 || index >= static_cast<int>(layers.size()))
        return 0;
    const GcodeLayer *layer = layers[static_cast<std::size_t>(index)];
    long long sum = static_cast<long long>(layer->travelCount) + layer->retractCount;
    for (int count : layer->lineCounts)
        sum += count;
    return sum;
}

void GcodeParser::drawLayerMoves(int current, bool hideTravel, bool showRetraction) const
{
    if (renderMode != kRenderExtruderColours)
        return;
    glEnable(GL_CULL_FACE);
    const int end = std::min(current + 1, static_cast<int>(layers.size()));
    for (int i = 0; i < end; ++i)
        if (movesShownAt(i, current))
            drawMoves(layers[static_cast<std::size_t>(i)], !hideTravel, showRetraction);
    glDisable(GL_CULL_FACE);
}

long long GcodeParser::layerTubeVertices(int index) const
{
    if (index < 0 || index >= static_cast<int>(layers.size()))
        return 0;
    const GcodeLayer *layer = layers[static_cast<std::size_t>(index)];
    long long sum = 0;
    for (int type = 0; type < kPathTypeCount && type < static_cast<int>(layer->blockCounts.size()); ++type)
        if (type != PathFill)
            sum += layer->blockCounts[static_cast<std::size_t>(type)];
    return sum;
}

void GcodeParser::drawLayerAnimation(int index, int step, bool draw2D, bool hideTravel, bool showRetraction) const
{
    if (index < 0 || index >= static_cast<int>(layers.size()))
        return;
    const GcodeLayer *layer = layers[static_cast<std::size_t>(index)];
    const bool structure = renderMode == kRenderStructure;
    StepSums sums = structure || draw2D ? stepSums(layer->lineOrder, step) : stepSums(layer->blockOrder, step);
    if (structure || draw2D) {
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        drawStepTypeLines(layer, sums, draw2D, false, nullptr);
        glEnable(GL_LIGHTING);
    } else if (renderMode == kRenderExtruderColours) {
        drawCurrentTubes(layer, sums.types);
    } else {
        sums.travel = 0;
        sums.retract = 0;
    }
    drawStepLines(layer, sums, draw2D, draw2D || !hideTravel || structure, showRetraction);
}

void GcodeParser::drawLayerFillTubes(int index) const
{
    if (index < 0 || index >= static_cast<int>(layers.size()) || renderMode != kRenderExtruderColours)
        return;
    const GcodeLayer *layer = layers[static_cast<std::size_t>(index)];
    if (layer->blockCounts.size() <= static_cast<std::size_t>(PathFill))
        return;
    int counts[kPathTypeCount] = {};
    counts[PathFill] = layer->blockCounts[static_cast<std::size_t>(PathFill)];
    GLint depthFunc = GL_LEQUAL;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glDepthFunc(GL_LESS);
    drawCurrentTubes(layer, counts);
    glDepthFunc(static_cast<GLenum>(depthFunc));
}

void GcodeParser::drawCurrentTubes(const GcodeLayer *layer, const int (&counts)[kPathTypeCount]) const
{
    const TubeShading shading;
    glEnable(GL_CULL_FACE);
    // The current layer goes into the multisampled frame, where a fence
    // after every batch (each flushes the renderer's queue) made a large
    // layer's draw twice as long, and none let the queue take the whole
    // layer: about a hundred megabytes for seven million vertices, new
    // pages to touch on its first draw. Fences ten batches apart keep
    // both small.
    const long long batch = windowBatch(drawBatchVertices) * 10;
    DrawQueueLimit queue(batch);
    for (int list = 0; list < 2; ++list) {
        setColor(extruderRunColor(extruderColors, list));
        for (int type = 0; type < kPathTypeCount; ++type) {
            GLVBO *block = bufferAt(layer->blockVBOs, type);
            if (!block || counts[type] == 0)
                continue;
            const auto &runs = list == 0 ? layer->extruder0Runs[type] : layer->extruder1Runs[type];
            drawTubeRuns(block, runsBelow(runs, counts[type]), true, queue);
        }
    }
    glDisable(GL_CULL_FACE);
}

void GcodeParser::drawLayerStepLines(int index, int step, bool hideTravel, bool showRetraction) const
{
    if (index < 0 || index >= static_cast<int>(layers.size()) || renderMode != kRenderExtruderColours)
        return;
    const GcodeLayer *layer = layers[static_cast<std::size_t>(index)];
    drawStepLines(layer, stepSums(layer->blockOrder, step), false, !hideTravel, showRetraction);
}

bool GcodeParser::stepShowsWholeLayer(int index, int step) const
{
    if (index < 0 || index >= static_cast<int>(layers.size()))
        return false;
    return static_cast<long long>(step) + 1 >=
           static_cast<long long>(layers[static_cast<std::size_t>(index)]->blockOrder.size());
}

void GcodeParser::drawStepLines(const GcodeLayer *layer, const StepSums &sums, bool draw2D, bool travelShown,
                                bool showRetraction) const
{
    glDisable(GL_LIGHTING);
    GLVBO *travel = bufferAt(layer->blockVBOs, kTravelBuffer);
    if (travel && sums.travel > 0 && travelShown) {
        setColor(kMoveColor);
        renderLines(travel, 0, sums.travel, draw2D);
    }
    GLVBO *retract = bufferAt(layer->blockVBOs, kRetractBuffer);
    if (retract && sums.retract > 0 && showRetraction) {
        setColor(kRetractColor);
        renderLines(retract, 0, sums.retract, draw2D);
    }
    glEnable(GL_LIGHTING);
}
