#pragma once
// One layer of one model. The segments live in one contiguous list owned by
// value, so a copy of a layer is a deep copy and never shares storage.
#include "slice/FaceSegmentIndex.h"
#include "slice/PolyPart.h"
#include "slice/PolygonSeg.h"

#include <cstdint>
#include <polyclipping/clipper.hpp>
#include <vector>

struct LayerInfo
{
    // Cut height, micrometres.
    int32_t z = 0;
    // One segment per face crossing the cut plane, in face order.
    std::vector<PolygonSeg> segments;
    // Face index -> index into segments.
    FaceSegmentIndex faceSegments;
    // Closed contours and the pieces that did not close.
    ClipperLib::Paths polygons;
    ClipperLib::Paths openPolylines;
    // Further open paths printed with the layer; no stage fills them yet.
    ClipperLib::Paths extraPaths;
    // The islands of the layer.
    std::vector<PolyPart> parts;

    // Frees the segment storage and the face index.
    void releaseSegments()
    {
        std::vector<PolygonSeg>().swap(segments);
        faceSegments.clear();
    }
    // Frees the contours once the parts exist.
    void releaseContours()
    {
        ClipperLib::Paths().swap(polygons);
        ClipperLib::Paths().swap(openPolylines);
    }
};
