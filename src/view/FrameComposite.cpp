#include "view/FrameComposite.h"

#include <algorithm>
#include <cmath>

namespace {
// The 24 bits of a depth buffer: a depth read back as GL_UNSIGNED_INT
// repeats them in its low byte.
constexpr std::uint32_t kDepthBits = 0xFFFFFF00u;
} // namespace

void FrameComposite::reset(int width, int height, std::uint32_t clearColourNow, std::uint32_t clearDepthNow)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    clearDepthNow &= kDepthBits;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (width != w || height != h || clearColourNow != clearColour || clearDepthNow != clearDepth) {
        w = width;
        h = height;
        clearColour = clearColourNow;
        clearDepth = clearDepthNow;
        colour.assign(pixels, clearColour);
        depth.assign(pixels, clearDepth);
        from.assign(pixels, kClear);
    } else {
        // Only what the last frame laid in is not clear.
        for (int y = y0; y < y1; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            std::fill(colour.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x0)),
                      colour.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x1)), clearColour);
            std::fill(depth.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x0)),
                      depth.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x1)), clearDepth);
            std::fill(from.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x0)),
                      from.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x1)), kClear);
        }
    }
    x0 = w;
    y0 = h;
    x1 = y1 = 0;
}

void FrameComposite::cover(int x, int y)
{
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x + 1);
    y1 = std::max(y1, y + 1);
}

void FrameComposite::add(const MergedPictures &merged)
{
    if (merged.width() != w || merged.height() != h || merged.right() <= merged.left())
        return;
    for (int y = merged.bottom(); y < merged.top(); ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = merged.left(); x < merged.right(); ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x);
            const std::uint32_t d = merged.depths()[at];
            if (d == kFarthestDepth || (d & kDepthBits) >= depth[at])
                continue;
            depth[at] = d & kDepthBits;
            colour[at] = merged.colours()[at];
            from[at] = kPicture;
        }
    }
    if (merged.right() > merged.left()) {
        cover(merged.left(), merged.bottom());
        cover(merged.right() - 1, merged.top() - 1);
    }
}

void FrameComposite::addOver(const ChunkPicture &p)
{
    if (p.width <= 0 || p.height <= 0 || p.x < 0 || p.y < 0 || p.x + p.width > w || p.y + p.height > h)
        return;
    for (int y = 0; y < p.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(p.y + y) * static_cast<std::size_t>(w);
        for (int x = 0; x < p.width; ++x) {
            const std::size_t from =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x);
            const std::size_t at = row + static_cast<std::size_t>(p.x + x);
            const std::uint32_t d = p.depth[from];
            if (d == kFarthestDepth || (d & kDepthBits) > depth[at])
                continue;
            depth[at] = d & kDepthBits;
            colour[at] = p.colour[from];
            this->from[at] = kPicture;
        }
    }
    cover(p.x, p.y);
    cover(p.x + p.width - 1, p.y + p.height - 1);
}

void FrameComposite::splat(double x, double y, std::uint32_t d, std::uint32_t c, float size, bool solid)
{
    d &= kDepthBits;
    if (size == 1.0f) {
        // The pixel the point lies in.
        if (!(x >= 0 && y >= 0 && x < w && y < h))
            return;
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        const std::size_t at =
            static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px);
        if (d < depth[at]) {
            depth[at] = d;
            colour[at] = c;
            from[at] = solid ? kSolidPoint : kPoint;
        }
        cover(px, py);
        return;
    }
    // A point covers the pixels whose centres lie in the square of its size
    // around it.
    const double half = size / 2.0;
    const int left = std::max(0, static_cast<int>(std::ceil(x - half - 0.5)));
    const int right = std::min(w, static_cast<int>(std::ceil(x + half - 0.5)));
    const int bottom = std::max(0, static_cast<int>(std::ceil(y - half - 0.5)));
    const int top = std::min(h, static_cast<int>(std::ceil(y + half - 0.5)));
    if (left >= right || bottom >= top)
        return;
    for (int py = bottom; py < top; ++py) {
        const std::size_t row = static_cast<std::size_t>(py) * static_cast<std::size_t>(w);
        for (int px = left; px < right; ++px) {
            const std::size_t at = row + static_cast<std::size_t>(px);
            if (d < depth[at]) {
                depth[at] = d;
                colour[at] = c;
                from[at] = solid ? kSolidPoint : kPoint;
            }
        }
    }
    cover(left, bottom);
    cover(right - 1, top - 1);
}

void FrameComposite::closeGaps()
{
    struct Fill
    {
        std::size_t at;
        std::uint32_t colour, depth;
    };
    std::vector<Fill> fills;
    for (int y = std::max(y0, 1); y < std::min(y1, h - 1); ++y)
        for (int x = std::max(x0, 1); x < std::min(x1, w - 1); ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            if (from[at] != kClear)
                continue;
            unsigned sum[4] = {}, count = 0;
            std::uint32_t nearest = clearDepth;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const std::size_t n = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) +
                                                                   dy * static_cast<std::ptrdiff_t>(w) + dx);
                    if ((dx == 0 && dy == 0) || from[n] != kSolidPoint)
                        continue;
                    const auto *bytes = reinterpret_cast<const unsigned char *>(&colour[n]);
                    for (int i = 0; i < 4; ++i)
                        sum[i] += bytes[i];
                    nearest = std::min(nearest, depth[n]);
                    ++count;
                }
            // Five of eight: inside a surface of points, not beside its edge.
            if (count < 5)
                continue;
            std::uint32_t mean = 0;
            for (int i = 0; i < 4; ++i)
                mean |= ((sum[i] + count / 2) / count) << (8 * i);
            fills.push_back({at, mean, nearest});
        }
    for (const Fill &f : fills) {
        colour[f.at] = f.colour;
        depth[f.at] = f.depth;
        from[f.at] = kPoint;
    }
}
