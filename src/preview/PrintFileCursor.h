#pragma once
// What both print-file readers do alike while they walk a file: the current
// layer and path, starting paths and layers, tool changes and the end.
#include "preview/GcodeParser.h"
#include "preview/MemoryPrefault.h"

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
        m_layer->addPath(MoveTravel, PathNone, kLayerPathWidth, 0.1f, 0);
        m_layer->addPoint(NozzleInfo());
    }
    // A cursor that was not finished still hands its layer to the parser.
    ~PrintFileCursor() { finish(); }
    PrintFileCursor(const PrintFileCursor &) = delete;
    PrintFileCursor &operator=(const PrintFileCursor &) = delete;

    // The current path; valid until the next path or layer starts.
    GcodePath *path() const { return &m_layer->paths.back(); }
    int extruder() const { return m_extruder; }
    const Vector3D<float> &offset() const { return m_offset; }
    Vector3D<float> &offset() { return m_offset; }

    // A path that continues from the last point of the current one.
    void startPath(MoveType move, PathType type, float width, float height)
    {
        const NozzleInfo last = m_layer->points.back();
        m_layer->addPath(move, type, width, height, m_extruder);
        m_layer->addPoint(last);
    }

    // Closes the current layer; the new one starts with a travel path.
    void startLayer(float height)
    {
        const NozzleInfo last = m_layer->points.back();
        // Neighbouring layers are alike: room for a little more than the last
        // one saves growing the arrays step by step.
        const std::size_t paths = m_layer->paths.size() + m_layer->paths.size() / 8;
        const std::size_t points = m_layer->points.size() + m_layer->points.size() / 8;
        closeLayer();
        m_layer = nullptr;
        m_layer = new GcodeLayer;
        m_layer->paths.reserve(paths);
        m_layer->points.reserve(points);
        prefaultCapacity(m_layer->paths);
        prefaultCapacity(m_layer->points);
        m_layer->addPath(MoveTravel, PathNone, kLayerPathWidth, height, m_extruder);
        m_layer->addPoint(last);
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
        m_layer->addPoint(point);
    }

    // Hands the current layer to the parser; the cursor is spent.
    void finish()
    {
        if (!m_layer)
            return;
        closeLayer();
        m_layer = nullptr;
    }

    // A height below 1e-6 in magnitude means "none": the default height.
    static float heightOr(float height, float fallback) { return std::fabs(height) < 1e-6f ? fallback : height; }

private:
    // Hands the layer to the parser. Room of more than an eighth left over in
    // its arrays is given back.
    void closeLayer()
    {
        fit(m_layer->paths);
        fit(m_layer->points);
        m_parser.layers.push_back(m_layer);
    }

    template <typename T>
    static void fit(std::vector<T> &array)
    {
        if (array.capacity() - array.size() > array.size() / 8 + 16)
            array.shrink_to_fit();
    }

    static bool hasOffsetEntry(int tool) { return tool > 0 && tool < GcodeParser::kExtruderOffsetCount; }

    GcodeParser &m_parser;
    GcodeLayer *m_layer = nullptr;
    int m_extruder = 0;
    Vector3D<float> m_offset;
};
