#pragma once
// Whole-set transforms, bounding boxes, perimeters, areas and centroids of integer paths.
#include <polyclipping/clipper.hpp>

// Empties the set and gives its memory back.
void releasePolygons(ClipperLib::Paths *polys);
// (X, Y) -> (X*m0 + Y*m1, X*m2 + Y*m3), truncated. Does nothing while no slicing run is going on.
void PolyRotate(ClipperLib::Paths &polys, const double *m);
void ScalePolygon(ClipperLib::Paths &polys, double factor);

void PolyBoundingBox(const ClipperLib::Path &path, ClipperLib::IntPoint &minPt, ClipperLib::IntPoint &maxPt);
bool PolyBoundingBox(const ClipperLib::Paths &polys, ClipperLib::IntPoint &minPt, ClipperLib::IntPoint &maxPt);
// (width, height) of the box.
ClipperLib::IntPoint PolyBoundingBox(const ClipperLib::Path &path);
ClipperLib::IntPoint PolyBoundingBox(const ClipperLib::Paths &polys);
// Boxes that overlap or touch collide.
bool BoundingBoxCollision(const ClipperLib::IntPoint &min1, const ClipperLib::IntPoint &max1,
                          const ClipperLib::IntPoint &min2, const ClipperLib::IntPoint &max2);

long long PolyPerimeter(const ClipperLib::Path &path);
long long PolysPerimeter(const ClipperLib::Paths &polys);
// Sum of the absolute areas.
double PolyArea(const ClipperLib::Paths &polys);
// Area centroid. A path without area gives the centre of its bounding box ((0, 0) when empty).
ClipperLib::IntPoint GetMassCenterPt(const ClipperLib::Path &path);
