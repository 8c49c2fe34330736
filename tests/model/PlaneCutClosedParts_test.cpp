// Cuts of meshes shaped like real models, where corners lie on or a hair's
// breadth from the plane and crossing points sit close to corners: both parts
// must be closed, consistently turned, and hold the volume of their side.
#include "CutShapes.h"

#include <gtest/gtest.h>

#include <string>

namespace plane_cut_closed_parts_test {

using cuttest::V;

namespace {

struct ClosedCutCase
{
    const char *name;
    std::vector<V> (*soup)();
    V point;
    Vector3D<double> normal;
};

// A faceted sphere 31 mm across whose ring at 7.75 mm was written rounded.
template <int MovedZTimes1e6>
std::vector<V> sphereWithRing()
{
    return cutshapes::sphereSoup(V(0, 0, 15.5f), 15.5f, 12, 72, 4, static_cast<float>(MovedZTimes1e6 * 1e-6));
}

const double kTilt = 35.0 * M_PI / 180.0;

class PlaneCutClosedParts : public ::testing::TestWithParam<ClosedCutCase>
{};

TEST_P(PlaneCutClosedParts, BothPartsAreClosedAndHoldTheirSidesVolume)
{
    const ClosedCutCase &c = GetParam();
    auto src = cuttest::welded(c.soup());
    {
        auto check = cuttest::welded(c.soup());
        const cuttest::EdgeReport whole = cuttest::edgeReport(*check);
        ASSERT_EQ(whole.borderEdges, 0);
        ASSERT_EQ(whole.misorientedFaces, 0);
    }
    const Vector4D<double> plane = cuttest::planeThrough(c.point, c.normal);
    cuttest::CutParts parts = cuttest::cutBoth(*src, plane);
    ASSERT_EQ(parts.status, CutStatus::CutMade);
    struct Side
    {
        const char *name;
        ModelMesh *mesh;
        int side;
    } sides[] = {{"first", parts.first.get(), 1}, {"second", parts.second.get(), -1}};
    for (const Side &s : sides) {
        SCOPED_TRACE(s.name);
        ASSERT_NE(s.mesh, nullptr);
        const cuttest::EdgeReport report = cuttest::edgeReport(*s.mesh);
        EXPECT_EQ(report.borderEdges, 0);
        EXPECT_EQ(report.nonManifoldEdges, 0);
        EXPECT_EQ(report.misorientedFaces, 0);
        const double expected = cuttest::halfSpaceVolume(*src, plane, s.side);
        EXPECT_NEAR(cuttest::signedVolume(*s.mesh), expected, 1e-3 * expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlaneCutClosedParts,
    ::testing::Values(
        // A ring 1e-6 mm, 1e-5 mm and 1 um below the plane, on it and just above.
        ClosedCutCase{"SphereRingOneNanometreBelow", sphereWithRing<7749999>, V(0, 0, 7.75f), {0, 0, 1}},
        ClosedCutCase{"SphereRingTenNanometresBelow", sphereWithRing<7749990>, V(0, 0, 7.75f), {0, 0, 1}},
        ClosedCutCase{"SphereRingOneMicrometreBelow", sphereWithRing<7749000>, V(0, 0, 7.75f), {0, 0, 1}},
        ClosedCutCase{"SphereRingOnPlane", sphereWithRing<7750000>, V(0, 0, 7.75f), {0, 0, 1}},
        ClosedCutCase{"SphereRingOneNanometreAbove", sphereWithRing<7750001>, V(0, 0, 7.75f), {0, 0, 1}},
        ClosedCutCase{"SphereAtEquator", cutshapes::sphere, V(0, 0, 15.5f), {0, 0, 1}},
        ClosedCutCase{"SphereTilted", cutshapes::sphere, V(0, 0, 15.5f), {std::sin(kTilt), 0, std::cos(kTilt)}},
        // The gear's vertex rings lie at 0, 2.5, 5, 7.5 and 10 mm.
        ClosedCutCase{"GearBetweenRings", cutshapes::gear, V(0, 0, 3.7f), {0, 0, 1}},
        ClosedCutCase{"GearThroughRing", cutshapes::gear, V(0, 0, 5.0f), {0, 0, 1}},
        ClosedCutCase{"GearQuarterHeight", cutshapes::gear, V(0, 0, 2.5f), {0, 0, 1}},
        ClosedCutCase{"GearJustBelowRing", cutshapes::gear, V(0, 0, 7.5f + 1e-6f), {0, 0, 1}},
        ClosedCutCase{"GearTilted", cutshapes::gear, V(0, 0, 5.0f), {std::sin(kTilt), 0, std::cos(kTilt)}},
        ClosedCutCase{"TorusTilted", cutshapes::torus, V(0, 0, 5), {std::sin(kTilt), 0, std::cos(kTilt)}},
        ClosedCutCase{"TorusTiltedOtherWay", cutshapes::torus, V(0, 0, 5), {0.3, -std::sin(kTilt), std::cos(kTilt)}}),
    [](const ::testing::TestParamInfo<ClosedCutCase> &info) { return std::string(info.param.name); });

} // namespace

} // namespace plane_cut_closed_parts_test
