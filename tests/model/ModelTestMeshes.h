#pragma once
// Small meshes and models built in code for the placed-model tests.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/ModelMesh.h"
#include "model/ModelRender.h"

namespace modeltest {
using V = Vector3D<float>;

// Twelve outward-facing triangles of an axis-aligned box.
inline std::vector<V> boxSoup(const V &lo, const V &hi)
{
    const V p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                    {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int tri[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<V> soup;
    for (const auto &t : tri)
        for (int k : t)
            soup.push_back(p[k]);
    return soup;
}

inline std::vector<V> cubeSoup(const V &centre, float size)
{
    const V h(size / 2, size / 2, size / 2);
    return boxSoup(centre - h, centre + h);
}

// A welded mesh with its edge map.
inline std::unique_ptr<ModelMesh> meshFromSoup(const std::vector<V> &soup)
{
    auto mesh = std::make_unique<ModelMesh>(0.0f);
    mesh->PostProcess(&soup, true, false, true, true, nullptr, nullptr);
    return mesh;
}

// A model whose mesh coordinates are its world coordinates.
inline std::unique_ptr<ModelRender> modelFromSoup(const std::vector<V> &soup)
{
    auto mesh = meshFromSoup(soup);
    auto model = std::make_unique<ModelRender>();
    model->loadModelFromMesh(nullptr, *mesh, nullptr);
    return model;
}

inline void expectNear(const V &a, const V &b, float tol = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

inline void expectMatrixNear(const Matrix3<double> &a, const Matrix3<double> &b, double tol = 1e-9)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}
} // namespace modeltest
