/*
 * Checks helpers for lists of raw point pointers, first by measuring and projecting points that
 * live on the stack, then by inserting points into a ring. TessEdgeLink allocates its points, so
 * the second test ends by freeing them; the stack points must stay out of that list.
 */
#include "model/CutPointLists.h"

#include <gtest/gtest.h>

namespace cut_point_lists_test {

namespace {

using V = Vector3D<float>;

TEST(CutPointLists, LengthsProjectionsAndContainment)
{
    V a(0, 0, 0), b(3, 4, 0), c(3, 4, 2), d(0, 4, 0);
    PointPtrList line{&a, &b, &c};
    EXPECT_DOUBLE_EQ(FloatBufferPolyLength(line.begin(), line.end()), 7.0);
    PointPtrList square{&a, &b, &d};
    const Matrix4<double> identity;
    ClipperLib::Path path;
    FloatBufferToPath(square, path, identity);
    EXPECT_EQ(path[1], ClipperLib::IntPoint(3000, 4000));
    // The three points form a right triangle with legs 3 and 4: area 6, times 1000 along each
    // axis.
    EXPECT_DOUBLE_EQ(Projected2DArea(square, identity), 6.0e6);
    ClipperLib::Paths paths;
    FloatBuffersToPaths({square, {}, line}, paths, identity);
    // The empty list yields no path.
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_TRUE(PolygonContainPt1(path, {1000, 2000}));
    EXPECT_FALSE(PolygonContainPt1(path, {2500, 500}));
    EXPECT_FALSE(PolygonContainPt1({}, {0, 0}));
    EXPECT_EQ(FindValue(line, line.begin(), line.begin() + 1, &c), line.end());
}

TEST(CutPointLists, InsertingTessellatingAndFreeingSharedPointsOnce)
{
    PointPtrList points;
    TessEdgeLink(V(0, 0, 0), V(4, 0, 0), 3, points);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[1]->x, 2.0f);
    V p, q, r;
    PointPtrList ring{&p, &q, &r};
    EXPECT_TRUE(PushVertices(ring, &r, &p, {points[0]})); // p follows r cyclically
    EXPECT_EQ(ring[3], points[0]);
    EXPECT_FALSE(PushVertices(ring, &q, &p, {points[1]}));
    EXPECT_EQ(ring[1], points[1]);
    // points[0] appears twice, and seen stops a second free. Afterwards the pointers left in
    // points and ring must not be followed.
    PointPtrList shared{points[0], points[1], points[2], points[0]};
    std::map<long long, bool> seen;
    cleanDuplicatePtrList(shared, seen); // frees each of the three once
    EXPECT_TRUE(shared.empty());
    EXPECT_EQ(seen.size(), 3u);
}

} // namespace

} // namespace cut_point_lists_test
