#pragma once
// What both print-file readers share to read a large file on several threads:
// the file cut into pieces at layer starts, each piece read on its own from
// the state the piece before most likely ended in (found by reading the one
// layer before the cut), and the pieces joined in file order. A piece whose
// guessed start differs from where the piece before really ended is read
// again, on from that end: the joined result is always the one reading from
// the start gives.
#include "preview/LargePageBlocks.h"
#include "standard/Vector3D.h"

#include <QtGlobal>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class GcodeParser;
class QFile;
enum class PrintFileLoadEnd;

// How reading a stretch of a file ended.
enum class StretchEnd
{
    Reached,  // the next line or record starts at or after the stretch's end
    FileEnd,  // the whole file was read
    Trailer,  // a saved copy's image trailer starts here: the file ends
    Stopped,  // the stop flag was raised
    Invalid,  // a byte that no record has: not print records
    CutShort, // a read failed or the file ended inside a record
};

// How a load ends that ended its last stretch so.
PrintFileLoadEnd loadEndOf(StretchEnd end);

// The figures a file sets on the parser while it is read, and the nozzle
// offsets that tool changes read back.
struct PrintFileFigures
{
    int printTime = 0;
    bool printTimeCapped = false;
    double materialUsed[2] = {0.0, 0.0};
    double materialCost[2] = {0.0, 0.0};
    int currency[2] = {0, 0};
    double materialVolume = 0.0;
    bool miracleGrueFile = false;
    float filamentDiameter[2] = {0.0f, 0.0f};
    float filamentDensity[2] = {0.0f, 0.0f};
    float thirdMaterialValue[2] = {0.0f, 0.0f};
    float bedWidth = 0.0f;
    float bedDepth = 0.0f;
    float bedHeight = 0.0f;
    float nozzleDiameter = 0.0f;
    Vector3D<float> extruderOffsets[16];
};

PrintFileFigures figuresOf(const GcodeParser &parser);
void setFigures(GcodeParser &parser, const PrintFileFigures &figures);
// Equal bit for bit (a NaN equals the same NaN).
bool sameFigures(const PrintFileFigures &a, const PrintFileFigures &b);

// Bitwise equality of numbers, so that a start that compares equal leads to
// the very same reading.
template <typename T>
bool sameBits(const T &a, const T &b)
{
    static_assert(sizeof(T) <= 8, "plain numbers only");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
bool sameBits(const Vector3D<float> &a, const Vector3D<float> &b);

// The time steps of a piece after the first, kept to be added up in file
// order once the time before the piece is known: rounding makes the order
// matter. Steps that a float holds exactly (nearly all) take 4 bytes. They
// are kept in chunks cut from large-page blocks that all pieces of a load
// share, so that the fresh memory they take is dense.
class TimeSteps
{
public:
    TimeSteps() = default;
    ~TimeSteps() { clear(); }
    TimeSteps(TimeSteps &&other) noexcept { *this = std::move(other); }
    TimeSteps &operator=(TimeSteps &&other) noexcept;
    TimeSteps(const TimeSteps &) = delete;
    TimeSteps &operator=(const TimeSteps &) = delete;

    // Where the chunks come from (else blocks of its own). Before the first
    // step.
    void keepIn(std::shared_ptr<LargePageBlocks> blocks) { m_blocks = std::move(blocks); }

    void add(double step)
    {
        if (m_free == 0)
            nextChunk();
        const float narrow = static_cast<float>(step);
        if (static_cast<double>(narrow) == step) {
            *m_at++ = narrow;
        } else {
            *m_at++ = std::numeric_limits<float>::quiet_NaN();
            m_exact.push_back(step);
        }
        --m_free;
    }
    // total += each step, in order.
    template <typename T>
    void addTo(T &total) const
    {
        std::size_t exact = 0;
        for (std::size_t c = 0; c < m_chunks.size(); ++c) {
            const float *end = c + 1 < m_chunks.size() ? m_chunks[c].begin + m_chunks[c].steps : m_at;
            for (const float *step = m_chunks[c].begin; step != end; ++step)
                total += std::isnan(*step) ? static_cast<T>(m_exact[exact++]) : static_cast<T>(*step);
        }
    }
    // Gives all the room back.
    void clear();

private:
    void nextChunk();

    struct Chunk
    {
        float *begin;
        std::size_t steps;
    };
    std::shared_ptr<LargePageBlocks> m_blocks;
    std::vector<Chunk> m_chunks; // NaN: the next of m_exact
    float *m_at = nullptr;       // the next step's place in the last chunk
    std::size_t m_free = 0;      // places left there
    std::vector<double> m_exact;
};

// How many pieces a file of `bytes` is cut into (1: read it on one thread).
int printFilePieceCount(qint64 bytes, int threads, qint64 pieceBytes);
// How far past a piece's share of `shareBytes` its start is looked for: two
// shares, and at least 16 MB (a layer seldom takes more).
qint64 layerSearchBytes(qint64 shareBytes);
// The threads a load uses when it is not told: one per core, at most 8.
int printFileReadThreads(int asked);

// Runs job(0) .. job(count - 1) on up to `threads` threads started for them
// (the caller waits). An exception of a job is thrown again here, after all
// jobs.
void forEachPiece(int count, int threads, const std::function<void(int)> &job);

// pread where the file has a handle, else a seek and a read (such a file is
// only read on one thread). Reads fully unless the file ends or fails;
// returns the bytes read, or -1.
qint64 readAt(QFile &file, qint64 offset, char *data, qint64 bytes);
