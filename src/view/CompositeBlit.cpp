// Copies a composited picture's colour and depth into whichever framebuffer is bound for drawing,
// by uploading both to textures and blitting from a framebuffer that holds them. A depth blit
// needs matching formats, so fitsTheFrame tells whether the target's depth and stencil bits are
// ones that fit can reproduce. write then saves the GL state it changes, has fit provide large
// enough textures, uploads, blits and restores. The textures are kept between calls until release
// or a rebuild.
#define GL_GLEXT_PROTOTYPES 1
#include "view/CompositeBlit.h"

#include "view/FrameComposite.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {
// A query that fails leaves the 0 in place, so an attachment that isn't there counts as having no
// bits.
GLint drawFramebufferParameter(GLenum attachment, GLenum name)
{
    GLint value = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, name, &value);
    return value;
}

// The framebuffer bound for drawing: its depth bits and stencil bits.
void drawFramebufferDepth(GLint &depthBits, GLint &stencilBits)
{
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    // Framebuffer 0 names its buffers GL_DEPTH and GL_STENCIL; framebuffer objects take attachment
    // points instead.
    const GLenum depthAttachment = bound == 0 ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT);
    const GLenum stencilAttachment = bound == 0 ? GLenum(GL_STENCIL) : GLenum(GL_STENCIL_ATTACHMENT);
    depthBits = drawFramebufferParameter(depthAttachment, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    stencilBits = drawFramebufferParameter(stencilAttachment, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
}
} // namespace

bool CompositeBlit::fitsTheFrame()
{
    GLint depthBits = 0, stencilBits = 0;
    drawFramebufferDepth(depthBits, stencilBits);
    while (glGetError() != GL_NO_ERROR) {
    }
    return depthBits == 24 && (stencilBits == 0 || stencilBits == 8);
}

// Textures are reused while they are at least w x h and the stencil choice is the same: after 800
// x 600, a 700 x 500 request keeps them, but 900 x 500 rebuilds them at exactly that size. A
// rebuild changes the texture and read framebuffer bindings, which write puts back.
bool CompositeBlit::fit(int w, int h, bool stencil)
{
    if (framebuffer != 0 && w <= width && h <= height && stencil == withStencil)
        return true;
    release();
    width = w;
    height = h;
    withStencil = stencil;
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &colour);
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (stencil)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, w, h, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Bound for reading only: the drawing binding is the blit's target and must stay.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                           GL_TEXTURE_2D, depth, 0);
    return glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool CompositeBlit::write(const FrameComposite &composite, const int viewport[4])
{
    if (composite.empty())
        return true;
    GLint depthBits = 0, stencilBits = 0;
    drawFramebufferDepth(depthBits, stencilBits);
    GLint readBound = 0, texture = 0, unpackBuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // Earlier errors are emptied out so that the check after the blit sees only those raised from
    // here on.
    while (glGetError() != GL_NO_ERROR) {
    }
    const int x = composite.left(), y = composite.bottom();
    const int w = composite.right() - x, h = composite.top() - y;
    bool written = fit(w, h, stencilBits == 8);
    if (written) {
        // With an unpack buffer bound, the pointers given to glTexSubImage2D would be taken as
        // offsets into it.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Picks the covered rectangle out of the area's rows: with an area 800 wide from x = 100
        // and left() at 130, each row skips 30 pixels and the next starts 800 on.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, composite.area().width);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, x - composite.area().x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, y - composite.area().y);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, composite.colours());
        // The depths' low byte is clear: as 24 + 8 bits, a stencil of 0.
        glBindTexture(GL_TEXTURE_2D, depth);
        if (withStencil)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, composite.depths());
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, composite.depths());
        glPopClientAttrib();
        // The scissor test would clip the blit.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        const int toX = viewport[0] + x, toY = viewport[1] + y;
        glBlitFramebuffer(0, 0, w, h, toX, toY, toX + w, toY + h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        written = glGetError() == GL_NO_ERROR;
    }
    // Also reached when fit fails, as it may already have changed the bindings.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    return written;
}

void CompositeBlit::release()
{
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (colour != 0)
        glDeleteTextures(1, &colour);
    if (depth != 0)
        glDeleteTextures(1, &depth);
    // A framebuffer of 0 makes the next fit rebuild.
    framebuffer = colour = depth = 0;
    width = height = 0;
}
