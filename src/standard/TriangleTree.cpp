/*
 * Builds a box tree over triangles and tests a ray against one box. `build` takes a centre per
 * triangle, buildRange splits the centres recursively at the median and appends nodes, and `order`
 * then records the final arrangement for the leaves to index. Triangles with a non-finite corner
 * go to `unboxed` and lie in no node, so a search has to test them separately.
 */
#include "TriangleTree.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kLeafSize = 8;

bool finite(const Vector3D<float> &p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
} // namespace

void TriangleTree::build(const std::vector<Vector3D<float>> &corners, int count)
{
    nodes.clear();
    order.clear();
    unboxed.clear();
    // A negative count becomes 0, and corners left over after the last whole triple are ignored.
    count = std::max(0, std::min(count, int(corners.size() / 3)));
    // The centres travel with their triangle numbers, so the splits read
    // memory in order.
    std::vector<Centre> centres;
    centres.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const Vector3D<float> &a = corners[3 * size_t(i)], &b = corners[3 * size_t(i) + 1],
                              &c = corners[3 * size_t(i) + 2];
        if (!finite(a) || !finite(b) || !finite(c)) {
            unboxed.push_back(i);
            continue;
        }
        centres.push_back({{(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f}, i});
    }
    if (centres.empty())
        return;
    // Only an estimate: 40 triangles reserve 12 nodes but make 15, as their leaves hold 5 each.
    nodes.reserve(2 * centres.size() / kLeafSize + 2);
    buildRange(corners, centres, 0, int(centres.size()));
    // Filled after the splits, because they reorder `centres` and the leaves refer to positions in
    // the final order.
    order.resize(centres.size());
    for (size_t k = 0; k < centres.size(); ++k)
        order[k] = centres[k].triangle;
}

// Handles centres [begin, end) and returns the index of their node, which comes before its
// children, so the root is node 0. The node is filled in a local and stored last, since the
// recursion can reallocate `nodes`.
int TriangleTree::buildRange(const std::vector<Vector3D<float>> &corners, std::vector<Centre> &centres, int begin,
                             int end)
{
    const int index = int(nodes.size());
    nodes.emplace_back();
    Node n;
    for (int a = 0; a < 3; ++a) {
        n.lo[a] = INFINITY;
        n.hi[a] = -INFINITY;
    }
    if (end - begin <= kLeafSize) {
        for (int k = begin; k < end; ++k) {
            const size_t t = size_t(centres[size_t(k)].triangle);
            for (int j = 0; j < 3; ++j)
                for (int a = 0; a < 3; ++a) {
                    const float v = corners[3 * t + size_t(j)][a];
                    n.lo[a] = std::min(n.lo[a], v);
                    n.hi[a] = std::max(n.hi[a], v);
                }
        }
        // Padding far above the rounding of a ray/triangle test at these sizes.
        for (int a = 0; a < 3; ++a) {
            // A side at 200 is moved out by 0.01 + 0.02 = 0.03.
            const float pad = 0.01f + 1e-4f * std::max(std::fabs(n.lo[a]), std::fabs(n.hi[a]));
            n.lo[a] -= pad;
            n.hi[a] += pad;
        }
        n.first = begin;
        n.count = end - begin;
        nodes[size_t(index)] = n;
        return index;
    }
    // Split at the median centre along the axis the centres spread most.
    float cLo[3] = {INFINITY, INFINITY, INFINITY}, cHi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int k = begin; k < end; ++k)
        for (int a = 0; a < 3; ++a) {
            cLo[a] = std::min(cLo[a], centres[size_t(k)].at[a]);
            cHi[a] = std::max(cHi[a], centres[size_t(k)].at[a]);
        }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (cHi[a] - cLo[a] > cHi[axis] - cLo[axis])
            axis = a;
    // More than kLeafSize centres remain here, so neither half is empty: 9 give 4 and 5. The cut
    // is by position, so equal centres are split as well.
    const int middle = begin + (end - begin) / 2;
    std::nth_element(centres.begin() + begin, centres.begin() + middle, centres.begin() + end,
                     [axis](const Centre &x, const Centre &y) { return x.at[axis] < y.at[axis]; });
    // Zero marks an inner node, whose `first` and `right` are node indices; in a leaf `first` is a
    // position in `order`.
    n.count = 0;
    n.first = buildRange(corners, centres, begin, middle);
    n.right = buildRange(corners, centres, middle, end);
    // An inner box is the union of its children's padded boxes.
    const Node &l = nodes[size_t(n.first)], &r = nodes[size_t(n.right)];
    for (int a = 0; a < 3; ++a) {
        n.lo[a] = std::min(l.lo[a], r.lo[a]);
        n.hi[a] = std::max(l.hi[a], r.hi[a]);
    }
    nodes[size_t(index)] = n;
    return index;
}

// Narrows the stretch of the ray that lies between all three pairs of planes and tells whether any
// is left. A box wholly behind the origin can still give true, with a negative `exit`. After
// false, `enter` and `exit` are not meaningful.
bool TriangleTree::span(const Node &n, const double o[3], const double inv[3], const bool flat[3], double &enter,
                        double &exit)
{
    enter = -INFINITY;
    exit = INFINITY;
    for (int a = 0; a < 3; ++a) {
        // On a flat axis `inv` is not used; the origin itself must lie between the planes.
        if (flat[a]) {
            if (o[a] < n.lo[a] || o[a] > n.hi[a])
                return false;
            continue;
        }
        double t0 = (double(n.lo[a]) - o[a]) * inv[a], t1 = (double(n.hi[a]) - o[a]) * inv[a];
        // With a negative `inv` the high plane comes first: lo 2, hi 4, o 10 and inv -0.5 give 4
        // and 3, swapped to 3 and 4.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    return enter <= exit;
}
