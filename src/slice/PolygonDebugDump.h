#pragma once

// Debugging dumps of path sets: a point list and an SVG picture. Nothing in a
// slicing run calls them; they are for looking at a layer's geometry by hand.

#include <polyclipping/clipper.hpp>

#include <QString>

// Writes "polyline-<n>.dat" into the working folder: a line "line size:<count>"
// followed by "(x, y)," for every point. True when the file was written.
bool printPoly(const ClipperLib::Path &line, int n);

// Draws the paths as closed outlines into an SVG picture scaled so that the
// larger extent spans 1500 pixels, with a 50-pixel margin on every side and y
// pointing up. True when the file was written.
bool DumpPolygonsToSVG(const ClipperLib::Paths &polygons, const QString &fileName);
// The same with a second set, drawn in a colour of its own as open lines (a
// region and the centre lines found in it, for instance).
bool DumpPolygonsToSVG(const ClipperLib::Paths &polygons, const ClipperLib::Paths &lines, const QString &fileName);
