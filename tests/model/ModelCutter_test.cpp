/*
 * Checks the cut that closes both parts with cap faces, using shapes whose volume and closedness
 * can be measured. Every test sets the plane on a cutter and then calls NewCutter with the source
 * mesh, two output pointers, corner points in the plane and a mode. The first output is the side
 * the normal points to, the reverse of the order Cut uses. When the status is CutMade, the caller
 * owns the meshes it asked for; otherwise the output pointers stay as they were.
 */
#include "CutTestMeshes.h"
#include "ModelTestMeshes.h"
#include "model/ModelCutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace model_cutter_test {

using cuttest::V;

namespace {

// Signed distance, positive on the side the normal points to. Dividing by the length of the normal
// lets the tolerances below hold for planes that are not normalised; a zero normal must not be
// passed.
double distance(const Vector4D<double> &plane, const V &p)
{
    const Vector3D<double> n(plane.x, plane.y, plane.z);
    return (n.x * p.x + n.y * p.y + n.z * p.z + plane.w) / n.Length();
}

struct CutCase
{
    const char *name;
    // A function instead of a finished soup, so that the test can build the same shape twice.
    std::vector<V> (*soup)();
    V point;
    Vector3D<double> normal;
};

std::vector<V> cube() { return modeltest::cubeSoup(V(0, 0, 10), 20.0f); }
std::vector<V> tube() { return cuttest::tubeSoup(15.0f, 9.0f, 0.0f, 30.0f, 32); }
std::vector<V> sphere() { return cuttest::sphereSoup(V(0, 0, 20), 12.0f, 16, 24); }
// A wide block with a narrow block standing on it: its top face at z = 10
// lies in the horizontal cut plane of the ledge case.
std::vector<V> ledge()
{
    // The boxes are two separate closed shells. The bottom of the narrow one and the top of the
    // wide one both lie at z = 10, so the cut meets existing faces of both in its plane.
    std::vector<V> soup = modeltest::boxSoup(V(-10, -10, 0), V(10, 10, 10));
    const std::vector<V> top = modeltest::boxSoup(V(-4, -4, 10), V(4, 4, 20));
    soup.insert(soup.end(), top.begin(), top.end());
    return soup;
}

class PlaneCut : public ::testing::TestWithParam<CutCase>
{};

TEST_P(PlaneCut, GivesTwoClosedPartsWhoseVolumesAddUp)
{
    const CutCase &c = GetParam();
    auto src = cuttest::welded(c.soup());
    {
        // The source must be closed and evenly oriented, or the checks on the parts would prove
        // nothing. This is measured on a second mesh, so src reaches the cutter without having
        // gone through the check.
        auto check = cuttest::welded(c.soup());
        const cuttest::Closedness closed = cuttest::closedness(*check);
        ASSERT_EQ(closed.borderEdges, 0);
        ASSERT_EQ(closed.misorientedFaces, 0);
    }
    const double whole = cuttest::signedVolume(*src);
    ASSERT_GT(whole, 0.0);

    const Vector4D<double> plane = cuttest::planeThrough(c.point, c.normal);
    ModelCutter cutter;
    cutter.SetCutPlane(plane);
    // Not const, because NewCutter writes the corners back in its own frame.
    std::vector<V> corners = cuttest::cornersIn(plane);
    ModelMesh *first = nullptr;
    ModelMesh *second = nullptr;
    ASSERT_EQ(cutter.NewCutter(src.get(), &first, &second, corners, KeepBoth), CutStatus::CutMade);
    std::unique_ptr<ModelMesh> upper(first), lower(second);
    ASSERT_TRUE(upper && lower);

    for (ModelMesh *part : {upper.get(), lower.get()}) {
        const cuttest::Closedness closed = cuttest::closedness(*part);
        EXPECT_EQ(closed.borderEdges, 0);
        EXPECT_EQ(closed.misorientedFaces, 0);
        EXPECT_GT(cuttest::signedVolume(*part), 0.0);
    }
    const double sum = cuttest::signedVolume(*upper) + cuttest::signedVolume(*lower);
    // Capping neither adds nor removes material, so the volumes must add up. The tolerance grows
    // with the shape: for the cube of 20 * 20 * 20 = 8000 it is 0.8.
    EXPECT_NEAR(sum, whole, 1e-4 * whole);

    // Each part on its side; its cap faces point away from its material.
    const Vector3D<double> n = Vector3D<double>(plane.x, plane.y, plane.z).Normalize();
    struct Side
    {
        ModelMesh *mesh;
        // Multiplying by the sign turns the distance into one that is positive on the part's own
        // side, so one check serves both parts.
        double sign;
    } sides[] = {{upper.get(), 1.0}, {lower.get(), -1.0}};
    for (const Side &side : sides) {
        const auto &vs = *side.mesh->GetVerticesVecPtr();
        for (const V &p : vs)
            EXPECT_GE(side.sign * distance(plane, p), -1e-3);
        int capFaces = 0;
        for (const TriangleFace &f : *side.mesh->GetFacesVecPtr()) {
            const V &a = vs[f.index[0]], &b = vs[f.index[1]], &d = vs[f.index[2]];
            // A face belongs to the cap when all three corners lie within 1e-3 of the plane. A
            // side face that touches the plane with one edge is skipped.
            if (std::fabs(distance(plane, a)) > 1e-3 || std::fabs(distance(plane, b)) > 1e-3 ||
                std::fabs(distance(plane, d)) > 1e-3)
                continue;
            Vector3D<double> fn(V((b - a).Cross(d - a)));
            // The cross product is twice the area of the face. For a sliver it is almost zero and
            // its direction means nothing, so normalising it would give a random result.
            if (fn.Length() < 1e-9)
                continue;
            ++capFaces;
            // The part on the positive side has its material above the plane, so its cap looks
            // against n and the product is -1. For the other part it is +1.
            EXPECT_NEAR(fn.Normalize().Dot(n), -side.sign, 1e-3);
        }
        // Without this a part that has no cap at all would pass, since the loop would compare
        // nothing.
        EXPECT_GT(capFaces, 0);
    }
}

// Normals need not have unit length. In CubeDownward the normal points down, so the mesh called
// upper in the test is the part below z = 12.
INSTANTIATE_TEST_SUITE_P(Shapes, PlaneCut,
                         ::testing::Values(CutCase{"CubeHorizontal", cube, V(0, 0, 7.3f), {0, 0, 1}},
                                           CutCase{"CubeTilted", cube, V(1, -2, 9), {0.3, -0.5, 1}},
                                           CutCase{"CubeDownward", cube, V(0, 0, 12), {0, 0, -1}},
                                           CutCase{"TubeHorizontal", tube, V(0, 0, 13.7f), {0, 0, 1}},
                                           CutCase{"TubeTilted", tube, V(0, 0, 15), {0.4, 0.2, 1}},
                                           CutCase{"TubeAlongAxis", tube, V(0.5f, 0, 15), {1, 0, 0}},
                                           CutCase{"SphereHorizontal", sphere, V(0, 0, 23.1f), {0, 0, 1}},
                                           CutCase{"SphereTilted", sphere, V(2, 1, 19), {-0.7, 0.3, 0.6}},
                                           CutCase{"SphereThroughVertexRing", sphere, V(0, 0, 20), {0, 0, 1}},
                                           CutCase{"LedgeInPlane", ledge, V(0, 0, 10), {0, 0, 1}}),
                         [](const ::testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

TEST(PlaneCutTransform, PartsComeOutInWorldCoordinates)
{
    auto src = cuttest::welded(modeltest::cubeSoup(V(0, 0, 0), 10.0f));
    Matrix4<double> m;
    m(0, 0) = 2.0; // stretched along X
    ModelCutter cutter;
    // The offset of 100 is added after the stretch: the cube side at x = -5 goes to 2 * -5 + 100 =
    // 90. Added before it, the side would land at 190.
    cutter.SetModelInfo(m, V(0, 0, 5), V(100, 50, 0)); // world: x in [90, 110], z in [0, 10]
    const Vector4D<double> plane = cuttest::planeThrough(V(0, 0, 4), {0, 0, 1});
    cutter.SetCutPlane(plane);
    std::vector<V> corners = cuttest::cornersIn(plane, 500.0f);
    ModelMesh *first = nullptr, *second = nullptr;
    ASSERT_EQ(cutter.NewCutter(src.get(), &first, &second, corners, KeepBoth), CutStatus::CutMade);
    std::unique_ptr<ModelMesh> upper(first), lower(second);
    V lo, hi;
    upper->GetBoundingBox(lo, hi);
    modeltest::expectNear(lo, V(90, 45, 4));
    modeltest::expectNear(hi, V(110, 55, 10));
    lower->GetBoundingBox(lo, hi);
    modeltest::expectNear(lo, V(90, 45, 0));
    modeltest::expectNear(hi, V(110, 55, 4));
    // The caller's corners come back in the rotated frame (identity here).
    EXPECT_FLOAT_EQ(corners[0].z, 4.0f);
}

// Cases in which nothing is cut: the status says so and the outputs are left
// exactly as the caller gave them, never pointing at the source.
struct NoCutCase
{
    const char *name;
    Vector4D<double> plane;
    CutStatus expected;
};

class PlaneNoCut : public ::testing::TestWithParam<NoCutCase>
{};

TEST_P(PlaneNoCut, LeavesOutputsUntouched)
{
    const NoCutCase &c = GetParam();
    auto src = cuttest::welded(modeltest::cubeSoup(V(0, 0, 10), 20.0f));
    // Real but empty meshes as markers. The pointer comparison shows that they were not replaced,
    // the face count that they were not filled.
    auto given1 = std::make_unique<ModelMesh>(0.0f);
    auto given2 = std::make_unique<ModelMesh>(0.0f);
    ModelMesh *first = given1.get(), *second = given2.get();
    ModelCutter cutter;
    cutter.SetCutPlane(c.plane);
    // Corners cannot be derived from an invalid plane, so those cases get a plain square at z = 0.
    // The refusal then comes from the plane and not from the corners.
    const bool valid = c.expected != CutStatus::InvalidPlane;
    std::vector<V> corners = valid ? cuttest::cornersIn(c.plane)
                                   : std::vector<V>{V(-50, -50, 0), V(50, -50, 0), V(50, 50, 0), V(-50, 50, 0)};
    EXPECT_EQ(cutter.NewCutter(src.get(), &first, &second, corners, KeepBoth), c.expected);
    EXPECT_EQ(first, given1.get());
    EXPECT_EQ(second, given2.get());
    EXPECT_EQ(first->GetFaceNum(), 0);
    EXPECT_EQ(second->GetFaceNum(), 0);
}

const double kNaN = std::nan("");

// The cube spans z = 0 to 20. Above means the plane z = 30, which leaves the cube on the negative
// side and so in the second part; DownwardAbove is the same plane with its normal reversed, so the
// answer becomes the first. AtBottomFace touches the cube without material below it and does not
// count as a cut.
INSTANTIATE_TEST_SUITE_P(Planes, PlaneNoCut,
                         ::testing::Values(NoCutCase{"Above", {0, 0, 1, -30}, CutStatus::WholeInSecond},
                                           NoCutCase{"Below", {0, 0, 1, 5}, CutStatus::WholeInFirst},
                                           NoCutCase{"AtBottomFace", {0, 0, 1, 0}, CutStatus::WholeInFirst},
                                           NoCutCase{"DownwardAbove", {0, 0, -1, 30}, CutStatus::WholeInFirst},
                                           NoCutCase{"ZeroNormal", {0, 0, 0, 1}, CutStatus::InvalidPlane},
                                           NoCutCase{"NaNNormal", {kNaN, 0, 1, 0}, CutStatus::InvalidPlane},
                                           NoCutCase{"InfiniteOffset", {0, 0, 1, INFINITY}, CutStatus::InvalidPlane}),
                         [](const ::testing::TestParamInfo<NoCutCase> &info) { return std::string(info.param.name); });

TEST(PlaneCutModes, KeepFirstFillsOnlyTheFirstOutput)
{
    auto src = cuttest::welded(modeltest::cubeSoup(V(0, 0, 10), 20.0f));
    auto given2 = std::make_unique<ModelMesh>(0.0f);
    ModelMesh *first = nullptr, *second = given2.get();
    ModelCutter cutter;
    const Vector4D<double> plane(0, 0, 1, -5);
    cutter.SetCutPlane(plane);
    std::vector<V> corners = cuttest::cornersIn(plane);
    ASSERT_EQ(cutter.NewCutter(src.get(), &first, &second, corners, KeepFirst), CutStatus::CutMade);
    std::unique_ptr<ModelMesh> upper(first);
    ASSERT_TRUE(upper);
    // The plane z = 5 leaves the cube from 5 to 20, a height of 15.
    EXPECT_NEAR(cuttest::signedVolume(*upper), 20.0 * 20.0 * 15.0, 1e-2);
    EXPECT_EQ(second, given2.get());
    EXPECT_EQ(second->GetFaceNum(), 0);
}

TEST(PlaneCutModes, EmptyMeshAndBadCornersAreRefusedOrReported)
{
    ModelMesh empty(0.0f);
    ModelCutter cutter;
    cutter.SetCutPlane(Vector4D<double>(0, 0, 1, -5));
    ModelMesh *first = nullptr, *second = nullptr;
    std::vector<V> corners = cuttest::cornersIn(Vector4D<double>(0, 0, 1, -5));
    EXPECT_EQ(cutter.NewCutter(&empty, &first, &second, corners, KeepBoth), CutStatus::NoFaces);
    // The mesh and the plane are valid here, so the number of corners is what gets refused.
    std::vector<V> three(corners.begin(), corners.begin() + 3);
    auto src = cuttest::welded(modeltest::cubeSoup(V(0, 0, 10), 20.0f));
    EXPECT_EQ(cutter.NewCutter(src.get(), &first, &second, three, KeepBoth), CutStatus::InvalidInput);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

} // namespace

} // namespace model_cutter_test
