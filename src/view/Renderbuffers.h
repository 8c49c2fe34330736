#pragma once
// A framebuffer of a colour (RGBA, 8 bits a channel) and a depth-stencil
// (24 and 8 bits) renderbuffer, of one sample a pixel or several, made in
// the context current and used and deleted there.
#include <cstddef>

class Renderbuffers
{
public:
    // Binds a framebuffer for w x h pixels with s samples (0: one) to draw
    // into, grown to hold these and the sizes before, made again only for
    // other samples or a larger size; false when the driver cannot make it.
    bool fit(int w, int h, int s);
    // Whether it holds w x h pixels with s samples; bindFor() binds it then.
    bool holds(int w, int h, int s) const;
    bool bindFor(int w, int h, int s) const;
    // The width and height fit() makes for w x h pixels with s samples.
    void sizeFor(int w, int h, int s, int &newWidth, int &newHeight) const;
    // In place of what it held, a framebuffer of `colour` and `depth`,
    // renderbuffers of the share group made elsewhere of `w` x `h` pixels
    // with `s` samples, which it owns from now on; bound. False (and both
    // deleted) when the driver cannot make it.
    bool adopt(unsigned colour, unsigned depth, int w, int h, int s);
    // Makes the two renderbuffers of w x h pixels with s samples in the
    // context current, for adopt(); their storage may have failed (see
    // glGetError).
    static void makeStorage(int w, int h, int s, unsigned &colour, unsigned &depth);
    void destroy();
    unsigned framebuffer() const { return handle; }
    int samples() const { return sampleCount; }
    // Bytes it holds, as big as it is now.
    std::size_t bytes() const;

private:
    unsigned handle = 0, colour = 0, depth = 0;
    int width = 0, height = 0, sampleCount = 0;
};

// Writes the colour of `from`'s w x h pixels from the corner, its samples
// resolved, into the same pixels of the framebuffer `into` (of one sample),
// and binds `into`.
void resolveColour(const Renderbuffers &from, unsigned into, int w, int h);
