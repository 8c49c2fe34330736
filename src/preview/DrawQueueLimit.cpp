#define GL_GLEXT_PROTOTYPES 1
#include "preview/DrawQueueLimit.h"

#include <QOpenGLContext>

namespace {
// Batches sent beyond the one whose fence is waited for.
constexpr std::size_t kBatchesAhead = 4;

bool contextHasFences()
{
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    return context &&
           (context->format().version() >= qMakePair(3, 2) || context->hasExtension(QByteArrayLiteral("GL_ARB_sync")));
}
} // namespace

DrawQueueLimit::DrawQueueLimit(long long batchVertices)
    : batch(batchVertices > 0 ? batchVertices : 0), fences(batch > 0 && contextHasFences())
{
}

DrawQueueLimit::~DrawQueueLimit()
{
    for (GLsync fence : pending)
        glDeleteSync(fence);
}

bool DrawQueueLimit::drawn(long long vertices)
{
    if (batch <= 0)
        return false;
    sinceFence += vertices;
    if (sinceFence < batch)
        return false;
    sinceFence = 0;
    if (!fences)
        return true;
    // Making the fence sends the batch to the rasterizers; then wait until
    // the oldest one beyond the queue has been drawn.
    pending.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    while (pending.size() > kBatchesAhead) {
        glClientWaitSync(pending.front(), GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(pending.front());
        pending.pop_front();
    }
    return true;
}
