// Process paths and the parts of a path.
#include "standard/Utility.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Position of the last separator, "/" or "\\", whichever is nearer the end.
int lastSeparator(const QString &path)
{
    // An absent character gives -1, so the result is -1 only when neither separator occurs. For
    // "a/b\c" the two positions are 1 and 3, and 3 wins.
    return qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

// True when the path can't be cut into directory and name: it has no separator, or nothing follows
// the last one. An empty path counts as having none.
bool endsAtSeparatorOrHasNone(const QString &path, int separator)
{
    return separator < 0 || separator == path.size() - 1;
}

// Name cut at the dot `dot` (last or first): before a leading dot nothing is left.
QString nameBeforeDot(const QString &name, int dot)
{
    if (dot > 0)
        return name.left(dot);
    if (dot == 0)
        return QString();
    return name;
}

// Empty both when there is no dot (-1) and when the dot is the last character, so "part." and
// "part" give the same result.
QString textAfterDot(const QString &path, int dot)
{
    if (dot < 0 || dot == path.size() - 1)
        return QString();
    return path.mid(dot + 1);
}

} // namespace

QString Utility::GetApplicationPath() { return globalApplicationDirPath; }

QString Utility::GetSystemTempDir()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::TempLocation);
    if (locations.isEmpty())
        return QString();
    // The slash is added here so that callers can append a name directly.
    return locations.first() + QLatin1Char('/');
}

QString Utility::GetUniqueTempDir()
{
    // The process ID is written in hexadecimal, so 255 gives "brontal_ff". Unlike
    // GetSystemTempDir(), the result has no slash at its end.
    return GetSystemTempDir() + QStringLiteral("brontal_%1").arg(currentProcessID, 0, 16);
}

QString Utility::GetLocalAppDataDir()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    if (locations.isEmpty())
        return QString();
    const QString home = locations.first();
    // The test is case-sensitive and looks at the whole home path, not just its last part. A match
    // uses the home directory itself instead of a ".brontal" directory inside it.
    if (home.contains(QLatin1String("brontal")))
        return home + QLatin1Char('/');
    return home + QStringLiteral("/.brontal/");
}

QString Utility::GetFilePath(const QString &path)
{
    const int s = lastSeparator(path);
    // A bare "part.stl" comes back unchanged, not as an empty directory; "a/b/" is already a
    // directory.
    if (endsAtSeparatorOrHasNone(path, s))
        return path;
    return path.left(s + 1);
}

QString Utility::GetFileName(const QString &path)
{
    const int s = lastSeparator(path);
    // A path that ends in a separator is returned whole: "a/b/" stays "a/b/".
    if (endsAtSeparatorOrHasNone(path, s))
        return path;
    return path.mid(s + 1);
}

QString Utility::GetFileNameNoExtension(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QString name = GetFileName(path);
    // Cuts at the last dot: "/m/part.tar.gz" gives "part.tar", where GetFileNameTrimmedDot() gives
    // "part".
    return nameBeforeDot(name, name.lastIndexOf(QLatin1Char('.')));
}

QString Utility::GetFileNameTrimmedDot(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QString name = GetFileName(path);
    return nameBeforeDot(name, name.indexOf(QLatin1Char('.')));
}

QString Utility::GetFileExtension(const QString &path)
{
    return textAfterDot(path, path.lastIndexOf(QLatin1Char('.')));
}

QString Utility::GetFileExtensionExtended(const QString &path)
{
    // Starting at the first dot keeps compound endings: "part.tar.gz" gives "tar.gz", while
    // GetFileExtension() gives "gz".
    return textAfterDot(path, path.indexOf(QLatin1Char('.')));
}

QString Utility::GetDataName(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path + QStringLiteral(".data");
    return path.left(dot) + QStringLiteral(".data");
}

QString Utility::GetDataName(const QFileInfo &info) { return GetDataName(info.absoluteFilePath()); }

QString Utility::SelectDefaultName(const QString &name)
{
    // Dropping two characters removes ":/", so ":/images/a.png" becomes ":/cn/images/a.png". Names
    // outside the Qt resource system pass through.
    if (name.startsWith(QLatin1String(":/")))
        return QStringLiteral(":/cn/") + name.mid(2);
    return name;
}

void Utility::SelectResName(const QString &) {}
