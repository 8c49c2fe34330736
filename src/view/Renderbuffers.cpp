// Keeps one framebuffer and reuses it while it is large enough and has the right sample count.
// fit() first tries bindFor(), then picks a size with sizeFor() and rebuilds through makeStorage()
// and adopt(); renderbuffers made in another context enter at adopt() directly. A zero `handle`
// means nothing is held, the state destroy() returns to.
#define GL_GLEXT_PROTOTYPES 1
#include "view/Renderbuffers.h"

#include <algorithm>
#include <initializer_list>

#include <GL/gl.h>
#include <GL/glext.h>

bool Renderbuffers::holds(int w, int h, int s) const
{
    return handle != 0 && w <= width && h <= height && s == sampleCount;
}

bool Renderbuffers::bindFor(int w, int h, int s) const
{
    if (!holds(w, h, s))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, handle);
    return true;
}

void Renderbuffers::sizeFor(int w, int h, int s, int &newWidth, int &newHeight) const
{
    // Each side grows separately: holding 800 x 600, a request for 600 x 700 gives 800 x 700, so
    // alternating between sizes soon stops rebuilding. With another sample count the request is
    // taken exactly.
    const bool grows = handle != 0 && s == sampleCount;
    newWidth = grows ? std::max(w, width) : w;
    newHeight = grows ? std::max(h, height) : h;
}

bool Renderbuffers::fit(int w, int h, int s)
{
    if (bindFor(w, h, s))
        return true;
    int newWidth = 0, newHeight = 0;
    // Comes before destroy(), which zeroes the old size it reads.
    sizeFor(w, h, s, newWidth, newHeight);
    destroy(); // its memory given back before more is taken
    unsigned madeColour = 0, madeDepth = 0;
    makeStorage(newWidth, newHeight, s, madeColour, madeDepth);
    return adopt(madeColour, madeDepth, newWidth, newHeight, s);
}

void Renderbuffers::makeStorage(int w, int h, int s, unsigned &madeColour, unsigned &madeDepth)
{
    glGenRenderbuffers(1, &madeColour);
    glGenRenderbuffers(1, &madeDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, madeColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, madeDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

bool Renderbuffers::adopt(unsigned madeColour, unsigned madeDepth, int w, int h, int s)
{
    destroy();
    colour = madeColour;
    depth = madeDepth;
    // Framebuffer objects are not shared between contexts as renderbuffers are, so this one is
    // made here whichever context made the storage.
    glGenFramebuffers(1, &handle);
    glBindFramebuffer(GL_FRAMEBUFFER, handle);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    width = w;
    height = h;
    sampleCount = s;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        return true;
    // The names are already stored in the members, so this deletes the renderbuffers passed in as
    // well.
    destroy();
    return false;
}

void Renderbuffers::destroy()
{
    if (handle != 0)
        glDeleteFramebuffers(1, &handle);
    for (GLuint *buffer : {&colour, &depth})
        if (*buffer != 0)
            glDeleteRenderbuffers(1, buffer);
    handle = colour = depth = 0;
    width = height = sampleCount = 0;
}

// For 1920 x 1080 with 4 samples: 8 x 2073600 x 4 = 66355200 bytes. A sample count of 0 counts as
// one.
std::size_t Renderbuffers::bytes() const
{
    // Colour and depth-stencil, four bytes each a sample.
    return handle == 0 ? 0
                       : std::size_t(8) * static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                             static_cast<std::size_t>(std::max(sampleCount, 1));
}

void resolveColour(const Renderbuffers &from, unsigned into, int w, int h)
{
    // A blit is cut to the scissor box like any drawing.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
    // Both rectangles have the same size, as a multisampled source requires; the source may be
    // larger than w x h, having grown for earlier sizes.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}
