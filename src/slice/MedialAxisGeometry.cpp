#include "slice/MedialAxisGeometry.h"

#include "slice/PolylineCollision.h"

#include <cmath>

namespace {
ClipperLib::IntPoint toIntPoint(const MedialPoint &p) { return ClipperLib::IntPoint(p.x(), p.y()); }

// Coordinate differences in double: the integers may be too far apart for
// their difference to fit in 64 bits.
double dx(const MedialPoint &from, const MedialPoint &to)
{
    return static_cast<double>(to.x()) - static_cast<double>(from.x());
}
double dy(const MedialPoint &from, const MedialPoint &to)
{
    return static_cast<double>(to.y()) - static_cast<double>(from.y());
}
} // namespace

MedialPoint IntPointToPoint2D(const ClipperLib::IntPoint &p) { return MedialPoint(p.X, p.Y); }

bool coincides_with(const MedialPoint &a, const MedialPoint &b) { return a.x() == b.x() && a.y() == b.y(); }

double distance_to(const MedialPoint &a, const MedialPoint &b) { return std::hypot(dx(a, b), dy(a, b)); }

double distance_to(const MedialPoint &p, const MedialSegment &s)
{
    const double length = linelength(s);
    if (length <= 0.0)
        return distance_to(p, s.low());
    const double cross = dx(s.low(), s.high()) * dy(s.low(), p) - dy(s.low(), s.high()) * dx(s.low(), p);
    return std::fabs(cross) / length;
}

double linelength(const MedialSegment &s) { return distance_to(s.low(), s.high()); }

double orientation(const MedialSegment &s)
{
    constexpr double fullTurn = 2.0 * M_PI;
    double angle = std::atan2(dy(s.low(), s.high()), dx(s.low(), s.high()));
    if (angle < 0.0)
        angle += fullTurn;
    // A tiny negative angle rounds up to a full turn, which is direction 0.
    return angle >= fullTurn ? 0.0 : angle;
}

void extendLinePt(const MedialSegment &s, double d, ClipperLib::IntPoint &out)
{
    out = extendPointAlong(toIntPoint(s.low()), toIntPoint(s.high()), d);
}
