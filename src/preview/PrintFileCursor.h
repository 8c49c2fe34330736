#pragma once
// What both print-file readers do alike while they walk a file: the current
// layer and path, starting paths and layers, tool changes and the end.
#include "preview/GcodeLayer.h"
#include "preview/GcodeParser.h"
#include "preview/LargePageBlocks.h"
#include "preview/MemoryPrefault.h"
#include "preview/RenderBuffers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

class PrintFileCursor
{
public:
    static constexpr float kLayerPathWidth = 0.4f;

    // The first layer with the first path: travel, untyped, width 0.4, height
    // 0.1, one point at the origin.
    explicit PrintFileCursor(GcodeParser &parser) : m_parser(parser)
    {
        open();
        makeRoom();
        m_layer->addPath(MoveTravel, PathNone, kLayerPathWidth, 0.1f, 0);
        m_layer->addPoint(NozzleInfo());
    }
    // A cursor for a piece of a file read on its own: it starts between
    // layers, and the piece's first line or record starts a layer whose first
    // point is `last`, where the piece before ended.
    PrintFileCursor(GcodeParser &parser, const NozzleInfo &last, int extruder, const Vector3D<float> &offset)
        : m_parser(parser), m_last(last), m_extruder(extruder), m_offset(offset)
    {
    }
    // A cursor that was not finished still hands its layer to the parser,
    // unless the read ran out of memory (the load then fails).
    ~PrintFileCursor()
    {
        try {
            finish();
        } catch (const std::bad_alloc &) {
        }
        uncountBuilding(m_buildingBytes);
    }
    PrintFileCursor(const PrintFileCursor &) = delete;
    PrintFileCursor &operator=(const PrintFileCursor &) = delete;

    // The current path; valid until the next path or layer starts.
    GcodePath *path() const { return &m_layer->paths.back(); }
    int extruder() const { return m_extruder; }
    const Vector3D<float> &offset() const { return m_offset; }
    Vector3D<float> &offset() { return m_offset; }
    // The point the next path or layer starts from.
    NozzleInfo lastPoint() const { return m_layer ? m_layer->points.back() : m_last; }

    // A path that continues from the last point of the current one.
    void startPath(MoveType move, PathType type, float width, float height)
    {
        const NozzleInfo last = m_layer->points.back();
        makeRoom();
        m_layer->addPath(move, type, width, height, m_extruder);
        m_layer->addPoint(last);
    }

    // Closes the current layer; the new one starts with a travel path.
    // Throws std::bad_alloc when the read may keep no more memory.
    void startLayer(float height)
    {
        const NozzleInfo last = lastPoint();
        if (m_layer)
            closeLayer();
        open();
        makeRoom();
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
        makeRoom(m_layer->points);
        m_layer->addPoint(point);
    }

    // Hands the current layer to the parser; the cursor is spent. Throws
    // std::bad_alloc as startLayer does.
    void finish()
    {
        if (!m_layer)
            return;
        closeLayer();
        m_layer = nullptr;
        m_building.reset();
        uncountBuilding(m_buildingBytes);
    }

    // What a reading thread keeps from piece to piece: the arrays layers are
    // built in, with their room, and the blocks layers are handed over in.
    struct Workspace
    {
        std::unique_ptr<GcodeLayer> arrays;
        std::shared_ptr<LargePageBlocks> blocks;
    };
    // Lends a cursor a thread's workspace for as long as it lives, and puts
    // it back (takeBack) when it goes.
    class Loan
    {
    public:
        Loan(PrintFileCursor &cursor, Workspace &home) : m_cursor(cursor), m_home(home)
        {
            cursor.lend(std::move(home));
        }
        ~Loan() { m_home = m_cursor.takeBack(); }
        Loan(const Loan &) = delete;
        Loan &operator=(const Loan &) = delete;

    private:
        PrintFileCursor &m_cursor;
        Workspace &m_home;
    };
    // Lends the cursor a thread's workspace. Only before the first layer.
    void lend(Workspace workspace)
    {
        if (m_layer)
            return;
        if (workspace.arrays) {
            workspace.arrays->paths.clear();
            workspace.arrays->points.clear();
            uncountBuilding(m_buildingBytes);
            m_building = std::move(workspace.arrays);
            countHeld(buildingCapacity());
        }
        if (workspace.blocks)
            m_blocks = std::move(workspace.blocks);
    }
    // Takes the workspace back for the next piece: the open layer moves into
    // arrays of its own exact size (a piece that waits to be joined holds
    // only that). The cursor still hands its later layers over into the
    // same blocks.
    Workspace takeBack()
    {
        Workspace workspace;
        workspace.blocks = m_blocks;
        if (!m_building)
            return workspace;
        // So large an open layer keeps its arrays rather than take a copy of
        // them: the thread's next piece builds in new ones.
        if (m_layer && buildingCapacity() >= kMovedLayerBytes)
            return workspace;
        workspace.arrays = std::move(m_building);
        uncountBuilding(m_buildingBytes);
        if (m_layer) {
            m_building = std::make_unique<GcodeLayer>();
            copyExact(workspace.arrays->paths, m_building->paths);
            copyExact(workspace.arrays->points, m_building->points);
            m_layer = m_building.get();
            countHeld(buildingCapacity());
        }
        return workspace;
    }

    // A height below 1e-6 in magnitude means "none": the default height.
    static float heightOr(float height, float fallback) { return std::fabs(height) < 1e-6f ? fallback : height; }

private:
    // Layers are built in one pair of arrays that keeps its room from layer
    // to layer, and handed over as copies of their exact size in large-page
    // blocks (see ReadLayers): no array grows step by step into fresh memory,
    // no room is left over, and the fresh memory comes 2 MB at a time.
    void open()
    {
        if (!m_building)
            m_building = std::make_unique<GcodeLayer>();
        m_layer = m_building.get();
    }

    void closeLayer()
    {
        if (!m_blocks)
            m_blocks = std::make_shared<LargePageBlocks>();
        const bool draws = layerHasExtrusion(*m_layer);
        if (buildingCapacity() >= kMovedLayerBytes) {
            // A copy would hold so large a layer twice: its arrays move over
            // whole, counted as they are, and the next layer starts afresh.
            m_parser.readLayers.addArrays(std::move(m_layer->paths), std::move(m_layer->points), draws, m_buildingBytes,
                                          m_blocks);
            m_buildingBytes = 0;
            m_layer->paths = GcodePathArray();
            m_layer->points = NozzleInfoArray();
        } else {
            m_parser.readLayers.add(m_layer->paths.data(), m_layer->paths.size(), m_layer->points.data(),
                                    m_layer->points.size(), draws, m_blocks);
            m_layer->paths.clear();
            m_layer->points.clear();
        }
        m_layer = nullptr;
    }

    // The open layer's arrays grow as vectors do, by doubling; each step is
    // counted in the load's memory before it is taken, so a layer without
    // end (a file without layer marks) is refused like the layers before it.
    static constexpr std::size_t kMovedLayerBytes = std::size_t(64) << 20;
    static constexpr std::size_t kFirstRoom = 64;

    template <typename Array>
    void makeRoom(Array &array)
    {
        if (array.size() < array.capacity())
            return;
        const std::size_t now = array.capacity();
        const std::size_t grown = std::max(now * 2, kFirstRoom);
        const std::size_t bytes = (grown - now) * sizeof(*array.data());
        countBuilding(bytes);
        try {
            array.reserve(grown);
        } catch (...) {
            uncountBuilding(bytes);
            throw;
        }
    }
    // Room for one more path and its first point.
    void makeRoom()
    {
        makeRoom(m_layer->paths);
        makeRoom(m_layer->points);
    }
    std::size_t buildingCapacity() const
    {
        return m_building ? m_building->paths.capacity() * sizeof(GcodePath) +
                                m_building->points.capacity() * sizeof(NozzleInfo)
                          : 0;
    }
    // Throws std::bad_alloc past the load's limit.
    void countBuilding(std::size_t bytes)
    {
        if (ReadMemory *memory = m_parser.readLayers.memory()) {
            if (!memory->take(bytes))
                throw std::bad_alloc();
        }
        m_buildingBytes += bytes;
    }
    void countHeld(std::size_t bytes)
    {
        if (ReadMemory *memory = m_parser.readLayers.memory())
            memory->add(bytes);
        m_buildingBytes += bytes;
    }
    void uncountBuilding(std::size_t bytes)
    {
        if (ReadMemory *memory = m_parser.readLayers.memory())
            memory->give(bytes);
        m_buildingBytes -= bytes;
    }

    // On the heap, its fresh pages mapped in one call.
    template <typename Array>
    static void copyExact(const Array &from, Array &to)
    {
        to.reserve(from.size());
        prefaultForWriting(to.data() + to.size(), (to.capacity() - to.size()) * sizeof(*to.data()));
        to.assign(from.begin(), from.end());
    }

    static bool hasOffsetEntry(int tool) { return tool > 0 && tool < GcodeParser::kExtruderOffsetCount; }

    GcodeParser &m_parser;
    std::unique_ptr<GcodeLayer> m_building;    // the arrays the open layer is built in
    std::shared_ptr<LargePageBlocks> m_blocks; // where closed layers go
    GcodeLayer *m_layer = nullptr;             // the open layer (m_building), or none
    std::size_t m_buildingBytes = 0;           // of m_building's room, counted in the load's memory
    NozzleInfo m_last;                         // before the first layer of a piece
    int m_extruder = 0;
    Vector3D<float> m_offset;
};
