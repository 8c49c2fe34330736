#pragma once
// Douglas-Peucker simplification of integer paths (tolerance in micrometres).
#include <polyclipping/clipper.hpp>

void DouglasPeuckerSimplifier(ClipperLib::Path &path, int tolerance, bool closed);
// Closed path; emptied when fewer than 3 points remain.
void simplifyPoly(ClipperLib::Path &path, int tolerance);
// Erases paths left with fewer than 3 points. Stops early with the slicing run.
void simplifyPolys(ClipperLib::Paths &polys, int tolerance);
void simplifyOpenPoly(ClipperLib::Path &path, int tolerance);
// Erases polylines left with fewer than 2 points. Stops early with the slicing run.
void simplifyOpenPolys(ClipperLib::Paths &polys, int tolerance);
