#define GL_GLEXT_PROTOTYPES 1
#include "preview/DrawQueueLimit.h"

#include <QOpenGLContext>

namespace {
bool contextHasFences()
{
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    return context &&
           (context->format().version() >= qMakePair(3, 2) || context->hasExtension(QByteArrayLiteral("GL_ARB_sync")));
}
} // namespace

DrawQueueLimit::DrawQueueLimit(long long batchVertices)
    : batch(batchVertices > 0 && contextHasFences() ? batchVertices : 0)
{
}

DrawQueueLimit::~DrawQueueLimit()
{
    if (pending)
        glDeleteSync(pending);
}

void DrawQueueLimit::drawn(long long vertices)
{
    if (batch <= 0)
        return;
    sinceFence += vertices;
    if (sinceFence < batch)
        return;
    sinceFence = 0;
    // Making the fence sends the batch to the rasterizers; then wait until
    // the one before it has been drawn.
    const GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (pending) {
        glClientWaitSync(pending, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(pending);
    }
    pending = fence;
}
