#pragma once
// What the layer view's drawing threads keep of the chunks of layers they
// draw offscreen (see LayerDrawPool), and those pictures combined into one
// picture of the frame.
#include "preview/LargePageBlocks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A chunk's colour and depth inside the smallest rectangle holding every
// pixel it covers (a print fills a small part of the frame). Only the
// calling thread reads or sets the flags; a worker writes the rest while the
// chunk is its job.
struct ChunkPicture
{
    bool kept = false;     // drawn for the chunk's present key
    bool stale = false;    // drawn for an earlier key of the same view: shown until a new one comes
    bool drawHere = false; // nobody could draw it offscreen: each frame draws it
    bool merged = false;   // in the frame's MergedPictures
    std::string key;       // what it was drawn for besides the view
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint32_t> colour, depth;
};

// Pixels of a viewport, from its lower-left corner.
struct ScreenRect
{
    int x = 0, y = 0, width = 0, height = 0;

    bool operator==(const ScreenRect &o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    std::size_t pixels() const
    {
        return static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    }
    // Of pixel (x, y) of the frame, inside the rectangle: its place in arrays
    // of the rectangle's pixels, row after row from its bottom.
    std::size_t index(int px, int py) const
    {
        return static_cast<std::size_t>(py - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px - x);
    }
};

// `area` clipped to a frame of w x h pixels; the whole frame when it is empty.
ScreenRect frameArea(const ScreenRect &area, int w, int h);

// An array of a frame's pixels, on large pages: a 4K frame's is tens of
// megabytes, and written for the first time page by page it cost the window
// 50-100 ms of faults in the middle of a drag.
template <typename T>
using FrameArray = std::vector<T, LargePageAllocator<T>>;

// `pixels` values of `fill` in `values`. A frame's area changes with every
// frame of a drag: an array that grows takes room for the whole frame's
// `framePixels` at once, so that it is not made anew (only the pages written
// cost memory), and copies nothing over.
template <typename T>
void fillArea(FrameArray<T> &values, std::size_t pixels, std::size_t framePixels, T fill)
{
    if (pixels > values.capacity()) {
        values.clear();
        values.reserve(std::max(pixels, framePixels));
    }
    values.assign(pixels, fill);
}

// Covered pixels as points: each pixel's centre and depth in normalized
// device coordinates (x, y, z) of a frame, and its colour. On a frame of
// more than kBlockFramePixels, four solid pixels of a block of 2 x 2 (the
// frame's columns and rows 2k and 2k + 1) are one point, at the block's
// centre, of their mean depth and colour: a stand-in splats every point in
// every frame of a drag, and a print on a 4K frame covers millions of
// pixels. On a frame of more than kLargeBlockFramePixels, sixteen solid
// pixels of a block of 4 x 4 are one point the same way, and the blocks of
// 2 x 2 of one that is not: a point costs the splat about as much as the
// pixels it covers.
struct PicturePoints
{
    std::vector<float> places;
    std::vector<std::uint32_t> colours;
    // Points of group k (a chunk) are [starts[k], starts[k + 1]); the first
    // solid[k] of them are solid: their eight neighbours are covered too, so
    // they lie inside what the picture covers, not at an edge or beside a gap.
    // The first blocks[k] of those are blocks, the first largeBlocks[k] of
    // those blocks of 4 x 4.
    std::vector<std::size_t> starts;
    std::vector<std::size_t> solid;
    std::vector<std::size_t> blocks;
    std::vector<std::size_t> largeBlocks;

    std::size_t groups() const { return starts.empty() ? 0 : starts.size() - 1; }
};

class MergedPictures;

// The points of one picture on a frame of w x h pixels, as one group: a
// point is solid where the picture, or `around` (of the same frame), covers
// its eight neighbours.
PicturePoints picturePoints(const ChunkPicture &picture, int w, int h, const MergedPictures *around = nullptr);

// A picture drawn with one sample a pixel for a multisampled frame, evened
// out as the frame's samples even out a print's thin tubes: each covered
// pixel becomes a weighted mean of itself and its covered neighbours.
void smoothPicture(ChunkPicture &picture);

// Colours (RGBA bytes) resolved from samples of a drawing over nothing: the
// colour of the samples covered, at full alpha.
void unpremultiply(std::vector<std::uint32_t> &colour);

// The depth of a pixel no chunk covers.
constexpr std::uint32_t kFarthestDepth = 0xFFFFFFFFu;

// Frames larger than this give points of blocks (see PicturePoints): a
// 2560 x 1440 frame does, a 1920 x 1200 one does not.
constexpr long long kBlockFramePixels = 3000000;
// Frames larger than this give blocks of 4 x 4: a 3840 x 2160 frame does, a
// 2560 x 1600 one does not.
constexpr long long kLargeBlockFramePixels = 6000000;

// Keeps, pixel by pixel, what one context drawing the chunks in order would
// keep: the nearer depth, and of equal depths the later chunk (the depth
// test LEQUAL). `owner` holds the chunk each kept pixel comes from, so the
// pieces may come in any order. Uncovered pixels of the other piece are
// left out.
void keepNearer(std::uint32_t *depth, std::uint32_t *colour, std::int32_t *owner, const std::uint32_t *otherDepth,
                const std::uint32_t *otherColour, std::int32_t otherOwner, std::size_t pixels);

// The kept pictures of the chunks below a frame's last layer, combined by
// depth. Each picture is merged once, when it comes, so a frame that shows
// a few more chunks than the last costs those few.
class MergedPictures
{
public:
    // Empty, for a frame of `width` x `height` pixels of which only `area`
    // (clipped to the frame; the whole frame when it is empty) can be
    // covered: what the print can cover, whose arrays those are.
    void reset(int width, int height, const ScreenRect &area = ScreenRect());
    int width() const { return w; }
    int height() const { return h; }
    const ScreenRect &area() const { return in; }
    // Merges chunk `chunk`'s picture; what lies outside the area is left out.
    void add(int chunk, const ChunkPicture &picture);

    // Each pixel of the area's colour and depth (kFarthestDepth where
    // nothing covers it), row after row from its bottom; what is covered
    // lies in [left, right) x [bottom, top) of the frame.
    const std::uint32_t *colours() const { return colour.data(); }
    const std::uint32_t *depths() const { return depth.data(); }
    int left() const { return x0; }
    int bottom() const { return y0; }
    int right() const { return x1; }
    int top() const { return y1; }
    // One point per covered pixel, at the pixel's centre and depth in
    // normalized device coordinates (x, y, z) of the frame, and its colour,
    // grouped by the chunk each pixel comes from, chunks 0 .. chunkCount -
    // 1, solid ones first (a pixel whose eight neighbours the merged
    // pictures cover, whatever their chunk). Chunks `wanted` turns down
    // have no points, and only the rectangles of the others are looked at.
    PicturePoints pointsByChunk(int chunkCount, const std::function<bool(std::size_t chunk)> &wanted = {}) const;
    // Whether pixel (x, y) of the frame is covered.
    bool covers(int x, int y) const
    {
        return x >= in.x && y >= in.y && x < in.x + in.width && y < in.y + in.height &&
               depth[at(x, y)] != kFarthestDepth;
    }

private:
    std::size_t at(int x, int y) const { return in.index(x, y); }

    int w = 0, h = 0;
    ScreenRect in; // the area of the arrays
    std::shared_ptr<LargePageBlocks> blocks = std::make_shared<LargePageBlocks>();
    FrameArray<std::uint32_t> depth{LargePageAllocator<std::uint32_t>(blocks)},
        colour{LargePageAllocator<std::uint32_t>(blocks)};
    FrameArray<std::int32_t> owner{LargePageAllocator<std::int32_t>(blocks)};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the covered rectangle, [x0, x1) x [y0, y1)
    // Of each chunk merged, the rectangle its pictures cover: while the view
    // moves, its points are taken of a chunk or two at a time.
    std::vector<std::array<int, 4>> chunkRects;
};
