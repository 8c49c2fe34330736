#pragma once
// Names of print files: where a slice writes its file, and whether a name the
// user typed for a saved copy can be used.
#include <QString>

namespace PrintFileNames {

// The slice's file inside folder: the model file's own name without its
// folders and extension, then ".lcp"; "print.lcp" when that name is empty.
// Nothing of the model path can lead out of the folder.
QString temporaryPrintFile(const QString &folder, const QString &modelPath);

enum class SaveNameProblem
{
    None,
    NotLcp,         // the extension is not "lcp" in any letter case
    EmptyName,      // nothing before the extension
    EmptyBeforeDot, // the name starts with a dot
};

SaveNameProblem saveNameProblem(const QString &target);

} // namespace PrintFileNames
