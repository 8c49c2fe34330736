#include "preview/PrintFileMoveShare.h"

#include "slice/BinaryPrintFileFormat.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>

namespace {

bool isMoveLine(const char *line, int length)
{
    return length >= 2 && line[0] == 'G' && line[1] >= '0' && line[1] <= '3';
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// `sampleBytes` at the middle of the file (all of a smaller one), and where
// they start.
QByteArray middleSample(const QString &path, qint64 sampleBytes, qint64 from, qint64 &start, qint64 &size)
{
    QFile file(path);
    if (sampleBytes <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    size = file.size();
    const qint64 body = size - from;
    start = from + (body > sampleBytes ? (body - sampleBytes) / 2 : 0);
    if (body <= 0 || !file.seek(start))
        return {};
    return file.read(sampleBytes);
}

// The length of the record at data[at], or 0 where none can start; `move`
// tells whether it is a G0 or G1 record.
int recordLength(const std::uint8_t *data, int at, int end, bool &move)
{
    using namespace BinaryPrintFile;
    move = false;
    if (at >= end)
        return 0;
    const int head = data[at];
    if (head == MarkerRecord) {
        if (at + 2 > end)
            return 0;
        const int kind = data[at + 1];
        const bool valued = kind == LayerStart || kind == LineWidth || kind == LayerHeight;
        return valued ? (at + 6 <= end ? 6 : 0) : 2;
    }
    if (head > MaxWordCount || at + 4 > end)
        return 0;
    const int letter = data[at + 1];
    if (letter != letterCode('G') && letter != letterCode('M') && letter != letterCode('T'))
        return 0;
    const int code = data[at + 2] | (data[at + 3] << 8);
    int p = at + 4;
    if (letter == letterCode('M') && code == 117) {
        while (p < end && data[p] != 0)
            ++p;
        return p < end ? p + 1 - at : 0;
    }
    for (int w = 1; w < head; ++w) {
        if (p >= end)
            return 0;
        p += data[p] == letterCode('T') ? 3 : 5;
    }
    if (p > end)
        return 0;
    move = letter == letterCode('G') && (code == 0 || code == 1);
    return p - at;
}

} // namespace

double textMoveShare(const QString &path, qint64 sampleBytes)
{
    qint64 start = 0, size = 0;
    const QByteArray sample = middleSample(path, sampleBytes, 0, start, size);
    const char *bytes = sample.constData();
    // Whole lines only: a sample from the middle starts after its first
    // line end, and what follows the last one is cut off.
    int from = 0;
    if (start > 0) {
        while (from < sample.size() && !isLineEnd(bytes[from]))
            ++from;
        if (from == sample.size())
            return 0.0;
        ++from;
    }
    int end = sample.size();
    if (start + sample.size() < size) {
        while (end > from && !isLineEnd(bytes[end - 1]))
            --end;
    }
    if (end <= from)
        return 0.0;
    qint64 moveBytes = 0;
    for (int lineStart = from; lineStart < end;) {
        int lineEnd = lineStart;
        while (lineEnd < end && !isLineEnd(bytes[lineEnd]))
            ++lineEnd;
        lineEnd = lineEnd < end ? lineEnd + 1 : end;
        if (isMoveLine(bytes + lineStart, lineEnd - lineStart))
            moveBytes += lineEnd - lineStart;
        lineStart = lineEnd;
    }
    return double(moveBytes) / double(end - from);
}

double binaryMoveShare(const QString &path, qint64 sampleBytes)
{
    using namespace BinaryPrintFile;
    qint64 start = 0, size = 0;
    QByteArray sample = middleSample(path, sampleBytes, static_cast<qint64>(HeaderSize), start, size);
    if (sample.isEmpty())
        return 0.0;
    scramble(sample.data(), static_cast<std::size_t>(sample.size()), makeKey(static_cast<std::uint64_t>(size)),
             static_cast<std::uint64_t>(start) - HeaderSize);
    const auto *data = reinterpret_cast<const std::uint8_t *>(sample.constData());
    const int end = sample.size();
    // Records follow each other from one place on; a record is at most a
    // message or a hundred words long, so one starts within that reach.
    constexpr int kReach = 4 + MaxMessageBytes + 1 + MaxWordCount * 5;
    int bestFrom = -1, bestReached = 0;
    qint64 bestMoves = 0;
    for (int from = 0; from < kReach && from < end; ++from) {
        int at = from;
        qint64 moves = 0;
        bool move = false;
        for (int length; (length = recordLength(data, at, end, move)) > 0; at += length)
            moves += move ? length : 0;
        if (at - from > bestReached) {
            bestFrom = from;
            bestReached = at - from;
            bestMoves = moves;
        }
        // The records reach the sample's end (or its last record's start).
        if (end - at < kReach && at - from >= end / 2)
            break;
    }
    if (bestFrom < 0 || bestReached < end / 2)
        return 0.0;
    return double(bestMoves) / double(bestReached);
}
