#pragma once
// What the drawing threads' pictures give a frame, put together on this
// thread before it goes into the frame at once (see CompositeBlit): the
// colour and depth of each pixel, the nearest of the pictures laid in and
// the points splatted, over the rectangle they cover. Its arrays hold only
// the part of the frame the print can cover. Pixels nothing covers keep the
// colour and depth the frame was cleared to. Depths are those a picture
// reads back (GL_UNSIGNED_INT), kept to the 24 bits a depth buffer holds.
#include "view/ChunkPictures.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class FrameComposite
{
public:
    // Nothing laid in, for a frame of w x h pixels cleared to `colour`
    // (RGBA bytes) and `depth`, of which only `area` (clipped to the frame;
    // the whole frame when it is empty) can be covered.
    void reset(int w, int h, const ScreenRect &area, std::uint32_t colour, std::uint32_t depth);
    // The merged pictures of a frame of the same size, where they cover it.
    void add(const MergedPictures &merged);
    // A picture where it is nearer than what is there, or as near: it comes
    // later in the layers' order.
    void addOver(const ChunkPicture &picture);
    // A point `size` pixels wide at window position (x, y) (pixel centres
    // at halves), where it is nearer than what is there: the pixels a point
    // of that size covers there. A solid point lies inside what its picture
    // covered (see PicturePoints).
    void splat(double x, double y, std::uint32_t depth, std::uint32_t colour, float size, bool solid);
    // Closes the gaps points of a pixel leave between them, once they are
    // all splatted: a pixel nothing covers, most of whose neighbours solid
    // points cover, takes their mean colour and their nearest depth. A gap a
    // picture showed (between a sparse layer's lines, at an edge) has its
    // neighbours at an edge: it stays.
    void closeGaps();

    int width() const { return w; }
    int height() const { return h; }
    const ScreenRect &area() const { return in; }
    // What is laid in lies in [left, right) x [bottom, top) of the frame.
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int left() const { return x0; }
    int bottom() const { return y0; }
    int right() const { return x1; }
    int top() const { return y1; }
    // The area's pixels, row after row from its bottom.
    const std::uint32_t *colours() const { return colour.data(); }
    const std::uint32_t *depths() const { return depth.data(); }
    // Of pixel (x, y) of the frame, inside the area.
    std::uint32_t colourAt(int x, int y) const { return colour[at(x, y)]; }

private:
    std::size_t at(int x, int y) const { return in.index(x, y); }
    void cover(int x, int y);

    int w = 0, h = 0;
    ScreenRect in; // the area of the arrays
    std::uint32_t clearColour = 0, clearDepth = 0;
    std::shared_ptr<LargePageBlocks> blocks = std::make_shared<LargePageBlocks>();
    FrameArray<std::uint32_t> colour{LargePageAllocator<std::uint32_t>(blocks)},
        depth{LargePageAllocator<std::uint32_t>(blocks)};
    // What each pixel took: nothing, a picture, a solid point, another point.
    enum : std::uint8_t
    {
        kClear = 0,
        kPicture,
        kSolidPoint,
        kPoint,
    };
    FrameArray<std::uint8_t> from{LargePageAllocator<std::uint8_t>(blocks)};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
