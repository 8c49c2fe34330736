#define GL_GLEXT_PROTOTYPES 1
#include "view/LayerDrawPool.h"

#include "view/FixedFunctionState.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <atomic>
#include <initializer_list>

#include <GL/gl.h>
#include <GL/glext.h>

namespace {
std::atomic<bool> contextsRefused{false};
std::atomic<bool> framebuffersRefused{false};
constexpr std::uint32_t kFarthest = 0xFFFFFFFFu;
} // namespace

void keepNearer(std::uint32_t *depth, std::uint32_t *colour, const std::uint32_t *otherDepth,
                const std::uint32_t *otherColour, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        if (otherDepth[i] <= depth[i] && otherDepth[i] != kFarthest) {
            depth[i] = otherDepth[i];
            colour[i] = otherColour[i];
        }
    }
}

struct LayerDrawPool::Piece
{
    int first = 0, end = 0;
    FixedFunctionState state;
    const DrawRange *drawRange = nullptr;
    std::vector<std::uint32_t> colour, depth;
    bool drawn = false;
};

// One thread with its own context: waits for a piece, draws it into its
// framebuffer and reads colour and depth back.
class LayerDrawPool::Worker : public QThread
{
public:
    Worker(QOpenGLContext *context, QOffscreenSurface *surface) : context(context), surface(surface)
    {
        context->moveToThread(this);
    }
    ~Worker() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quitting = true;
        }
        wake.notify_all();
        wait();
    }

    void begin(Piece *next)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            piece = next;
            finished = false;
        }
        wake.notify_all();
    }

    void waitFinished()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait(lock, [this] { return finished; });
    }

protected:
    void run() override
    {
        const bool current = context->makeCurrent(surface);
        for (;;) {
            Piece *next = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return quitting || piece; });
                if (quitting)
                    break;
                next = piece;
            }
            next->drawn = current && drawPiece(*next);
            {
                std::lock_guard<std::mutex> lock(mutex);
                piece = nullptr;
                finished = true;
            }
            ended.notify_all();
        }
        if (current) {
            framebuffer.reset();
            context->doneCurrent();
        }
        delete context; // made on the GUI thread, belongs to this one
    }

private:
    bool drawPiece(Piece &p)
    {
        const int *view = p.state.viewport;
        const QSize size(view[0] + view[2], view[1] + view[3]);
        if (framebuffersRefused || view[2] <= 0 || view[3] <= 0)
            return false;
        if (!framebuffer || framebuffer->size() != size)
            framebuffer = std::make_unique<QOpenGLFramebufferObject>(size,
                                                                     QOpenGLFramebufferObject::CombinedDepthStencil);
        if (!framebuffer->isValid() || !framebuffer->bind())
            return false;
        while (glGetError() != GL_NO_ERROR) {
        }
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        p.state.apply();
        (*p.drawRange)(p.first, p.end);
        const std::size_t pixels = static_cast<std::size_t>(view[2]) * static_cast<std::size_t>(view[3]);
        p.colour.resize(pixels);
        p.depth.resize(pixels);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glReadPixels(view[0], view[1], view[2], view[3], GL_RGBA, GL_UNSIGNED_BYTE, p.colour.data());
        glReadPixels(view[0], view[1], view[2], view[3], GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, p.depth.data());
        const bool ok = glGetError() == GL_NO_ERROR;
        framebuffer->release();
        return ok;
    }

    QOpenGLContext *context;
    QOffscreenSurface *surface;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
    std::mutex mutex;
    std::condition_variable wake, ended;
    Piece *piece = nullptr;
    bool finished = true;
    bool quitting = false;
};

LayerDrawPool::LayerDrawPool(QOpenGLContext *share, int count)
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
        auto worker = std::make_unique<Worker>(context.release(), surface.get());
        worker->start();
        workers.push_back(std::move(worker));
        surfaces.push_back(std::move(surface));
    }
}

LayerDrawPool::~LayerDrawPool()
{
    workers.clear(); // each joins its thread, which deletes its context
    surfaces.clear();
    pieces.clear();
}

void LayerDrawPool::refuseContexts(bool refuse)
{
    contextsRefused = refuse;
}

void LayerDrawPool::refuseFramebuffers(bool refuse)
{
    framebuffersRefused = refuse;
}

int LayerDrawPool::draw(const std::vector<int> &bounds, const DrawRange &drawRange)
{
    const int ranges = static_cast<int>(bounds.size()) - 1;
    if (ranges <= 0)
        return 0;
    const FixedFunctionState state = FixedFunctionState::capture();
    const int elsewhere = std::min(ranges - 1, workerCount());
    if (elsewhere == 0 || !state.copyable) {
        drawRange(bounds.front(), bounds.back());
        return 0;
    }
    while (static_cast<int>(pieces.size()) < elsewhere)
        pieces.push_back(std::make_unique<Piece>());
    for (int i = 0; i < elsewhere; ++i) {
        Piece &p = *pieces[static_cast<std::size_t>(i)];
        p.first = bounds[static_cast<std::size_t>(i) + 1];
        p.end = bounds[static_cast<std::size_t>(i) + 2];
        p.state = state;
        p.drawRange = &drawRange;
        p.drawn = false;
        workers[static_cast<std::size_t>(i)]->begin(&p);
    }
    drawRange(bounds[0], bounds[1]);
    std::vector<Piece *> drawn;
    for (int i = 0; i < elsewhere; ++i) {
        workers[static_cast<std::size_t>(i)]->waitFinished();
        if (pieces[static_cast<std::size_t>(i)]->drawn)
            drawn.push_back(pieces[static_cast<std::size_t>(i)].get());
    }
    layIn(drawn, state.viewport);
    // What no worker drew is drawn here; the depth test puts it in place.
    for (int i = 0; i < elsewhere; ++i) {
        const Piece &p = *pieces[static_cast<std::size_t>(i)];
        if (!p.drawn)
            drawRange(p.first, p.end);
    }
    if (ranges - 1 > elsewhere)
        drawRange(bounds[static_cast<std::size_t>(elsewhere) + 1], bounds.back());
    return static_cast<int>(drawn.size());
}

// Combines the pieces by depth and writes the result into the current
// framebuffer where it is nearer than what is there: one point per covered
// pixel, at the pixel's centre and depth, in the piece's colour, depth-tested
// and written like any draw, so what is drawn afterwards is tested against
// it. A point of size 1 covers every sample of its pixel in a multisampled
// frame; with multisampling switched off, or with glDrawPixels, llvmpipe
// leaves the depth of some samples behind, and lines drawn later show
// through the print.
void LayerDrawPool::layIn(const std::vector<Piece *> &pieces, const int viewport[4])
{
    if (pieces.empty())
        return;
    const int w = viewport[2], h = viewport[3];
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    Piece &all = *pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i)
        keepNearer(all.depth.data(), all.colour.data(), pieces[i]->depth.data(), pieces[i]->colour.data(), pixels);
    points.clear();
    pointColours.clear();
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t depth = all.depth[row + static_cast<std::size_t>(x)];
            if (depth == kFarthest)
                continue;
            // Normalized device coordinates of the pixel's centre; the depth
            // range is 0..1, so window depth d is 2d - 1.
            points.push_back(2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 1.0f);
            points.push_back(2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 1.0f);
            points.push_back(static_cast<float>(2.0 * (static_cast<double>(depth) / kFarthest) - 1.0));
            pointColours.push_back(all.colour[row + static_cast<std::size_t>(x)]);
        }
    }
    if (pointColours.empty())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    for (GLenum cap : {GLenum(GL_LIGHTING), GLenum(GL_TEXTURE_2D), GLenum(GL_BLEND), GLenum(GL_CULL_FACE),
                       GLenum(GL_ALPHA_TEST), GLenum(GL_FOG), GLenum(GL_SCISSOR_TEST), GLenum(GL_STENCIL_TEST),
                       GLenum(GL_POINT_SMOOTH), GLenum(GL_COLOR_MATERIAL)})
        glDisable(cap);
    glViewport(viewport[0], viewport[1], w, h);
    glDepthRange(0.0, 1.0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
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
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
