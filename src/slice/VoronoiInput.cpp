/*
 * Selects segments greedily in input order so that no two kept ones conflict. Unusable segments go
 * first, then a sweep over the rest, sorted by smallest x, finds conflicting pairs with exact
 * integer tests. Each pair is filed under its later segment, so the final pass in input order
 * already knows the fate of every earlier one.
 */
#include "VoronoiInput.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

namespace {

using Segment2D = boost::polygon::segment_data<long long>;
using Point2D = boost::polygon::point_data<long long>;

// Sign of the cross product (b - a) x (c - a); exact for 32-bit inputs.
int orientation(const Point2D &a, const Point2D &b, const Point2D &c)
{
    // The difference of two 32-bit values can need 33 bits and a product of two such differences
    // 66, too many for a 64-bit integer.
    const __int128 abx = static_cast<__int128>(b.x()) - a.x();
    const __int128 aby = static_cast<__int128>(b.y()) - a.y();
    const __int128 acx = static_cast<__int128>(c.x()) - a.x();
    const __int128 acy = static_cast<__int128>(c.y()) - a.y();
    const __int128 cross = abx * acy - aby * acx;
    // Reduced to -1, 0 or 1 so that callers can multiply signs. For (0,0), (10,0), (3,5) the cross
    // product is 50, giving 1.
    return (cross > 0) - (cross < 0);
}

// Borders count as within. This proves that p is on the segment only together with a zero
// orientation.
bool withinBox(const Point2D &p, const Point2D &a, const Point2D &b)
{
    return p.x() >= std::min(a.x(), b.x()) && p.x() <= std::max(a.x(), b.x()) && p.y() >= std::min(a.y(), b.y()) &&
           p.y() <= std::max(a.y(), b.y());
}

// p lies on segment a-b somewhere other than at its end points.
bool touchesInside(const Point2D &p, const Point2D &a, const Point2D &b)
{
    return orientation(a, b, p) == 0 && withinBox(p, a, b) && p != a && p != b;
}

bool conflicts(const Segment2D &s, const Segment2D &t)
{
    const Point2D a = s.low(), b = s.high(), c = t.low(), d = t.high();
    const int o1 = orientation(a, b, c);
    const int o2 = orientation(a, b, d);
    const int o3 = orientation(c, d, a);
    const int o4 = orientation(c, d, b);
    // A proper crossing: each segment has its ends strictly on opposite sides of the other.
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    if (o1 == 0 && o2 == 0) {
        // Collinear: they conflict when they share more than one point.
        const bool useX = std::llabs(b.x() - a.x()) >= std::llabs(b.y() - a.y());
        // Measuring along the longer axis keeps a vertical segment from shrinking to a single
        // value.
        auto coord = [useX](const Point2D &p) { return useX ? p.x() : p.y(); };
        const long long lo = std::max(std::min(coord(a), coord(b)), std::min(coord(c), coord(d)));
        const long long hi = std::min(std::max(coord(a), coord(b)), std::max(coord(c), coord(d)));
        // Spans 0..10 and 10..20 give lo = hi = 10, a permitted shared end; 0..10 and 5..20 give 5
        // and 10, an overlap.
        return hi > lo;
    }
    // What remains is an end of one segment resting on the interior of the other.
    return touchesInside(c, a, b) || touchesInside(d, a, b) || touchesInside(a, c, d) || touchesInside(b, c, d);
}

bool fits32(const Point2D &p)
{
    const long long lo = std::numeric_limits<int32_t>::min();
    const long long hi = std::numeric_limits<int32_t>::max();
    return p.x() >= lo && p.x() <= hi && p.y() >= lo && p.y() <= hi;
}

} // namespace

std::vector<Segment2D> UsableVoronoiSegments(const std::vector<Segment2D> &input)
{
    std::vector<size_t> candidates;
    candidates.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        const Segment2D &s = input[i];
        if (s.low() != s.high() && fits32(s.low()) && fits32(s.high()))
            candidates.push_back(i);
    }

    // Sweep in x: only segments whose x ranges overlap can meet.
    auto minX = [&](size_t i) { return std::min(input[i].low().x(), input[i].high().x()); };
    auto maxX = [&](size_t i) { return std::max(input[i].low().x(), input[i].high().x()); };
    auto minY = [&](size_t i) { return std::min(input[i].low().y(), input[i].high().y()); };
    auto maxY = [&](size_t i) { return std::max(input[i].low().y(), input[i].high().y()); };
    std::vector<size_t> byX = candidates;
    std::sort(byX.begin(), byX.end(),
              [&](size_t l, size_t r) { return minX(l) != minX(r) ? minX(l) < minX(r) : l < r; });

    // For each segment, the earlier (in input order) segments it conflicts with.
    std::vector<std::vector<size_t>> earlierConflicts(input.size());
    for (size_t k = 0; k < byX.size(); ++k) {
        const size_t i = byX[k];
        // Sorted by minX, so the first segment starting beyond maxX(i) ends the search. Equality
        // stays in because segments may touch at that x.
        for (size_t m = k + 1; m < byX.size() && minX(byX[m]) <= maxX(i); ++m) {
            const size_t j = byX[m];
            if (minY(j) > maxY(i) || maxY(j) < minY(i))
                continue;
            if (conflicts(input[i], input[j]))
                earlierConflicts[std::max(i, j)].push_back(std::min(i, j));
        }
    }

    std::vector<char> kept(input.size(), 0);
    std::vector<Segment2D> out;
    out.reserve(candidates.size());
    // Only kept segments block later ones: if A conflicts with B and B with C, but A not with C,
    // then B is dropped and both A and C stay.
    for (size_t i : candidates) {
        const bool clash =
            std::any_of(earlierConflicts[i].begin(), earlierConflicts[i].end(), [&](size_t e) { return kept[e] != 0; });
        if (clash)
            continue;
        kept[i] = 1;
        out.push_back(input[i]);
    }
    return out;
}
