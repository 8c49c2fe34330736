#pragma once
// Face slicing and contour chaining by mesh topology (shared vertex and edge
// ids) instead of by distance. Kept as an alternative to the live routines.
#include "model/TriangleFace.h"
#include "slice/LayerInfo.h"
#include "standard/Vector3D.h"

#include <map>
#include <polyclipping/clipper.hpp>
#include <vector>

// Cuts one face (corners: its three corner points, in face order) with the
// plane at z, recording the vertex and edge ids of the segment ends. zMin and
// zMax are the heights of the face's lowest and highest corners. Edges lying in
// the plane become segments of their own (the in-plane kinds of PolygonSeg.h).
// Edge ids come from edgeIds, new ones numbered from edgeCount. True when a
// crossing segment was made, or when every edge of a flat face was.
bool sliceFace(const TriangleFace &face, const int &faceIndex, const std::vector<const Vector3D<int> *> &corners, int z,
               const int &zMin, const int &zMax, LayerInfo &layer, int &edgeCount, std::map<long long, int> &edgeIds);

// Chains segments made by the routine above through their shared edges and
// vertices. edgeCount bounds the edge ids (the table holds 3 x edgeCount),
// vertexCount the vertex ids. In-plane duplicates are marked used first.
void makePolygonsFromSegments(std::vector<PolygonSeg> &segments, ClipperLib::Paths &closed, ClipperLib::Paths &open,
                              int edgeCount, int vertexCount);
