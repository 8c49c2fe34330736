#pragma once

// Fill patterns: turn an area (closed paths, micrometres) into print lines.
// Every routine appends to its output and never clears it. Angles in degrees.

#include <polyclipping/clipper.hpp>

// Sparse-infill patterns by number.
enum InfillPattern
{
    InfillPatternAuto = 0,
    InfillPatternGrid = 1,
    InfillPatternLine = 2,
    InfillPatternConcentric = 3,
    InfillPatternZigzag = 4,
};

// Parallel two-point lines at the spacing, turned by angle; each reaches 50 um
// past the boundary at both ends. The area is first grown by width * overlap %.
void MakeInfill(const ClipperLib::Paths &area, ClipperLib::Paths &out, int width, int spacing, int overlap,
                double angle);
void MakeInfillLine(const ClipperLib::Paths &area, ClipperLib::Paths &out, int width, int spacing, int overlap,
                    double angle);
// Lines at twice the spacing at the angle and again at the angle + 90.
void MakeInfillGrid(const ClipperLib::Paths &area, ClipperLib::Paths &out, int width, int spacing, int overlap,
                    double angle);
// Grid when the spacing exceeds four widths, lines otherwise.
void MakeInfillAuto(const ClipperLib::Paths &area, ClipperLib::Paths &out, int width, int spacing, int overlap,
                    double angle);
// Zigzag: scan lines joined along the boundary into polylines.
void MakeInfillRectlinear(const ClipperLib::Paths &area, ClipperLib::Paths &out, int width, int spacing, int overlap,
                          double angle);
// Closed loops: the area's boundary and its inward offsets by the spacing.
// A spacing of zero or less would never shrink the area and gives nothing.
void MakeInfillConcentric(const ClipperLib::Paths &area, ClipperLib::Paths &out, int spacing);

// Sparse infill with the pattern of the given number; unknown numbers give nothing.
void MakeSparseInfill(int pattern, const ClipperLib::Paths &area, ClipperLib::Paths &out, int width, int spacing,
                      int overlap, double angle);
// Solid skin lines: zigzag for pattern 4, plain lines otherwise; spacing = width.
void MakeSkinInfill(int pattern, const ClipperLib::Paths &area, ClipperLib::Paths &out, int width, int overlap,
                    double angle);
