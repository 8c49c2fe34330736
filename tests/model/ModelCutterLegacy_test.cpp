/*
 * Checks the cut that leaves both parts open, first through whole meshes and then through the edge
 * and polygon steps. A cutter is given a plane, and a placement where needed, before Cut or Clip
 * runs, and the returned status tells whether the output pointers were filled. Cut gives the
 * negative side of the plane first and the positive side second. Meshes it returns belong to the
 * caller.
 */
#include "ModelTestMeshes.h"
#include "model/ModelCutter.h"

#include <gtest/gtest.h>

#include <memory>

namespace model_cutter_legacy_test {

using modeltest::V;

namespace {

TEST(EarlierCut, SplitsIntoNegativeAndPositiveOpenParts)
{
    auto mesh = modeltest::meshFromSoup(modeltest::cubeSoup(V(0, 0, 0), 2.0f));
    ModelCutter cutter;
    cutter.SetModelInfo(Matrix4<double>(), V(0, 0, 0), V(0, 0, 5)); // world z in [4, 6]
    cutter.SetCutPlane(Vector4D<double>(0, 0, 1, -5.5));
    ModelMesh *first = nullptr, *second = nullptr;
    ASSERT_EQ(cutter.Cut(mesh.get(), &first, &second), CutStatus::CutMade);
    std::unique_ptr<ModelMesh> negative(first), positive(second);
    V lo, hi;
    negative->GetBoundingBox(lo, hi);
    EXPECT_FLOAT_EQ(lo.z, 4.0f);
    EXPECT_FLOAT_EQ(hi.z, 5.5f);
    positive->GetBoundingBox(lo, hi);
    EXPECT_FLOAT_EQ(lo.z, 5.5f);
    EXPECT_FLOAT_EQ(hi.z, 6.0f);

    // Clip keeps the positive side.
    ModelMesh *kept = nullptr;
    // Uses the same mesh and cutter again. A lower bound of 5.5 once more shows that Cut did not
    // move the source.
    ASSERT_EQ(cutter.Clip(mesh.get(), &kept), CutStatus::CutMade);
    std::unique_ptr<ModelMesh> clipped(kept);
    clipped->GetBoundingBox(lo, hi);
    EXPECT_FLOAT_EQ(lo.z, 5.5f);
}

TEST(EarlierCut, MeshOnOneSideIsReportedAndOutputsStayAsGiven)
{
    auto mesh = modeltest::meshFromSoup(modeltest::cubeSoup(V(0, 0, 10), 2.0f));
    ModelCutter cutter;
    cutter.SetCutPlane(Vector4D<double>(0, 0, 1, -1)); // z = 1, the cube lies above
    // Lives on the stack and serves as a marker: if Cut replaced the pointer although nothing was
    // cut, the comparison below would fail.
    ModelMesh given(0.0f);
    ModelMesh *first = &given, *second = nullptr;
    EXPECT_EQ(cutter.Cut(mesh.get(), &first, &second), CutStatus::WholeInSecond);
    EXPECT_EQ(first, &given);
    EXPECT_EQ(second, nullptr);
    ModelMesh *out = nullptr;
    EXPECT_EQ(cutter.Clip(mesh.get(), &out), CutStatus::WholeInSecond);
    EXPECT_EQ(out, nullptr);
}

TEST(EarlierCut, FacesSharingACrossedEdgeShareTheCrossingPoint)
{
    ModelCutter cutter;
    cutter.SetCutPlane(Vector4D<double>(0, 0, 1, -1));
    V below(0, 0, 0), above(0, 0, 2);
    std::vector<V *> neg1, pos1, neg2, pos2;
    V *a = cutter.CheckCutEdge(&below, &above, 3, 7, neg1, pos1);
    // The neighbouring face walks the edge the other way, so points and indices are swapped.
    // Getting the same pointer back keeps the two faces joined along the cut.
    V *b = cutter.CheckCutEdge(&above, &below, 7, 3, neg2, pos2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(a->z, 1.0f);
    EXPECT_EQ(PointOnPlane(*a, Vector4D<double>(0, 0, 1, -1)), 0);
}

TEST(EarlierCut, PolygonsBecomeTriangleFans)
{
    V p[5] = {V(0, 0, 0), V(1, 0, 0), V(2, 1, 0), V(1, 2, 0), V(0, 1, 0)};
    std::vector<V *> out;
    ModelCutter::AddTriangleToMesh({&p[0], &p[1], &p[2], &p[3], &p[4]}, out);
    // A fan over n corners has n - 2 triangles, so five corners give 3 triangles and 9 pointers.
    EXPECT_EQ(out.size(), 9u);
    out.clear();
    ModelCutter::AddTriangleToMesh({&p[0], &p[1]}, out);
    EXPECT_TRUE(out.empty());
}

} // namespace

} // namespace model_cutter_legacy_test
