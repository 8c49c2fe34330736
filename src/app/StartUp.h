#pragma once
// The steps of the program's start-up that are more than one call, kept apart
// from main so the tests can run them.
#include "settings/SettingsFileProblem.h"

#include <QString>
#include <vector>

class QSurfaceFormat;
class QTranslator;
class QWidget;

// The first argument the toolkit left (argv after QApplication took its own
// options), in the local 8-bit encoding; empty when there is none.
QString CommandLineFile(int argc, char **argv);

// What the command line's file is opened as. The tests are substring tests on
// the whole path, case-sensitive, the model test first.
enum class CommandLineFileKind
{
    Ignored,
    Model,
    PrintFile
};
CommandLineFileKind ClassifyCommandLineFile(const QString &path);

// With lang 0 (Simplified Chinese) loads "brontal_zh" from the folder
// "translation" beside the program (globalApplicationDirPath) and installs the
// translator whether the load succeeded or not. Returns whether a translation
// was loaded.
bool InstallTranslation(QTranslator &translator, int lang);

// Depth 24, stencil 8, no OpenGL version or profile, so Mesa gives the
// compatibility context the fixed-function drawing needs; the GL views draw
// with 4 samples, the windows that compose them with none.
void SetDefaultSurfaceFormat(QSurfaceFormat &format);

// Writes the four OpenGL identification lines to the debug output, read
// through a short-lived offscreen context (never without a current one).
void WriteOpenGLIdentification();

// Tells the user, in one warning over window, which settings files the
// start-up could not read and why; shows nothing when the list is empty.
void ReportUnreadSettingsFiles(QWidget *window, const std::vector<SettingsFileProblem> &files);
