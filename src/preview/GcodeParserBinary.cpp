// The binary form of the print file: compact records, scrambled with a key
// built from the file's size (slice/BinaryPrintFileFormat.h).
#include "preview/GcodeParser.h"
#include "preview/PrintFileCursor.h"
#include "preview/PrintFileNumbers.h"
#include "preview/PrintFilePieces.h"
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
// given body offset on. The body is the file's size (measured when the load
// started) less the header: a file that ends before that was cut short while
// it was read, and bytes added after it are not read.
class BodySource
{
public:
    // buffer: the block the body is read into (kept by the caller).
    BodySource(QFile &file, std::uint64_t fileSize, std::uint64_t from, std::vector<std::uint8_t> &buffer)
        : m_file(file), m_key(makeKey(fileSize)), m_buffer(buffer), m_size(bufferBytes(fileSize, from)),
          m_bodySize(fileSize > HeaderSize ? fileSize - HeaderSize : 0), m_base(from), m_next(from)
    {
        if (m_buffer.size() < m_size)
            m_buffer.resize(m_size);
    }

    // At least n bytes ready; false at the end of the body or on a read error
    // (or a file that ended before it).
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
            const std::uint64_t left = m_bodySize - std::min(m_next, m_bodySize);
            if (left == 0) {
                m_eof = true;
                break;
            }
            const qint64 got = readAt(m_file, static_cast<qint64>(HeaderSize + m_next),
                                      reinterpret_cast<char *>(m_buffer.data() + m_end),
                                      static_cast<qint64>(std::min<std::uint64_t>(m_size - m_end, left)));
            if (got <= 0) {
                m_failed = true;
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
    std::uint64_t m_bodySize;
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

// What a piece of a binary file carries over from the records before it:
// the extrusion in doubles, widths and heights in floats, and the height of
// the last printing move (the default height follows the net step between
// print heights, not the lift and lowering between layers).
struct BinaryCarried : CarriedState<double, float>
{
    float lastPrintZ = 0.0f;
};

bool sameCarried(const BinaryCarried &a, const BinaryCarried &b)
{
    return ::sameCarried<double, float>(a, b) && sameBits(a.lastPrintZ, b.lastPrintZ);
}

struct BinaryState : BinaryCarried, PieceTotals<double>
{
    using Carried = BinaryCarried;

    explicit BinaryState(GcodeParser &p) : parser(p), cursor(p) {}
    // A piece read on its own; its figures are already on p.
    BinaryState(GcodeParser &p, const PieceStart<BinaryCarried> &start)
        : BinaryCarried(start.carried), parser(p), cursor(p, start.last, start.extruder, start.offset)
    {
    }

    GcodeParser &parser;
    PrintFileCursor cursor;
    PathType pathType = PathNone;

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

// Reads records until one would start at or after `until`; with toNextLayer
// also until a layer start record that is not the first record read.
StretchEnd readRecords(BodySource &in, BinaryState &s, const std::atomic<bool> &stop, std::uint64_t until,
                       bool toNextLayer = false)
{
    const std::uint64_t from = in.offset();
    [[maybe_unused]] unsigned char message[MaxMessageBytes + 1]; // the text is not shown
    for (;;) {
        if (in.atEnd())
            return in.readFailed() ? StretchEnd::CutShort : StretchEnd::FileEnd;
        if (in.offset() >= until)
            return StretchEnd::Reached;
        if (stop.load(std::memory_order_relaxed))
            return StretchEnd::Stopped;
        if (toNextLayer && in.offset() > from && in.need(2) && in.peek(0) == MarkerRecord && in.peek(1) == LayerStart)
            return StretchEnd::Reached;
        const std::uint8_t head = in.byte();
        if (head == MarkerRecord) {
            if (!in.need(1))
                return StretchEnd::CutShort;
            const std::uint8_t marker = in.byte();
            bool isType = false;
            const PathType type = markerType(marker, isType);
            if (isType) {
                s.pathType = type;
            } else if (marker == LayerStart || marker == LineWidth || marker == LayerHeight) {
                if (!in.need(4))
                    return StretchEnd::CutShort;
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
            return StretchEnd::Invalid;
        if (!in.need(3))
            return StretchEnd::CutShort;
        const std::uint8_t letter = in.byte();
        if (letter != letterCode('G') && letter != letterCode('M') && letter != letterCode('T'))
            return StretchEnd::Invalid;
        const int code = in.uint16();
        int g = -1;
        int m = -1;
        int t = -1;
        if (letter == letterCode('M') && code == 117) {
            // The text to its 0 byte; at most 255 bytes of it are kept. A body
            // that ends before the 0 ends inside the record.
            std::size_t length = 0;
            bool ended = false;
            while (!ended && in.need(1)) {
                const std::uint8_t c = in.byte();
                ended = c == 0;
                if (!ended && length < MaxMessageBytes)
                    message[length++] = c;
            }
            message[length] = 0;
            if (!ended)
                return StretchEnd::CutShort;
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
                return StretchEnd::CutShort;
            const std::uint8_t p = in.byte();
            if (p == letterCode('T')) {
                if (!in.need(2))
                    return StretchEnd::CutShort;
                t = in.uint16();
                if (!tWordIsNoTool(m))
                    s.cursor.toolChange(t);
                continue;
            }
            if (!in.need(4))
                return StretchEnd::CutShort;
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

// The binary form's part in reading a file in pieces (see
// PrintFilePieces.h), in body offsets: pieces start at layer start records;
// the two layers after a piece's share are read from the file's first state,
// up to the next layer start, where the piece starts.
struct BinaryPieces
{
    using State = BinaryState;
    using Buffer = std::vector<std::uint8_t>;

    QFile &file;
    std::uint64_t fileSize;
    qint64 sharedBytes; // the body
    qint64 endBytes;

    bool warmUp(State &warm, GcodeParser &, qint64 share, qint64 reach, Buffer &buffer, qint64 &begin,
                const std::atomic<bool> &stop)
    {
        const auto body = static_cast<std::uint64_t>(endBytes);
        const long long before = nextLayerRecord(file, fileSize, static_cast<std::uint64_t>(share),
                                                 std::min(body, static_cast<std::uint64_t>(share + reach)));
        if (before < 0)
            return false;
        BodySource in(file, fileSize, static_cast<std::uint64_t>(before), buffer);
        // Two layers: the default height is the step from one layer's print
        // height to the next.
        for (int layer = 0; layer < 2; ++layer)
            if (readRecords(in, warm, stop, body, true) != StretchEnd::Reached)
                return false;
        begin = static_cast<qint64>(in.offset());
        return true;
    }

    StretchEnd read(State &state, GcodeParser &, qint64 from, qint64 until, Buffer &buffer, qint64 &reached,
                    const std::atomic<bool> &stop)
    {
        BodySource in(file, fileSize, static_cast<std::uint64_t>(from), buffer);
        const StretchEnd how = readRecords(in, state, stop, static_cast<std::uint64_t>(until));
        reached = static_cast<qint64>(in.offset());
        return how;
    }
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
        if (pieces > 1) {
            const qint64 body = size - static_cast<qint64>(HeaderSize);
            BinaryPieces form{*file, static_cast<std::uint64_t>(size), body, body};
            return readInPieces(*this, form, pieces, split, stop);
        }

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
        return finish(loadEndOf(readRecords(in, s, stop, static_cast<std::uint64_t>(size))));
    });
}
