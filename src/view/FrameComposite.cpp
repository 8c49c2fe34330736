/*
 * Keeps, for each pixel of an area of the frame, a colour, a depth and a mark of what was laid
 * there, in three arrays that share one index. A frame starts with reset, then pictures and points
 * are laid in through depth tests, and closeGaps comes last because it reads the marks the points
 * left. Each step that lays something in also widens one covered rectangle, which bounds the gap
 * search and tells the next reset how little it has to clear.
 */
#include "view/FrameComposite.h"

#include <algorithm>
#include <cmath>

namespace {
// The 24 bits of a depth buffer: a depth read back as GL_UNSIGNED_INT
// repeats them in its low byte.
constexpr std::uint32_t kDepthBits = 0xFFFFFF00u;
} // namespace

// When size, clipped area and clear values all match the last frame's, just the covered rectangle
// is cleared again; a change in one of them refills the arrays whole.
void FrameComposite::reset(int width, int height, const ScreenRect &area, std::uint32_t clearColourNow,
                           std::uint32_t clearDepthNow)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const ScreenRect clipped = frameArea(area, width, height);
    // Masked before it is compared or stored, so it can be tested against the masked depths laid
    // in later: 0xFFFFFFFF is held as 0xFFFFFF00.
    clearDepthNow &= kDepthBits;
    const bool same =
        width == w && height == h && clipped == in && clearColourNow == clearColour && clearDepthNow == clearDepth;
    if (same) {
        // Only what the last frame laid in is not clear.
        for (int y = y0; y < y1; ++y) {
            const auto from0 = static_cast<std::ptrdiff_t>(at(x0, y)), to = static_cast<std::ptrdiff_t>(at(x1, y));
            std::fill(colour.begin() + from0, colour.begin() + to, clearColour);
            std::fill(depth.begin() + from0, depth.begin() + to, clearDepth);
            std::fill(from.begin() + from0, from.begin() + to, kClear);
        }
    } else {
        w = width;
        h = height;
        in = clipped;
        clearColour = clearColourNow;
        clearDepth = clearDepthNow;
        const std::size_t pixels = in.pixels();
        const std::size_t framePixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        fillArea(colour, pixels, framePixels, clearColour);
        fillArea(depth, pixels, framePixels, clearDepth);
        fillArea(from, pixels, framePixels, std::uint8_t(kClear));
    }
    // An inside-out rectangle counts as empty, and the first cover() replaces all four edges
    // through its min and max.
    x0 = w;
    y0 = h;
    x1 = y1 = 0;
}

// Takes a pixel that is inside; the + 1 makes the right and top edges exclusive. Two opposite
// corners are enough to take in a whole block.
void FrameComposite::cover(int x, int y)
{
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x + 1);
    y1 = std::max(y1, y + 1);
}

void FrameComposite::add(const MergedPictures &merged)
{
    if (merged.width() != w || merged.height() != h)
        return;
    const ScreenRect &m = merged.area();
    const int left = std::max(merged.left(), in.x), right = std::min(merged.right(), in.x + in.width);
    const int bottom = std::max(merged.bottom(), in.y), top = std::min(merged.top(), in.y + in.height);
    if (left >= right || bottom >= top)
        return;
    for (int y = bottom; y < top; ++y) {
        // The source has its own origin and row width, so its index is worked out apart from the
        // target's.
        const std::size_t row = static_cast<std::size_t>(y - m.y) * static_cast<std::size_t>(m.width);
        for (int x = left; x < right; ++x) {
            const std::size_t source = row + static_cast<std::size_t>(x - m.x);
            const std::uint32_t d = merged.depths()[source];
            const std::size_t target = at(x, y);
            // On a tie in the upper 24 bits what is there stays: 0x80000080 does not replace
            // 0x80000000.
            if (d == kFarthestDepth || (d & kDepthBits) >= depth[target])
                continue;
            depth[target] = d & kDepthBits;
            colour[target] = merged.colours()[source];
            from[target] = kPicture;
        }
    }
    // The whole overlap is counted, even pixels that failed the depth test; a rectangle too large
    // merely costs some clearing, one too small would leave old pixels in the next frame.
    cover(left, bottom);
    cover(right - 1, top - 1);
}

void FrameComposite::addOver(const ChunkPicture &p)
{
    const int left = std::max(p.x, in.x), right = std::min(p.x + p.width, in.x + in.width);
    const int bottom = std::max(p.y, in.y), top = std::min(p.y + p.height, in.y + in.height);
    if (left >= right || bottom >= top)
        return;
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x) {
            const std::size_t source = static_cast<std::size_t>(y - p.y) * static_cast<std::size_t>(p.width) +
                                       static_cast<std::size_t>(x - p.x);
            const std::size_t target = at(x, y);
            const std::uint32_t d = p.depth[source];
            // Unlike in add(), a tie goes to the newcomer, so the order of the calls matters.
            if (d == kFarthestDepth || (d & kDepthBits) > depth[target])
                continue;
            depth[target] = d & kDepthBits;
            colour[target] = p.colour[source];
            from[target] = kPicture;
        }
    cover(left, bottom);
    cover(right - 1, top - 1);
}

void FrameComposite::splat(double x, double y, std::uint32_t d, std::uint32_t c, float size, bool solid)
{
    // A point covers the pixels whose centres lie in the square of its size
    // around it: of one pixel, the pixel it lies in.
    int left, right, bottom, top;
    if (size == 1.0f) {
        // Tested before the casts, as converting a double outside int's range is undefined;
        // written as a negation so that NaN is turned away too.
        if (!(x >= 0 && y >= 0 && x < w && y < h))
            return;
        left = static_cast<int>(x);
        bottom = static_cast<int>(y);
        right = left + 1;
        top = bottom + 1;
    } else {
        const double half = size / 2.0;
        // The first pixel whose centre is not left of the square. With x = 10.3 and size 3, left
        // is ceil(8.3) = 9 and right is ceil(11.3) = 12: pixels 9 to 11.
        left = static_cast<int>(std::ceil(x - half - 0.5));
        right = static_cast<int>(std::ceil(x + half - 0.5));
        bottom = static_cast<int>(std::ceil(y - half - 0.5));
        top = static_cast<int>(std::ceil(y + half - 0.5));
    }
    left = std::max(left, in.x);
    right = std::min(right, in.x + in.width);
    bottom = std::max(bottom, in.y);
    top = std::min(top, in.y + in.height);
    if (left >= right || bottom >= top)
        return;
    d &= kDepthBits;
    for (int py = bottom; py < top; ++py)
        for (int px = left; px < right; ++px) {
            const std::size_t target = at(px, py);
            // Of points equally deep, the first one splatted stays.
            if (d < depth[target]) {
                depth[target] = d;
                colour[target] = c;
                from[target] = solid ? kSolidPoint : kPoint;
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
    // Kept one pixel inside the area so that all eight neighbours lie in the arrays. Staying in
    // the covered rectangle misses no gap: a pixel beyond its edge has at most three covered
    // neighbours.
    const int left = std::max(x0, in.x + 1), right = std::min(x1, in.x + in.width - 1);
    const int bottom = std::max(y0, in.y + 1), top = std::min(y1, in.y + in.height - 1);
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x) {
            const std::size_t target = at(x, y);
            if (from[target] != kClear)
                continue;
            unsigned sum[4] = {}, count = 0;
            std::uint32_t nearest = clearDepth;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const std::size_t n = at(x + dx, y + dy);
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
            // The mean is rounded to nearest: a sum of 1023 over 5 neighbours gives (1023 + 2) / 5
            // = 205.
            fills.push_back({target, mean, nearest});
        }
    for (const Fill &f : fills) {
        colour[f.at] = f.colour;
        depth[f.at] = f.depth;
        // Not marked solid, so a filled pixel never counts as a neighbour and filling cannot
        // spread if this runs again.
        from[f.at] = kPoint;
    }
}
