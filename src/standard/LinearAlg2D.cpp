/*
 * Answers angle, distance and crossing questions about lines on integer points. The functions are
 * stateless and share small helpers for dot product, length and scaling. Divisions truncate, so
 * products are formed before dividing, and zero lengths are caught before they become divisors.
 */
#include "LinearAlg2D.h"
#include <algorithm>
#include <cassert>
#include <cmath>

namespace geom {

namespace {
coord_t dot(const Point &a, const Point &b) { return a.X * b.X + a.Y * b.Y; }

// Summing in double keeps large squares from overflowing; the cast drops the fraction, so (1,1)
// has size 1.
coord_t size(const Point &v)
{
    return static_cast<coord_t>(std::sqrt(static_cast<double>(v.X) * v.X + static_cast<double>(v.Y) * v.Y));
}

// v scaled to about `length` (integer arithmetic).
Point scaledTo(const Point &v, coord_t length)
{
    const coord_t s = size(v);
    if (s == 0)
        return Point(0, 0);
    return Point(v.X * length / s, v.Y * length / s);
}
} // namespace

float LinearAlg2D::getAngleLeft(const Point &a, const Point &b, const Point &c)
{
    const Point ba(a.X - b.X, a.Y - b.Y);
    const Point bc(c.X - b.X, c.Y - b.Y);
    const double crossValue = static_cast<double>(ba.X) * bc.Y - static_cast<double>(ba.Y) * bc.X;
    const double dotValue = static_cast<double>(ba.X) * bc.X + static_cast<double>(ba.Y) * bc.Y;
    // theta is counter-clockwise with Y up, hence the sign change: ba = (1,0) and bc = (0,-1) give
    // -pi/2, returned as pi/2.
    const double theta = std::atan2(crossValue, dotValue);
    return static_cast<float>(theta <= 0 ? -theta : 2 * M_PI - theta);
}

bool LinearAlg2D::getPointOnLineWithDist(const Point &p, const Point &a, const Point &b, coord_t dist, Point &result)
{
    const Point ab(b.X - a.X, b.Y - a.Y);
    const Point ap(p.X - a.X, p.Y - a.Y);
    const coord_t abSize = size(ab);
    if (abSize == 0)
        return false;
    // Projection of p on the line, as a distance from a along ab.
    coord_t axSize;
    if (abSize < 50)
        axSize = dot(scaledTo(ab, 1000), ap) / 1000;
    else
        axSize = dot(ab, ap) / abSize;
    // x is the foot of the perpendicular from p. With a = (0,0), b = (100,0), p = (50,30) and dist
    // 50, x is (50,0), px2 is 900 and along is 40, so the candidates are 10 and 90, and (10,0) is
    // returned.
    const Point x(a.X + ab.X * axSize / abSize, a.Y + ab.Y * axSize / abSize);
    const coord_t px2 = (p.X - x.X) * (p.X - x.X) + (p.Y - x.Y) * (p.Y - x.Y);
    if (px2 > dist * dist)
        return false;
    const coord_t along = static_cast<coord_t>(std::sqrt(static_cast<double>(dist * dist - px2)));
    // The smaller candidate comes first so that the point nearer a wins; result is untouched if
    // neither lies on the segment.
    for (const coord_t candidate : {axSize - along, axSize + along}) {
        if (candidate >= 0 && candidate <= abSize) {
            result = Point(a.X + ab.X * candidate / abSize, a.Y + ab.Y * candidate / abSize);
            return true;
        }
    }
    return false;
}

bool LinearAlg2D::lineSegmentsCollide(const Point &aFrom, const Point &aTo, Point bFrom, Point bTo)
{
    assert(std::abs(aFrom.Y - aTo.Y) < 2 && "line a is supposed to be transformed to be aligned with the X axis!");
    assert(aFrom.X - 2 <= aTo.X && "line a is supposed to be aligned with X axis in positive direction!");
    const coord_t y = aFrom.Y;
    const bool reaches = (bFrom.Y >= y && bTo.Y <= y) || (bTo.Y >= y && bFrom.Y <= y);
    if (!reaches)
        return false;
    // A level b would divide by zero below, so its X range is compared instead; touching ends
    // count.
    if (bFrom.Y == bTo.Y)
        return !(std::max(bFrom.X, bTo.X) < aFrom.X || std::min(bFrom.X, bTo.X) > aTo.X);
    const coord_t x = bFrom.X + (bTo.X - bFrom.X) * (y - bFrom.Y) / (bTo.Y - bFrom.Y);
    return x >= aFrom.X && x <= aTo.X;
}

coord_t LinearAlg2D::getDist2FromLine(const Point &p, const Point &a, const Point &b)
{
    assert(a != b && "a != b");
    const Point ab(b.X - a.X, b.Y - a.Y);
    const Point ap(p.X - a.X, p.Y - a.Y);
    const coord_t ab2 = dot(ab, ab);
    if (ab2 == 0)
        return dot(ap, ap);
    // The square of d can outgrow 64 bits. For a = (0,0), b = (10,0), p = (3,4): d = 30, ax2 = 900
    // / 100 = 9, and the result is 25 - 9 = 16.
    const __int128 d = dot(ab, ap);
    const coord_t ax2 = static_cast<coord_t>(d * d / ab2);
    return std::max<coord_t>(0, dot(ap, ap) - ax2);
}

} // namespace geom
