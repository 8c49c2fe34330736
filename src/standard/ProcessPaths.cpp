/*
 * Fills the process-wide paths and manages one temporary folder. Start-up asks for a unique name,
 * creates the folder, then records the real path twice: in the public global and in a private copy
 * behind a mutex. Removal goes by the private copy, which is set only after a successful creation,
 * so a merely intended name is never deleted.
 */
#include "standard/ProcessPaths.h"

#include "standard/TraceCategory.h"
#include "standard/Utility.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

QString globalApplicationDirPath;
QString globalApplicationFilePath;
qint64 currentProcessID = 0;
QString globalTempPath;

namespace {

// Guards createdFolder alone; the public globals have no lock.
QMutex createdFolderMutex;
QString createdFolder;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString errnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

} // namespace

bool CreatePrivateTempFolder(const QString &wanted, QString &created, QString *error)
{
    created.clear();
    if (wanted.isEmpty()) {
        setError(error, QStringLiteral("No temporary folder name"));
        return false;
    }
    const QString parent = QFileInfo(wanted).absolutePath();
    if (!QDir().mkpath(parent)) {
        setError(error, QStringLiteral("Cannot create folder %1").arg(parent));
        return false;
    }

    const QByteArray wantedBytes = QFile::encodeName(wanted);
    // mkdir tests and creates in one step, so a folder that another process makes just before is
    // reported as EEXIST and not adopted.
    if (::mkdir(wantedBytes.constData(), 0700) == 0) {
        created = wanted;
        return true;
    }
    if (errno != EEXIST) {
        setError(error, QStringLiteral("Cannot create folder %1: %2").arg(wanted, errnoText(errno)));
        return false;
    }

    // The name is taken: never reuse what someone else may have put there.
    QByteArray pattern = wantedBytes + "_XXXXXX";
    // mkdtemp writes the chosen suffix into the buffer, so `pattern` holds the real name
    // afterwards; the folder gets mode 0700 here too.
    if (::mkdtemp(pattern.data()) == nullptr) {
        setError(error, QStringLiteral("Cannot create a temporary folder beside %1: %2").arg(wanted, errnoText(errno)));
        return false;
    }
    created = QFile::decodeName(pattern);
    return true;
}

bool InitializeProcessPaths(QString *error)
{
    globalApplicationDirPath = QCoreApplication::applicationDirPath();
    globalApplicationFilePath = QCoreApplication::applicationFilePath();
    currentProcessID = QCoreApplication::applicationPid();
    globalTempPath = Utility::GetUniqueTempDir();

    QString created;
    // Kept locally so that the reason can be logged even when the caller passes no `error`.
    QString reason;
    if (!CreatePrivateTempFolder(globalTempPath, created, &reason)) {
        qCWarning(lcTrace).noquote() << "temporary folder:" << reason;
        setError(error, reason);
        return false;
    }
    // Differs from the name asked for when that one was taken.
    globalTempPath = created;
    QMutexLocker lock(&createdFolderMutex);
    createdFolder = created;
    return true;
}

QString ProcessTempFolderCreated()
{
    QMutexLocker lock(&createdFolderMutex);
    return createdFolder;
}

bool RemoveProcessTempFolder()
{
    QString folder;
    {
        QMutexLocker lock(&createdFolderMutex);
        // Taking the path out under the lock makes a second call return false and lets the
        // deletion run unlocked. The path is forgotten even if the deletion fails.
        folder.swap(createdFolder);
    }
    if (folder.isEmpty())
        return false;
    return Utility::DeleteFolder(folder);
}
