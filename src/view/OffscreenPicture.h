#pragma once
// A picture of a drawing made offscreen: the framebuffer it is drawn into,
// the frame's state set for it, and what it covers read back. A context
// current where these are called; the drawing threads use them for their
// chunks of layers.
#include "preview/LayerBox.h"
#include "view/ChunkPictures.h"

#include <cstdint>
#include <functional>
#include <vector>

struct FixedFunctionState;

// An offscreen framebuffer of the context current where it is made. With
// samples, as many as the view's frame has, and a second framebuffer of one
// sample they are resolved into to be read.
class PictureTarget
{
public:
    // Makes (or keeps) it w x h pixels with s samples, bound to draw into;
    // false when the driver cannot.
    bool fit(int w, int h, int s);
    // After drawing: what was drawn, its samples resolved, bound to be read.
    void makeReadable() const;
    void destroy();
    unsigned framebuffer() const { return drawn; }
    int samples() const { return sampleCount; }

private:
    unsigned drawn = 0, colour = 0, depth = 0;
    unsigned resolved = 0, resolvedColour = 0, resolvedDepth = 0;
    int width = 0, height = 0, sampleCount = 0;
};

// Pixels of a viewport, from its lower-left corner.
struct ScreenRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The pixels of `state`'s viewport that what lies in `box` can cover: the
// box's corners projected, with a margin for wide lines; the whole viewport
// when the box is empty or reaches behind the eye.
ScreenRect coverableRect(const FixedFunctionState &state, const LayerBox &box);

// Sets the frame's state for drawing a picture of it offscreen. A
// multisampled frame draws lines without smoothing (the samples smooth
// them), and so does the copy.
void applyForPicture(const FixedFunctionState &state);

// Keeps what the drawing in `target` covers within `limit` in `picture`:
// its depth is read in strips of rows to find the smallest rectangle
// holding every covered pixel, then colour and depth of that rectangle
// only. (A whole frame's colour and depth per drawer would cost megabytes
// each, beside arrays that already take most of the memory.) `between` is
// asked before each strip. False when a read failed or `between` said no.
// A picture of one sample for a multisampled frame is smoothed when
// `smooth` (see smoothPicture).
bool readCovered(ChunkPicture &picture, const PictureTarget &target, const int view[4], const ScreenRect &limit,
                 std::vector<std::uint32_t> &strip, const std::function<bool()> &between, bool smooth);
