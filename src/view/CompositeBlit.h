#pragma once
// Writes a FrameComposite into the framebuffer bound for drawing at once:
// colour and depth of the rectangle it covers, every sample of a pixel the
// same (a multisampled frame takes them into each). Uploaded into a
// framebuffer of one sample and blitted: on llvmpipe a point per pixel cost
// half a microsecond each, and glDrawPixels writes one sample of four. The
// rectangle is written whole, so the frame is to hold what it was cleared
// to there. GUI thread, the view's context current.
class FrameComposite;

class CompositeBlit
{
public:
    CompositeBlit() = default;
    CompositeBlit(const CompositeBlit &) = delete;
    CompositeBlit &operator=(const CompositeBlit &) = delete;

    // Whether the framebuffer bound for drawing can take it: a depth of 24
    // bits, with 8 of stencil or none.
    static bool fitsTheFrame();
    // Writes the composite, a frame of the viewport's size, at the
    // viewport; false when the driver could not.
    bool write(const FrameComposite &composite, const int viewport[4]);
    // Deletes what it made (the context it was made in current).
    void release();

private:
    bool fit(int w, int h, bool stencil);

    unsigned framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    bool withStencil = false;
};
