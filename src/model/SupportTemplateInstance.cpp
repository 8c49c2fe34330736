/*
 * Turns a template mesh into placed triangles. The linear map comes from rotation and scale, with
 * usableScale as the test for its sizes; appendTemplate then applies that map and a separate
 * translation to a copy of each corner and adds the results to the caller's list. No state is kept
 * between calls, and appendTemplate does not check the sizes itself.
 */
#include "SupportTemplateInstance.h"

#include "ModelMesh.h"
#include "PillarSupportelement.h"

#include <algorithm>
#include <cmath>

namespace supportpieces {
Matrix3<double> rotation(double angle, Vector3D<double> axis)
{
    if (!(axis.Length() > 1e-6))
        axis = Vector3D<double>(1.0, 0.0, 0.0);
    axis.Normalize();
    Matrix3<double> r;
    Matrix3<double>::Rotation(angle, axis, r);
    return r;
}

Matrix4<double> scale(double a, double b, double h)
{
    Matrix4<double> s;
    s.m[0] = a;
    s.m[5] = b;
    s.m[10] = h;
    return s;
}

Matrix4<double> rotationTimesScale(const Matrix3<double> &r, double a, double b, double h)
{
    Matrix4<double> m;
    // Both matrices are stored row by row, so row 1, column 2 goes from r.m[5] to m.m[6].
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m.m[4 * row + col] = r.m[3 * row + col];
    m *= scale(a, b, h);
    return m;
}

// A size of exactly 1e-4 fails, and so does NaN, since it compares false.
bool usableScale(double a, double b, double h)
{
    const double minimum = 1e-4;
    return a > minimum && b > minimum && h > minimum;
}

bool appendTemplate(const PillarSupportelement *piece, const Matrix4<double> &m, const Vector3D<float> &t,
                    std::vector<Vector3D<float>> &out)
{
    if (!piece || !piece->isUsable())
        return false;
    const ModelMesh *mesh = piece->getMesh();
    const std::vector<Vector3D<float>> &verts = *mesh->GetVerticesVecPtr();
    const std::vector<TriangleFace> &faces = *mesh->GetFacesVecPtr();
    const int vertexCount = static_cast<int>(verts.size());
    // A negative face count becomes 0 before the cast, which would otherwise make it a huge size.
    const size_t faceCount = std::min(faces.size(), static_cast<size_t>(std::max(mesh->GetFaceNum(), 0)));
    out.reserve(out.size() + 3 * faceCount);
    for (size_t f = 0; f < faceCount; ++f) {
        const TriangleFace &face = faces[f];
        // One bad index drops the whole face, so out still grows in threes and later triangles
        // stay aligned.
        bool valid = true;
        for (int k = 0; k < 3; ++k)
            valid = valid && face.index[k] >= 0 && face.index[k] < vertexCount;
        if (!valid)
            continue;
        for (int k = 0; k < 3; ++k) {
            Vector3D<float> v = verts[static_cast<size_t>(face.index[k])];
            v.Multiple4(m.m);
            out.push_back(v + t);
        }
    }
    return true;
}
} // namespace supportpieces
