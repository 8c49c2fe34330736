/*
 * Sorts a path into readable, missing or unreadable by a stat, then by a trial open whose
 * descriptor is checked again and closed at once.
 */
#include "preview/PrintFileProbe.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PrintFileAccess probePrintFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // An empty path skips stat and leaves errno stale, so the result tests the path again.
    if (path.isEmpty() || ::stat(name.constData(), &info) != 0)
        return errno == ENOENT || path.isEmpty() ? PrintFileAccess::Missing : PrintFileAccess::NotReadable;
    if (!S_ISREG(info.st_mode))
        return PrintFileAccess::NotReadable;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return PrintFileAccess::NotReadable;
    // The file may have been swapped for something else since the stat.
    struct stat opened;
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    ::close(fd);
    return regular ? PrintFileAccess::Readable : PrintFileAccess::NotReadable;
}
