/*
 * Copies the sliced print file to a chosen target on a worker thread. run() takes the source path
 * from the job hooks, save() picks a byte-for-byte copy or a CR LF copy with the plate images
 * appended, and both end in copy(), which streams chunks into an AtomicFileWriter and commits
 * last. The setters fill plain members that run() reads without a lock, so call them before the
 * thread starts.
 */
#include "slice/PrintFileExportThread.h"

#include "slice/OperationStates.h"
#include "slice/PrintFileImageTrailer.h"
#include "slice/SliceJobHooks.h"
#include "standard/AtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>

PrintFileExportThread::PrintFileExportThread(QObject *parent) : QThread(parent) {}

void PrintFileExportThread::SetTargetName(QString name) { m_targetName = std::move(name); }

void PrintFileExportThread::SetPlateImages(QString grayImagePath, QString redImagePath)
{
    m_grayImagePath = std::move(grayImagePath);
    m_redImagePath = std::move(redImagePath);
}

namespace {

bool sameFile(const QString &a, const QString &b)
{
    // Canonical paths resolve symbolic links, so a link to the source counts as the source. They
    // are empty for a file that does not exist, hence the fallback to absolute paths.
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace

bool PrintFileExportThread::CopyWithCrLf(const QString &source, const QString &target, const QByteArray &trailer,
                                         QString *error)
{
    return copy(source, target, true, trailer, error);
}

bool PrintFileExportThread::CopyAsIs(const QString &source, const QString &target, QString *error)
{
    return copy(source, target, false, QByteArray(), error);
}

bool PrintFileExportThread::copy(const QString &source, const QString &target, bool crLf, const QByteArray &trailer,
                                 QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (source.isEmpty() || target.isEmpty())
        return fail(QStringLiteral("no file name"));
    if (sameFile(source, target))
        return fail(QStringLiteral("the target is the print file itself"));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(source, in.errorString()));
    AtomicFileWriter out;
    if (!out.open(target))
        return fail(out.error());

    // For failures between opening the writer and committing it: the partly written output is
    // dropped before the reason is reported.
    auto abandon = [&out, &fail](const QString &why) {
        out.discard();
        return fail(why);
    };
    constexpr int chunkBytes = 1 << 20;
    QByteArray pending; // a line begun in the previous chunk
    QByteArray converted;
    qint64 total = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(chunkBytes);
        // An empty chunk alone does not prove a failure, so the device's error state decides.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return abandon(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
        total += chunk.size();
        if (!crLf) {
            if (!chunk.isEmpty() && !out.write(chunk))
                return abandon(out.error());
            continue;
        }
        // A line may span chunks, so conversion works on the carried-over rest plus the new chunk.
        // With "ab\r" left over and "\ncd" arriving, "ab" goes out with one CR LF and "cd" waits.
        pending.append(chunk);
        converted.clear();
        int start = 0;
        for (int lf = pending.indexOf('\n'); lf >= 0; lf = pending.indexOf('\n', start)) {
            int end = lf;
            // For an empty line end equals start; the test keeps the look-back inside the current
            // line and off index -1 at the buffer's start.
            if (end > start && pending.at(end - 1) == '\r')
                --end;
            converted.append(pending.constData() + start, end - start).append("\r\n");
            start = lf + 1;
        }
        // Only the unfinished line stays, including a CR whose LF has not arrived yet.
        pending.remove(0, start);
        if (!converted.isEmpty() && !out.write(converted))
            return abandon(out.error());
    }
    // Catches a read that ended early without raising an error.
    if (total != in.size())
        return abandon(QStringLiteral("cannot read %1 completely").arg(source));
    // A last line without an LF gets its line end here, so the trailer's first line starts on a
    // line of its own. In an as-is copy pending is always empty.
    if (!pending.isEmpty()) {
        pending.append("\r\n");
        if (!out.write(pending))
            return abandon(out.error());
    }
    // The target is replaced only by the whole file, plate images included.
    if (!trailer.isEmpty() && !out.write(trailer))
        return abandon(out.error());
    if (!out.commit())
        return fail(out.error());
    return true;
}

bool PrintFileExportThread::save(const QString &source, const QString &target)
{
    // Both texts describe one run only, so those of the previous run go first.
    m_error.clear();
    m_imagesLeftOut.clear();
    if (target.isEmpty())
        return false;
    if (m_copyAsIs)
        return CopyAsIs(source, target, &m_error);
    // The images are read before the target is touched. Images that cannot be
    // read leave the print file without them, as a slice whose plate snapshot
    // failed has none; the window tells the user.
    QByteArray trailer;
    if (!m_grayImagePath.isEmpty() &&
        PrintFileImageTrailer::read(m_grayImagePath, m_redImagePath, trailer, &m_imagesLeftOut) !=
            PrintFileImageTrailer::Result::Built)
        trailer.clear();
    return CopyWithCrLf(source, target, trailer, &m_error);
}

void PrintFileExportThread::run()
{
    const QString target = QString(m_targetName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString source = sliceJobHooks().currentPrintFilePath().replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool result = save(source, target);
    // Both hooks run whether or not the copy succeeded, and before the signal is emitted; the
    // outcome itself travels only in saveResult.
    sliceJobHooks().operationState(kStatePrintFileSaved);
    sliceJobHooks().busyOff();
    emit saveResult(target, result);
}
