#pragma once
// Small meshes shared by the mesh tests.
#include "model/ModelMesh.h"

#include <memory>
#include <vector>

namespace meshfixtures {

using V = Vector3D<float>;

// Unit cube corners: 0..3 bottom (z = 0) counter-clockwise from the origin, 4..7 top.
inline std::vector<V> cubeVertices()
{
    return {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), V(0, 0, 1), V(1, 0, 1), V(1, 1, 1), V(0, 1, 1)};
}

// Twelve outward-facing triangles; faces 2 and 3 are the top.
inline std::vector<TriangleFace> cubeFaces()
{
    return {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
            {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
}

inline std::vector<V> soupOf(const std::vector<V> &vertices, const std::vector<TriangleFace> &faces)
{
    std::vector<V> soup;
    for (const TriangleFace &f : faces)
        for (int k = 0; k < 3; ++k)
            soup.push_back(vertices[static_cast<std::size_t>(f.index[k])]);
    return soup;
}

inline TriangleFace reversed(const TriangleFace &f) { return TriangleFace(f.index[0], f.index[2], f.index[1]); }

// A mesh holding exactly these arrays, with topology and defect counts built
// the way the OBJ reader builds them.
inline std::unique_ptr<ModelMesh> indexedMesh(const std::vector<V> &vertices, const std::vector<TriangleFace> &faces,
                                              bool topology = true)
{
    auto mesh = std::make_unique<ModelMesh>(0.0f);
    *mesh->GetVerticesVecPtr() = vertices;
    *mesh->GetFacesVecPtr() = faces;
    mesh->SetVertexNum(static_cast<int>(vertices.size()));
    mesh->SetFaceNum(static_cast<int>(faces.size()));
    mesh->PostProcess(nullptr, false, false, topology, topology, nullptr, nullptr);
    return mesh;
}

// Tetrahedron standing on its corner 0 at the origin, top face at z = 1, outward-facing.
inline std::vector<V> tetraOnCornerVertices()
{
    return {V(0, 0, 0), V(1, 0, 1), V(-0.5f, 0.8660254f, 1), V(-0.5f, -0.8660254f, 1)};
}

inline std::vector<TriangleFace> tetraOnCornerFaces() { return {{1, 2, 3}, {0, 2, 1}, {0, 3, 2}, {0, 1, 3}}; }

} // namespace meshfixtures
