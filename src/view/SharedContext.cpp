/*
 * Builds the surface and context in `out`, which keeps whatever was built even when the result is
 * false.
 */
#include "view/SharedContext.h"

bool makeSharedContext(QOpenGLContext *share, SharedContext &out)
{
    if (!share)
        return false;
    QSurfaceFormat format = share->format();
    format.setSamples(0);
    out.surface = std::make_unique<QOffscreenSurface>();
    out.surface->setFormat(format);
    out.surface->create();
    out.context = std::make_unique<QOpenGLContext>();
    out.context->setFormat(format);
    // Must precede create(), which is when sharing takes effect.
    out.context->setShareContext(share);
    return out.surface->isValid() && out.context->create() && QOpenGLContext::areSharing(out.context.get(), share);
}
