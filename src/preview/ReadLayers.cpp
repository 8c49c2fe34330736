/*
 * Keeps layers in file order as runs of small entries, a new run starting when the blocks change,
 * and counts their memory against a limit that several stores can share. An index leads to its run
 * by binary search, and the entry there to a packed room or to a heap record with two arrays.
 * Adding makes room for the entry and counts the bytes before it takes memory, and takes the count
 * back on failure. Joining stores moves whole runs, so no layer is copied.
 */
#include "preview/ReadLayers.h"

#include "preview/MemoryPrefault.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace {
constexpr std::size_t kRoomAlignment = alignof(GcodePath);
// Since a path's size is a multiple of the points' alignment, points can start right after any
// number of paths without padding.
static_assert(alignof(NozzleInfo) <= kRoomAlignment && sizeof(GcodePath) % alignof(NozzleInfo) == 0,
              "a layer's points follow its paths in one room");

// For example, 65 bytes rounded to 64 give (65 + 63) / 64 * 64 = 128, while 64 stays 64.
std::size_t roundUp(std::size_t bytes, std::size_t to) { return (bytes + to - 1) / to * to; }

// A layer that draws nothing: its paths and points in one room.
std::size_t roomBytes(std::size_t pathCount, std::size_t pointCount)
{
    return roundUp(std::max<std::size_t>(pathCount * sizeof(GcodePath) + pointCount * sizeof(NozzleInfo), 1),
                   kRoomAlignment);
}

// An array in a room of its own (64-byte aligned), none when empty.
std::size_t arrayBytes(std::size_t bytes) { return bytes == 0 ? 0 : roundUp(bytes, 64); }

template <typename T>
std::vector<T, LargePageAllocator<T>> exactCopy(const T *first, std::size_t count,
                                                const std::shared_ptr<LargePageBlocks> &blocks)
{
    std::vector<T, LargePageAllocator<T>> array{LargePageAllocator<T>(blocks)};
    array.reserve(count);
    array.assign(first, first + count);
    return array;
}
} // namespace

bool ReadMemory::take(std::size_t bytes)
{
    // A failed exchange reloads held and the limit is tested again, so two threads cannot both
    // take the last bytes.
    std::size_t held = m_held.load();
    do {
        // Subtracting avoids an overflow of held + bytes, and the first test keeps the subtraction
        // from wrapping. With a limit of 100 and 70 held, 30 more pass and 31 are refused.
        if (m_limit != 0 && (bytes > m_limit || held > m_limit - bytes))
            return false;
    } while (!m_held.compare_exchange_weak(held, held + bytes));
    notePeak(held + bytes);
    return true;
}

void ReadMemory::notePeak(std::size_t held)
{
    std::size_t peak = m_peak.load();
    while (held > peak && !m_peak.compare_exchange_weak(peak, held)) {
    }
}

std::size_t ReadLayers::separateBytes(std::size_t pathCount, std::size_t pointCount)
{
    return sizeof(SeparateLayer) + kHeapBlockOverhead + arrayBytes(pathCount * sizeof(GcodePath)) +
           arrayBytes(pointCount * sizeof(NozzleInfo));
}

const ReadLayers::Entry &ReadLayers::entryAt(std::size_t i) const
{
    // Finds the first run that starts after i, then steps back one: with runs from 0, 10 and 25,
    // index 12 stops at 25 and lands in the run from 10. A run left empty by a failed add starts
    // where the next one does, and the later one wins. i must be below size().
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), i,
                                        [](std::size_t at, const Run &run) { return at < run.first; });
    const Run &run = *(after - 1);
    return run.entries[i - run.first];
}

ReadLayer ReadLayers::operator[](std::size_t i) const
{
    const Entry &e = entryAt(i);
    const GcodePath *paths = nullptr;
    const NozzleInfo *points = nullptr;
    // A layer already handed over has null records and reads as empty.
    if (!e.records)
        return {RecordSpan<GcodePath>(nullptr, 0), RecordSpan<NozzleInfo>(nullptr, 0)};
    if (e.separate) {
        const auto *layer = static_cast<const SeparateLayer *>(e.records);
        paths = layer->paths.data();
        points = layer->points.data();
    } else {
        const auto *room = static_cast<const char *>(e.records);
        paths = reinterpret_cast<const GcodePath *>(room);
        points = reinterpret_cast<const NozzleInfo *>(room + e.pathCount * sizeof(GcodePath));
    }
    return {RecordSpan<GcodePath>(paths, e.pathCount), RecordSpan<NozzleInfo>(points, e.pointCount)};
}

void ReadLayers::count(std::size_t bytes)
{
    if (m_memory && !m_memory->take(bytes))
        throw std::bad_alloc();
}

void ReadLayers::uncount(std::size_t bytes)
{
    if (m_memory)
        m_memory->give(bytes);
}

ReadLayers::Run &ReadLayers::runWithRoom(const std::shared_ptr<LargePageBlocks> &blocks)
{
    // Only the last run can grow, because a run covers consecutive layers: blocks used in the
    // order A, B, A make three runs.
    if (m_runs.empty() || m_runs.back().blocks != blocks) {
        m_runs.reserve(m_runs.size() + 1);
        m_runs.push_back({blocks, m_size, {}});
    }
    Run &run = m_runs.back();
    const std::size_t capacity = run.entries.capacity();
    if (run.entries.size() < capacity)
        return run;
    // Doubling, as a vector grows, so that adding costs no copy per layer.
    const std::size_t grown = std::max<std::size_t>(capacity * 2, 64);
    // Only the growth is counted, as the old array is freed after the swap: going from 64 to 128
    // entries of 16 bytes adds 1024.
    const std::size_t bytes = (grown - capacity) * sizeof(Entry);
    count(bytes);
    try {
        // Fresh pages mapped in one call, before the entries move over.
        std::vector<Entry> entries;
        entries.reserve(grown);
        prefaultForWriting(entries.data(), grown * sizeof(Entry));
        entries.assign(run.entries.begin(), run.entries.end());
        run.entries.swap(entries);
    } catch (...) {
        uncount(bytes);
        throw;
    }
    m_entryBytes += bytes;
    return run;
}

namespace {
// An entry keeps its point count in 30 bits, where this number would wrap to zero.
constexpr std::size_t kMostPoints = std::size_t(1) << 30;
} // namespace

void ReadLayers::add(const GcodePath *paths, std::size_t pathCount, const NozzleInfo *points, std::size_t pointCount,
                     bool draws, const std::shared_ptr<LargePageBlocks> &blocks)
{
    if (pathCount > std::numeric_limits<std::uint32_t>::max() || pointCount >= kMostPoints)
        throw std::bad_alloc();
    // Making the entry's place first means the push_back below cannot throw once the records
    // exist, which would leave them without an owner.
    Run &run = runWithRoom(blocks);
    const std::size_t bytes = draws ? separateBytes(pathCount, pointCount) : roomBytes(pathCount, pointCount);
    count(bytes);
    const void *records = nullptr;
    try {
        if (draws) {
            auto layer = std::make_unique<SeparateLayer>();
            layer->paths = exactCopy(paths, pathCount, blocks);
            layer->points = exactCopy(points, pointCount, blocks);
            layer->bytes = bytes;
            // From here the entry owns the record, and handOver or clear deletes it.
            records = layer.release();
        } else {
            char *room = static_cast<char *>(blocks->take(bytes, kRoomAlignment));
            // The room is raw memory, so the records are constructed in it rather than assigned.
            std::uninitialized_copy(paths, paths + pathCount, reinterpret_cast<GcodePath *>(room));
            std::uninitialized_copy(points, points + pointCount,
                                    reinterpret_cast<NozzleInfo *>(room + pathCount * sizeof(GcodePath)));
            records = room;
        }
    } catch (...) {
        uncount(bytes);
        throw;
    }
    Entry entry;
    entry.records = records;
    entry.pathCount = static_cast<std::uint32_t>(pathCount);
    entry.pointCount = static_cast<std::uint32_t>(pointCount);
    entry.draws = draws ? 1 : 0;
    entry.separate = draws ? 1 : 0;
    run.entries.push_back(entry);
    m_layerBytes += bytes;
    ++m_size;
}

void ReadLayers::addArrays(GcodePathArray &&paths, NozzleInfoArray &&points, bool draws, std::size_t countedBytes,
                           const std::shared_ptr<LargePageBlocks> &blocks)
{
    if (paths.size() > std::numeric_limits<std::uint32_t>::max() || points.size() >= kMostPoints)
        throw std::bad_alloc();
    Run &run = runWithRoom(blocks);
    // The reader has counted the arrays, so only the record around them is new. layer->bytes holds
    // both, so that the whole sum is given back later.
    const std::size_t record = sizeof(SeparateLayer) + kHeapBlockOverhead;
    count(record);
    // Allocated before the arrays are moved, so a failure leaves them with the caller.
    auto layer = std::unique_ptr<SeparateLayer>(new (std::nothrow) SeparateLayer);
    if (!layer) {
        uncount(record);
        throw std::bad_alloc();
    }
    Entry entry;
    entry.pathCount = static_cast<std::uint32_t>(paths.size());
    entry.pointCount = static_cast<std::uint32_t>(points.size());
    entry.draws = draws ? 1 : 0;
    // Set even for a layer that does not draw: this bit tells how the records are stored, not
    // whether they are drawn.
    entry.separate = 1;
    layer->paths = std::move(paths);
    layer->points = std::move(points);
    layer->bytes = countedBytes + record;
    entry.records = layer.get();
    run.entries.push_back(entry); // room was made for it
    m_layerBytes += layer.release()->bytes;
    ++m_size;
}

void ReadLayers::append(ReadLayers &&other)
{
    if (&other == this)
        return;
    m_runs.reserve(m_runs.size() + other.m_runs.size());
    for (Run &run : other.m_runs) {
        // Entries hold no index, so shifting the run's start renumbers its layers: after 100
        // layers, a run from 0 starts at 100. m_size must stay as it is until the loop ends.
        run.first += m_size;
        m_runs.push_back(std::move(run));
    }
    const std::size_t bytes = other.keptBytes();
    // Stores that share a memory have these bytes counted there already. Otherwise the count moves
    // across, past any limit, because the bytes are held either way.
    if (m_memory != other.m_memory) {
        other.uncount(bytes);
        if (m_memory)
            m_memory->add(bytes);
    }
    m_size += other.m_size;
    m_entryBytes += other.m_entryBytes;
    m_layerBytes += other.m_layerBytes;
    m_handedOver += other.m_handedOver.load();
    std::vector<Run>().swap(other.m_runs);
    other.m_size = 0;
    other.m_entryBytes = 0;
    other.m_layerBytes = 0;
    other.m_handedOver = 0;
}

std::size_t ReadLayers::handOver(std::size_t i, GcodePathArray &paths, NozzleInfoArray &points)
{
    // Threads handing over different layers write different entries, and the total they share is
    // atomic.
    Entry &e = const_cast<Entry &>(entryAt(i));
    if (!e.separate || !e.records)
        return 0;
    auto *layer = static_cast<SeparateLayer *>(const_cast<void *>(e.records));
    paths = std::move(layer->paths);
    points = std::move(layer->points);
    const std::size_t bytes = layer->bytes;
    delete layer;
    e.records = nullptr;
    e.pathCount = 0;
    e.pointCount = 0;
    // m_layerBytes stays as it is, since keptBytes subtracts this total; lowering both would take
    // the bytes off twice.
    m_handedOver += bytes;
    return bytes;
}

void ReadLayers::clear()
{
    for (Run &run : m_runs) {
        // A layer handed over left a null pointer here, which delete ignores.
        for (const Entry &e : run.entries)
            if (e.separate)
                delete static_cast<const SeparateLayer *>(e.records);
        // Blocks nobody else holds go as a whole; others (a reading
        // thread's, which it cuts the next layers from, or those of layers
        // handed over) take each room back.
        if (run.blocks.use_count() > 1)
            for (const Entry &e : run.entries)
                if (!e.separate)
                    run.blocks->give(const_cast<void *>(e.records));
        run.blocks.reset();
    }
    std::vector<Run>().swap(m_runs);
    // Must run before the totals are zeroed. It leaves out the bytes handed over, which their new
    // holders give back.
    uncount(keptBytes());
    m_size = 0;
    m_entryBytes = 0;
    m_layerBytes = 0;
    m_handedOver = 0;
}
