#include "standard/AtomicFileWriter.h"

#include "standard/CompleteWrite.h"

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::open(const QString &targetPath)
{
    discard();
    target = targetPath;
    expectedBytes = 0;
    writeFailed = false;
    reason.clear();
    file.setFileName(target);
    if (file.open(QIODevice::WriteOnly))
        return true;
    reason = QStringLiteral("cannot open %1: %2").arg(target, file.errorString());
    return false;
}

bool AtomicFileWriter::write(const char *data, qint64 size)
{
    if (!file.isOpen())
        return false;
    expectedBytes += size;
    if (file.write(data, size) == size)
        return true;
    if (!writeFailed)
        reason = QStringLiteral("cannot write %1: %2").arg(target, file.errorString());
    writeFailed = true;
    return false;
}

bool AtomicFileWriter::commit()
{
    if (!file.isOpen())
        return false;
    if (!writeFailed && !flushedCompletely(file, expectedBytes)) {
        writeFailed = true;
        reason = QStringLiteral("cannot write %1 completely").arg(target);
    }
    if (writeFailed) {
        discard();
        return false;
    }
    if (file.commit())
        return true;
    reason = QStringLiteral("cannot write %1: %2").arg(target, file.errorString());
    return false;
}

void AtomicFileWriter::discard()
{
    if (!file.isOpen())
        return;
    file.cancelWriting();
    file.commit(); // closes and removes the unfinished copy
}

bool AtomicFileWriter::writeWhole(const QString &target, const QByteArray &bytes, QString *error)
{
    AtomicFileWriter writer;
    const bool ok = writer.open(target) && writer.write(bytes) && writer.commit();
    if (!ok && error)
        *error = writer.error();
    return ok;
}
