#include "view/ChunkPictures.h"

#include <algorithm>
#include <climits>

void keepNearer(std::uint32_t *depth, std::uint32_t *colour, std::int32_t *owner, const std::uint32_t *otherDepth,
                const std::uint32_t *otherColour, std::int32_t otherOwner, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t d = otherDepth[i];
        if (d == kFarthestDepth || d > depth[i] || (d == depth[i] && otherOwner < owner[i]))
            continue;
        depth[i] = d;
        colour[i] = otherColour[i];
        owner[i] = otherOwner;
    }
}

ScreenRect frameArea(const ScreenRect &area, int w, int h)
{
    if (area.width <= 0 || area.height <= 0)
        return ScreenRect{0, 0, w, h};
    ScreenRect clipped;
    clipped.x = std::min(std::max(area.x, 0), w);
    clipped.y = std::min(std::max(area.y, 0), h);
    clipped.width = std::max(0, std::min(area.x + area.width, w) - clipped.x);
    clipped.height = std::max(0, std::min(area.y + area.height, h) - clipped.y);
    return clipped;
}

void MergedPictures::reset(int width, int height, const ScreenRect &area)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const ScreenRect clipped = frameArea(area, width, height);
    if (width == w && height == h && clipped == in) {
        // Only what was covered is not empty: a large frame's arrays are
        // tens of megabytes.
        for (int y = y0; y < y1; ++y) {
            const auto from = static_cast<std::ptrdiff_t>(at(x0, y)), to = static_cast<std::ptrdiff_t>(at(x1, y));
            std::fill(depth.begin() + from, depth.begin() + to, kFarthestDepth);
            std::fill(colour.begin() + from, colour.begin() + to, 0u);
            std::fill(owner.begin() + from, owner.begin() + to, -1);
        }
    } else {
        w = width;
        h = height;
        in = clipped;
        const std::size_t pixels = in.pixels();
        const std::size_t framePixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        fillArea(depth, pixels, framePixels, kFarthestDepth);
        fillArea(colour, pixels, framePixels, 0u);
        fillArea(owner, pixels, framePixels, std::int32_t(-1));
    }
    x0 = w;
    y0 = h;
    x1 = y1 = 0;
    chunkRects.clear();
}

void MergedPictures::add(int chunk, const ChunkPicture &p)
{
    // The part of the picture inside the area.
    const int left = std::max(p.x, in.x), right = std::min(p.x + p.width, in.x + in.width);
    const int bottom = std::max(p.y, in.y), top = std::min(p.y + p.height, in.y + in.height);
    if (left >= right || bottom >= top)
        return;
    for (int y = bottom; y < top; ++y) {
        const std::size_t from = static_cast<std::size_t>(y - p.y) * static_cast<std::size_t>(p.width) +
                                 static_cast<std::size_t>(left - p.x);
        keepNearer(depth.data() + at(left, y), colour.data() + at(left, y), owner.data() + at(left, y),
                   p.depth.data() + from, p.colour.data() + from, chunk, static_cast<std::size_t>(right - left));
    }
    x0 = std::min(x0, left);
    y0 = std::min(y0, bottom);
    x1 = std::max(x1, right);
    y1 = std::max(y1, top);
    if (chunk < 0)
        return;
    const auto c = static_cast<std::size_t>(chunk);
    if (chunkRects.size() <= c)
        chunkRects.resize(c + 1, {INT_MAX, INT_MAX, INT_MIN, INT_MIN});
    std::array<int, 4> &r = chunkRects[c];
    r = {std::min(r[0], left), std::min(r[1], bottom), std::max(r[2], right), std::max(r[3], top)};
}

namespace {
// Writes window position (x, y) (pixel centres at halves) and depth d in
// normalized device coordinates to `to`; the depth range is 0..1, so window
// depth d is 2d - 1.
void pointAt(float *to, double x, double y, std::uint32_t d, int w, int h)
{
    to[0] = 2.0f * static_cast<float>(x) / static_cast<float>(w) - 1.0f;
    to[1] = 2.0f * static_cast<float>(y) / static_cast<float>(h) - 1.0f;
    to[2] = static_cast<float>(2.0 * (static_cast<double>(d) / kFarthestDepth) - 1.0);
}

// Whether the pixels around (x, y) of a w x h picture are all covered.
template <typename Covered>
bool solidAt(int x, int y, int w, int h, Covered covered)
{
    if (x <= 0 || y <= 0 || x + 1 >= w || y + 1 >= h)
        return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!covered(x + dx, y + dy))
                return false;
    return true;
}

// The kinds of points, in the order a group holds them.
enum PointKind : std::size_t
{
    kLargeBlock,
    kBlock,
    kSolid,
    kOther,
};
constexpr std::size_t kPointKinds = 4;

struct Pixel
{
    bool covered = false;
    std::uint32_t depth = 0, colour = 0;
    std::size_t group = 0;
    bool solid = false;
};

// Whether the pixels are solid, covered and of one group: one point.
template <std::size_t N>
bool oneBlock(const Pixel (&p)[N])
{
    for (const Pixel &q : p)
        if (!(q.covered && q.solid && q.group == p[0].group))
            return false;
    return true;
}

// The mean depth of the pixels, and their mean colour (RGBA bytes), byte by
// byte.
template <std::size_t N>
std::uint32_t meanDepth(const Pixel (&p)[N])
{
    std::uint64_t sum = 0;
    for (const Pixel &q : p)
        sum += q.depth;
    return static_cast<std::uint32_t>(sum / N);
}

template <std::size_t N>
std::uint32_t meanColour(const Pixel (&p)[N])
{
    std::uint32_t mean = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned sum = 0;
        for (const Pixel &q : p)
            sum += (q.colour >> (8 * i)) & 0xFFu;
        mean |= ((sum + N / 2) / N) << (8 * i);
    }
    return mean;
}

// The block of 2 x 2 pixels p (row by row from the bottom) from (bx, by): one
// point, or a point for each covered pixel.
template <typename F>
void visitBlock(int bx, int by, const Pixel (&p)[4], F &&f)
{
    if (oneBlock(p)) {
        f(bx + 1.0, by + 1.0, meanDepth(p), meanColour(p), p[0].group, kBlock);
        return;
    }
    for (int k = 0; k < 4; ++k)
        if (p[k].covered)
            f(bx + k % 2 + 0.5, by + k / 2 + 0.5, p[k].depth, p[k].colour, p[k].group, p[k].solid ? kSolid : kOther);
}

// Calls f(x, y, depth, colour, group, kind) with the centre (x, y) of each
// covered pixel of [x0, x1) x [y0, y1) that `pixelAt(x, y)` gives, or of a
// block of `side` x `side` solid ones of one group (side 2 or 4; a block of
// 4 x 4 that is not one point is taken as its four blocks of 2 x 2).
template <typename PixelAt, typename F>
void visitPixels(int x0, int y0, int x1, int y1, int side, PixelAt pixelAt, F &&f)
{
    if (side < 2) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Pixel p = pixelAt(x, y);
                if (p.covered)
                    f(x + 0.5, y + 0.5, p.depth, p.colour, p.group, p.solid ? kSolid : kOther);
            }
        return;
    }
    // The block of side x side pixels from (bx, by), row by row from the
    // bottom; those outside the rectangle are not covered.
    auto blockAt = [&](int bx, int by, int blockSide, Pixel *p) {
        for (int k = 0; k < blockSide * blockSide; ++k) {
            const int x = bx + k % blockSide, y = by + k / blockSide;
            if (x >= x0 && y >= y0 && x < x1 && y < y1)
                p[k] = pixelAt(x, y);
        }
    };
    if (side == 2) {
        for (int by = y0 & ~1; by < y1; by += 2)
            for (int bx = x0 & ~1; bx < x1; bx += 2) {
                Pixel p[4];
                blockAt(bx, by, 2, p);
                visitBlock(bx, by, p, f);
            }
        return;
    }
    for (int by = y0 & ~3; by < y1; by += 4)
        for (int bx = x0 & ~3; bx < x1; bx += 4) {
            Pixel p[16];
            blockAt(bx, by, 4, p);
            if (oneBlock(p)) {
                f(bx + 2.0, by + 2.0, meanDepth(p), meanColour(p), p[0].group, kLargeBlock);
                continue;
            }
            for (int quarter = 0; quarter < 4; ++quarter) {
                const int qx = 2 * (quarter % 2), qy = 2 * (quarter / 2);
                const Pixel q[4] = {p[4 * qy + qx], p[4 * qy + qx + 1], p[4 * (qy + 1) + qx], p[4 * (qy + 1) + qx + 1]};
                visitBlock(bx + qx, by + qy, q, f);
            }
        }
}

// Groups the points of a w x h frame by kind in each group: `visit(f)`
// calls f(x, y, depth, colour, group, kind) for every point, in the same
// order each time it is called.
template <typename Visit>
PicturePoints groupedPoints(std::size_t groups, int w, int h, Visit visit)
{
    PicturePoints out;
    constexpr std::size_t kinds = kPointKinds;
    // counts[kinds * g + kind + 1]: the points of that kind in group g.
    std::vector<std::size_t> counts(kinds * groups + 1, 0);
    visit([&](double, double, std::uint32_t, std::uint32_t, std::size_t g, PointKind kind) {
        ++counts[kinds * g + kind + 1];
    });
    for (std::size_t k = 1; k < counts.size(); ++k)
        counts[k] += counts[k - 1];
    out.starts.resize(groups + 1);
    out.solid.resize(groups);
    out.blocks.resize(groups);
    out.largeBlocks.resize(groups);
    for (std::size_t g = 0; g <= groups; ++g)
        out.starts[g] = counts[kinds * g];
    for (std::size_t g = 0; g < groups; ++g) {
        out.largeBlocks[g] = counts[kinds * g + kBlock] - counts[kinds * g];
        out.blocks[g] = counts[kinds * g + kSolid] - counts[kinds * g];
        out.solid[g] = counts[kinds * g + kOther] - counts[kinds * g];
    }
    out.places.resize(counts.back() * 3);
    out.colours.resize(counts.back());
    visit([&](double x, double y, std::uint32_t d, std::uint32_t colour, std::size_t g, PointKind kind) {
        const std::size_t i = counts[kinds * g + kind]++;
        pointAt(out.places.data() + 3 * i, x, y, d, w, h);
        out.colours[i] = colour;
    });
    return out;
}

// The side of the blocks a w x h frame's points take (1: none).
int blockSide(int w, int h)
{
    const long long pixels = static_cast<long long>(w) * h;
    return pixels > kLargeBlockFramePixels ? 4 : pixels > kBlockFramePixels ? 2 : 1;
}
} // namespace

PicturePoints picturePoints(const ChunkPicture &p, int w, int h, const MergedPictures *around)
{
    if (p.width <= 0 || p.height <= 0 || w <= 0 || h <= 0)
        return groupedPoints(1, w, h, [](auto &&) {});
    auto at = [&p](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x);
    };
    // In the frame's pixels.
    auto covered = [&](int x, int y) {
        const int px = x - p.x, py = y - p.y;
        if (px >= 0 && py >= 0 && px < p.width && py < p.height && p.depth[at(px, py)] != kFarthestDepth)
            return true;
        return around && around->covers(x, y);
    };
    auto pixelAt = [&](int x, int y) {
        Pixel pixel;
        const std::size_t i = at(x - p.x, y - p.y);
        pixel.covered = p.depth[i] != kFarthestDepth;
        if (pixel.covered) {
            pixel.depth = p.depth[i];
            pixel.colour = p.colour[i];
            pixel.solid = solidAt(x, y, w, h, covered);
        }
        return pixel;
    };
    return groupedPoints(
        1, w, h, [&](auto &&f) { visitPixels(p.x, p.y, p.x + p.width, p.y + p.height, blockSide(w, h), pixelAt, f); });
}

PicturePoints MergedPictures::pointsByChunk(int chunkCount, const std::function<bool(std::size_t)> &wanted) const
{
    const std::size_t groups = static_cast<std::size_t>(std::max(chunkCount, 0));
    // Asked of every covered pixel, twice: looked up once a chunk.
    std::vector<char> take(groups, 1);
    if (wanted)
        for (std::size_t g = 0; g < groups; ++g)
            take[g] = wanted(g);
    // Only the rectangles of the chunks wanted hold their pixels; blocks
    // lie on the frame's grid, so those met are the same.
    int left = x0, bottom = y0, right = x1, top = y1;
    if (wanted) {
        left = bottom = INT_MAX;
        right = top = INT_MIN;
        for (std::size_t g = 0; g < groups && g < chunkRects.size(); ++g)
            if (take[g]) {
                left = std::min(left, chunkRects[g][0]);
                bottom = std::min(bottom, chunkRects[g][1]);
                right = std::max(right, chunkRects[g][2]);
                top = std::max(top, chunkRects[g][3]);
            }
        left = std::max(left, x0);
        bottom = std::max(bottom, y0);
        right = std::min(right, x1);
        top = std::min(top, y1);
    }
    auto covered = [&](int x, int y) { return covers(x, y); };
    auto pixelAt = [&](int x, int y) {
        Pixel pixel;
        const std::int32_t o = owner[at(x, y)];
        pixel.covered = depth[at(x, y)] != kFarthestDepth && o >= 0 && static_cast<std::size_t>(o) < groups &&
                        take[static_cast<std::size_t>(o)];
        if (pixel.covered) {
            pixel.depth = depth[at(x, y)];
            pixel.colour = colour[at(x, y)];
            pixel.group = static_cast<std::size_t>(o);
            pixel.solid = solidAt(x, y, w, h, covered);
        }
        return pixel;
    };
    return groupedPoints(groups, w, h,
                         [&](auto &&f) { visitPixels(left, bottom, right, top, blockSide(w, h), pixelAt, f); });
}

// A multisampled frame shows each pixel as the mean of its samples, and a
// print of tubes far thinner than a pixel looks even there. With one sample
// a pixel shows whichever face of a tube its centre falls on, a lit top or a
// dark underside, and the picture is speckled. So each covered pixel of a
// picture for such a frame becomes the mean of itself and its covered
// neighbours, weighted 4 : 2 : 1 by distance, about the area a pixel's
// samples and the filter of the frame's colours take in. Uncovered pixels
// are left as they are.
void smoothPicture(ChunkPicture &p)
{
    const int w = p.width, h = p.height;
    std::vector<std::uint32_t> out(p.colour.size());
    static const unsigned weight[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            if (p.depth[at] == kFarthestDepth) {
                out[at] = p.colour[at];
                continue;
            }
            unsigned sum[4] = {}, total = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                        continue;
                    const std::size_t n =
                        static_cast<std::size_t>(yy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(xx);
                    if (p.depth[n] == kFarthestDepth)
                        continue;
                    const unsigned k = weight[dy + 1][dx + 1];
                    const auto *bytes = reinterpret_cast<const unsigned char *>(&p.colour[n]);
                    for (int i = 0; i < 4; ++i)
                        sum[i] += k * bytes[i];
                    total += k;
                }
            auto *bytes = reinterpret_cast<unsigned char *>(&out[at]);
            for (int i = 0; i < 4; ++i)
                bytes[i] = static_cast<unsigned char>((sum[i] + total / 2) / total);
        }
    p.colour.swap(out);
}

// A resolved pixel a drawing covers in some of its samples holds its colour
// times that share, in a framebuffer cleared to nothing, and the share as
// alpha (what the layers draw is opaque): the colour of the samples covered
// is that divided by the share.
void unpremultiply(std::vector<std::uint32_t> &colour)
{
    for (std::uint32_t &c : colour) {
        auto *bytes = reinterpret_cast<unsigned char *>(&c);
        const unsigned a = bytes[3];
        if (a == 0 || a == 255)
            continue;
        for (int i = 0; i < 3; ++i)
            bytes[i] = static_cast<unsigned char>(std::min(255u, (bytes[i] * 255u + a / 2) / a));
        bytes[3] = 255;
    }
}
