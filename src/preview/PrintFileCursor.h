#pragma once
// What both print-file readers do alike while they walk a file: the current
// layer and path, starting paths and layers, tool changes and the end.
#include "preview/GcodeParser.h"

#include <cmath>

class PrintFileCursor
{
public:
    static constexpr float kLayerPathWidth = 0.4f;

    // The first layer with the first path: travel, untyped, width 0.4, height
    // 0.1, one point at the origin.
    explicit PrintFileCursor(GcodeParser &parser) : m_parser(parser)
    {
        m_layer = new GcodeLayer;
        m_path = new GcodePath(MoveTravel, PathNone, kLayerPathWidth, 0.1f, NozzleInfo());
        m_layer->paths.push_back(m_path);
    }
    // A cursor that was not finished still hands its layer to the parser.
    ~PrintFileCursor() { finish(); }
    PrintFileCursor(const PrintFileCursor &) = delete;
    PrintFileCursor &operator=(const PrintFileCursor &) = delete;

    GcodePath *path() const { return m_path; }
    int extruder() const { return m_extruder; }
    const Vector3D<float> &offset() const { return m_offset; }
    Vector3D<float> &offset() { return m_offset; }

    // A path that continues from the last point of the current one.
    void startPath(MoveType move, PathType type, float width, float height)
    {
        GcodePath *next = new GcodePath(move, type, width, height, m_path->points.back());
        next->extruder = m_extruder;
        m_layer->paths.push_back(next);
        m_path = next;
    }

    // Closes the current layer; the new one starts with a travel path.
    void startLayer(float height)
    {
        GcodePath *next = new GcodePath(MoveTravel, PathNone, kLayerPathWidth, height, m_path->points.back());
        next->extruder = m_extruder;
        m_parser.layers.push_back(m_layer);
        m_layer = new GcodeLayer;
        m_layer->paths.push_back(next);
        m_path = next;
    }

    // The old tool's offset goes, the new tool's comes. Only tools 1 to 15
    // have an offset entry: any other number moves nothing.
    void toolChange(int tool)
    {
        if (hasOffsetEntry(m_extruder))
            m_offset -= m_parser.extruderOffsets[m_extruder];
        m_extruder = tool;
        if (hasOffsetEntry(m_extruder))
            m_offset += m_parser.extruderOffsets[m_extruder];
    }

    void addPoint(float e, float flow, const Vector3D<float> &position)
    {
        NozzleInfo point;
        point.e = e;
        point.flow = flow;
        point.position = position;
        m_path->points.push_back(point);
    }

    // Hands the current layer to the parser; the cursor is spent.
    void finish()
    {
        if (!m_layer)
            return;
        m_parser.layers.push_back(m_layer);
        m_layer = nullptr;
    }

    // A height below 1e-6 in magnitude means "none": the default height.
    static float heightOr(float height, float fallback) { return std::fabs(height) < 1e-6f ? fallback : height; }

private:
    static bool hasOffsetEntry(int tool) { return tool > 0 && tool < GcodeParser::kExtruderOffsetCount; }

    GcodeParser &m_parser;
    GcodeLayer *m_layer = nullptr;
    GcodePath *m_path = nullptr;
    int m_extruder = 0;
    Vector3D<float> m_offset;
};
