#pragma once
// Process-wide paths and id, filled once at start-up (InitializeProcessPaths)
// right after the Qt application object exists and before any other thread
// starts; read-only afterwards.
#include <QString>
#include <QtGlobal>

extern QString globalApplicationDirPath;
extern QString globalApplicationFilePath;
extern qint64 currentProcessID;
extern QString globalTempPath;

// Fills the four globals in start-up order and creates the per-process
// temporary folder privately (see CreatePrivateTempFolder). Returns false and
// a readable reason when no temporary folder could be created; globalTempPath
// then keeps the intended name, but nothing will ever be removed for it.
bool InitializeProcessPaths(QString *error = nullptr);

// Creates `wanted` with mode 0700. When it already exists (a folder, a file or
// a link, possibly planted by someone else) a fresh folder named
// `wanted` + "_XXXXXX" is made with mkdtemp instead. `created` receives the
// folder really made. Missing parent folders are created first.
bool CreatePrivateTempFolder(const QString &wanted, QString &created, QString *error = nullptr);

// The temporary folder this process made, empty when it made none.
QString ProcessTempFolderCreated();

// Removes the temporary folder this process made, with everything in it, and
// forgets it. A folder this process did not create is never touched.
bool RemoveProcessTempFolder();
