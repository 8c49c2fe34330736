#pragma once
// Shared pieces of the support tests: the shipped templates, overhang
// fixtures built in code and the closed-mesh check.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "MeshBuilders.h"
#include "ModelTestMeshes.h"
#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "model/PillarSupportelement.h"

namespace supporttest {
using V = Vector3D<float>;

// The shipped templates: body (entry 0) and tip (entry 1).
struct ShippedTemplates
{
    PillarSupportelement body, tip;
    std::vector<PillarSupportelement *> list;
    ShippedTemplates()
    {
        EXPECT_TRUE(body.loadSTLFile(LUMACAST_SOURCE_DIR "/support/support.STL"));
        EXPECT_TRUE(tip.loadSTLFile(LUMACAST_SOURCE_DIR "/support/support_top.STL"));
        list = {&body, &tip};
    }
};
inline const std::vector<PillarSupportelement *> &templates()
{
    static ShippedTemplates shipped;
    return shipped.list;
}
inline const PillarSupportelement *body() { return templates()[0]; }
inline const PillarSupportelement *tip() { return templates()[1]; }

inline double signedVolume(const std::vector<V> &soup)
{
    double sum = 0.0;
    for (size_t i = 0; i + 2 < soup.size(); i += 3) {
        const Vector3D<double> a(soup[i]), b(soup[i + 1]), c(soup[i + 2]);
        sum += a.Dot(b.Cross(c)) / 6.0;
    }
    return sum;
}

// A closed surface facing outward: welded, every edge has exactly two
// faces, the faces agree in orientation, and each connected piece encloses a
// positive volume.
inline void expectClosedOutward(const std::vector<V> &soup, const char *what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(soup.size() % 3, 0u);
    if (soup.empty())
        return;
    for (const V &v : soup)
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    auto mesh = modeltest::meshFromSoup(soup);
    EXPECT_EQ(mesh->GetBorderEdgeNum(), 0);
    EXPECT_EQ(mesh->GetNonManifoldEdgeNum(), 0);
    EXPECT_EQ(mesh->GetErrorOrientationFaceNum(), 0);

    std::vector<ModelMesh *> pieces;
    std::vector<std::vector<int>> pieceFaces;
    ModelRender::splitModel(mesh.get(), pieces, pieceFaces);
    for (ModelMesh *p : pieces)
        delete p;
    if (pieceFaces.empty()) {
        pieceFaces.emplace_back();
        for (int f = 0; f < mesh->GetFaceNum(); ++f)
            pieceFaces.back().push_back(f);
    }
    const std::vector<V> &verts = *mesh->GetVerticesVecPtr();
    const std::vector<TriangleFace> &faces = *mesh->GetFacesVecPtr();
    for (const std::vector<int> &piece : pieceFaces) {
        std::vector<V> part;
        for (int f : piece)
            for (int k = 0; k < 3; ++k)
                part.push_back(verts[static_cast<size_t>(faces[static_cast<size_t>(f)].index[k])]);
        EXPECT_GT(signedVolume(part), 1e-6) << "a piece of " << piece.size() << " faces is inside out";
    }
}

// A prism: the profile (x, z), counter-clockwise, with its cap triangles,
// swept from y0 to y1.
inline std::vector<V> prismSoup(const std::vector<std::pair<float, float>> &profile,
                                const std::vector<std::array<int, 3>> &cap, float y0, float y1)
{
    auto at = [&](int i, float y) {
        return V(profile[static_cast<size_t>(i)].first, y, profile[static_cast<size_t>(i)].second);
    };
    std::vector<V> soup;
    for (const auto &t : cap) {
        soup.insert(soup.end(), {at(t[0], y0), at(t[1], y0), at(t[2], y0)});
        soup.insert(soup.end(), {at(t[0], y1), at(t[2], y1), at(t[1], y1)});
    }
    const int n = static_cast<int>(profile.size());
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        soup.insert(soup.end(), {at(i, y0), at(j, y1), at(j, y0)});
        soup.insert(soup.end(), {at(i, y0), at(i, y1), at(j, y1)});
    }
    return soup;
}

// A T standing on the plate: stem x -3..3 up to z 20, bar x -9..9 from
// z 20 to 25, y -4..4. Its overhangs are the bar's undersides at z 20.
inline std::vector<V> tShapeSoup()
{
    const std::vector<std::pair<float, float>> profile = {{-3, 0}, {3, 0},   {3, 20},  {9, 20},  {9, 25},
                                                          {3, 25}, {-3, 25}, {-9, 25}, {-9, 20}, {-3, 20}};
    const std::vector<std::array<int, 3>> cap = {{0, 1, 2}, {0, 2, 9}, {9, 2, 5}, {9, 5, 6},
                                                 {2, 3, 4}, {2, 4, 5}, {8, 9, 6}, {8, 6, 7}};
    return prismSoup(profile, cap, -4, 4);
}

// A sphere of latitude bands and meridians around centre.
inline std::vector<V> sphereSoup(const V &centre, float radius, int rings, int segments)
{
    return meshbuilders::sphereSoupFromTop(centre, radius, rings, segments);
}

inline std::unique_ptr<ModelRender> model(const std::vector<V> &soup, bool selected = true)
{
    auto m = modeltest::modelFromSoup(soup);
    m->setSelected(selected, selected ? 1 : -1);
    return m;
}
} // namespace supporttest
