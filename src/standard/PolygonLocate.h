#pragma once
// Spike test, point-to-segment distance, point-in-polygon tests, nearest and
// left-most vertices, points beside an outline and walks along it.
// An edge of a closed path is named by its end vertex (edge 0 is the closing edge).
#include "PointHelpers.h"
#include <polyclipping/clipper.hpp>

// True for a spike (the path turns straight back at b) or a zero-length edge.
bool checkTriangle(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b, const ClipperLib::IntPoint &c);
// Squared distance from p to the segment a-b (the foot rounded in float). Inline: simplification
// calls it for every point it weighs.
inline long long point2SegmentDistance2(const ClipperLib::IntPoint &p, const ClipperLib::IntPoint &a,
                                        const ClipperLib::IntPoint &b)
{
    const ClipperLib::IntPoint ab = PtDiffVector(b, a);
    const long long d = PtDotVector(PtDiffVector(p, a), ab);
    if (d <= 0)
        return PtSquare(PtDiffVector(p, a));
    const long long e = PtDotVector(ab, ab);
    if (d >= e)
        return PtSquare(PtDiffVector(p, b));
    const float t = static_cast<float>(d) / static_cast<float>(e);
    const ClipperLib::IntPoint foot(a.X + static_cast<ClipperLib::cInt>(static_cast<float>(ab.X) * t),
                                    a.Y + static_cast<ClipperLib::cInt>(static_cast<float>(ab.Y) * t));
    return PtSquare(PtDiffVector(foot, p));
}

// Crossing test (points on left and bottom edges count as inside for a counter-clockwise path).
bool InsidePolygon(ClipperLib::IntPoint point, const ClipperLib::Path &path);
// Inside the first path (the outline) and inside none of the others (its holes).
// False while no slicing run is going on.
bool InsidePolygon(ClipperLib::IntPoint point, const ClipperLib::Paths &polys);

void PolyNearestPt(const ClipperLib::Path &path, const ClipperLib::IntPoint &point, int &index, long long &dist2);
ClipperLib::IntPoint NearestPtToPoly(const ClipperLib::IntPoint &point, const ClipperLib::Path &path);

void GetLeftMostPt(const ClipperLib::Path &path, int &index, ClipperLib::IntPoint &pt);
ClipperLib::IntPoint GetLeftMostPt(const ClipperLib::Path &path);
void GetLeftMostPt(const ClipperLib::Paths &polys, int &pathIndex, int &index, ClipperLib::IntPoint &pt);
ClipperLib::IntPoint GetLeftMostPt(const ClipperLib::Paths &polys);

// A point 200 units from the vertex on the left-hand (material) side of its path.
ClipperLib::IntPoint GetBoundaryPt(int pathIndex, int index, const ClipperLib::Paths &polys);

// The first edge passing within 100 units of the point: its foot, path index and end vertex.
// pathIndex is -1 when none qualifies. Writes nothing when no slicing run is going on.
void FindClosetPolygonPt(const ClipperLib::IntPoint &point, const ClipperLib::Paths &polys, ClipperLib::IntPoint &foot,
                         int &pathIndex, int &index);

// Shorter walk along one outline from p1 to p2. distance is -1 when the points
// are not both on one path; forward tells whether the walk follows the vertex order.
void FindPolygonGap(ClipperLib::IntPoint p1, ClipperLib::IntPoint p2, const ClipperLib::Paths &polys,
                    long long &distance, int &pathIndex, int &index1, int &index2, bool &forward);
