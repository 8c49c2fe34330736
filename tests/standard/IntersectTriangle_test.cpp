/*
 * Checks both ray and triangle overloads on a unit right triangle in the z = 0 plane, so expected
 * values can be read straight off the ray's x and y. One overload reports distance and the weights
 * u and v, the other a result code and the hit point. Each is run over a table of rays first and
 * then on one special call.
 */
#include "standard/IntersectTriangle.h"
#include <gtest/gtest.h>

namespace intersect_triangle_test {

namespace {
const Vector3D<float> P0(0, 0, 0), P1(1, 0, 0), P2(0, 1, 0);
}

TEST(IntersectTriangle, TwoSidedHitsAndMisses)
{
    struct Case
    {
        Vector3D<float> origin, dir;
        bool hit;
        float t, u, v;
    };
    // The ray from (0.25, 0.5, -2) along +z meets the plane after 2 units, and u and v are the
    // shares of the edges to P1 and P2, hence 0.25 and 0.5.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, -1}, true, 1, 0, 0}, // corner counts
        {{0, 0, 1}, {0, 0, 1}, true, -1, 0, 0}, // behind the origin still true
        {{0.25f, 0.5f, -2}, {0, 0, 1}, true, 2, 0.25f, 0.5f},
        {{0.5f, 0.5f, 3}, {0, 0, -1}, true, 3, 0.5f, 0.5f}, // on the hypotenuse
        {{0.6f, 0.6f, 3}, {0, 0, -1}, false, 0, 0, 0},
        {{-0.1f, 0.2f, 3}, {0, 0, -1}, false, 0, 0, 0},
        {{0, 0, 1}, {1, 0, 0}, false, 0, 0, 0}, // parallel
    };
    for (const Case &c : cases) {
        float t = 42, u = 0, v = 0;
        const bool hit = IntersectTriangle(c.origin, c.dir, P0, P1, P2, t, u, v);
        EXPECT_EQ(hit, c.hit);
        if (hit) {
            EXPECT_FLOAT_EQ(t, c.t);
            EXPECT_FLOAT_EQ(u, c.u);
            EXPECT_FLOAT_EQ(v, c.v);
        } else {
            EXPECT_EQ(t, 42.0f); // untouched on a miss
        }
    }
    float t, u, v;
    EXPECT_FALSE(IntersectTriangle({0, 0, 1}, {0, 0, -1}, P0, P1, P1, t, u, v)); // degenerate
}

TEST(IntersectTriangle, PlaneOverload)
{
    struct Case
    {
        Vector3D<float> origin, dir, p1;
        int result;
    };
    // Code 1 is a hit, 0 a miss, 2 a ray within the plane and -1 a triangle without area, made
    // here by passing P0 as the second corner too.
    const Case cases[] = {
        {{0.2f, 0.2f, 1}, {0, 0, -1}, P1, 1}, {{0.2f, 0.2f, 1}, {0, 0, 1}, P1, 0}, // points away
        {{0.9f, 0.9f, 1}, {0, 0, -1}, P1, 0},                                      // outside
        {{0, 0, 1}, {1, 0, 0}, P1, 0},                                             // parallel above
        {{0, 0, 0}, {1, 1, 0}, P1, 2},                                             // lies in the plane
        {{0, 0, 1}, {0, 0, -1}, P0, -1},                                           // degenerate
    };
    for (const Case &c : cases) {
        Vector3D<float> hit(7, 7, 7);
        EXPECT_EQ(IntersectTriangle(c.origin, c.dir, P0, c.p1, P2, hit), c.result);
    }
    Vector3D<float> hit;
    IntersectTriangle({0.9f, 0.9f, 2}, {0, 0, -1}, P0, P1, P2, hit);
    EXPECT_EQ(hit, Vector3D<float>(0.9f, 0.9f, 0)); // written even when outside
}

} // namespace intersect_triangle_test
