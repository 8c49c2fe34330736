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

// Pack settings belong to the context and outlast a call, so a row length or skip set elsewhere
// would shift what glReadPixels writes into the buffers. Depth and RGBA pixels take 4 bytes here,
// so an alignment of 4 adds no padding.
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
    drawSamples = s;
    // The one-sample framebuffer is needed in both cases: with samples it receives the resolved
    // picture.
    if (!single.fit(w, h, 0))
        return false;
    if (s > 0 && !sampled.fit(w, h, s))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, s > 0 ? sampled.framebuffer() : single.framebuffer());
    return true;
}

void PictureTarget::makeReadable(int w, int h) const
{
    // Without samples the drawing went into the single framebuffer, which fit left bound.
    if (drawSamples == 0)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sampled.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, single.framebuffer());
    // glReadPixels cannot read a multisampled framebuffer, hence the resolve. A blit that includes
    // depth must use GL_NEAREST.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, single.framebuffer());
}

void PictureTarget::destroy()
{
    single.destroy();
    sampled.destroy();
}

std::size_t PictureTarget::bytes() const { return single.bytes() + sampled.bytes(); }

// The result counts from the viewport's corner, not the window's: state.viewport[0] and [1] play
// no part. A box that projects wholly outside the viewport gives a rectangle of zero size.
ScreenRect coverableRect(const FixedFunctionState &state, const LayerBox &box)
{
    const int w = state.viewport[2], h = state.viewport[3];
    const ScreenRect all{0, 0, w, h};
    if (box.empty)
        return all;
    const float *P = state.projection, *M = state.modelview; // column-major
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of `corner` pick max or min per axis: 5 is binary 101, so max x, min y, max z.
        const double p[4] = {corner & 1 ? box.max[0] : box.min[0], corner & 2 ? box.max[1] : box.min[1],
                             corner & 4 ? box.max[2] : box.min[2], 1.0};
        double eye[4], clip[4];
        for (int r = 0; r < 4; ++r)
            eye[r] = M[r] * p[0] + M[4 + r] * p[1] + M[8 + r] * p[2] + M[12 + r] * p[3];
        for (int r = 0; r < 4; ++r)
            clip[r] = P[r] * eye[0] + P[4 + r] * eye[1] + P[8 + r] * eye[2] + P[12 + r] * eye[3];
        // At or behind the eye the division below would give meaningless places. The negated test
        // also catches NaN.
        if (!(clip[3] > 1e-9))
            return all;
        // From -1..1 to pixels: 0.5 in a viewport 800 wide gives 600.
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
    // Comes after apply() so that the state just set cannot turn smoothing on again.
    if (state.samples > 0)
        glDisable(GL_LINE_SMOOTH);
}

bool readCovered(ChunkPicture &p, const PictureTarget &target, const ScreenRect &limit,
                 std::vector<std::uint32_t> &strip, const std::function<bool()> &between, bool smooth)
{
    target.makeReadable(limit.width, limit.height);
    packTightly();
    const int w = limit.width;
    strip.resize(static_cast<std::size_t>(w) * kStripRows);
    // In the target's pixels.
    int x0 = w, y0 = limit.height, x1 = -1, y1 = -1;
    for (int top = 0; top < limit.height; top += kStripRows) {
        // Stopping here leaves the picture as it was, since its fields are written only after the
        // last strip.
        if (!between())
            return false;
        // The last strip may be shorter: a height of 70 is read as 32, 32 and 6 rows.
        const int rows = std::min(kStripRows, limit.height - top);
        glReadPixels(0, top, w, rows, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, strip.data());
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t *row = strip.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) {
                if (row[x] == kFarthestDepth)
                    continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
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
        // From the target's pixels to the viewport's: with limit.x 100 and covered columns 7 to
        // 16, x is 107 and the width 10.
        p.x = limit.x + x0;
        p.y = limit.y + y0;
        p.width = x1 - x0 + 1;
        p.height = y1 - y0 + 1;
        const std::size_t size = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
        p.colour.resize(size);
        p.depth.resize(size);
        glReadPixels(x0, y0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.colour.data());
        glReadPixels(x0, y0, p.width, p.height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, p.depth.data());
        if (target.samples() > 0)
            unpremultiply(p.colour);
        else if (smooth)
            smoothPicture(p);
    }
    // GL holds an error until it is fetched, so one check covers the resolve and all the reads.
    // The picture is already filled by then, so callers must look at the result before using it.
    return glGetError() == GL_NO_ERROR;
}
