#pragma once
// Records of a plane cut's section: one segment lying in the cut plane, one
// point of a face on the plane, and a set of integer points. Coordinates are
// integers in units of 1e-6 mm in the cut's rotated frame.
#include <polyclipping/clipper.hpp>

#include <map>
#include <set>

struct IntersectLine
{
    ClipperLib::IntPoint startPoint;
    ClipperLib::IntPoint endPoint;
    int startVertex = -1; // mesh vertex when the point is a corner on the plane
    int endVertex = -1;
    int startEdge = -1; // mesh edge id when the point is an edge crossing
    int endEdge = -1;
    // 0 across a face; 1 an in-plane edge of a face below the plane; 2 of a
    // face above it; 3 an edge of a face lying in the plane.
    int sideTag = 0;
    bool used = false;
};

struct IntersectPt
{
    ClipperLib::IntPoint point;
    int ptIdx = -1;  // mesh vertex of a corner on the plane, -1 for a crossing
    int edgeId = -1; // crossed edge, -1 for a corner
};

struct Int64PtMapType
{
    std::map<long long, std::set<long long>> points; // X to its Y values

    // True when p was already in the set; otherwise records it.
    bool InsertAndCheck(const ClipperLib::IntPoint &p);
};
