#include "preview/NearestLayersFirst.h"

#include "standard/Matrix4.h"

namespace {
// The eye in the layers' coordinates, as a homogeneous point: the point
// the projection sends to w = 0 on its axis, the origin of a perspective
// view, the direction an orthographic one looks from.
void currentEye(double eye[4])
{
    float projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const Matrix4<double> P = Matrix4<double>::FromColumnMajor(projection);
    double inEye[4] = {0, 0, P(3, 3), -P(3, 2)};
    if (inEye[3] < 0)
        for (double &v : inEye)
            v = -v;
    const Matrix4<double> toLayers = Matrix4<double>::FromColumnMajor(modelview).Inversed();
    for (int row = 0; row < 4; ++row) {
        eye[row] = 0;
        for (int col = 0; col < 4; ++col)
            eye[row] += toLayers(row, col) * inEye[col];
    }
}

// The function that shows with the draws reversed what `forward` shows with
// them in order; 0 where there is none.
GLenum reversedDepthFunc(GLint forward)
{
    switch (forward) {
    case GL_LEQUAL:
        return GL_LESS;
    case GL_LESS:
        return GL_LEQUAL;
    case GL_GEQUAL:
        return GL_GREATER;
    case GL_GREATER:
        return GL_GEQUAL;
    default:
        return 0;
    }
}

bool eyeAbove(const double eye[4], float height) { return eye[2] - static_cast<double>(height) * eye[3] > 0; }
} // namespace

LayerDrawingOrder nearestLayersFirst(const LayerBox &box)
{
    LayerDrawingOrder order;
    GLint func = GL_LEQUAL;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    order.depthFunc = static_cast<GLenum>(func);
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    const GLenum reversed = reversedDepthFunc(func);
    if (box.empty || !glIsEnabled(GL_DEPTH_TEST) || !writes || glIsEnabled(GL_BLEND) || reversed == 0)
        return order;
    double eye[4];
    currentEye(eye);
    if (eyeAbove(eye, (box.min[2] + box.max[2]) / 2)) {
        order.downward = true;
        order.depthFunc = reversed;
    }
    return order;
}
