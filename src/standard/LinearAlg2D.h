#pragma once
// 2-D line functions of the geom utilities.
#include "GeomTypes.h"

namespace geom {

class LinearAlg2D
{
public:
    // Clockwise angle at b from ba to bc, in [0, 2 pi).
    static float getAngleLeft(const Point &a, const Point &b, const Point &c);
    // First point on segment ab (the one nearer to a) at distance dist from p.
    static bool getPointOnLineWithDist(const Point &p, const Point &a, const Point &b, coord_t dist, Point &result);
    // Whether segment b touches segment a; a must lie along +x.
    static bool lineSegmentsCollide(const Point &aFrom, const Point &aTo, Point bFrom, Point bTo);
    // Squared distance of p from the line through a and b (a != b).
    static coord_t getDist2FromLine(const Point &p, const Point &a, const Point &b);
};

} // namespace geom
