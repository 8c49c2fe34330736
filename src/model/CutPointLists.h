#pragma once
// Helpers of the earlier cut on lists of pointers to separately allocated
// points: lengths, projections to micrometre paths, a containment test and
// freeing shared points once.
#include "standard/Matrix4.h"
#include "standard/Vector3D.h"

#include <polyclipping/clipper.hpp>

#include <map>
#include <vector>

using PointPtrList = std::vector<Vector3D<float> *>;

// Position of value in [first, last), or the list's end when absent.
PointPtrList::iterator FindValue(PointPtrList &list, PointPtrList::iterator first, PointPtrList::iterator last,
                                 const Vector3D<float> *value);
// Length of the 3-D polyline through the pointed-to points.
double FloatBufferPolyLength(PointPtrList::const_iterator first, PointPtrList::const_iterator last);
// Points projected by the matrix's first two rows, in micrometres.
void FloatBufferToPath(const PointPtrList &points, ClipperLib::Path &path, const Matrix4<double> &matrix);
void FloatBuffersToPaths(const std::vector<PointPtrList> &lists, ClipperLib::Paths &paths,
                         const Matrix4<double> &matrix);
double Projected2DArea(const PointPtrList &points, const Matrix4<double> &matrix);
// Even-odd crossing test; an end point exactly at the point's Y counts as below.
bool PolygonContainPt1(const ClipperLib::Path &path, const ClipperLib::IntPoint &point);
// Inserts points after p when q directly follows p (cyclically) and returns
// true; otherwise inserts them after q and returns false.
bool PushVertices(PointPtrList &list, Vector3D<float> *p, Vector3D<float> *q, const PointPtrList &points);
// list becomes count new points evenly between p1 and p2 (the caller owns them).
void TessEdgeLink(const Vector3D<float> &p1, const Vector3D<float> &p2, int count, PointPtrList &list);
// Deletes every pointed-to point not yet seen (recording it), then empties the list.
void cleanDuplicatePtrList(PointPtrList &list, std::map<long long, bool> &seen);
