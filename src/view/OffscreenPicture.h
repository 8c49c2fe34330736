#pragma once
// A picture of a drawing made offscreen: the framebuffer it is drawn into,
// the frame's state set for it, and what it covers read back. A context
// current where these are called; the drawing threads use them for their
// chunks of layers.
#include "preview/LayerBox.h"
#include "view/ChunkPictures.h"
#include "view/Renderbuffers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct FixedFunctionState;

// The framebuffers a drawing thread draws its pictures into, in the context
// current where they are made: as large as the part of the frame a picture
// can cover (grown as needed), so that a print a fraction of a large window
// costs the memory of that fraction. One of one sample; for pictures with
// the frame's samples, one of those too, resolved into the first to be
// read.
class PictureTarget
{
public:
    // Binds a framebuffer for a picture of w x h pixels with s samples (0:
    // one) to draw into; false when the driver cannot make it.
    bool fit(int w, int h, int s);
    // After drawing the w x h pixels: what was drawn, its samples resolved,
    // bound to be read.
    void makeReadable(int w, int h) const;
    void destroy();
    int samples() const { return drawSamples; }
    // Bytes its framebuffers hold, as big as they are now.
    std::size_t bytes() const;

private:
    Renderbuffers single, sampled;
    int drawSamples = 0;
};

// The pixels of `state`'s viewport that what lies in `box` can cover: the
// box's corners projected, with a margin for wide lines; the whole viewport
// when the box is empty or reaches behind the eye.
ScreenRect coverableRect(const FixedFunctionState &state, const LayerBox &box);

// Sets the frame's state for drawing a picture of it offscreen. A
// multisampled frame draws lines without smoothing (the samples smooth
// them), and so does the copy.
void applyForPicture(const FixedFunctionState &state);

// Keeps what the drawing in `target` covers in `picture`: the target's
// pixels are those of `limit` (of the frame's viewport), and its depth is
// read in strips of rows to find the smallest rectangle holding every
// covered pixel, then colour and depth of that rectangle only. (A whole
// frame's colour and depth per drawer would cost megabytes each, beside
// arrays that already take most of the memory.) `between` is asked before
// each strip. False when a read failed or `between` said no. A picture of
// one sample for a multisampled frame is smoothed when `smooth` (see
// smoothPicture).
bool readCovered(ChunkPicture &picture, const PictureTarget &target, const ScreenRect &limit,
                 std::vector<std::uint32_t> &strip, const std::function<bool()> &between, bool smooth);
