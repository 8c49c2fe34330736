#pragma once
// One straight segment where a triangle crosses a layer's cut plane.
#include <cstdint>
#include <polyclipping/clipper.hpp>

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
    // 0 crosses the triangle; 1 or 2 an edge lies in the plane (third corner below / above);
    // 3 the whole triangle lies in the plane.
    int32_t kind = 0;
};
