// Clip planes, the cut (scissor) rectangle and the axis rotation.
#include <gtest/gtest.h>

#include "ModelTestMeshes.h"
#include "model/AxisRotation.h"

namespace model_render_clip_plane_test {

using namespace modeltest;
using P = Vector4D<double>;

namespace {
// The largest x, y and z are 5, 10 and 30, so a mix-up of axes changes the expected numbers.
std::unique_ptr<ModelRender> tallModel() { return modelFromSoup(boxSoup(V(-5, -10, 0), V(5, 10, 30))); }

void expectPlaneNear(const P &a, const P &b, double tol = 1e-6)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
    EXPECT_NEAR(a.w, b.w, tol);
}
} // namespace

TEST(ModelRenderClipPlane, ResetPlacesPlanesBeyondTheBoxAndSwitchesThemOff)
{
    auto m = tallModel();
    // One flag of each kind is set first, so that the reset has something to clear.
    m->toggleClipPlaneEnable(1, true);
    m->toggleClipPlaneReverse(2, true);
    m->resetClipPlane();
    // Each plane lies 10 beyond the largest coordinate: 5 + 10, 10 + 10 and 30 + 10.
    EXPECT_EQ(m->getModelClipPlane(), Vector3D<double>(15, 20, 40));
    EXPECT_FALSE(m->isClipPlaneEnabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m->getClipPlaneReverseState(i));
    // The four numbers are the factors of x, y and z and a constant: -x + 15 is positive for x
    // below 15, so the whole model lies on the positive side.
    EXPECT_EQ(m->getModelClipPlaneEquation(0), P(-1, 0, 0, 15));
    EXPECT_EQ(m->getModelClipPlaneEquation(1), P(0, -1, 0, 20));
    EXPECT_EQ(m->getModelClipPlaneEquation(2), P(0, 0, -1, 40));
}

TEST(ModelRenderClipPlane, ReverseFlipsOnlyItsEquationAndEnableChangesNone)
{
    auto m = tallModel();
    m->resetClipPlane();
    m->toggleClipPlaneReverse(0, true);
    // Reversing negates all four numbers, which keeps the plane at x = 15 and swaps its sides.
    EXPECT_EQ(m->getModelClipPlaneEquation(0), P(1, 0, 0, -15));
    EXPECT_EQ(m->getModelClipPlaneEquation(1), P(0, -1, 0, 20));
    m->toggleClipPlaneEnable(0, true);
    EXPECT_TRUE(m->getClipPlaneEnableState(0));
    EXPECT_TRUE(m->isClipPlaneEnabled());
    EXPECT_EQ(m->getModelClipPlaneEquation(0), P(1, 0, 0, -15));
    EXPECT_EQ(m->getModelClipPlaneEquation(2), P(0, 0, -1, 40));

    // The delta is added to the present place, 15 + 2 = 17, and the plane stays reversed.
    // setClipPlane below replaces all three places instead.
    m->setClipPlaneDelta(2, 0, 0);
    EXPECT_EQ(m->getModelClipPlane(), Vector3D<double>(17, 20, 40));
    EXPECT_EQ(m->getModelClipPlaneEquation(0), P(1, 0, 0, -17));
    m->setClipPlane(1, 2, 3);
    EXPECT_EQ(m->getModelClipPlaneEquation(1), P(0, -1, 0, 2));
}

TEST(ModelRenderClipPlane, IndicesOutsideTheThreePlanesAreIgnored)
{
    auto m = tallModel();
    m->resetClipPlane();
    // 3 is the first index past the planes. The setters must change nothing and the getters must
    // answer with false or an all-zero equation.
    for (int i : {3, -1, 100}) {
        SCOPED_TRACE(i);
        m->toggleClipPlaneEnable(i, true);
        m->toggleClipPlaneReverse(i, true);
        EXPECT_FALSE(m->getClipPlaneEnableState(i));
        EXPECT_FALSE(m->getClipPlaneReverseState(i));
        EXPECT_EQ(m->getModelClipPlaneEquation(i), P());
    }
    EXPECT_FALSE(m->isClipPlaneEnabled());
    EXPECT_EQ(m->getModelClipPlaneEquation(0), P(-1, 0, 0, 15));
}

TEST(ModelRenderClipPlane, PlaneSquaresAreListedInTheirOrder)
{
    auto m = tallModel();
    m->setClipPlane(1, 2, 3);
    // Starts with a leftover point, so the comparison also proves that the list is replaced and
    // not extended.
    std::vector<V> out = {V(9, 9, 9)};
    m->getTransformedClipPlanePoints(0, out);
    EXPECT_EQ(out, (std::vector<V>{{1, 100, 100}, {1, 100, -100}, {1, -100, -100}, {1, -100, 100}}));
    m->toggleClipPlaneReverse(1, true);
    m->getTransformedClipPlanePoints(1, out);
    EXPECT_EQ(out, (std::vector<V>{{100, 2, -100}, {-100, 2, -100}, {-100, 2, 100}, {100, 2, 100}}));
    // An index outside the three planes still empties the list, so the corners of the previous
    // call do not remain.
    m->getTransformedClipPlanePoints(3, out);
    EXPECT_TRUE(out.empty());
}

TEST(ModelRenderClipPlane, ScissorResetSurroundsTheModel)
{
    auto m = tallModel();
    m->resetScissorWithModel();
    // The corners are relative to scissorPos and reach 20 beyond the model's half sizes: 5 + 20 =
    // 25 and 10 + 20 = 30.
    const V expected[4] = {{25, 30, 0}, {-25, 30, 0}, {-25, -30, 0}, {25, -30, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m->scissorPoints[i], expected[i]);
    const V p = m->getModelPosition();
    // The height fits half the model's height plus 10: 30 / 2 + 10 = 25 here, and 0 + 10 = 10 for
    // the flat model below.
    EXPECT_EQ(m->scissorPos, Vector3D<double>(p.x, p.y, 25));
    EXPECT_EQ(m->scissorRotation, Matrix4<double>());

    auto flat = modelFromSoup({{0, 0, 2}, {4, 0, 2}, {0, 4, 2}});
    flat->resetScissorWithModel();
    EXPECT_EQ(flat->scissorPos.z, 10.0);
}

TEST(ModelRenderClipPlane, ScissorPlaneFollowsTheTurnedRectangle)
{
    auto m = tallModel();
    m->resetScissorWithModel();
    m->scissorPos = Vector3D<double>(1, 2, 3);
    m->calcNewScissorPlane();
    // The last number is minus the dot product of the normal and the position: for (0, 0, 1) and
    // (1, 2, 3) that is -3.
    expectPlaneNear(m->scissorPlane, P(0, 0, 1, -3));

    m->rotateXScissor(90);
    // The turn changes the rotation only; the plane is worked out again by this call. The normal
    // is now (0, -1, 0), so the last number becomes 2.
    m->calcNewScissorPlane();
    expectPlaneNear(m->scissorPlane, P(0, -1, 0, 2));
    std::vector<V> corners;
    m->getTransformedScissorPoints(corners);
    ASSERT_EQ(corners.size(), 4u);
    // Corner (25, 30, 0) turns to (25, 0, 30) about x, and adding the position (1, 2, 3) gives
    // (26, 2, 33).
    expectNear(corners[0], V(26, 2, 33));

    m->rotateXScissor(-90);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m->scissorRotation.m[i], Matrix4<double>().m[i], 1e-12);

    m->rotateZScissor(90);
    m->rotateYScissor(90);
    // The later turn stands on the left, so each turn is about a fixed world axis and not about
    // the rectangle's own axis.
    const Matrix3<double> expected = worldAxisRotation(1, 90) * worldAxisRotation(2, 90);
    expectMatrixNear(m->scissorRotation.GetMatrix3(), expected, 1e-12);
    EXPECT_EQ(m->scissorRotation.m[3], 0.0);
    EXPECT_EQ(m->scissorRotation.m[15], 1.0);
}

TEST(ModelRenderClipPlane, DegenerateScissorKeepsAZeroNormal)
{
    ModelRender m;
    m.calcNewScissorPlane(); // all corners at the origin
    // Coinciding corners give a normal of length zero. Dividing by that length would yield NaN,
    // which compares unequal to everything and would fail here.
    EXPECT_EQ(m.scissorPlane, P(0, 0, 0, 0));
}

TEST(AxisRotation, TurnsAboutAnyAxisLength)
{
    // The axis has length 2, but the result must be a pure turn without scaling.
    const Matrix4<double> r = getRotationMatrixAroundAxis(V(0, 0, 2), 90);
    const double expected[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(r.m[i], expected[i], 1e-12) << i;
    // A zero axis has no direction, so the result is the identity.
    EXPECT_EQ(getRotationMatrixAroundAxis(V(0, 0, 0), 90), Matrix4<double>());

    // Any axis agrees with the unit-axis rotation of the maths kit.
    const Vector3D<double> axis = Vector3D<double>(1, 2, 3).Normalized();
    Matrix3<double> reference;
    Matrix3<double>::Rotation(0.7, axis, reference);
    // The function takes degrees, so 0.7 radians are multiplied by 180/pi. The axis (2, 4, 6) is
    // the reference axis at a different length.
    expectMatrixNear(getRotationMatrixAroundAxis(V(2, 4, 6), 0.7 * 57.29577951308232).GetMatrix3(), reference, 1e-7);
}

} // namespace model_render_clip_plane_test
