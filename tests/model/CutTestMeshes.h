#pragma once
// Closed meshes for the cut tests, with checks of closedness and volume.
#include "MeshBuilders.h"
#include "model/ModelCutter.h"
#include "model/ModelMesh.h"
#include "standard/Vector4D.h"

#include <cmath>
#include <memory>
#include <vector>

namespace cuttest {

using V = Vector3D<float>;

inline void addQuad(std::vector<V> &soup, const V &a, const V &b, const V &c, const V &d)
{
    soup.insert(soup.end(), {a, b, c, a, c, d});
}

// Tube along Z around the origin: outer and inner radius, segments around.
inline std::vector<V> tubeSoup(float outer, float inner, float z0, float z1, int segments)
{
    std::vector<V> soup;
    const double step = 2.0 * M_PI / segments;
    for (int i = 0; i < segments; ++i) {
        const double t0 = i * step, t1 = ((i + 1) % segments) * step;
        auto at = [](float r, double t, float z) {
            return V(static_cast<float>(r * std::cos(t)), static_cast<float>(r * std::sin(t)), z);
        };
        addQuad(soup, at(outer, t0, z0), at(outer, t1, z0), at(outer, t1, z1), at(outer, t0, z1)); // outside
        addQuad(soup, at(inner, t1, z0), at(inner, t0, z0), at(inner, t0, z1), at(inner, t1, z1)); // inside
        addQuad(soup, at(outer, t0, z1), at(outer, t1, z1), at(inner, t1, z1), at(inner, t0, z1)); // top
        addQuad(soup, at(inner, t0, z0), at(inner, t1, z0), at(outer, t1, z0), at(outer, t0, z0)); // bottom
    }
    return soup;
}

// Latitude-longitude sphere with outward faces.
inline std::vector<V> sphereSoup(const V &centre, float r, int rings, int segments)
{
    return meshbuilders::sphereSoupFromBottom(centre, r, rings, segments);
}

inline std::unique_ptr<ModelMesh> welded(const std::vector<V> &soup)
{
    auto mesh = std::make_unique<ModelMesh>(0.0f);
    mesh->Construct(soup);
    return mesh;
}

// Signed volume of a mesh (positive for a closed mesh facing outward).
inline double signedVolume(const ModelMesh &mesh)
{
    const auto &v = *mesh.GetVerticesVecPtr();
    double total = 0.0;
    for (const TriangleFace &f : *mesh.GetFacesVecPtr()) {
        const V &a = v[static_cast<std::size_t>(f.index[0])];
        const V &b = v[static_cast<std::size_t>(f.index[1])];
        const V &c = v[static_cast<std::size_t>(f.index[2])];
        total += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                  double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                  double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
                 6.0;
    }
    return total;
}

struct Closedness
{
    int borderEdges;
    int misorientedFaces;
};

// Border edges and faces turned against their neighbours, from the mesh's own topology.
inline Closedness closedness(ModelMesh &mesh)
{
    mesh.PostProcess(nullptr, false, false, true, true, nullptr, nullptr);
    return {mesh.GetBorderEdgeNum(), mesh.GetErrorOrientationFaceNum()};
}

// Plane through a point with the given normal (normalised).
inline Vector4D<double> planeThrough(const V &point, Vector3D<double> n)
{
    n.Normalize();
    return Vector4D<double>(n.x, n.y, n.z, -(n.x * point.x + n.y * point.y + n.z * point.z));
}

// Four corners of a square in the plane, in order around it.
inline std::vector<V> cornersIn(const Vector4D<double> &plane, float half = 50.0f)
{
    Vector3D<double> n(plane.x, plane.y, plane.z);
    const double len2 = n.LengthSquared();
    const Vector3D<double> p0 = n * (-plane.w / len2);
    Vector3D<double> helper =
        std::fabs(n.z) < 0.9 * std::sqrt(len2) ? Vector3D<double>(0, 0, 1) : Vector3D<double>(1, 0, 0);
    Vector3D<double> u = n.Cross(helper).Normalize();
    Vector3D<double> v = n.Cross(u).Normalize();
    auto at = [&](double su, double sv) { return V(p0 + u * (su * half) + v * (sv * half)); };
    return {at(1, 1), at(-1, 1), at(-1, -1), at(1, -1)};
}

// What the mesh's own edge analysis finds: edges not used by exactly two
// faces (it counts them both as border and as non-manifold) and faces turned
// against their neighbours.
struct EdgeReport
{
    int borderEdges;
    int nonManifoldEdges;
    int misorientedFaces;
};

inline EdgeReport edgeReport(ModelMesh &mesh)
{
    mesh.PostProcess(nullptr, false, false, true, true, nullptr, nullptr);
    return {mesh.GetBorderEdgeNum(), mesh.GetNonManifoldEdgeNum(), mesh.GetErrorOrientationFaceNum()};
}

// Volume of the mesh's solid on one side of the plane (side +1: where the
// normal points), computed in double by clipping every face to the half-space
// and summing tetrahedra from a point of the plane, which makes the missing
// cap contribute nothing.
inline double halfSpaceVolume(const ModelMesh &mesh, const Vector4D<double> &plane, int side)
{
    const Vector3D<double> n(plane.x, plane.y, plane.z);
    const double len2 = n.LengthSquared();
    const Vector3D<double> origin = n * (-plane.w / len2);
    const auto &v = *mesh.GetVerticesVecPtr();
    double total = 0.0;
    for (const TriangleFace &f : *mesh.GetFacesVecPtr()) {
        std::vector<Vector3D<double>> poly;
        for (int k = 0; k < 3; ++k)
            poly.push_back(Vector3D<double>(v[static_cast<std::size_t>(f.index[k])]) - origin);
        std::vector<Vector3D<double>> kept;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Vector3D<double> &a = poly[i], &b = poly[(i + 1) % poly.size()];
            const double da = side * n.Dot(a), db = side * n.Dot(b);
            if (da >= 0)
                kept.push_back(a);
            if ((da >= 0) != (db >= 0))
                kept.push_back(a + (b - a) * (da / (da - db)));
        }
        for (std::size_t i = 1; i + 1 < kept.size(); ++i)
            total += kept[0].Dot(kept[i].Cross(kept[i + 1])) / 6.0;
    }
    return total;
}

// Both parts of a cut with the status; parts are null when none was made.
struct CutParts
{
    CutStatus status;
    std::unique_ptr<ModelMesh> first, second;
};

inline CutParts cutBoth(const ModelMesh &src, const Vector4D<double> &plane,
                        const Matrix4<double> &matrix = Matrix4<double>(), const V &inner = V(),
                        const V &position = V())
{
    ModelCutter cutter;
    cutter.SetModelInfo(matrix, inner, position);
    cutter.SetCutPlane(plane);
    std::vector<V> corners = cornersIn(plane);
    ModelMesh *first = nullptr, *second = nullptr;
    CutParts parts;
    parts.status = cutter.NewCutter(&src, &first, &second, corners, KeepBoth);
    parts.first.reset(first);
    parts.second.reset(second);
    return parts;
}

} // namespace cuttest
