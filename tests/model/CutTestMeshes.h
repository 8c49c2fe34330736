#pragma once
// Closed meshes for the cut tests, with checks of closedness and volume.
#include "MeshBuilders.h"
#include "model/ModelMesh.h"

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
    for (int i = 0; i < segments; ++i)
    {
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
    for (const TriangleFace &f : *mesh.GetFacesVecPtr())
    {
        const V &a = v[static_cast<std::size_t>(f.index[0])];
        const V &b = v[static_cast<std::size_t>(f.index[1])];
        const V &c = v[static_cast<std::size_t>(f.index[2])];
        total += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                  double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                  double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6.0;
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

} // namespace cuttest
