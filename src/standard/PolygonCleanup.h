#pragma once
// Clean-up of path sets, in place.
#include <polyclipping/clipper.hpp>

// Splits polylines at points outside the toolkit's coordinate range, dropping
// those points and runs of fewer than 2 points before them.
void ProcessPolyLinesValid(ClipperLib::Paths &lines);
// Removes spikes, zero-length edges and repeated points of closed paths.
void cleanDegeneratePolys(ClipperLib::Paths &polys);
// Erases paths whose length (closing edge not counted) is below 2.5 line widths.
// Stops early, leaving the rest unfiltered, once the slicing run stops.
void cleanSmallPolys(ClipperLib::Paths &polys, bool closed, int width);
// Erases paths whose bounding box area is below minArea. Stops early with the slicing run.
void filterSmallPolys(ClipperLib::Paths &polys, long long minArea);
void PolyRemoveEmpty(ClipperLib::Paths &polys);
