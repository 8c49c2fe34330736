#pragma once
// Rules of the model jobs that need no window: which dropped files load,
// what a dropped or opened path is, the export file name and its checks, the
// duplicate dialog's label, a model row's text and whether its mesh is
// defective.
#include <QString>
#include <string>
#include <vector>

class ModelRender;

// A path as the workspace and the command line see it: case-sensitive
// substring tests of the whole path, a model first.
enum class OpenedFileKind
{
    Model,
    PrintFile,
    Ignored
};
OpenedFileKind ClassifyOpenedFile(const QString &path);

// The files of a drop that go on to the readability test: none unless the
// first file's lower-case extension is "stl"; only the first one when the
// extensions are mixed.
std::vector<QString> DroppedFilesToLoad(const std::vector<QString> &dropped);

// Whether a path may be handed to a reader: a regular file (links followed)
// that opens for reading. Never blocks on a FIFO, device or socket.
bool IsReadableModelFile(const QString &path);

// The export dialog's suggested target: "<name>-export.stl" (or
// "untitled-export.stl") behind the export folder.
QString ExportSuggestion(const std::string &modelFilename, const QString &exportFolder);

// What is wrong with an export target, tested in this order; None when the
// name is usable (writability is tested separately).
enum class ExportNameProblem
{
    None,
    Extension,
    EmptyName,
    EmptyBeforeDot
};
ExportNameProblem CheckExportName(const QString &target);

// The duplicate dialog's label: the first file name's file part, with ", ..."
// when more models are selected.
QString DuplicateLabel(const std::vector<std::string> &selectedFilenames);

// A row's text: what follows the later of the last "/" and "\" (the whole
// name when there is none or it ends the name), read as UTF-8.
QString ModelRowText(const std::string &filename);

// A mesh with a non-manifold edge or a wrongly oriented face.
bool IsDefectiveModel(const ModelRender &model);
