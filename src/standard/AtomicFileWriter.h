#pragma once
// Writes a file beside its target and renames it over the target only once
// every byte is really on disk, so a failed save never damages the old file.
// Every failure discards the unfinished copy and leaves a reason in error().
#include <QByteArray>
#include <QSaveFile>
#include <QString>

class AtomicFileWriter
{
public:
    AtomicFileWriter() = default;
    // Discards a copy that was not committed.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Discards any unfinished copy and starts a new one for target; on failure
    // error() says why.
    bool open(const QString &target);
    bool isOpen() const { return file.isOpen(); }

    // Appends bytes; false (and failed() from then on) when not all were taken.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }

    // Checks that everything written reached the disk and renames the copy
    // over the target; on any failure the copy is discarded and false returned.
    bool commit();
    // Drops the unfinished copy; the target stays as it was.
    void discard();

    // True once a write or the completeness check failed (until the next open).
    bool failed() const { return writeFailed; }
    QString error() const { return reason; }

    // The whole file in one go; on failure error (when given) gets the reason.
    static bool writeWhole(const QString &target, const QByteArray &bytes, QString *error = nullptr);

private:
    // Starts handing what was written since writebackFrom to the disk.
    void startWriteback();
    // Why the last write or flush failed: the system's reason when it gives one.
    QString failureReason();

    QSaveFile file;
    QString target;
    qint64 expectedBytes = 0;
    qint64 writebackFrom = 0; // bytes before this were handed to the disk
    bool writeFailed = false;
    QString reason;
};
