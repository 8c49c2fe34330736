#include "preview/PrintFileMoveShare.h"

#include <QByteArray>
#include <QFile>

namespace {

bool isMoveLine(const char *line, int length)
{
    return length >= 2 && line[0] == 'G' && line[1] >= '0' && line[1] <= '3';
}

} // namespace

double textMoveShare(const QString &path, qint64 sampleBytes)
{
    QFile file(path);
    if (sampleBytes <= 0 || !file.open(QIODevice::ReadOnly))
        return 1.0;
    const qint64 size = file.size();
    const qint64 start = size > sampleBytes ? (size - sampleBytes) / 2 : 0;
    if (!file.seek(start))
        return 1.0;
    const QByteArray sample = file.read(sampleBytes);
    // Whole lines only: a sample from the middle starts after its first
    // line break, and what follows the last break is cut off.
    int from = 0;
    if (start > 0) {
        from = sample.indexOf('\n') + 1;
        if (from == 0)
            return 1.0;
    }
    const int end = start + sample.size() < size ? sample.lastIndexOf('\n') + 1 : sample.size();
    if (end <= from)
        return 1.0;
    qint64 moveBytes = 0;
    for (int lineStart = from; lineStart < end;) {
        int lineEnd = sample.indexOf('\n', lineStart);
        lineEnd = lineEnd < 0 || lineEnd >= end ? end : lineEnd + 1;
        if (isMoveLine(sample.constData() + lineStart, lineEnd - lineStart))
            moveBytes += lineEnd - lineStart;
        lineStart = lineEnd;
    }
    return double(moveBytes) / double(end - from);
}
