/*
 * Settles which files the model jobs accept and which texts they show. The functions keep no state
 * and do not call one another, so each can be used alone and in any order.
 */
#include "scene/ModelJobRules.h"

#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "standard/Utility.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

OpenedFileKind ClassifyOpenedFile(const QString &path)
{
    // Tests the whole path, not its ending: "/x.stl/job.lcp" is a Model because this test runs
    // first, and "b.Stl" matches neither spelling and is Ignored.
    if (path.contains(QLatin1String(".stl")) || path.contains(QLatin1String(".STL")))
        return OpenedFileKind::Model;
    if (path.contains(QLatin1String(".lcp")) || path.contains(QLatin1String(".LCP")))
        return OpenedFileKind::PrintFile;
    return OpenedFileKind::Ignored;
}

std::vector<QString> DroppedFilesToLoad(const std::vector<QString> &dropped)
{
    // Keeps front() below from being called on an empty list.
    if (dropped.empty())
        return {};
    const QString reference = Utility::GetFileExtension(dropped.front()).toLower();
    if (reference != QLatin1String("stl"))
        return {};
    // The comparison ignores case: "a.stl" with "b.STL" returns both, "a.stl" with "b.obj" returns
    // just "a.stl".
    for (std::size_t i = 1; i < dropped.size(); ++i) {
        if (Utility::GetFileExtension(dropped[i]).toLower() != reference)
            return {dropped.front()};
    }
    return dropped;
}

bool IsReadableModelFile(const QString &path)
{
    // Opening a FIFO for reading waits for a writer: only regular files are
    // opened at all.
    if (!QFileInfo(path).isFile())
        return false;
    return Utility::TestFileReadable(path);
}

QString ExportSuggestion(const std::string &modelFilename, const QString &exportFolder)
{
    const QString base = Utility::GetFileNameNoExtension(QString::fromUtf8(modelFilename.c_str()));
    const QString name = base.isEmpty() ? QStringLiteral("untitled-export.stl") : base + QStringLiteral("-export.stl");
    // Joined without a separator, so exportFolder must end in one: "/out/" and "part.stl" give
    // "/out/part-export.stl".
    return exportFolder + name;
}

ExportNameProblem CheckExportName(const QString &target)
{
    // The extension is judged first, so a target that fails several tests is reported as an
    // Extension problem.
    const QString extension = Utility::GetFileExtension(target).toLower();
    if (extension != QLatin1String("stl") && extension != QLatin1String("obj"))
        return ExportNameProblem::Extension;
    if (Utility::GetFileNameNoExtension(target).isEmpty())
        return ExportNameProblem::EmptyName;
    if (Utility::GetFileNameTrimmedDot(target).isEmpty())
        return ExportNameProblem::EmptyBeforeDot;
    return ExportNameProblem::None;
}

QString DuplicateLabel(const std::vector<std::string> &selectedFilenames)
{
    if (selectedFilenames.empty())
        return QString();
    QString label = Utility::GetFileName(QString::fromUtf8(selectedFilenames.front().c_str()));
    if (selectedFilenames.size() > 1)
        label += QStringLiteral(", ...");
    return label;
}

QString ModelRowText(const std::string &filename)
{
    const QString name = QString::fromUtf8(filename.c_str(), static_cast<int>(filename.size()));
    // lastIndexOf gives -1 for a missing separator, so max picks the later one present. In
    // "C:\a/b.stl" they stand at 2 and 4, and the text from 5 on is "b.stl"; "dir/" has nothing
    // after its separator and is returned whole.
    const int separator = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (separator < 0 || separator >= name.size() - 1)
        return name;
    return name.mid(separator + 1);
}

bool IsDefectiveModel(const ModelRender &model)
{
    const ModelMesh *mesh = model.getRawMesh();
    // A model without a mesh counts as not defective, and the counters are not read through a null
    // pointer.
    if (!mesh)
        return false;
    if (mesh->GetNonManifoldEdgeNum() > 0)
        return true;
    return mesh->GetErrorOrientationFaceNum() > 0;
}
