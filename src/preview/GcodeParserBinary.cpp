// The binary form of the print file: compact records, scrambled with a key
// built from the file's size (slice/BinaryPrintFileFormat.h).
#include "preview/GcodeParser.h"
#include "preview/PrintFileCursor.h"
#include "preview/PrintFileNumbers.h"
#include "preview/PrintFileSplit.h"
#include "slice/BinaryPrintFileFormat.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace BinaryPrintFile;

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

// Undoes the scrambling of body bytes that start at body offset index: the
// key turned to that offset, then whole key lengths at a time.
void unscramble(std::uint8_t *data, std::size_t length, const Key &key, std::uint64_t index)
{
    std::uint8_t turned[32];
    for (std::size_t k = 0; k < 32; ++k)
        turned[k] = key[(index + k) % 32];
    std::size_t i = 0;
    for (; i + 32 <= length; i += 32)
        for (std::size_t k = 0; k < 32; ++k)
            data[i + k] ^= turned[k];
    for (std::size_t k = 0; i < length; ++i, ++k)
        data[i] ^= turned[k];
}

// The body from the file in large blocks, unscrambled as it comes in, from a
// given body offset on.
class BodySource
{
public:
    // buffer: the block the body is read into (kept by the caller).
    BodySource(QFile &file, std::uint64_t fileSize, std::uint64_t from, std::vector<std::uint8_t> &buffer)
        : m_file(file), m_key(makeKey(fileSize)), m_buffer(buffer), m_size(bufferBytes(fileSize, from)), m_base(from),
          m_next(from)
    {
        if (m_buffer.size() < m_size)
            m_buffer.resize(m_size);
    }

    // At least n bytes ready; false at the end of the file or on a read error.
    bool need(std::size_t n)
    {
        if (m_end - m_pos >= n)
            return true;
        refill();
        return m_end - m_pos >= n;
    }
    bool atEnd() { return !need(1); }
    bool readFailed() const { return m_failed; }
    // The body offset of the next byte.
    std::uint64_t offset() const { return m_base + m_pos; }
    // A byte ahead of the next one (need() must have said it is there).
    std::uint8_t peek(std::size_t ahead) const { return m_buffer[m_pos + ahead]; }

    std::uint8_t byte() { return m_buffer[m_pos++]; }
    std::uint16_t uint16()
    {
        const std::uint16_t v = static_cast<std::uint16_t>(m_buffer[m_pos] | (m_buffer[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    float float32()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(m_buffer[m_pos + i]) << (8 * i);
        m_pos += 4;
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }

private:
    // A block, or the rest of the body when that is less (small files are
    // read in many pieces by tests).
    static std::size_t bufferBytes(std::uint64_t fileSize, std::uint64_t from)
    {
        const std::uint64_t rest = fileSize > HeaderSize + from ? fileSize - HeaderSize - from : 0;
        return static_cast<std::size_t>(std::clamp<std::uint64_t>(rest, 64, kBlockBytes));
    }

    void refill()
    {
        if (m_eof)
            return;
        const std::size_t kept = m_end - m_pos;
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, kept);
        m_base += m_pos;
        m_pos = 0;
        m_end = kept;
        while (m_end < m_size) {
            const qint64 got =
                readAt(m_file, static_cast<qint64>(HeaderSize + m_next),
                       reinterpret_cast<char *>(m_buffer.data() + m_end), static_cast<qint64>(m_size - m_end));
            if (got <= 0) {
                m_failed = got < 0;
                m_eof = true;
                break;
            }
            unscramble(m_buffer.data() + m_end, static_cast<std::size_t>(got), m_key, m_next);
            m_next += static_cast<std::uint64_t>(got);
            m_end += static_cast<std::size_t>(got);
        }
    }

    QFile &m_file;
    Key m_key;
    std::vector<std::uint8_t> &m_buffer;
    std::size_t m_size; // the bytes of m_buffer in use
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::uint64_t m_base = 0; // body offset of m_buffer[0]
    std::uint64_t m_next = 0; // body offset of the next byte to read from the file
    bool m_eof = false;
    bool m_failed = false;
};

// Parameters of one code record that take part in its effect.
struct Words
{
    static int slot(std::uint8_t letter)
    {
        switch (letter + 64) {
        case 'D':
            return 0;
        case 'E':
            return 1;
        case 'F':
            return 2;
        case 'P':
            return 3;
        case 'S':
            return 4;
        case 'X':
            return 5;
        case 'Y':
            return 6;
        case 'Z':
            return 7;
        case 'V':
            return 8;
        default:
            return -1;
        }
    }
    bool found[9] = {};
    float value[9] = {};
    bool has(char letter) const { return found[slot(static_cast<std::uint8_t>(letter - 64))]; }
    float operator[](char letter) const
    {
        const int s = slot(static_cast<std::uint8_t>(letter - 64));
        return found[s] ? value[s] : 0.0f;
    }
};

// The reading state a piece of a binary file carries over from the records
// before it: everything its records can read before they set it (a piece
// starts with a layer, which sets the path type).
struct BinaryCarried
{
    Vector3D<float> position;
    float feed = 3600.0f;
    float units = 1.0f;
    bool absolutePositioning = true;
    bool absoluteExtrusion = true;
    float flow = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    float defaultHeight = 0.1f;
    // The height of the last printing move: the default height follows the
    // net step between print heights, not the lift and lowering between layers.
    float lastPrintZ = 0.0f;
    double lastE = 0.0;
    double cumulativeE = 0.0;
};

// Where a piece of a binary file starts from.
struct BinaryStart
{
    BinaryCarried carried;
    int extruder = 0;
    Vector3D<float> offset;
    NozzleInfo last;
    PrintFileFigures figures;

    bool sameAs(const BinaryStart &o) const
    {
        const BinaryCarried &a = carried, &b = o.carried;
        return sameBits(a.position, b.position) && sameBits(a.feed, b.feed) && sameBits(a.units, b.units) &&
               a.absolutePositioning == b.absolutePositioning && a.absoluteExtrusion == b.absoluteExtrusion &&
               sameBits(a.flow, b.flow) && sameBits(a.width, b.width) && sameBits(a.height, b.height) &&
               sameBits(a.defaultHeight, b.defaultHeight) && sameBits(a.lastPrintZ, b.lastPrintZ) &&
               sameBits(a.lastE, b.lastE) && sameBits(a.cumulativeE, b.cumulativeE) && extruder == o.extruder &&
               sameBits(offset, o.offset) && sameBits(last.e, o.last.e) && sameBits(last.flow, o.last.flow) &&
               sameBits(last.position, o.last.position) && sameFigures(figures, o.figures);
    }
};

struct BinaryState : BinaryCarried
{
    explicit BinaryState(GcodeParser &p) : parser(p), cursor(p) {}
    // A piece read on its own; its figures are already on p.
    BinaryState(GcodeParser &p, const BinaryStart &start)
        : BinaryCarried(start.carried), parser(p), cursor(p, start.last, start.extruder, start.offset)
    {
    }

    BinaryStart where() const
    {
        BinaryStart s;
        s.carried = *this;
        s.extruder = cursor.extruder();
        s.offset = cursor.offset();
        s.last = cursor.lastPoint();
        s.figures = figuresOf(parser);
        return s;
    }

    // A piece after the first keeps its time steps: the file's total adds
    // them up in file order, as one reading from the start would.
    void addTime(double minutes)
    {
        if (times)
            times->add(minutes);
        else
            time += minutes;
    }

    GcodeParser &parser;
    PrintFileCursor cursor;
    PathType pathType = PathNone;
    double largestE = 0.0;
    double time = 0.0;
    TimeSteps *times = nullptr;

    void setWidth(float v)
    {
        width = v;
        cursor.path()->width = v;
    }
    void setHeight(float v)
    {
        height = v;
        cursor.path()->height = PrintFileCursor::heightOr(v, defaultHeight);
    }

    void move(int g, const Words &w)
    {
        const Vector3D<float> old = position;
        const Vector3D<float> &offset = cursor.offset();
        if (w.has('X'))
            position.x = w['X'] * units + (absolutePositioning ? offset.x : old.x);
        if (w.has('Y'))
            position.y = w['Y'] * units + (absolutePositioning ? offset.y : old.y);
        if (w.has('Z'))
            position.z = w['Z'] * units + (absolutePositioning ? offset.z : old.z);
        if (w.has('F'))
            feed = w['F'];
        if ((w.has('X') || w.has('Y') || w.has('Z')) && feed > 0.0f) {
            const double dx = static_cast<double>(position.x) - old.x;
            const double dy = static_cast<double>(position.y) - old.y;
            const double dz = static_cast<double>(position.z) - old.z;
            addTime(static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz) / feed));
        }
        // The program's own files carry no E: a G1 prints, as in the text form.
        MoveType moveType = g == 1 ? MoveExtrude : MoveTravel;
        double next = lastE;
        if (w.has('E')) {
            next = absoluteExtrusion ? w['E'] : static_cast<double>(static_cast<float>(w['E'] + lastE));
            cumulativeE += next - lastE;
            const double reference = absolutePositioning ? lastE : 0.0;
            moveType = next > reference ? MoveExtrude : (next < reference ? MoveRetract : MoveTravel);
            if (cumulativeE > largestE)
                largestE = cumulativeE;
        }
        if (moveType == MoveExtrude) {
            if (std::fabs(position.z - lastPrintZ) > 1e-6f)
                defaultHeight = std::fabs(position.z - lastPrintZ);
            lastPrintZ = position.z;
        }
        GcodePath *path = cursor.path();
        if (path->moveType != moveType || path->pathType != pathType)
            cursor.startPath(moveType, pathType, width, PrintFileCursor::heightOr(height, defaultHeight));
        cursor.addPoint(static_cast<float>(cumulativeE), flow, position);
        if (w.has('E'))
            lastE = next;
    }

    void gCode(int g, const Words &w)
    {
        switch (g) {
        case 0:
        case 1:
            move(g, w);
            break;
        case 4:
            if (w.has('S'))
                addTime(w['S'] / 60.0);
            if (w.has('P'))
                addTime(w['P'] / 60.0 / 1000.0);
            break;
        case 20:
            units = 25.4f;
            break;
        case 21:
            units = 1.0f;
            break;
        case 28:
            if (!w.has('X') && !w.has('Y') && !w.has('Z')) {
                position = Vector3D<float>(0, 0, 0);
            } else {
                if (w.has('X'))
                    position.x = 0.0f;
                if (w.has('Y'))
                    position.y = 0.0f;
                if (w.has('Z'))
                    position.z = 0.0f;
            }
            break;
        case 90:
            absolutePositioning = true;
            break;
        case 91:
            absolutePositioning = false;
            break;
        case 92:
            if (w.has('E'))
                lastE = w['E'];
            // The current position then reads as the given value.
            if (w.has('X'))
                cursor.offset().x = position.x - w['X'];
            if (w.has('Y'))
                cursor.offset().y = position.y - w['Y'];
            if (w.has('Z'))
                cursor.offset().z = position.z - w['Z'];
            break;
        default:
            break;
        }
    }

    template <typename T>
    static void perExtruder(T (&member)[2], int tool, T value)
    {
        if (tool == 1)
            member[0] = value;
        else if (tool == 2)
            member[1] = value;
    }

    void mCode(int m, int t, const Words &w)
    {
        const bool fSet = w.has('F') && w['F'] >= 0.0f;
        switch (m) {
        case 82:
            absoluteExtrusion = true;
            break;
        case 83:
            absoluteExtrusion = false;
            break;
        case 221:
            flow = w['S'] / 100.0f;
            break;
        case 714: // the program's print time: seconds in the T word
            if (t >= 0) {
                parser.printTime = t;
                parser.printTimeCapped = t >= MaxTWord;
            }
            break;
        case 724: // the program's model volume, ml
            if (w.has('V') && w['V'] >= 0.0f)
                parser.materialVolume = w['V'];
            break;
        case 4001:
            if (fSet) {
                parser.printTime = PrintFileNumbers::truncatedInt(w['F']);
                parser.printTimeCapped = false;
            }
            break;
        case 4002:
            if (fSet)
                perExtruder(parser.materialUsed, t, static_cast<double>(w['F']));
            break;
        case 4003:
        case 4004:
        case 4005:
        case 4006:
            if (fSet)
                perExtruder(parser.materialCost, t, static_cast<double>(w['F']));
            parser.currency[0] = parser.currency[1] = m - 4003;
            break;
        case 4101:
            if (w.has('D'))
                setWidth(w['D']);
            break;
        case 4102:
            if (w.has('D'))
                setHeight(w['D']);
            break;
        case 5001: {
            // Sizes are kept only when above 0.
            const char letters[] = {'X', 'Y', 'Z', 'D'};
            float *targets[] = {&parser.bedWidth, &parser.bedDepth, &parser.bedHeight, &parser.nozzleDiameter};
            for (int i = 0; i < 4; ++i)
                if (w.has(letters[i]) && w[letters[i]] > 0.0f)
                    *targets[i] = w[letters[i]];
            break;
        }
        case 5002:
            if (t >= 0 && t < GcodeParser::kExtruderOffsetCount) {
                parser.extruderOffsets[t].x = w['X'];
                parser.extruderOffsets[t].y = w['Y'];
            }
            break;
        case 5003:
            if (w.has('D'))
                perExtruder(parser.filamentDiameter, t, w['D']);
            break;
        case 5004:
            if (w.has('D'))
                perExtruder(parser.thirdMaterialValue, t, w['D']);
            break;
        case 5005:
            if (w.has('D'))
                perExtruder(parser.filamentDensity, t, w['D']);
            break;
        default:
            break;
        }
    }
};

PathType markerType(std::uint8_t marker, bool &isType)
{
    isType = true;
    switch (marker) {
    case KindNone:
        return PathNone;
    case KindFill:
        return PathFill;
    case KindInnerWall:
        return PathWallInner;
    case KindOuterWall:
        return PathWallOuter;
    case KindSupport:
        return PathSupport;
    case KindSkirt:
        return PathSkirt;
    case KindRaft:
        return PathRaft;
    default:
        isType = false;
        return PathNone;
    }
}

// Records whose T word is a value, not a tool.
bool tWordIsNoTool(int m) { return m == 5002 || m == 5003 || m == 714; }

} // namespace

namespace {

// How reading a stretch of records ended.
enum class RecordsEnd
{
    Reached, // the next record starts at or after the stretch's end
    FileEnd, // the whole body was read
    Stopped,
    Invalid,  // a byte that no record has: not print records
    CutShort, // a read failed or the file ended inside a record
};

PrintFileLoadEnd loadEnd(RecordsEnd end)
{
    switch (end) {
    case RecordsEnd::Stopped:
        return PrintFileLoadEnd::Stopped;
    case RecordsEnd::Invalid:
        return PrintFileLoadEnd::Unreadable;
    case RecordsEnd::CutShort:
        return PrintFileLoadEnd::CutShort;
    default:
        return PrintFileLoadEnd::Read;
    }
}

// Reads records until one would start at or after `until`; with toNextLayer
// also until a layer start record that is not the first record read.
RecordsEnd readRecords(BodySource &in, BinaryState &s, const std::atomic<bool> &stop, std::uint64_t until,
                       bool toNextLayer = false)
{
    const std::uint64_t from = in.offset();
    [[maybe_unused]] unsigned char message[MaxMessageBytes + 1]; // the text is not shown
    for (;;) {
        if (in.atEnd())
            return in.readFailed() ? RecordsEnd::CutShort : RecordsEnd::FileEnd;
        if (in.offset() >= until)
            return RecordsEnd::Reached;
        if (stop.load(std::memory_order_relaxed))
            return RecordsEnd::Stopped;
        if (toNextLayer && in.offset() > from && in.need(2) && in.peek(0) == MarkerRecord && in.peek(1) == LayerStart)
            return RecordsEnd::Reached;
        const std::uint8_t head = in.byte();
        if (head == MarkerRecord) {
            if (!in.need(1))
                return RecordsEnd::CutShort;
            const std::uint8_t marker = in.byte();
            bool isType = false;
            const PathType type = markerType(marker, isType);
            if (isType) {
                s.pathType = type;
            } else if (marker == LayerStart || marker == LineWidth || marker == LayerHeight) {
                if (!in.need(4))
                    return RecordsEnd::CutShort;
                const float value = in.float32();
                float finite;
                const bool usable = PrintFileNumbers::finiteFloat(value, finite);
                if (marker == LayerStart) {
                    s.cursor.startLayer(s.defaultHeight);
                    s.pathType = PathNone;
                } else if (usable && marker == LineWidth) {
                    s.setWidth(finite);
                } else if (usable) {
                    s.setHeight(finite);
                }
            }
            continue;
        }
        if (head > MaxWordCount)
            return RecordsEnd::Invalid;
        if (!in.need(3))
            return RecordsEnd::CutShort;
        const std::uint8_t letter = in.byte();
        if (letter != letterCode('G') && letter != letterCode('M') && letter != letterCode('T'))
            return RecordsEnd::Invalid;
        const int code = in.uint16();
        int g = -1;
        int m = -1;
        int t = -1;
        if (letter == letterCode('M') && code == 117) {
            // The text to its 0 byte; at most 255 bytes of it are kept.
            std::size_t length = 0;
            while (in.need(1)) {
                const std::uint8_t c = in.byte();
                if (c == 0)
                    break;
                if (length < MaxMessageBytes)
                    message[length++] = c;
            }
            message[length] = 0;
            if (in.readFailed())
                return RecordsEnd::CutShort;
            continue;
        }
        if (letter == letterCode('M'))
            m = code;
        else if (letter == letterCode('G'))
            g = code;
        else {
            t = code;
            s.cursor.toolChange(t);
        }
        Words words;
        for (int i = 1; i < head; ++i) {
            if (!in.need(1))
                return RecordsEnd::CutShort;
            const std::uint8_t p = in.byte();
            if (p == letterCode('T')) {
                if (!in.need(2))
                    return RecordsEnd::CutShort;
                t = in.uint16();
                if (!tWordIsNoTool(m))
                    s.cursor.toolChange(t);
                continue;
            }
            if (!in.need(4))
                return RecordsEnd::CutShort;
            const float value = in.float32();
            const int slot = Words::slot(p);
            float finite;
            if (slot >= 0 && PrintFileNumbers::finiteFloat(value, finite)) {
                words.found[slot] = true;
                words.value[slot] = finite;
            }
        }
        if (g >= 0)
            s.gCode(g, words);
        else if (m >= 0)
            s.mCode(m, t, words);
    }
}

// The body offset of the first byte run at or after `from` and ending by
// `end` that reads as a layer start record followed by a record's first
// byte, or -1. Such bytes may also lie inside another record: reading on
// from there tells.
long long nextLayerRecord(QFile &file, std::uint64_t fileSize, std::uint64_t from, std::uint64_t end)
{
    constexpr std::uint64_t kWindow = 256 * 1024;
    constexpr std::uint64_t kRecordBytes = 7; // marker, kind, value, the next head
    const Key key = makeKey(fileSize);
    std::vector<std::uint8_t> window(std::min(kWindow, end - std::min(from, end)) + kRecordBytes);
    for (std::uint64_t at = from; at + kRecordBytes <= end; at += kWindow - kRecordBytes) {
        const qint64 got = readAt(file, static_cast<qint64>(HeaderSize + at), reinterpret_cast<char *>(window.data()),
                                  static_cast<qint64>(std::min(kWindow, end - at)));
        if (got < static_cast<qint64>(kRecordBytes))
            return -1;
        unscramble(window.data(), static_cast<std::size_t>(got), key, at);
        for (std::size_t i = 0; i + kRecordBytes <= static_cast<std::size_t>(got); ++i) {
            const std::uint8_t headAfter = window[i + 6];
            if (window[i] == MarkerRecord && window[i + 1] == LayerStart &&
                (headAfter <= MaxWordCount || headAfter == MarkerRecord))
                return static_cast<long long>(at + i);
        }
    }
    return -1;
}

// One piece of a file read on its own: its own parser for layers and
// figures, and the state it has read to.
struct BinaryPiece
{
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    BinaryStart start; // guessed, for the pieces after the first
    std::unique_ptr<GcodeParser> local;
    // Declared after local: the cursor hands its layer to local first.
    std::unique_ptr<BinaryState> state;
    TimeSteps times;           // of a piece after the first
    std::uint64_t reached = 0; // body offset of the first record not read
    RecordsEnd how = RecordsEnd::Reached;
};

} // namespace

PrintFileLoadEnd GcodeParser::load(QFile *file, long long size, const std::atomic<bool> &stop)
{
    return load(file, size, stop, PrintFileReadSplit());
}

PrintFileLoadEnd GcodeParser::load(QFile *file, long long size, const std::atomic<bool> &stop,
                                   const PrintFileReadSplit &split)
{
    resetForLoad();
    return readWithinMemory([&] {
        const bool usable = file && file->isOpen() && size >= static_cast<long long>(HeaderSize);
        const int threads = printFileReadThreads(split.threads);
        const int pieces =
            usable && file->handle() >= 0 ? printFilePieceCount(size - HeaderSize, threads, split.pieceBytes) : 1;
        if (split.pieces)
            *split.pieces = {1, 0};
        if (pieces > 1)
            return loadBinaryPieces(*file, size, pieces, split, stop);

        BinaryState s(*this);
        auto finish = [&](PrintFileLoadEnd end) {
            s.cursor.finish();
            computedTime = static_cast<float>(s.time);
            filamentLength = static_cast<float>(s.largestE);
            return end;
        };
        if (!usable)
            return finish(PrintFileLoadEnd::Unreadable);
        std::vector<std::uint8_t> buffer;
        BodySource in(*file, static_cast<std::uint64_t>(size), 0, buffer);
        return finish(loadEnd(readRecords(in, s, stop, static_cast<std::uint64_t>(size))));
    });
}

PrintFileLoadEnd GcodeParser::loadBinaryPieces(QFile &file, long long size, int count, const PrintFileReadSplit &split,
                                               const std::atomic<bool> &stop)
{
    const int threads = printFileReadThreads(split.threads);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(size);
    const std::uint64_t bodySize = fileSize - HeaderSize;
    const PrintFileFigures initial = figuresOf(*this);
    std::vector<BinaryPiece> pieces(static_cast<std::size_t>(count));

    // Where each piece starts, and the state it most likely starts from: the
    // two layers after a piece's share of the file are read from the file's
    // first state, up to the next layer start, where the piece starts.
    std::vector<bool> found(pieces.size(), false);
    forEachPiece(count - 1, threads, [&](int i) {
        BinaryPiece &piece = pieces[static_cast<std::size_t>(i) + 1];
        // Looked for only so far: a piece with no layer start near its
        // share is read by the piece before.
        const std::uint64_t share = bodySize / count * (i + 1);
        const auto reach = static_cast<std::uint64_t>(layerSearchBytes(static_cast<qint64>(bodySize / count)));
        const long long before = nextLayerRecord(file, fileSize, share, std::min(bodySize, share + reach));
        if (before < 0)
            return;
        GcodeParser scratch;
        setFigures(scratch, initial);
        BinaryState warm(scratch);
        thread_local std::vector<std::uint8_t> buffer;
        BodySource in(file, fileSize, static_cast<std::uint64_t>(before), buffer);
        // The layers read here are thrown away: the thread's arrays and
        // blocks for them are used again from one piece to the next.
        thread_local PrintFileCursor::Workspace workspace;
        const PrintFileCursor::Loan loan(warm.cursor, workspace);
        // Two layers: the default height is the step from one layer's print
        // height to the next.
        for (int layer = 0; layer < 2; ++layer)
            if (readRecords(in, warm, stop, bodySize, true) != RecordsEnd::Reached)
                return;
        piece.begin = in.offset();
        piece.start = warm.where();
        found[static_cast<std::size_t>(i) + 1] = true;
    });
    std::vector<BinaryPiece> kept;
    kept.reserve(pieces.size());
    kept.push_back(std::move(pieces[0]));
    for (std::size_t i = 1; i < pieces.size(); ++i)
        if (found[i] && pieces[i].begin > kept.back().begin)
            kept.push_back(std::move(pieces[i]));
    pieces.clear();
    for (std::size_t i = 0; i + 1 < kept.size(); ++i)
        kept[i].end = kept[i + 1].begin;
    kept.back().end = bodySize;
    if (split.pieces)
        *split.pieces = {static_cast<int>(kept.size()), 0};

    auto readPiece = [&](BinaryPiece &piece, std::uint64_t from, std::uint64_t until,
                         std::vector<std::uint8_t> &buffer) {
        BodySource in(file, fileSize, from, buffer);
        piece.how = readRecords(in, *piece.state, stop, until);
        piece.reached = in.offset();
    };
    // The pieces' time steps lie side by side in large pages until they are
    // added up.
    const auto timeBlocks = std::make_shared<LargePageBlocks>();
    forEachPiece(static_cast<int>(kept.size()), threads, [&](int i) {
        BinaryPiece &piece = kept[static_cast<std::size_t>(i)];
        piece.local = std::make_unique<GcodeParser>();
        piece.local->readLayers.countIn(&readMemory);
        if (i == 0) {
            setFigures(*piece.local, initial);
            piece.state = std::make_unique<BinaryState>(*piece.local);
        } else {
            setFigures(*piece.local, piece.start.figures);
            piece.state = std::make_unique<BinaryState>(*piece.local, piece.start);
            piece.state->times = &piece.times;
            piece.times.keepIn(timeBlocks);
        }
        // Each thread reads its pieces into one block and builds their
        // layers in one pair of arrays, handed over in one set of large-page
        // blocks.
        thread_local std::vector<std::uint8_t> buffer;
        thread_local PrintFileCursor::Workspace workspace;
        const PrintFileCursor::Loan loan(piece.state->cursor, workspace);
        readPiece(piece, piece.begin, piece.end, buffer);
    });

    // Joined in file order; a piece that does not start where the piece
    // before ended, or not from the state it ended in, is read again by the
    // piece before it, on from where that one ended.
    double time = 0.0;
    double largestE = 0.0;
    auto close = [&](BinaryPiece &piece, bool first) {
        piece.state->cursor.finish();
        readLayers.append(std::move(piece.local->readLayers));
        if (first)
            time = piece.state->time;
        piece.times.addTo(time);
        piece.times.clear();
        largestE = std::max(largestE, piece.state->largestE);
    };
    std::size_t live = 0;
    std::vector<std::uint8_t> buffer;
    for (std::size_t i = 1; i < kept.size() && kept[live].how == RecordsEnd::Reached; ++i) {
        BinaryPiece &from = kept[live];
        BinaryPiece &next = kept[i];
        if (from.reached == next.begin && next.start.sameAs(from.state->where())) {
            close(from, live == 0);
            live = i;
            continue;
        }
        if (split.pieces)
            ++split.pieces->readAgain;
        next.state.reset();
        next.local.reset();
        readPiece(from, from.reached, next.end, buffer);
    }
    BinaryPiece &last = kept[live];
    // The last piece reads to the end of the body, so "reached" there means
    // the file ended between records.
    const PrintFileLoadEnd end = last.how == RecordsEnd::Reached ? PrintFileLoadEnd::Read : loadEnd(last.how);
    setFigures(*this, figuresOf(*last.local));
    close(last, live == 0);
    computedTime = static_cast<float>(time);
    filamentLength = static_cast<float>(largestE);
    return end;
}
