// The triangle tree offers every triangle a ray could hit, so a nearest-hit
// search through it finds what a scan of all triangles finds.
#include "MeshBuilders.h"
#include "standard/IntersectTriangle.h"
#include "standard/TriangleTree.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace triangle_tree_test {

namespace {
using V = Vector3D<float>;

struct Nearest
{
    int index = -1;
    float t = 0.0f;
    bool operator==(const Nearest &o) const { return index == o.index && (index < 0 || t == o.t); }
};

bool hitAt(const std::vector<V> &soup, int i, const V &o, const V &d, float &t)
{
    float u = 0, v = 0;
    return IntersectTriangle(o, d, soup[3 * size_t(i)], soup[3 * size_t(i) + 1], soup[3 * size_t(i) + 2], t, u, v) &&
           t > 1e-6f;
}

// The scan: the smallest t, the first triangle of equal ones.
Nearest scan(const std::vector<V> &soup, const V &o, const V &d)
{
    Nearest best;
    for (int i = 0; i < int(soup.size() / 3); ++i) {
        float t = 0;
        if (hitAt(soup, i, o, d, t) && (best.index < 0 || t < best.t)) {
            best.index = i;
            best.t = t;
        }
    }
    return best;
}

Nearest throughTree(const TriangleTree &tree, const std::vector<V> &soup, const V &o, const V &d)
{
    Nearest best;
    tree.visit(o, d, INFINITY, [&](int i) {
        float t = 0;
        if (hitAt(soup, i, o, d, t) && (best.index < 0 || t < best.t || (t == best.t && i < best.index))) {
            best.index = i;
            best.t = t;
        }
        return best.index < 0 ? double(INFINITY) : double(best.t) * (1.0 + 1e-6);
    });
    return best;
}

// A flat grid of squares (two triangles each) sharing edges and corners, so
// that rays through grid lines hit several triangles at the same t.
std::vector<V> grid(int n, float z)
{
    std::vector<V> soup;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const V a(float(i), float(j), z), b(float(i + 1), float(j), z), c(float(i + 1), float(j + 1), z),
                e(float(i), float(j + 1), z);
            soup.insert(soup.end(), {a, b, c, a, c, e});
        }
    return soup;
}
} // namespace

TEST(TriangleTree, NearestHitsAgreeWithAScan)
{
    std::vector<V> sphere = meshbuilders::sphereSoupFromTop(V(3, -2, 30), 20.0f, 24, 48);
    std::vector<V> stacked = grid(12, 0.0f);
    const std::vector<V> upper = grid(12, 5.0f);
    stacked.insert(stacked.end(), upper.begin(), upper.end());
    std::vector<V> broken = grid(3, 1.0f);
    broken[4].x = NAN;      // never hit, but offered
    broken[9].y = INFINITY; // likewise
    struct Case
    {
        const char *name;
        const std::vector<V> *soup;
        V low, high; // where ray origins and targets are drawn from
    };
    const Case cases[] = {
        {"sphere", &sphere, V(-30, -30, 0), V(30, 30, 60)},
        {"two grids", &stacked, V(-2, -2, -5), V(14, 14, 10)},
        {"corners not finite", &broken, V(-1, -1, -2), V(4, 4, 4)},
    };
    std::mt19937 random(7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TriangleTree tree;
        tree.build(*c.soup, int(c.soup->size() / 3));
        std::uniform_real_distribution<float> x(c.low.x, c.high.x), y(c.low.y, c.high.y), z(c.low.z, c.high.z);
        std::vector<std::pair<V, V>> rays;
        for (int k = 0; k < 300; ++k) {
            const V from(x(random), y(random), z(random)), to(x(random), y(random), z(random));
            rays.push_back({from, (to - from) * 3.0f});
        }
        // Straight down and along the axes, through grid lines and corners.
        for (int k = 0; k < 40; ++k) {
            const float gx = float(k % 7), gy = float(k / 7) * 0.5f;
            rays.push_back({V(gx, gy, 40), V(0, 0, -1)});
            rays.push_back({V(gx, gy, -40), V(0, 0, 200)});
            rays.push_back({V(-50, gy, 0.5f * gx), V(1, 0, 0)});
        }
        for (const auto &ray : rays) {
            const Nearest expected = scan(*c.soup, ray.first, ray.second);
            const Nearest found = throughTree(tree, *c.soup, ray.first, ray.second);
            ASSERT_TRUE(found == expected) << "ray from " << ray.first.x << " " << ray.first.y << " " << ray.first.z
                                           << ": tree " << found.index << ", scan " << expected.index;
        }
    }
}

TEST(TriangleTree, EveryHitTriangleIsOfferedAndFarBoxesAreSkipped)
{
    const std::vector<V> soup = grid(20, 0.0f);
    TriangleTree tree;
    tree.build(soup, int(soup.size() / 3));
    const V o(4.5f, 4.25f, 10), d(0, 0, -1);
    std::set<int> offered;
    tree.visit(o, d, INFINITY, [&](int i) {
        offered.insert(i);
        return double(INFINITY);
    });
    for (int i = 0; i < int(soup.size() / 3); ++i) {
        float t = 0;
        if (hitAt(soup, i, o, d, t)) {
            EXPECT_TRUE(offered.count(i)) << i;
        }
    }
    EXPECT_LT(offered.size(), soup.size() / 3 / 10) << "a ray offers the triangles near it, not all";

    // Only the first count triangles are in the tree; none is offered to a
    // ray that points away or to an empty tree.
    TriangleTree part;
    part.build(soup, 2);
    int seen = 0;
    part.visit(o, d, INFINITY, [&](int i) {
        EXPECT_LT(i, 2);
        ++seen;
        return double(INFINITY);
    });
    EXPECT_EQ(seen, 0) << "the two triangles lie far from the ray";
    part.visit(V(0.5f, 0.25f, 10), V(0, 0, 1), INFINITY, [&](int) {
        ++seen;
        return double(INFINITY);
    });
    EXPECT_EQ(seen, 0) << "behind the origin";
    TriangleTree none;
    none.build(soup, 0);
    EXPECT_TRUE(none.empty());
    none.visit(o, d, INFINITY, [&](int) {
        ++seen;
        return double(INFINITY);
    });
    EXPECT_EQ(seen, 0);
}

} // namespace triangle_tree_test
