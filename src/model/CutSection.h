#pragma once
// The section of a mesh by a horizontal plane in the cut's rotated frame: the
// segments of each face, and their chaining into loops through the mesh's
// vertex and edge ids.
#include "model/IntersectLine.h"
#include "model/TriangleFace.h"
#include "standard/Vector3D.h"

#include <polyclipping/clipper.hpp>

#include <vector>

// Appends the segments of one face to lines. z is the cut height x 1e6;
// corners are the face's corners in the rotated frame (mm), scaledCorners the
// same x 1e6; minZ and maxZ the extremes of corners' z (mm). Segments of tags
// 0, 1 and 2 run so that material lies on their left seen from +Z.
void sliceTriangleFace(float z, const std::vector<Vector3D<float>> &corners,
                       const std::vector<Vector3D<float>> &scaledCorners, const TriangleFace &face, int faceIndex,
                       const float &minZ, const float &maxZ, std::vector<IntersectLine> &lines,
                       const std::vector<std::vector<int>> &faceEdges);

// Chains the segments of one side into paths (closed loops and open chains
// alike) appended to out, and marks every segment used. Edge ids must be below
// 3 x faceCount and vertex ids below vertexCount to be followed.
void BuildPolygons(std::vector<IntersectLine> &lines, ClipperLib::Paths &out, const int &vertexCount,
                   const int &faceCount);

// Length of the open polyline [first, last), summed into a truncating 64-bit
// total segment by segment.
double PolyLength(const ClipperLib::Path &path, ClipperLib::Path::const_iterator first,
                  ClipperLib::Path::const_iterator last);
