#pragma once
// From one layer's segments to closed contours: chaining through the
// neighbour faces, then joining the pieces that did not close.
#include "model/NeighbourTriangleFace.h"
#include "slice/FaceSegmentIndex.h"
#include "slice/PolygonSeg.h"

#include <atomic>
#include <cstdint>
#include <polyclipping/clipper.hpp>
#include <vector>

// Chains the segments into closed contours (polygons) and open pieces
// (openPolylines): each chain walks from a segment's end to the start of the
// segment of a neighbour face within 10 micrometres. Marks the segments used.
void makePolygonsFromSegments(std::vector<PolygonSeg> &segments, ClipperLib::Paths &polygons,
                              ClipperLib::Paths &openPolylines, const FaceSegmentIndex &faceSegments,
                              const std::vector<NeighbourTriangleFace> &neighbours,
                              const std::atomic<bool> &keepRunning);

// Work allowed to the joins of one layer, counted in point-pair comparisons.
// A badly broken mesh can leave thousands of open pieces in a layer; the
// nearest join is cubic in their number, so past this much work the joining
// stops and whatever is still open is dropped.
constexpr int64_t kDefaultJoinWorkLimit = 20000000;

struct JoinResult
{
    int64_t work = 0;
    // True when the work limit stopped the joining early.
    bool limited = false;
};

// Joins open pieces into closed contours: first pieces whose ends lie under
// 20 micrometres apart, then repeatedly the nearest pair of ends under 10 mm.
// Closed results move to polygons; empty pieces are removed from open.
JoinResult joinOpenPolylines(ClipperLib::Paths &polygons, ClipperLib::Paths &open, const std::atomic<bool> &keepRunning,
                             int64_t workLimit = kDefaultJoinWorkLimit);
