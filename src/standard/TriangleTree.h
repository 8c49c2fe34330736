#pragma once
// A bounding-volume tree over a triangle soup (three corners per triangle),
// for rays that need only the few triangles near them. Boxes are padded so
// that rounding never hides a triangle a ray/triangle test would accept; a
// triangle with a corner that is not finite is always offered.
#include "Vector3D.h"

#include <vector>

class TriangleTree
{
public:
    // The first count triangles of corners (corners must hold 3 * count).
    void build(const std::vector<Vector3D<float>> &corners, int count);
    bool empty() const { return nodes.empty() && unboxed.empty(); }

    // Offers every triangle whose box the ray origin + t * direction meets at
    // some t >= 0 and t <= limit, nearest boxes first. offer(index) returns
    // the new limit (the t of the best hit so far, or the old limit).
    template <typename Offer>
    void visit(const Vector3D<float> &origin, const Vector3D<float> &direction, double limit, Offer &&offer) const;

private:
    struct Node
    {
        float lo[3], hi[3];
        int first = 0;  // leaf: first entry in order; inner: the left child
        int count = 0;  // leaf: its triangles; inner: 0
        int right = -1; // inner: the right child
    };
    // The entry and exit t of the ray through a node's box; false on a miss.
    static bool span(const Node &n, const double o[3], const double inv[3], const bool flat[3], double &enter,
                     double &exit);
    struct Centre
    {
        float at[3];
        int triangle;
    };
    int buildRange(const std::vector<Vector3D<float>> &corners, std::vector<Centre> &centres, int begin, int end);

    std::vector<Node> nodes;
    std::vector<int> order;   // triangle indices, leaves are ranges of it
    std::vector<int> unboxed; // triangles with a corner that is not finite
};

template <typename Offer>
void TriangleTree::visit(const Vector3D<float> &origin, const Vector3D<float> &direction, double limit,
                         Offer &&offer) const
{
    for (int i : unboxed)
        limit = offer(i);
    if (nodes.empty())
        return;
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    double inv[3];
    bool flat[3];
    for (int a = 0; a < 3; ++a) {
        flat[a] = d[a] == 0.0;
        inv[a] = flat[a] ? 0.0 : 1.0 / d[a];
    }
    struct Entry
    {
        int node;
        double enter;
    };
    std::vector<Entry> stack;
    stack.reserve(64);
    double enter = 0, exit = 0;
    if (!span(nodes[0], o, inv, flat, enter, exit) || exit < 0.0)
        return;
    stack.push_back({0, enter});
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        if (e.enter > limit)
            continue;
        const Node &n = nodes[size_t(e.node)];
        if (n.count > 0) {
            for (int k = n.first; k < n.first + n.count; ++k)
                limit = offer(order[size_t(k)]);
            continue;
        }
        double enterL = 0, exitL = 0, enterR = 0, exitR = 0;
        const bool left = span(nodes[size_t(n.first)], o, inv, flat, enterL, exitL) && exitL >= 0.0 && enterL <= limit;
        const bool right = span(nodes[size_t(n.right)], o, inv, flat, enterR, exitR) && exitR >= 0.0 && enterR <= limit;
        // The nearer child is taken first, so it goes on the stack last.
        if (left && right) {
            if (enterL <= enterR) {
                stack.push_back({n.right, enterR});
                stack.push_back({n.first, enterL});
            } else {
                stack.push_back({n.first, enterL});
                stack.push_back({n.right, enterR});
            }
        } else if (left)
            stack.push_back({n.first, enterL});
        else if (right)
            stack.push_back({n.right, enterR});
    }
}
