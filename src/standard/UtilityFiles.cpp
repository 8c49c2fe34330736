// File probes, whole-file reads, checked copies and folder removal.
#include "standard/Utility.h"

#include "standard/AtomicFileWriter.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Probes with plain system calls: an existing name is opened for appending
// without O_CREAT, a new one with O_EXCL, so neither goes through a dangling
// link to create its target nor takes over a file that appeared meanwhile.
// A file the probe made is removed again.
bool probeWritable(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) == 0) {
        const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.constData());
    return true;
}

// True when both names reach the same file (another spelling, a link, a hard link).
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa;
    struct stat sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0)
        return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

bool Utility::TestFileWritable(const QString &path) { return probeWritable(path); }

bool Utility::TestFileReadable(const QString &path)
{
    // Opening a FIFO waits for a writer and a device may never answer: only
    // regular files (links followed) count as readable.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    file.close();
    return opened;
}

bool Utility::TestDirectoryWritable(const QString &folder, const QString &file)
{
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return false;
    return probeWritable(file);
}

qint64 Utility::GetFileSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}

int Utility::GetResourceBuffer(QByteArray &out, const QString &name)
{
    qCDebug(lcTrace, "GetResourceBuffer:%s", name.toLocal8Bit().constData());
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 size = file.size();
    if (size <= 0 || size > std::numeric_limits<int>::max())
        return 0;
    out = file.read(size);
    file.close();
    if (out.size() < size) {
        out.clear();
        return 0;
    }
    return static_cast<int>(size);
}

qint64 Utility::GetResourceBuffer(unsigned char *&out, const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 size = file.size();
    if (size <= 0)
        return 0;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[static_cast<size_t>(size)]);
    if (!buffer)
        return 0;
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(reinterpret_cast<char *>(buffer.get()) + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got < size) {
        out = nullptr;
        return 0;
    }
    out = buffer.release();
    return size;
}

bool Utility::CopyFileWithCheck(const QString &source, const QString &target)
{
    if (source.compare(target, Qt::CaseInsensitive) == 0)
        return false;
    // Another spelling of the source, or a link to it: copying would destroy it.
    if (sameFile(source, target))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the target and renamed over it: a failed copy keeps the old target.
    AtomicFileWriter out;
    if (!out.open(target))
        return false;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = in.read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!out.write(chunk, n))
            return false;
    }
    return out.commit();
}

bool Utility::DeleteFolder(const QString &folder)
{
    const QFileInfo self(folder);
    // A link is removed itself; what it points to is left alone.
    if (self.isSymLink())
        return QFile::remove(folder);
    if (!self.exists())
        return true;
    if (!self.isDir())
        return false;

    QString base = QDir::toNativeSeparators(folder);
    if (!base.endsWith(QDir::separator()))
        base += QDir::separator();

    bool entriesRemoved = true;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &name : names) {
        const QString path = base + name;
        const QFileInfo entry(path);
        if (entry.isSymLink()) {
            // Never chmod through a link: that would change its target.
            if (!QFile::remove(path))
                entriesRemoved = false;
        } else if (entry.isDir()) {
            if (!DeleteFolder(path))
                entriesRemoved = false;
        } else if (entry.isFile()) {
            QFile::setPermissions(path, QFileDevice::WriteOwner);
            if (!QFile::remove(path))
                entriesRemoved = false;
        }
    }
    const bool removed = QDir().rmdir(QDir::toNativeSeparators(folder));
    return removed && entriesRemoved;
}
