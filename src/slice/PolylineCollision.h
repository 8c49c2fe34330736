#pragma once

// Crossing tests and small edits on open polylines in integer micrometres,
// used to join and stretch the centre lines of thin regions.

#include "standard/Vector2D.h"

#include <polyclipping/clipper.hpp>

#include <limits>
#include <vector>

// A straight segment from (x0, y0) to (x1, y1).
struct Segment
{
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

// Bounding box of a polyline (widened by the crossing test's margin): lines
// whose boxes do not meet cannot cross.
struct PolylineBox
{
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
};
PolylineBox BoxOf(const ClipperLib::Path &line);
bool BoxesMeet(const PolylineBox &a, const PolylineBox &b);

// True when segments a and b cross or touch; point receives the crossing.
bool SegmentSegmentCollision(const Segment &a, const Segment &b, Vector2D<double> &point);

// First crossing of a and b, walking a's segments in order and, for each, b's
// segments in order. alongA/alongB are the distances from each polyline's start
// to the crossing; segmentA/segmentB the 1-based numbers of the crossing
// segments (segment i runs from point i-1 to point i).
bool PolylinePolylineCollision(const ClipperLib::Path &a, const ClipperLib::Path &b, Vector2D<double> &point,
                               double &alongA, double &alongB, int &segmentA, int &segmentB);

// First crossing of s with line, walking line's segments in order.
bool SegmentPolylineCollision(const Segment &s, const ClipperLib::Path &line, Vector2D<double> &point);

// Segment a-b against one polyline.
bool SegmentPolylineCollision(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b,
                              const ClipperLib::Path &line, Vector2D<double> &point);

// Segment a-b against every polyline: of each polyline's first crossing, the
// one nearest to a.
bool SegmentPolylineCollision(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b,
                              const ClipperLib::Paths &lines, Vector2D<double> &point);

// Segment a-b against every polyline but the one at index `skip`: the crossing
// nearest to `nearTo`, ignoring crossings at `inner` (a junction the segment
// starts from, where the other lines merely touch it). boxes, when given, holds
// the polylines' boxes.
bool NearestCrossingAwayFrom(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b,
                             const ClipperLib::IntPoint &nearTo, const ClipperLib::IntPoint &inner,
                             const ClipperLib::Paths &lines, Vector2D<double> &point,
                             size_t skip = static_cast<size_t>(-1), const std::vector<PolylineBox> *boxes = nullptr);

// Sum of the segment lengths; 0 for fewer than two points.
double polylength(const ClipperLib::Path &line);

double distance_to(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b);

// The point at distance d from `from` towards `to`, truncated towards zero; a
// coordinate in which both ends agree keeps the start's value.
ClipperLib::IntPoint extendPointAlong(const ClipperLib::IntPoint &from, const ClipperLib::IntPoint &to, double d);

// Moves the first point d further away from the second one.
void extendLineStart(ClipperLib::Path &line, double d);
// Moves the last point d further away from the next-to-last one.
void extendLineEnd(ClipperLib::Path &line, double d);

// Removes every point equal to the point before it.
void RemoveDuplicatePt(ClipperLib::Path &line);
// The same for every polyline; polylines left with fewer than two points go.
void RemoveDuplicatePt(ClipperLib::Paths &lines);

// Converts a double coordinate to an integer one, truncating towards zero.
// Values that no integer coordinate can hold (huge or not a number) become
// values outside the clipping library's range, so that range checks drop them.
ClipperLib::cInt TruncateCoordinate(double v);
