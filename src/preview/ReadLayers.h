#pragma once
// A print file's layers as the readers leave them, each found through a
// 16-byte entry, and each costing what it holds. A layer that draws nothing
// (the preview drops it) keeps its path records and points side by side in
// one room of large-page blocks: an empty one (its first path of one point)
// takes 64 bytes. A layer that draws keeps them in the two arrays a
// GcodeLayer builds from, handed over without a copy when the preview builds
// the layers it draws.
#include "preview/GcodePath.h"
#include "preview/LargePageBlocks.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A layer's paths and points. A reader hands layers over in large-page
// blocks (see LargePageBlocks); built element by element they are ordinary
// vectors.
using GcodePathArray = std::vector<GcodePath, LargePageAllocator<GcodePath>>;
using NozzleInfoArray = std::vector<NozzleInfo, LargePageAllocator<NozzleInfo>>;

// What the heap adds to each block it hands out, about (malloc's 8-byte
// header and its 16-byte steps). The loads count it for each object they
// keep on the heap: a print of a million small layers keeps a million.
constexpr std::size_t kHeapBlockOverhead = 16;

// What one load may keep, and what it keeps so far: the layers read, the
// readers' open layers, and then the layers built for drawing with their
// arrays and buffers. Shared by the threads that read pieces of one file.
class ReadMemory
{
public:
    // A new load that may keep `limit` bytes (0: no limit).
    void start(std::size_t limit)
    {
        m_limit = limit;
        m_startLimit = limit;
        m_peak = m_held.load();
    }
    // The load may keep `bytes` more (memory made ready for it elsewhere
    // joins it). Only while no other thread counts.
    void raiseLimit(std::size_t bytes)
    {
        if (m_limit != 0)
            m_limit += bytes;
    }
    // Counts `bytes` more; false, counting nothing, when that would pass the
    // limit.
    bool take(std::size_t bytes);
    // Counts bytes the caller holds already, whatever the limit.
    void add(std::size_t bytes) { notePeak(m_held.fetch_add(bytes) + bytes); }
    void give(std::size_t bytes) { m_held.fetch_sub(bytes); }
    // Any thread.
    std::size_t held() const { return m_held.load(); }
    std::size_t limit() const { return m_limit; }
    // The limit start() set, before any raise: what the read itself may keep.
    std::size_t startLimit() const { return m_startLimit; }
    // The most held at once since start().
    std::size_t peak() const { return m_peak.load(); }

private:
    void notePeak(std::size_t held);

    std::size_t m_limit = 0;
    std::size_t m_startLimit = 0;
    std::atomic<std::size_t> m_held{0};
    std::atomic<std::size_t> m_peak{0};
};

// One layer as read: views of its records.
struct ReadLayer
{
    RecordSpan<GcodePath> paths;
    RecordSpan<NozzleInfo> points; // every path's points, path after path
    PathPoints pointsOf(const GcodePath &path) const
    {
        return PathPoints(points.begin() + path.firstPoint, path.pointCount);
    }
};

class ReadLayers
{
public:
    // Counts what the layers keep in `memory` (else in nothing).
    explicit ReadLayers(ReadMemory *memory = nullptr) : m_memory(memory) {}
    ~ReadLayers() { clear(); }
    ReadLayers(const ReadLayers &) = delete;
    ReadLayers &operator=(const ReadLayers &) = delete;

    // Where the bytes are counted from now on; only while empty.
    void countIn(ReadMemory *memory) { m_memory = memory; }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    ReadLayer operator[](std::size_t i) const;
    ReadLayer front() const { return (*this)[0]; }
    ReadLayer back() const { return (*this)[size() - 1]; }

    // A new last layer: copies of the paths and points, in rooms of
    // `blocks`; `draws` tells whether the preview will draw it. Throws
    // std::bad_alloc, adding nothing, when the memory's limit would be passed
    // or the system gives no memory.
    void add(const GcodePath *paths, std::size_t pathCount, const NozzleInfo *points, std::size_t pointCount,
             bool draws, const std::shared_ptr<LargePageBlocks> &blocks);
    // A new last layer made of the arrays themselves, moved in: for a layer
    // so large that a copy would hold it twice. `countedBytes` of them are
    // counted in the memory already (the reader counted them as they grew).
    // Throws std::bad_alloc as add does; the arrays are then left as they
    // were.
    void addArrays(GcodePathArray &&paths, NozzleInfoArray &&points, bool draws, std::size_t countedBytes,
                   const std::shared_ptr<LargePageBlocks> &blocks);
    // Moves the layers of `other` after these; other is left empty.
    void append(ReadLayers &&other);

    bool draws(std::size_t i) const { return entryAt(i).draws; }
    // Moves the arrays of layer i, one that draws, into `paths` and `points`;
    // the layer reads as empty from then on. Layers apart may be handed over
    // on several threads at once. Returns the bytes handed over: they stay
    // counted in the memory, now for the caller, who gives them back.
    std::size_t handOver(std::size_t i, GcodePathArray &paths, NozzleInfoArray &points);

    // Where the layers count what they keep (null: nowhere).
    ReadMemory *memory() const { return m_memory; }

    // Gives every layer's memory back.
    void clear();

    // Bytes the layers keep: their entries, rooms and arrays, less what was
    // handed over.
    std::size_t keptBytes() const { return m_entryBytes + m_layerBytes - m_handedOver.load(); }

private:
    // A layer in arrays of its own: one that draws, or one moved in whole.
    struct SeparateLayer
    {
        GcodePathArray paths;
        NozzleInfoArray points;
        std::size_t bytes = 0; // counted for it
    };
    struct Entry
    {
        const void *records; // a room, paths then points; or a SeparateLayer; null once handed over
        std::uint32_t pathCount;
        std::uint32_t pointCount : 30;
        std::uint32_t draws : 1;
        std::uint32_t separate : 1;
    };
    // Layers whose rooms lie in one blocks object (those one thread read in
    // one go), from layer `first` on. Runs move whole from store to store.
    struct Run
    {
        std::shared_ptr<LargePageBlocks> blocks;
        std::size_t first;
        std::vector<Entry> entries;
    };
    const Entry &entryAt(std::size_t i) const;
    // The last run with room for one more entry, counted.
    Run &runWithRoom(const std::shared_ptr<LargePageBlocks> &blocks);
    static std::size_t separateBytes(std::size_t pathCount, std::size_t pointCount);
    // Counts bytes in the memory; throws std::bad_alloc past its limit.
    void count(std::size_t bytes);
    void uncount(std::size_t bytes);

    ReadMemory *m_memory;
    std::vector<Run> m_runs;
    std::size_t m_size = 0;
    std::size_t m_entryBytes = 0; // the runs' capacity
    std::size_t m_layerBytes = 0; // rooms and arrays
    std::atomic<std::size_t> m_handedOver{0};
};
