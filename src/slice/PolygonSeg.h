#pragma once
// One straight segment where a triangle crosses a layer's cut plane.
#include <cstdint>
#include <polyclipping/clipper.hpp>

// Kinds of segment: one that crosses its triangle, an edge of the triangle
// lying in the plane (with the third corner below or above), or an edge of a
// triangle lying wholly in the plane.
constexpr int32_t kSegmentCrossing = 0;
constexpr int32_t kSegmentEdgeThirdBelow = 1;
constexpr int32_t kSegmentEdgeThirdAbove = 2;
constexpr int32_t kSegmentFlatFace = 3;

struct PolygonSeg
{
    ClipperLib::IntPoint start;
    // A contour is walked from a segment's end to the neighbouring face's segment start.
    ClipperLib::IntPoint end;
    int32_t faceIndex = -1;
    bool used = false;
    int32_t startVertex = -1;
    int32_t endVertex = -1;
    int64_t startEdge = -1;
    int64_t endEdge = -1;
    int32_t kind = kSegmentCrossing;
};
