#pragma once
// The scene singleton for tests: built once per test program inside a private
// program folder (settings files and support templates there, never beside
// the test binary), emptied before each test.
#include "scene/ModelManager.h"
#include "standard/ProcessPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace scenetest {

inline ModelManager *scene()
{
    static QTemporaryDir *programFolder = nullptr;
    if (!programFolder) {
        programFolder = new QTemporaryDir;
        QDir(programFolder->path()).mkpath("support");
        for (const char *name : {"support.STL", "support_top.STL"})
            QFile::copy(QString(LUMACAST_SOURCE_DIR "/support/") + name, programFolder->path() + "/support/" + name);
        globalApplicationDirPath = programFolder->path();
    }
    return ModelManager::GetInstance();
}

// A scene without models, selection or job state.
inline ModelManager *emptyScene()
{
    ModelManager *s = scene();
    s->CleanNormal();
    s->maxSelectionOrder = 0;
    s->selectionCount = 0;
    s->busy = false;
    s->operationState = 0;
    s->sceneModified = false;
    s->loadList.clear();
    return s;
}

// An empty scene whose undo history is gone too.
inline ModelManager *sceneWithoutHistory()
{
    ModelManager *s = emptyScene();
    s->undoRedo.resetAll(s->releaseList);
    s->releaseList.clear();
    return s;
}

} // namespace scenetest
