#include "settings/SettingsFolders.h"

#include "standard/Utility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <climits>
#include <unistd.h>

namespace {
// Bytes a saved file's name may grow by beside its folder's limit.
constexpr int kNameSuffixBytes = 7;

// The file system's longest file name in folder, or in its nearest existing
// parent while it is not made yet; 0 when unknown.
long nameLimitOf(const QString &folder)
{
    QDir dir(QDir::cleanPath(QDir(folder).absolutePath()));
    while (!dir.exists() && !dir.isRoot())
        dir.setPath(QDir::cleanPath(dir.absolutePath() + "/.."));
    const long limit = ::pathconf(QFile::encodeName(dir.absolutePath()).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : 0;
}

// The program folder as start-up recorded it; before that (tools, tests)
// the running program's folder, never the file system root.
QString programSettingsFolder()
{
    QString folder = Utility::GetApplicationPath();
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    return folder.isEmpty() ? QString() : folder + "/config";
}
} // namespace

SettingsFolders::SettingsFolders()
    : m_program(programSettingsFolder()), m_user(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
{
}

SettingsFolders::SettingsFolders(const QString &programFolder, const QString &userFolder)
    : m_program(programFolder), m_user(userFolder)
{
}

QString SettingsFolders::readPath(const QString &fileName) const
{
    if (!m_user.isEmpty()) {
        const QString user = pathInside(m_user, fileName);
        if (!user.isEmpty() && QFileInfo::exists(user))
            return user;
    }
    return pathInside(m_program.isEmpty() ? m_user : m_program, fileName);
}

QStringList SettingsFolders::writeOrder(const QString &fileName) const
{
    QStringList order;
    if (m_user.isEmpty() || m_program.isEmpty()) {
        order << (m_user.isEmpty() ? m_program : m_user);
        return order;
    }
    const QString user = pathInside(m_user, fileName);
    if (!user.isEmpty() && QFileInfo::exists(user))
        order << m_user << m_program;
    else
        order << m_program << m_user;
    return order;
}

QString SettingsFolders::sliceFileName(const std::string &printerName)
{
    // "SysConfig" would overwrite the general settings file.
    if (printerName == "." || printerName == ".." || printerName == "SysConfig")
        return QString();
    for (unsigned char c : printerName) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return QString();
    }
    return QString::fromStdString(printerName) + ".xml";
}

QString SettingsFolders::pathInside(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty() || fileName.isEmpty() || fileName.contains('/'))
        return QString();
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + "/" + fileName);
    if (QFileInfo(path).absolutePath() != base || path == base)
        return QString();
    // An existing file must not be a link that leads out of the folder.
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        const QString realBase = QFileInfo(base).canonicalFilePath();
        const QString realPath = existing.canonicalFilePath();
        if (realBase.isEmpty() || realPath.isEmpty() || QFileInfo(realPath).absolutePath() != realBase)
            return QString();
    }
    return path;
}

int SettingsFolders::longestFileName() const
{
    long limit = NAME_MAX;
    for (const QString &folder : {m_program, m_user}) {
        const long own = folder.isEmpty() ? 0 : nameLimitOf(folder);
        if (own > 0 && own < limit)
            limit = own;
    }
    return static_cast<int>(limit) - kNameSuffixBytes;
}
