#include "standard/AtomicFileWriter.h"

#include "standard/CompleteWrite.h"

#ifdef __linux__
#include <fcntl.h>
#endif

namespace {

// Written bytes handed to the disk in steps of this size while writing goes
// on, so that the final sync before the rename has little left to wait for.
const qint64 kWritebackStep = 16LL << 20;

} // namespace

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::open(const QString &targetPath)
{
    discard();
    target = targetPath;
    expectedBytes = 0;
    writebackFrom = 0;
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
    // The system may take only part of the bytes without naming an error (a
    // disk that fills up, a size limit): the next write of the rest then
    // fails with the system's own reason.
    qint64 taken = 0;
    while (taken < size) {
        const qint64 n = file.write(data + taken, size - taken);
        if (n <= 0)
            break;
        taken += n;
    }
    if (taken == size) {
        if (expectedBytes - writebackFrom >= kWritebackStep)
            startWriteback();
        return true;
    }
    if (!writeFailed)
        reason = failureReason();
    writeFailed = true;
    return false;
}

QString AtomicFileWriter::failureReason()
{
    // A write or flush that stopped part-way names no reason; writing what is
    // still buffered asks the system again, and it then gives its own.
    file.flush();
    if (file.error() == QFileDevice::NoError)
        return QStringLiteral("cannot write %1 completely").arg(target);
    return QStringLiteral("cannot write %1: %2").arg(target, file.errorString());
}

void AtomicFileWriter::startWriteback()
{
    // Only a start: nothing waits for the disk here, and a failure shows in
    // the checks of commit() as before.
    if (!file.flush())
        return;
#ifdef __linux__
    const int handle = file.handle();
    if (handle >= 0)
        ::sync_file_range(handle, writebackFrom, expectedBytes - writebackFrom, SYNC_FILE_RANGE_WRITE);
#endif
    writebackFrom = expectedBytes;
}

bool AtomicFileWriter::commit()
{
    if (!file.isOpen())
        return false;
    if (!writeFailed && !flushedCompletely(file, expectedBytes)) {
        writeFailed = true;
        reason = failureReason();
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
