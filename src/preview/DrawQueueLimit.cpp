#define GL_GLEXT_PROTOTYPES 1
#include "preview/DrawQueueLimit.h"

#include <QOpenGLContext>

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>

namespace {
// Batches sent beyond the one whose fence is waited for: the window's, and
// a drawing thread's while the view rests. While it moves a drawing
// thread keeps one: what the threads queued is drawn while the window
// draws its frame, on the same cores.
constexpr std::size_t kBatchesAhead = 4;
constexpr std::size_t kMovingBatchesAhead = 1;

std::atomic<bool> &viewMovingNow()
{
    static std::atomic<bool> moving{false};
    return moving;
}
// A drawing thread's first batch of a kind it has not drawn yet: a few
// dozen vertices tell what one costs, even one across the plate.
constexpr long long kFirstBatch = 64;
// A drawing's first batch of a kind it knows takes a quarter of the time:
// the view may have come nearer since, each line longer on the screen.
constexpr double kFirstShare = 0.25;

bool contextHasFences()
{
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    return context &&
           (context->format().version() >= qMakePair(3, 2) || context->hasExtension(QByteArrayLiteral("GL_ARB_sync")));
}

std::function<long long()> &clockOverride()
{
    static std::function<long long()> clock;
    return clock;
}

long long now()
{
    if (const auto &clock = clockOverride())
        return clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What a vertex of each kind cost this thread's renderer lately, in
// nanoseconds (0: not known yet). A drawing thread draws for the same view
// over many batches, so the last batches tell what the next will cost.
struct Costs
{
    std::array<double, 4> perVertex{};
};
thread_local Costs costs;

double &costOf(DrawKind kind) { return costs.perVertex[static_cast<std::size_t>(kind)]; }
} // namespace

DrawQueueLimit::DrawQueueLimit(long long batchVertices, const std::function<bool()> *between)
    : batch(batchVertices > 0 ? batchVertices : 0), between(between), paced(between != nullptr && batch > 0),
      fences(batch > 0 && contextHasFences())
{
    if (paced)
        startKind();
}

DrawQueueLimit::~DrawQueueLimit()
{
    for (GLsync fence : pending)
        glDeleteSync(fence);
}

void DrawQueueLimit::setClock(std::function<long long()> clock) { clockOverride() = std::move(clock); }

void DrawQueueLimit::forgetCosts() { costs = Costs(); }

void DrawQueueLimit::setViewMoving(bool moving) { viewMovingNow() = moving; }

void DrawQueueLimit::kind(DrawKind next)
{
    if (!paced || next == drawing)
        return;
    if (sinceFence > 0)
        endBatch();
    drawing = next;
    startKind();
}

// A kind this thread has not drawn yet is timed alone: what is queued
// before its first batch is waited for, and that batch too. A known one
// goes on behind the queue, its first batch a quarter of the time (the
// view may have come nearer since): waiting for the queue at each chunk
// would leave the renderer idle.
void DrawQueueLimit::startKind()
{
    measureAlone = !(costOf(drawing) > 0);
    firstOfKind = true;
    if (measureAlone)
        while (!pending.empty()) {
            glClientWaitSync(pending.front(), GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
            glDeleteSync(pending.front());
            pending.pop_front();
        }
    lastEnd = now();
}

long long DrawQueueLimit::batchVertices() const
{
    if (!paced)
        return batch;
    const double perVertex = costOf(drawing);
    if (!(perVertex > 0))
        return std::min(batch, kFirstBatch);
    const double vertices =
        std::chrono::nanoseconds(kBatchTime).count() / perVertex * (firstOfKind ? kFirstShare : 1.0);
    return static_cast<long long>(std::max(1.0, std::min(static_cast<double>(batch), vertices)));
}

long long DrawQueueLimit::room() const
{
    if (batch <= 0)
        return std::numeric_limits<long long>::max();
    return std::max(1LL, batchVertices() - sinceFence);
}

bool DrawQueueLimit::drawn(long long vertices)
{
    if (batch <= 0)
        return true;
    sinceFence += vertices;
    if (sinceFence < batchVertices())
        return true;
    endBatch();
    if (!between)
        return true;
    const bool goOn = (*between)();
    // A pause for the window is not the renderer's time for this thread.
    lastEnd = now();
    return goOn;
}

// Making the fence sends the batch to the rasterizers; then waits until the
// oldest one beyond the queue has been drawn. A drawing thread times the
// batch: from the last batch's end to this one's, which the wait for the
// queue ahead of it stretches to what the renderer takes for a batch once
// the queue is full; the first batch of a kind is waited for alone.
void DrawQueueLimit::endBatch()
{
    const long long vertices = sinceFence;
    sinceFence = 0;
    bool waited = false;
    if (fences) {
        pending.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        const std::size_t ahead = !paced                   ? kBatchesAhead
                                  : measureAlone           ? 0
                                  : viewMovingNow().load() ? kMovingBatchesAhead
                                                           : kBatchesAhead;
        while (pending.size() > ahead) {
            // Waited for only when the renderer is not done with it yet.
            if (glClientWaitSync(pending.front(), GL_SYNC_FLUSH_COMMANDS_BIT, 0) == GL_TIMEOUT_EXPIRED) {
                glClientWaitSync(pending.front(), 0, GL_TIMEOUT_IGNORED);
                waited = true;
            }
            glDeleteSync(pending.front());
            pending.pop_front();
        }
    }
    if (!paced || vertices <= 0)
        return;
    const long long end = now();
    const double perVertex = static_cast<double>(end - lastEnd) / static_cast<double>(vertices);
    double &known = costOf(drawing);
    // Without a wait the time is only what sending cost: the renderer may
    // take longer, so it can only raise the figure. A dearer batch counts
    // at once, a cheaper one by half. The first batch of a known kind went
    // behind the queue of what came before it: its time is not its own.
    if (!fences || measureAlone || !(known > 0))
        known = perVertex;
    else if (waited && !firstOfKind)
        known = perVertex > known ? perVertex : (known + perVertex) / 2;
    else if (!firstOfKind)
        known = std::max(known, perVertex);
    measureAlone = false;
    firstOfKind = false;
    lastEnd = end;
}
