/*
 * Tests a ray against a triangle in two independent ways. The first overload solves for t, u and v
 * directly and puts off the division by the determinant until the hit is certain. The second
 * intersects the triangle's plane, then finds the barycentric coordinates of that point.
 */
#include "IntersectTriangle.h"
#include <cmath>

namespace {
const float kEpsilon = 1e-6f;
}

bool IntersectTriangle(const Vector3D<float> &origin, const Vector3D<float> &direction, const Vector3D<float> &p0,
                       const Vector3D<float> &p1, const Vector3D<float> &p2, float &t, float &u, float &v)
{
    const Vector3D<float> e1 = p1 - p0;
    const Vector3D<float> e2 = p2 - p0;
    const Vector3D<float> h = direction.Cross(e2);
    float det = e1.Dot(h);

    Vector3D<float> s;
    if (det > kEpsilon) {
        s = origin - p0;
        u = s.Dot(h);
        if (u < 0.0f || u > det)
            return false;
    } else if (det < -kEpsilon) {
        // Flipping s along with det turns this side into the positive case, so the range tests
        // below serve both sides.
        s = p0 - origin;
        u = s.Dot(h);
        det = -det;
        if (u < 0.0f || u > det)
            return false;
    } else {
        return false;
    }

    const Vector3D<float> q = s.Cross(e1);
    v = direction.Dot(q);
    if (v < 0.0f || u + v > det)
        return false;

    // u and v were scaled by det until here, so they mean something only when true is returned.
    t = e2.Dot(q) / det;
    u = u / det;
    v = v / det;
    return true;
}

int IntersectTriangle(const Vector3D<float> &origin, const Vector3D<float> &direction, const Vector3D<float> &p0,
                      const Vector3D<float> &p1, const Vector3D<float> &p2, Vector3D<float> &hit)
{
    const Vector3D<float> e1 = p1 - p0;
    const Vector3D<float> e2 = p2 - p0;
    const Vector3D<float> n = e1.Cross(e2);
    if (std::fabs(n.x) <= kEpsilon && std::fabs(n.y) <= kEpsilon && std::fabs(n.z) <= kEpsilon)
        return -1;

    const float a = n.Dot(origin - p0);
    const float b = n.Dot(direction);
    // The ray is parallel to the plane: a near zero means the origin lies in it. hit stays
    // unwritten.
    if (std::fabs(b) < kEpsilon)
        return std::fabs(a) < kEpsilon ? 2 : 0;

    const float r = -a / b;
    if (r < 0.0f)
        return 0;

    hit = origin + direction * r;

    const Vector3D<float> w = hit - p0;
    const float uu = e1.Dot(e1), uv = e1.Dot(e2), vv = e2.Dot(e2);
    const float wu = w.Dot(e1), wv = w.Dot(e2);
    // For e1 = (1,0,0), e2 = (0,1,0) and w = (0.25,0.25,0), d is -1 and s and tt are both 0.25:
    // inside.
    const float d = uv * uv - uu * vv;
    const float s = (uv * wv - vv * wu) / d;
    const float tt = (uv * wu - uu * wv) / d;
    if (s < 0.0f || s > 1.0f || tt < 0.0f || s + tt > 1.0f)
        return 0;
    return 1;
}
