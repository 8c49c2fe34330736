// Property of the plane cut: every cut of a closed mesh that divides it gives
// two parts that the mesh's own edge analysis finds closed and consistently
// turned, each holding the volume of the source on its side. Shapes with
// vertex rings are cut through the rings, next to them, between them, by
// tilted planes and by tilted planes through vertices.
#include "CutShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace plane_cut_property_test {

using cuttest::V;

namespace {

struct Shape
{
    const char *name;
    std::vector<V> (*soup)();
    bool placed; // turned 30 degrees about Z, shifted by its inner position and far out on the plate
};

std::vector<V> twistedPrism() { return cutshapes::twistedPrismSoup(); }

struct Placement
{
    Matrix4<double> matrix;
    V inner, position;
};

Placement placementOf(const Shape &shape)
{
    Placement p;
    if (shape.placed) {
        const double a = M_PI / 6;
        p.matrix(0, 0) = std::cos(a);
        p.matrix(0, 1) = -std::sin(a);
        p.matrix(1, 0) = std::sin(a);
        p.matrix(1, 1) = std::cos(a);
        p.inner = V(0, 0, -5);
        p.position = V(101.3f, 77.9f, 5);
    }
    return p;
}

// Heights of the vertex rings, bottom and top included; a lone vertex at a
// height (the tip of a sphere) is left out, as sections next to a tip are
// slivers below the cap's area limit.
std::vector<float> ringHeights(const ModelMesh &mesh)
{
    std::map<float, int> verticesAt;
    for (const V &p : *mesh.GetVerticesVecPtr())
        ++verticesAt[p.z];
    std::vector<float> rings;
    for (const auto &height : verticesAt)
        if (height.second > 1)
            rings.push_back(height.first);
    return rings;
}

struct PlaneCase
{
    std::string name;
    Vector4D<double> plane;
};

std::vector<PlaneCase> planesFor(const ModelMesh &mesh)
{
    V lo, hi;
    mesh.GetBoundingBox(lo, hi);
    const V centre = (lo + hi) * 0.5f;
    std::vector<PlaneCase> planes;
    const std::vector<float> rings = ringHeights(mesh);
    // Every ring is cut exactly; the planes just beside a ring go through
    // every third ring and the top one (bottom, flanks and top of each shape:
    // the rings between them are alike, and a cut costs much under the
    // sanitizers).
    const float offsets[] = {0.0f, 1e-6f, -1e-6f, 1e-4f, -1e-4f, 0.01f, -0.01f};
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const bool besideToo = r % 3 == 0 || r + 1 == rings.size();
        for (float d : offsets)
            if (d == 0.0f || besideToo)
                planes.push_back({"ring " + std::to_string(rings[r]) + " + " + std::to_string(d),
                                  cuttest::planeThrough(V(0, 0, rings[r] + d), {0, 0, 1})});
        if (r + 1 < rings.size())
            planes.push_back({"between " + std::to_string(rings[r]),
                              cuttest::planeThrough(V(0, 0, 0.37f * rings[r] + 0.63f * rings[r + 1]), {0, 0, 1})});
    }
    const Vector3D<double> tilts[] = {{0.57, 0, 0.82},  {0, -0.57, 0.82}, {0.3, 0.4, 0.87},
                                      {-0.7, 0.2, 0.3}, {1, 0, 0},        {0.1, 0.05, -1}};
    for (const Vector3D<double> &n : tilts)
        planes.push_back({"tilted through the centre", cuttest::planeThrough(centre, n)});
    // Tilted planes through vertices of the mesh, exactly.
    const auto &vs = *mesh.GetVerticesVecPtr();
    for (std::size_t k = 0; k < 6; ++k) {
        const V &p = vs[(k * 7919 + 13) % vs.size()];
        planes.push_back({"tilted through vertex " + std::to_string((k * 7919 + 13) % vs.size()),
                          cuttest::planeThrough(p, tilts[k % 4])});
    }
    return planes;
}

class PlaneCutProperty : public ::testing::TestWithParam<Shape>
{};

TEST_P(PlaneCutProperty, EveryPartIsClosedAndHoldsItsSidesVolume)
{
    const Shape &shape = GetParam();
    auto src = cuttest::welded(shape.soup());
    const Placement placed = placementOf(shape);
    // The source in world coordinates, for the planes and the volumes.
    auto world = cuttest::welded(shape.soup());
    world->Transform(placed.matrix, placed.position, placed.inner);
    int cuts = 0;
    double worstVolumeError = 0.0;
    int openEdges = 0, misoriented = 0;
    for (const PlaneCase &pc : planesFor(*world)) {
        SCOPED_TRACE(pc.name);
        cuttest::CutParts parts = cuttest::cutBoth(*src, pc.plane, placed.matrix, placed.inner, placed.position);
        const double above = cuttest::halfSpaceVolume(*world, pc.plane, 1);
        const double below = cuttest::halfSpaceVolume(*world, pc.plane, -1);
        if (parts.status != CutStatus::CutMade) {
            // Only a plane that leaves (next to) nothing on one side may refuse.
            EXPECT_LT(std::min(above, below), 1e-6 * (above + below));
            continue;
        }
        ++cuts;
        const std::pair<ModelMesh *, double> sides[] = {{parts.first.get(), above}, {parts.second.get(), below}};
        for (const auto &side : sides) {
            ASSERT_NE(side.first, nullptr);
            const cuttest::EdgeReport report = cuttest::edgeReport(*side.first);
            EXPECT_EQ(report.borderEdges, 0);
            EXPECT_EQ(report.nonManifoldEdges, 0);
            EXPECT_EQ(report.misorientedFaces, 0);
            openEdges += report.borderEdges;
            misoriented += report.misorientedFaces;
            const double error = std::fabs(cuttest::signedVolume(*side.first) - side.second) / side.second;
            EXPECT_LT(error, 1e-3);
            worstVolumeError = std::max(worstVolumeError, error);
        }
    }
    EXPECT_GT(cuts, 20);
    std::printf("%-13s cuts %3d  open edges %d  misoriented faces %d  worst volume error %.2e\n", shape.name, cuts,
                openEdges, misoriented, worstVolumeError);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlaneCutProperty,
    ::testing::Values(Shape{"Sphere", cutshapes::sphere, false}, Shape{"Torus", cutshapes::torus, false},
                      Shape{"Gear", cutshapes::gear, false}, Shape{"TwistedPrism", twistedPrism, false},
                      Shape{"PlacedGear", cutshapes::gear, true}, Shape{"PlacedTorus", cutshapes::torus, true}),
    [](const ::testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });

} // namespace

} // namespace plane_cut_property_test
