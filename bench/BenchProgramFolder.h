#pragma once
// A throw-away program folder for a benchmark's scene: the settings the scene
// writes at its first start land there, never beside the program, and the
// support templates lie in its "support" folder, where the scene loads them
// as the program does (so no run warns of missing templates).
#include "standard/ProcessPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class BenchProgramFolder
{
public:
    // Becomes the program's folder for the scene built after it.
    BenchProgramFolder()
    {
        QDir(folder.path()).mkpath("support");
        for (const char *name : {"support.STL", "support_top.STL"})
            QFile::copy(QString(LUMACAST_SUPPORT_DIR "/") + name, folder.filePath(QString("support/") + name));
        globalApplicationDirPath = folder.path();
    }
    QString path() const { return folder.path(); }
    QString filePath(const QString &name) const { return folder.filePath(name); }

private:
    QTemporaryDir folder;
};
