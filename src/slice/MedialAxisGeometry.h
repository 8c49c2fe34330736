#pragma once

// Measures on the Voronoi builder's points and segments (integer
// micrometres), beside their clipping-library counterparts.

#include <polyclipping/clipper.hpp>

#include <boost/polygon/point_data.hpp>
#include <boost/polygon/segment_data.hpp>

using MedialPoint = boost::polygon::point_data<long long>;
using MedialSegment = boost::polygon::segment_data<long long>;

// The same point as a Voronoi builder's point.
MedialPoint IntPointToPoint2D(const ClipperLib::IntPoint &p);

// True when both points are the same.
bool coincides_with(const MedialPoint &a, const MedialPoint &b);

double distance_to(const MedialPoint &a, const MedialPoint &b);
// Distance from p to the straight line through s, or to s's start when both
// ends of s are the same point.
double distance_to(const MedialPoint &p, const MedialSegment &s);

// Length of the segment.
double linelength(const MedialSegment &s);

// Direction angle of the segment from start to end, in [0, 2 pi); 0 for a
// segment of zero length.
double orientation(const MedialSegment &s);

// The point at distance d from s's start towards its end (d may exceed the
// length or be negative), each coordinate truncated towards zero; a
// coordinate in which start and end agree keeps the start's value.
void extendLinePt(const MedialSegment &s, double d, ClipperLib::IntPoint &out);
