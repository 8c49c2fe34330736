// Box pillars, normals and the conversions between world and model frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ModelTestMeshes.h"
#include "model/AxisRotation.h"
#include "model/PillarSupportManager.h"

namespace pillar_support_item_test {

using V = Vector3D<float>;
using Item = PillarSupportManager::PillarSupportItem;
using modeltest::expectNear;

namespace {
// A 1 x 1 footprint, 5 high, with no vertices yet: a test calls makeVertices, or a conversion with
// its build step, to get the box.
Item unitPillar()
{
    Item item;
    item.width = 1;
    item.depth = 1;
    item.height = 5;
    return item;
}

// The scale stands rightmost, so it acts first: x is doubled and y halved, then the two turns
// follow. Because of the uneven scale the inverse is not the transpose, so a conversion that took
// that shortcut would fail the round trip.
Matrix4<double> turnedAndScaled()
{
    Matrix4<double> m;
    Matrix3<double> s;
    s.m[0] = 2;
    s.m[4] = 0.5;
    m.SetMatrix3(worldAxisRotation(2, 30) * worldAxisRotation(0, 15) * s);
    return m;
}

// Checks the position, vertices and normals, but not base or trunkCenter. Empty lists pass, so
// callers check the sizes separately where they matter.
bool allFinite(const Item &item)
{
    auto finite = [](const V &v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(item.position))
        return false;
    for (const V &v : item.vertices)
        if (!finite(v))
            return false;
    for (const V &v : item.normals)
        if (!finite(v))
            return false;
    return true;
}
} // namespace

TEST(PillarSupportItem, BoxPillarSpansItsSizeAndFacesOutward)
{
    Item item = unitPillar();
    // The second argument is added to the full width and depth, not to each side: 1 - 0.03 = 0.97,
    // so the sides lie at 0.485. The height is unaffected, and the given point is the centre of
    // the bottom face.
    item.makeVertices(V(0, 0, 0), -0.03f);
    ASSERT_EQ(item.vertices.size(), 36u);
    EXPECT_TRUE(item.normals.empty());
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const V &v : item.vertices)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    EXPECT_FLOAT_EQ(lo[0], -0.485f);
    EXPECT_FLOAT_EQ(hi[0], 0.485f);
    EXPECT_FLOAT_EQ(lo[1], -0.485f);
    EXPECT_FLOAT_EQ(hi[1], 0.485f);
    EXPECT_FLOAT_EQ(lo[2], 0.0f);
    EXPECT_FLOAT_EQ(hi[2], 5.0f);

    item.makeNormals();
    ASSERT_EQ(item.normals.size(), 36u);
    const V centre(0, 0, 2.5f);
    // The three corners of a triangle share one unit normal. The box is convex, so a normal faces
    // outward exactly when it points away from the centre, which the positive dot product tests.
    for (size_t t = 0; t < 12; ++t) {
        const V &n = item.normals[3 * t];
        EXPECT_NEAR(n.Length(), 1.0f, 1e-6);
        EXPECT_EQ(n, item.normals[3 * t + 1]);
        EXPECT_EQ(n, item.normals[3 * t + 2]);
        const V mid = (item.vertices[3 * t] + item.vertices[3 * t + 1] + item.vertices[3 * t + 2]) / 3.0f;
        EXPECT_GT(n.Dot(mid - centre), 0.0f) << "triangle " << t;
    }
    // Bottom first, top last.
    EXPECT_EQ(item.normals[0], V(0, 0, -1));
    // Index 33 is the first corner of the twelfth and last triangle.
    EXPECT_EQ(item.normals[33], V(0, 0, 1));
}

TEST(PillarSupportItem, DegenerateTriangleKeepsAZeroNormal)
{
    Item item;
    // The first three points lie on one line, so their cross product is zero and cannot be scaled
    // to unit length; dividing by that length would give NaN. The second triangle is a sound one,
    // showing that the rest is still computed.
    item.vertices = {V(0, 0, 0), V(1, 1, 1), V(2, 2, 2), V(0, 0, 0), V(2, 0, 0), V(0, 2, 0)};
    item.makeNormals();
    ASSERT_EQ(item.normals.size(), 6u);
    EXPECT_EQ(item.normals[0], V());
    EXPECT_EQ(item.normals[2], V());
    EXPECT_EQ(item.normals[3], V(0, 0, 1));
    // Normals of an earlier shape must not outlive its vertices.
    item.vertices.clear();
    item.makeNormals();
    EXPECT_TRUE(item.normals.empty());
}

TEST(PillarSupportItem, WorldToModelAndBackReturnsThePillar)
{
    Item item = unitPillar();
    item.position = V(3, 4, 0);
    item.base = V(3, 4, -1);
    item.trunkCenter = V(3, 4, 2);
    item.makeVertices(item.position, 0);
    // Kept as the reference, since the conversion below overwrites the item in place.
    const Item world = item;
    const V c(-1, 2, 0.5f), p(10, -3, 4);
    const Matrix4<double> m = turnedAndScaled();

    // The first flag asks for building a new box and is off, so the existing vertices are
    // converted. The second asks for normals, which makeVertices had left empty.
    ASSERT_TRUE(PillarSupportManager::transformSupportsToModel(item, false, true, c, p, m, 0));
    // Local means M (l + c) + p is the world point again.
    Vector3D<float> w = item.vertices[5] + c;
    // The forward rule is applied by hand here, so the conversion is checked against the rule
    // itself and not just against its own inverse.
    w.Multiple4(m.m);
    expectNear(w + p, world.vertices[5]);
    EXPECT_EQ(item.normals.size(), 36u);

    PillarSupportManager::transformSupportsToAbsolute(item, false, false, c, p, m, 0);
    expectNear(item.position, world.position);
    for (size_t i = 0; i < 36; ++i)
        expectNear(item.vertices[i], world.vertices[i]);
    // Compared without a tolerance, unlike the points above: base and trunkCenter must come back
    // unchanged to the last bit.
    EXPECT_EQ(item.base, world.base);
    EXPECT_EQ(item.trunkCenter, world.trunkCenter);
}

TEST(PillarSupportItem, BuildStepMakesTheBoxAroundThePosition)
{
    Item item = unitPillar();
    item.position = V(1, 1, 0);
    // The box is built around the old position before anything is moved: a growth of 1 makes it 2
    // x 2, from 0 to 2 in x and y. Then the box and the position are both lifted by 10.
    PillarSupportManager::transformSupportsToAbsolute(item, true, true, V(), V(0, 0, 10), Matrix4<double>(), 1.0f);
    ASSERT_EQ(item.vertices.size(), 36u);
    expectNear(item.vertices[0], V(0, 0, 10)); // 2 x 2 box around (1, 1), lifted by 10
    expectNear(item.position, V(1, 1, 10));
}

TEST(PillarSupportItem, SingularMatrixLeavesThePillarUntouched)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With its z column zeroed this matrix sends different heights to the same point, so no
    // inverse exists.
    Matrix4<double> flat;
    flat.m[10] = 0; // squashes z
    Matrix4<double> broken;
    broken.m[5] = nan;
    // The NaN matrix is a case of its own, because comparing a NaN determinant with zero is false.
    // The third matrix is singular too, but has entries off the diagonal.
    for (const Matrix4<double> &m : {flat, broken, Matrix4<double>(turnedAndScaled()).Transposed() * flat}) {
        Item item = unitPillar();
        item.position = V(1, 2, 3);
        item.makeVertices(item.position, 0);
        item.makeNormals();
        const Item before = item;
        // The build flag is on, yet a refusal must come before any change: the vertices and the
        // position are still those of the saved copy.
        EXPECT_FALSE(PillarSupportManager::transformSupportsToModel(item, true, true, V(), V(), m, 0));
        EXPECT_TRUE(allFinite(item));
        EXPECT_EQ(item.vertices, before.vertices);
        EXPECT_EQ(item.position, before.position);
    }

    // Records restored with such a matrix keep finite boxes too.
    PillarSupportManager supports;
    Item record = unitPillar();
    record.base = V(0, 0, 1);
    record.modelMatrix = flat;
    supports.items.push_back(record);
    // There is no return value to check here. The record still has to end up with a complete box
    // of 36 vertices, all finite, although its frame cannot be inverted.
    supports.makeList();
    EXPECT_TRUE(allFinite(supports.items[0]));
    EXPECT_EQ(supports.items[0].vertices.size(), 36u);
}

TEST(PillarSupportItem, MakeListRebuildsBoxesInTheirRecordedFrame)
{
    const V c(0.5f, 0, 0), p(20, 0, 0);
    const Matrix4<double> m = turnedAndScaled();
    Item item = unitPillar();
    // Deliberately far from base, so a box built around the wrong point would show. makeList must
    // also leave this value as it is.
    item.position = V(7, 7, 7);
    item.base = V(21, 1, -5);
    item.modelInnerPosition = c;
    item.modelPosition = p;
    item.modelMatrix = m;
    PillarSupportManager supports;
    supports.items = {item};
    // The box is built around base with a growth of -0.03 and then taken into the frame recorded
    // in the item, not into that of a current model.
    supports.makeList();

    const Item &rebuilt = supports.items[0];
    EXPECT_EQ(rebuilt.position, V(7, 7, 7));
    ASSERT_EQ(rebuilt.vertices.size(), 36u);
    EXPECT_EQ(rebuilt.normals.size(), 36u);
    Item box = unitPillar();
    box.makeVertices(item.base, -0.03f);
    // Mapping each vertex forward through the recorded frame must give the box that makeVertices
    // builds directly in the world.
    for (size_t i = 0; i < 36; ++i) {
        Vector3D<float> w = rebuilt.vertices[i] + c;
        w.Multiple4(m.m);
        expectNear(w + p, box.vertices[i]);
    }
}

TEST(PillarSupportItem, TranslateMovesWhatItIsAskedTo)
{
    Item item = unitPillar();
    item.makeVertices(V(), 0);
    // With both flags off only the position moves; the vertices stay behind and no normals are
    // made.
    item.translate(V(1, 0, 0), false, false);
    EXPECT_EQ(item.position, V(1, 0, 0));
    EXPECT_EQ(item.vertices[0], V(-0.5f, -0.5f, 0));
    EXPECT_TRUE(item.normals.empty());
    item.translate(V(0, 2, 0), true, true);
    EXPECT_EQ(item.position, V(1, 2, 0));
    // The vertices move by the new offset alone, from y = -0.5 to 1.5. The earlier step of 1 in x
    // is not made up for, so position and box stay 1 apart in x.
    EXPECT_EQ(item.vertices[0], V(-0.5f, 1.5f, 0));
    EXPECT_EQ(item.normals.size(), 36u);
}

} // namespace pillar_support_item_test
