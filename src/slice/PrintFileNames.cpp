/*
 * Derives a slice's output path from the model path and sorts a typed save name by the first
 * problem found.
 */
#include "slice/PrintFileNames.h"

#include "standard/Utility.h"

namespace PrintFileNames {

QString temporaryPrintFile(const QString &folder, const QString &modelPath)
{
    // The name alone first: a name without a dot would otherwise keep its
    // folders.
    QString name = Utility::GetFileNameNoExtension(Utility::GetFileName(modelPath));
    // Without the fallback an empty name would give a file called just ".lcp".
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        name = QStringLiteral("print");
    return folder + QLatin1Char('/') + name + QStringLiteral(".lcp");
}

SaveNameProblem saveNameProblem(const QString &target)
{
    // The order matters: the extension is judged first, so a name failing several tests reports
    // NotLcp.
    if (Utility::GetFileExtension(target).toLower() != QLatin1String("lcp"))
        return SaveNameProblem::NotLcp;
    if (Utility::GetFileNameNoExtension(target).isEmpty())
        return SaveNameProblem::EmptyName;
    if (Utility::GetFileNameTrimmedDot(target).isEmpty())
        return SaveNameProblem::EmptyBeforeDot;
    return SaveNameProblem::None;
}

} // namespace PrintFileNames
