#define GL_GLEXT_PROTOTYPES 1
#include "view/OffscreenPicture.h"

#include "view/FixedFunctionState.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <GL/gl.h>
#include <GL/glext.h>

namespace {
// Rows of depth read at a time while looking for what a drawing covers.
constexpr int kStripRows = 32;

bool attach(GLuint &to, GLuint &colourBuffer, GLuint &depthBuffer, int w, int h, int s)
{
    glGenFramebuffers(1, &to);
    glGenRenderbuffers(1, &colourBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void packTightly()
{
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
}
} // namespace

bool PictureTarget::fit(int w, int h, int s)
{
    s = std::max(s, 0);
    if (drawn != 0 && w == width && h == height && s == sampleCount) {
        glBindFramebuffer(GL_FRAMEBUFFER, drawn);
        return true;
    }
    destroy();
    bool complete = attach(drawn, colour, depth, w, h, s);
    if (complete && s > 0)
        complete = attach(resolved, resolvedColour, resolvedDepth, w, h, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, drawn);
    width = w;
    height = h;
    sampleCount = s;
    if (!complete)
        destroy();
    return complete;
}

void PictureTarget::makeReadable() const
{
    if (sampleCount == 0)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved);
}

void PictureTarget::destroy()
{
    for (GLuint *buffer : {&drawn, &resolved})
        if (*buffer != 0)
            glDeleteFramebuffers(1, buffer);
    for (GLuint *buffer : {&colour, &depth, &resolvedColour, &resolvedDepth})
        if (*buffer != 0)
            glDeleteRenderbuffers(1, buffer);
    drawn = colour = depth = resolved = resolvedColour = resolvedDepth = 0;
    width = height = sampleCount = 0;
}

ScreenRect coverableRect(const FixedFunctionState &state, const LayerBox &box)
{
    const int w = state.viewport[2], h = state.viewport[3];
    const ScreenRect all{0, 0, w, h};
    if (box.empty)
        return all;
    const float *P = state.projection, *M = state.modelview; // column-major
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int corner = 0; corner < 8; ++corner) {
        const double p[4] = {corner & 1 ? box.max[0] : box.min[0], corner & 2 ? box.max[1] : box.min[1],
                             corner & 4 ? box.max[2] : box.min[2], 1.0};
        double eye[4], clip[4];
        for (int r = 0; r < 4; ++r)
            eye[r] = M[r] * p[0] + M[4 + r] * p[1] + M[8 + r] * p[2] + M[12 + r] * p[3];
        for (int r = 0; r < 4; ++r)
            clip[r] = P[r] * eye[0] + P[4 + r] * eye[1] + P[8 + r] * eye[2] + P[12 + r] * eye[3];
        if (!(clip[3] > 1e-9))
            return all;
        const double window[2] = {(clip[0] / clip[3] + 1.0) / 2.0 * w, (clip[1] / clip[3] + 1.0) / 2.0 * h};
        for (int i = 0; i < 2; ++i) {
            lo[i] = std::min(lo[i], window[i]);
            hi[i] = std::max(hi[i], window[i]);
        }
    }
    constexpr double kMargin = 3.0;
    const int x0 = static_cast<int>(std::max(0.0, std::floor(lo[0] - kMargin)));
    const int y0 = static_cast<int>(std::max(0.0, std::floor(lo[1] - kMargin)));
    const int x1 = static_cast<int>(std::min(static_cast<double>(w), std::ceil(hi[0] + kMargin)));
    const int y1 = static_cast<int>(std::min(static_cast<double>(h), std::ceil(hi[1] + kMargin)));
    if (x1 <= x0 || y1 <= y0)
        return ScreenRect{0, 0, 0, 0};
    return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

void applyForPicture(const FixedFunctionState &state)
{
    state.apply();
    if (state.samples > 0)
        glDisable(GL_LINE_SMOOTH);
}

bool readCovered(ChunkPicture &p, const PictureTarget &target, const int view[4], const ScreenRect &limit,
                 std::vector<std::uint32_t> &strip, const std::function<bool()> &between, bool smooth)
{
    target.makeReadable();
    packTightly();
    const int w = limit.width;
    strip.resize(static_cast<std::size_t>(w) * kStripRows);
    int x0 = view[2], y0 = view[3], x1 = -1, y1 = -1;
    for (int top = limit.y; top < limit.y + limit.height; top += kStripRows) {
        if (!between())
            return false;
        const int rows = std::min(kStripRows, limit.y + limit.height - top);
        glReadPixels(view[0] + limit.x, view[1] + top, w, rows, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, strip.data());
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t *row = strip.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) {
                if (row[x] == kFarthestDepth)
                    continue;
                x0 = std::min(x0, limit.x + x);
                x1 = std::max(x1, limit.x + x);
                y0 = std::min(y0, top + y);
                y1 = std::max(y1, top + y);
            }
        }
    }
    if (x1 < 0) {
        p.width = p.height = 0;
        p.colour.clear();
        p.depth.clear();
    } else {
        p.x = x0;
        p.y = y0;
        p.width = x1 - x0 + 1;
        p.height = y1 - y0 + 1;
        const std::size_t size = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
        p.colour.resize(size);
        p.depth.resize(size);
        glReadPixels(view[0] + x0, view[1] + y0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.colour.data());
        glReadPixels(view[0] + x0, view[1] + y0, p.width, p.height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     p.depth.data());
        if (target.samples() > 0)
            unpremultiply(p.colour);
        else if (smooth)
            smoothPicture(p);
    }
    return glGetError() == GL_NO_ERROR;
}
