// Draws points from client memory between a constructor that saves the fixed-function state and
// sets its own, and a destructor that puts the old state back. draw() relies on the arrays enabled
// and the buffer unbound at construction, so it can be called repeatedly as long as nothing in
// between changes them.
#define GL_GLEXT_PROTOTYPES 1
#include "view/PointsDrawing.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <initializer_list>

PointsDrawing::PointsDrawing(unsigned depthFunc)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    for (GLenum cap : {GLenum(GL_LIGHTING), GLenum(GL_TEXTURE_2D), GLenum(GL_BLEND), GLenum(GL_CULL_FACE),
                       GLenum(GL_ALPHA_TEST), GLenum(GL_FOG), GLenum(GL_SCISSOR_TEST), GLenum(GL_STENCIL_TEST),
                       GLenum(GL_POINT_SMOOTH), GLenum(GL_COLOR_MATERIAL)})
        glDisable(cap);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(static_cast<GLenum>(depthFunc));
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // With a buffer bound, the pointers given in draw() would be read as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}

PointsDrawing::~PointsDrawing()
{
    // The matrix mode is chosen anew before each pop, since drawing may have changed it;
    // glPopAttrib() comes last and restores the caller's mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

void PointsDrawing::draw(const float *places, const std::uint32_t *colours, float size, std::size_t first,
                         std::size_t count) const
{
    if (count == 0)
        return;
    glPointSize(size);
    glVertexPointer(3, GL_FLOAT, 0, places);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glDrawArrays(GL_POINTS, static_cast<GLint>(first), static_cast<GLsizei>(count));
}
