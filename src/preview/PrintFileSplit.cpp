/*
 * Supplies what reading a file in pieces needs: how many pieces and threads, a pool that runs
 * them, and reads at a given offset. A parser's figures are copied out, put back and compared
 * through one shared field walk, so the three cannot disagree about which fields count. TimeSteps
 * holds a piece's steps in chunks taken from blocks, which must go back to those same blocks
 * before the hold on them is dropped.
 */
#include "preview/PrintFileSplit.h"

#include "preview/GcodeParser.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Every figure, once: visit(a's field, b's field) for each field both have,
// the parser and the figures alike.
template <typename A, typename B, typename Visit>
void eachFigure(A &a, B &b, Visit &&visit)
{
    visit(a.printTime, b.printTime);
    visit(a.printTimeCapped, b.printTimeCapped);
    visit(a.materialVolume, b.materialVolume);
    visit(a.miracleGrueFile, b.miracleGrueFile);
    for (int i = 0; i < 2; ++i) {
        visit(a.materialUsed[i], b.materialUsed[i]);
        visit(a.materialCost[i], b.materialCost[i]);
        visit(a.currency[i], b.currency[i]);
        visit(a.filamentDiameter[i], b.filamentDiameter[i]);
        visit(a.filamentDensity[i], b.filamentDensity[i]);
        visit(a.thirdMaterialValue[i], b.thirdMaterialValue[i]);
    }
    visit(a.bedWidth, b.bedWidth);
    visit(a.bedDepth, b.bedDepth);
    visit(a.bedHeight, b.bedHeight);
    visit(a.nozzleDiameter, b.nozzleDiameter);
    // PrintFileFigures has 16 places as well, so a larger count in the parser would run past its
    // array.
    static_assert(GcodeParser::kExtruderOffsetCount == 16, "one offset per tool number");
    for (int i = 0; i < GcodeParser::kExtruderOffsetCount; ++i)
        visit(a.extruderOffsets[i], b.extruderOffsets[i]);
}

} // namespace

PrintFileFigures figuresOf(const GcodeParser &p)
{
    PrintFileFigures f;
    eachFigure(p, f, [](const auto &from, auto &to) { to = from; });
    return f;
}

void setFigures(GcodeParser &p, const PrintFileFigures &f)
{
    eachFigure(p, f, [](auto &to, const auto &from) { to = from; });
}

bool sameBits(const Vector3D<float> &a, const Vector3D<float> &b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

bool sameFigures(const PrintFileFigures &a, const PrintFileFigures &b)
{
    bool same = true;
    // Comparing bits makes 0.0 and -0.0 differ. After the first difference && skips the remaining
    // comparisons.
    eachFigure(a, b, [&same](const auto &x, const auto &y) { same = same && sameBits(x, y); });
    return same;
}

PrintFileLoadEnd loadEndOf(StretchEnd end)
{
    switch (end) {
    case StretchEnd::Stopped:
        return PrintFileLoadEnd::Stopped;
    case StretchEnd::Invalid:
        return PrintFileLoadEnd::Unreadable;
    case StretchEnd::CutShort:
        return PrintFileLoadEnd::CutShort;
    case StretchEnd::Reached:
    case StretchEnd::FileEnd:
    case StretchEnd::Trailer:
        break;
    }
    return PrintFileLoadEnd::Read;
}

TimeSteps &TimeSteps::operator=(TimeSteps &&other) noexcept
{
    if (this != &other) {
        // The old chunks must go back before m_blocks is replaced, while their own blocks are
        // still at hand.
        clear();
        m_blocks = std::move(other.m_blocks);
        m_chunks = std::move(other.m_chunks);
        m_exact = std::move(other.m_exact);
        m_at = std::exchange(other.m_at, nullptr);
        // With no places left, the next add to the source starts a chunk of its own instead of
        // writing into one it gave away.
        m_free = std::exchange(other.m_free, 0);
        other.m_chunks.clear();
        other.m_exact.clear();
    }
    return *this;
}

void TimeSteps::nextChunk()
{
    // Chunks grow with the steps kept so far: a small piece takes little.
    constexpr std::size_t kFirst = 1024;
    constexpr std::size_t kLargest = 65536;
    // Sizes run 1024, 2048, 4096 and so on up to 65536 steps, which is 256 KB of floats.
    const std::size_t steps = m_chunks.empty() ? kFirst : std::min(m_chunks.back().steps * 2, kLargest);
    if (!m_blocks)
        m_blocks = std::make_shared<LargePageBlocks>();
    // Growing the list first means push_back cannot throw after the take and leave a chunk that
    // nobody gives back.
    m_chunks.reserve(m_chunks.size() + 1);
    m_at = static_cast<float *>(m_blocks->take(steps * sizeof(float)));
    m_chunks.push_back({m_at, steps});
    m_free = steps;
}

void TimeSteps::clear()
{
    // Other pieces may share the blocks, so dropping our hold on them would not by itself return
    // these chunks.
    for (const Chunk &chunk : m_chunks)
        m_blocks->give(chunk.begin);
    std::vector<Chunk>().swap(m_chunks);
    std::vector<double>().swap(m_exact);
    m_blocks.reset();
    m_at = nullptr;
    m_free = 0;
}

int printFilePieceCount(qint64 bytes, int threads, qint64 pieceBytes)
{
    // With pieces of 8 MB, a file of 15 MB stays whole, one of 16 MB makes two pieces, and one of
    // 1 GB stops at 64 instead of 128.
    if (threads <= 1 || pieceBytes <= 0 || bytes < 2 * pieceBytes)
        return 1;
    // A few pieces per thread even out layers that take longer than others.
    return static_cast<int>(std::min<qint64>(bytes / pieceBytes, 64));
}

qint64 layerSearchBytes(qint64 shareBytes)
{
    constexpr qint64 kLeast = qint64(16) << 20;
    return std::max(2 * shareBytes, kLeast);
}

int printFileReadThreads(int asked)
{
    if (asked > 0)
        return asked;
    // hardware_concurrency may return 0 when it cannot tell, which the clamp turns into one
    // thread.
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

void forEachPiece(int count, int threads, const std::function<void(int)> &job)
{
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        // Each fetch_add hands out one index, so a worker done early takes the next job, and each
        // leaves at its first index past the end.
        for (int i; (i = next.fetch_add(1)) < count;) {
            try {
                job(i);
            } catch (...) {
                // An exception leaving a thread would end the program, so the first is kept for
                // the caller and the worker goes on with the next job.
                std::lock_guard<std::mutex> hold(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    // Jobs run on threads of their own, never the caller's: what a thread
    // keeps for its jobs (buffers, arrays) goes with it.
    std::vector<std::thread> pool;
    const int workers = std::min(threads, count);
    for (int t = 0; t < workers; ++t)
        pool.emplace_back(work);
    for (std::thread &t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

qint64 readAt(QFile &file, qint64 offset, char *data, qint64 bytes)
{
    const int fd = file.handle();
    if (fd < 0) {
        if (!file.seek(offset))
            return -1;
        qint64 total = 0;
        while (total < bytes) {
            const qint64 got = file.read(data + total, bytes - total);
            if (got < 0)
                return total > 0 ? total : -1;
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }
    qint64 total = 0;
    while (total < bytes) {
        // pread leaves the file position alone, so several threads can share the descriptor. A
        // short read continues at offset + total.
        const ssize_t got = pread(fd, data + total, static_cast<std::size_t>(bytes - total), offset + total);
        if (got < 0 && errno == EINTR)
            continue;
        // Bytes read before a failure are still returned; -1 means that none were.
        if (got < 0)
            return total > 0 ? total : -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}
