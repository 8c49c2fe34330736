#pragma once
// One path of a print file as the preview holds it: nozzle positions with a
// move type and a path type.
#include "standard/Vector3D.h"

#include <vector>

// How the nozzle moves along a path.
enum MoveType
{
    MoveTravel = 0,
    MoveExtrude = 1,
    MoveRetract = 2
};

// What a path prints; indexes the per-type lists of a layer.
enum PathType
{
    PathNone = 0,
    PathFill = 1,
    PathWallInner = 2,
    PathWallOuter = 3,
    PathSupport = 4,
    PathSkirt = 5,
    PathRaft = 6
};

constexpr int kPathTypeCount = 7;

struct NozzleInfo
{
    float e = 0.0f;    // cumulative extrusion, retractions negative
    float flow = 1.0f; // flow factor
    Vector3D<float> position;
};

struct GcodePath
{
    GcodePath(MoveType move, PathType path, float w, float h, NozzleInfo first)
        : moveType(move), pathType(path), width(w), height(h), points(1, first)
    {
    }

    MoveType moveType;
    PathType pathType;
    float width;  // 0: none given
    float height; // layer height
    std::vector<NozzleInfo> points;
    int extruder = 0;
};

// One print-order step of a layer: its path type (-1 travel, -2 retraction)
// and vertex count.
struct VBOIndice
{
    int type = 0;
    int count = 0;
};

// A run of consecutive tube vertices.
struct VBOOffsetIndice
{
    int first = 0;
    int count = 0;
};
