// The binary form of the print file: compact records, scrambled with a key
// built from the file's size (slice/BinaryPrintFileFormat.h).
#include "preview/GcodeParser.h"
#include "preview/PrintFileCursor.h"
#include "preview/PrintFileNumbers.h"
#include "slice/BinaryPrintFileFormat.h"

#include <QFile>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace BinaryPrintFile;

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

// The body from the file in large blocks, unscrambled as it comes in.
class BodySource
{
public:
    BodySource(QFile &file, std::uint64_t fileSize) : m_file(file), m_key(makeKey(fileSize)), m_buffer(kBlockBytes)
    {
    }

    // At least n bytes ready; false at the end of the file or on a read error.
    bool need(std::size_t n)
    {
        if (m_end - m_pos >= n)
            return true;
        refill();
        return m_end - m_pos >= n;
    }
    bool atEnd()
    {
        return !need(1);
    }
    bool readFailed() const { return m_failed; }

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
    void refill()
    {
        if (m_eof)
            return;
        const std::size_t kept = m_end - m_pos;
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, kept);
        m_pos = 0;
        m_end = kept;
        while (m_end < m_buffer.size()) {
            const qint64 got = m_file.read(reinterpret_cast<char *>(m_buffer.data() + m_end),
                                           static_cast<qint64>(m_buffer.size() - m_end));
            if (got <= 0) {
                m_failed = got < 0;
                m_eof = true;
                break;
            }
            m_index = scramble(reinterpret_cast<char *>(m_buffer.data() + m_end), static_cast<std::size_t>(got),
                               m_key, m_index);
            m_end += static_cast<std::size_t>(got);
        }
    }

    QFile &m_file;
    Key m_key;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::uint64_t m_index = 0; // body bytes unscrambled so far
    bool m_eof = false;
    bool m_failed = false;
};

// Parameters of one code record that take part in its effect.
struct Words
{
    static int slot(std::uint8_t letter)
    {
        switch (letter + 64) {
        case 'D': return 0;
        case 'E': return 1;
        case 'F': return 2;
        case 'P': return 3;
        case 'S': return 4;
        case 'X': return 5;
        case 'Y': return 6;
        case 'Z': return 7;
        case 'V': return 8;
        default: return -1;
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

struct BinaryState
{
    explicit BinaryState(GcodeParser &p) : parser(p), cursor(p) {}

    GcodeParser &parser;
    PrintFileCursor cursor;
    PathType pathType = PathNone;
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
    double largestE = 0.0;
    double time = 0.0;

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
            time += static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz) / feed);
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
                time += w['S'] / 60.0;
            if (w.has('P'))
                time += w['P'] / 60.0 / 1000.0;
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
            if (t >= 0)
                parser.printTime = t;
            break;
        case 724: // the program's model volume, ml
            if (w.has('V') && w['V'] >= 0.0f)
                parser.materialVolume = w['V'];
            break;
        case 4001:
            if (fSet)
                parser.printTime = PrintFileNumbers::truncatedInt(w['F']);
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
    case KindNone: return PathNone;
    case KindFill: return PathFill;
    case KindInnerWall: return PathWallInner;
    case KindOuterWall: return PathWallOuter;
    case KindSupport: return PathSupport;
    case KindSkirt: return PathSkirt;
    case KindRaft: return PathRaft;
    default: isType = false; return PathNone;
    }
}

// Records whose T word is a value, not a tool.
bool tWordIsNoTool(int m)
{
    return m == 5002 || m == 5003 || m == 714;
}

} // namespace

PrintFileLoadEnd GcodeParser::load(QFile *file, long long size, const std::atomic<bool> &stop)
{
    resetForLoad();
    BinaryState s(*this);
    auto finish = [&](PrintFileLoadEnd end) {
        s.cursor.finish();
        computedTime = static_cast<float>(s.time);
        filamentLength = static_cast<float>(s.largestE);
        return end;
    };
    if (!file || !file->isOpen() || size < static_cast<long long>(HeaderSize))
        return finish(PrintFileLoadEnd::Unreadable);

    BodySource in(*file, static_cast<std::uint64_t>(size));
    // A head byte or letter that no record has: the body is not print
    // records (or was scrambled for a file of another size).
    auto invalid = [] { return PrintFileLoadEnd::Unreadable; };
    const PrintFileLoadEnd cutShort = PrintFileLoadEnd::CutShort;
    [[maybe_unused]] unsigned char message[MaxMessageBytes + 1]; // the text is not shown
    for (;;) {
        if (in.atEnd())
            return finish(in.readFailed() ? cutShort : PrintFileLoadEnd::Read);
        if (stop.load(std::memory_order_relaxed))
            return finish(PrintFileLoadEnd::Stopped);
        const std::uint8_t head = in.byte();
        if (head == MarkerRecord) {
            if (!in.need(1))
                return finish(cutShort);
            const std::uint8_t marker = in.byte();
            bool isType = false;
            const PathType type = markerType(marker, isType);
            if (isType) {
                s.pathType = type;
            } else if (marker == LayerStart || marker == LineWidth || marker == LayerHeight) {
                if (!in.need(4))
                    return finish(cutShort);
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
            return finish(invalid());
        if (!in.need(3))
            return finish(cutShort);
        const std::uint8_t letter = in.byte();
        if (letter != letterCode('G') && letter != letterCode('M') && letter != letterCode('T'))
            return finish(invalid());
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
                return finish(cutShort);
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
                return finish(cutShort);
            const std::uint8_t p = in.byte();
            if (p == letterCode('T')) {
                if (!in.need(2))
                    return finish(cutShort);
                t = in.uint16();
                if (!tWordIsNoTool(m))
                    s.cursor.toolChange(t);
                continue;
            }
            if (!in.need(4))
                return finish(cutShort);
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
