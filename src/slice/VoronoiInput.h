#pragma once

// The Voronoi builder needs segments of non-zero length, with 32-bit integer
// coordinates, that meet only at shared end points. Outlines that come out of
// slicing do not always satisfy that (repeated points, self-touching or
// self-crossing contours), so the input is filtered before the diagram is built.

#include <boost/polygon/point_data.hpp>
#include <boost/polygon/segment_data.hpp>

#include <vector>

// The segments the builder can take, in their order: zero-length segments,
// segments outside the 32-bit range and every segment that crosses, overlaps or
// touches (other than at a shared end point) an earlier kept one are dropped.
std::vector<boost::polygon::segment_data<long long>>
UsableVoronoiSegments(const std::vector<boost::polygon::segment_data<long long>> &input);
