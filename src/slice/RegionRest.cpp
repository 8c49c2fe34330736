#include "RegionRest.h"

#include "standard/PolygonHelpers.h"

#include <algorithm>

using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace {

// Longer loops are left to the polygon intersection: the simplicity check is quadratic.
const size_t kLongestLoop = 64;

// Sign of the turn a -> b -> c, exact for any coordinates Clipper accepts.
int turn(const IntPoint &a, const IntPoint &b, const IntPoint &c)
{
    const __int128 cross =
        static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (c.X - a.X);
    return (cross > 0) - (cross < 0);
}

// p is on the closed segment ab, given that a, b and p are collinear.
bool withinBox(const IntPoint &a, const IntPoint &b, const IntPoint &p)
{
    return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
           p.Y <= std::max(a.Y, b.Y);
}

// The closed segments ab and cd share at least one point.
bool segmentsMeet(const IntPoint &a, const IntPoint &b, const IntPoint &c, const IntPoint &d)
{
    // Segments whose boxes are apart share no point; most pairs end here.
    if (std::max(a.X, b.X) < std::min(c.X, d.X) || std::max(c.X, d.X) < std::min(a.X, b.X) ||
        std::max(a.Y, b.Y) < std::min(c.Y, d.Y) || std::max(c.Y, d.Y) < std::min(a.Y, b.Y))
        return false;
    const int t1 = turn(a, b, c);
    const int t2 = turn(a, b, d);
    const int t3 = turn(c, d, a);
    const int t4 = turn(c, d, b);
    if (t1 * t2 < 0 && t3 * t4 < 0)
        return true;
    return (t1 == 0 && withinBox(a, b, c)) || (t2 == 0 && withinBox(a, b, d)) || (t3 == 0 && withinBox(c, d, a)) ||
           (t4 == 0 && withinBox(c, d, b));
}

// No two edges meet except neighbours at their shared corner, and no edge is a point.
bool isSimpleLoop(const Path &loop)
{
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        const IntPoint &a = loop[i];
        const IntPoint &b = loop[(i + 1) % n];
        if (a == b)
            return false;
        // The next edge folds back onto this one.
        const IntPoint &c = loop[(i + 2) % n];
        if (turn(a, b, c) == 0 && withinBox(a, b, c))
            return false;
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // the closing edge is a neighbour of the first
            if (segmentsMeet(a, b, loop[j], loop[(j + 1) % n]))
                return false;
        }
    }
    return true;
}

bool edgeMeetsLoop(const IntPoint &c, const IntPoint &d, const Path &loop, const IntPoint &loopMin,
                   const IntPoint &loopMax)
{
    if (std::max(c.X, d.X) < loopMin.X || std::min(c.X, d.X) > loopMax.X || std::max(c.Y, d.Y) < loopMin.Y ||
        std::min(c.Y, d.Y) > loopMax.Y)
        return false;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        if (segmentsMeet(loop[i], loop[(i + 1) % n], c, d))
            return true;
    }
    return false;
}

// p strictly inside the closed path loop, given that p is on none of its edges.
bool insideLoop(const IntPoint &p, const Path &loop)
{
    bool inside = false;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        const IntPoint &a = loop[i];
        const IntPoint &b = loop[(i + 1) % n];
        // Edges that straddle the horizontal through p, counted when p is left of them.
        if ((a.Y > p.Y) != (b.Y > p.Y) && (turn(a, b, p) > 0) == (b.Y > a.Y))
            inside = !inside;
    }
    return inside;
}

} // namespace

bool RestsOnAtMostOneIsland(const Path &loop, const IntPoint &loopMin, const IntPoint &loopMax, const LayerInfo &below)
{
    if (loop.size() < 3 || loop.size() > kLongestLoop || !isSimpleLoop(loop))
        return false;
    // Parts of models that overlap may overlap: the loop must lie in one of them at most.
    int holding = 0;
    for (const PolyPart &part : below.parts) {
        if (!BoundingBoxCollision(loopMin, loopMax, part.boundsMin, part.boundsMax))
            continue;
        bool inPart = false;
        for (const Path &contour : part.outline) {
            // Even-odd over the contours, as the intersection counts; the loop's
            // corner is on no contour once no edges meet.
            if (contour.size() >= 3 && insideLoop(loop.front(), contour))
                inPart = !inPart;
            const size_t m = contour.size();
            // A whole island of the layer below inside the loop: the loop may bridge it.
            if (m > 0 && insideLoop(contour.front(), loop))
                return false;
            for (size_t k = 0; k < m; ++k) {
                if (edgeMeetsLoop(contour[k], contour[(k + 1) % m], loop, loopMin, loopMax))
                    return false;
            }
        }
        if (inPart && ++holding > 1)
            return false;
    }
    return true;
}
