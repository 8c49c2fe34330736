/*
 * Turns short path descriptions into GcodeLayer objects, either from a list the test writes out or
 * from a layer index alone. Both ways pass through addPath, which opens a path and then fills it
 * point by point. The finished layer comes back as a raw pointer from new, so the caller must see
 * to its deletion.
 */
#pragma once
// Small print layers made in code for the preview's tests.
#include "preview/GcodeLayer.h"

#include <initializer_list>
#include <vector>

struct PathSpec
{
    MoveType move;
    PathType type;
    std::vector<Vector3D<float>> points;
    int extruder = 0;
    float width = 0.4f;
    float height = 0.1f;
};

inline void addPath(GcodeLayer &layer, const PathSpec &shape)
{
    layer.addPath(shape.move, shape.type, shape.width, shape.height, shape.extruder);
    for (const Vector3D<float> &position : shape.points) {
        // Only the position is set; the other fields stay as NozzleInfo's own defaults leave them.
        NozzleInfo p;
        p.position = position;
        layer.addPoint(p);
    }
}

inline GcodeLayer *makeLayer(std::initializer_list<PathSpec> paths)
{
    auto *layer = new GcodeLayer;
    for (const PathSpec &shape : paths)
        addPath(*layer, shape);
    return layer;
}

// A many-layer print: per layer a square wall, a fill zig-zag with a repeated
// point, travel, a retraction, support on extruder 1, on a few heights.
inline GcodeLayer *makeGeneratedLayer(int index)
{
    auto *layer = new GcodeLayer;
    const float z = 0.1f * static_cast<float>(index + 1);
    // The side runs from 10 to 16 and repeats every seven layers. The index must not be negative,
    // or the remainders used here and for the extruder would be too.
    const float s = 10.0f + static_cast<float>(index % 7);
    auto add = [&](MoveType move, PathType type, std::vector<Vector3D<float>> pts, int extruder) {
        addPath(*layer, {move, type, pts, extruder, 0.4f + 0.01f * static_cast<float>(index % 3), 0.1f});
    };
    add(MoveTravel, PathNone, {{0, 0, z}, {5, 5, z}}, 0);
    add(MoveExtrude, PathWallOuter, {{5, 5, z}, {5 + s, 5, z}, {5 + s, 5 + s, z}, {5, 5 + s, z}, {5, 5, z}},
        index % 3 == 0 ? 2 : 0);
    add(MoveExtrude, PathWallInner, {{5, 5, z}, {6, 6, z}, {4 + s, 6, z}, {4 + s, 4 + s, z}}, 0);
    add(MoveRetract, PathNone, {{4 + s, 4 + s, z}}, 0);
    std::vector<Vector3D<float>> zig;
    for (int i = 0; i < 6; ++i) {
        // At index 0 the side is 10, so x goes from 6 in steps of 8/6 and ends near 12.67.
        const float x = 6 + static_cast<float>(i) * (s - 2) / 6;
        zig.push_back({x, 6, z});
        zig.push_back({x, 4 + s, z});
        if (i == 2)
            zig.push_back({x, 4 + s, z}); // repeated point
    }
    add(MoveExtrude, PathFill, zig, 0);
    add(MoveExtrude, PathSupport, {{30, 30, z}, {35, 30, z}, {30, 30, z}}, 1);
    // Odd layers print this line with extruder 1, even layers with extruder 0.
    add(MoveExtrude, PathSupport, {{30, 32, z}, {35, 32, z}}, index % 2);
    add(MoveTravel, PathNone, {{35, 32, z}, {40, 40, z}, {0, 0, z}}, 0);
    return layer;
}
