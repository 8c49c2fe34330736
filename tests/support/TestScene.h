#pragma once
// The scene singleton for tests: built once per test program inside a private
// program folder (settings files and support templates there, never beside
// the test binary), and put back as it was built before each test.
#include "model/GLVBO.h"
#include "model/ModelRender.h"
#include "preview/GcodeModel.h"
#include "scene/ModelManager.h"
#include "slice/SliceGeneratorNew.h"
#include "standard/ProcessPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

namespace scenetest {

namespace detail {
// The settings the scene read when it was built.
inline const Config &settingsAtStart(ModelManager *s)
{
    static const Config atStart = s->config;
    return atStart;
}
} // namespace detail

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
    ModelManager *s = ModelManager::GetInstance();
    detail::settingsAtStart(s);
    return s;
}

// Deletes every model and forgets the selection, as deleting all models
// does; the rest of the scene stays as it is.
inline void removeAllModels(ModelManager *s)
{
    s->CleanNormal();
    s->maxSelectionOrder = 0;
    s->selectionCount = 0;
}

// The scene as it was built: no models, selection, history, job, tool, drag,
// snapshot, preview data or slicer; the settings it read at start. Every
// fixture starts from here, so nothing one test leaves behind reaches the
// next one in the same program. GL buffer objects still queued are freed
// without a context (the one they belonged to is gone).
inline ModelManager *emptyScene()
{
    ModelManager *s = scene();
    removeAllModels(s);
    s->undoRedo.resetAll(s->releaseList);
    s->undoRedo.setMaxRecords(UndoRedoManager::kDefaultMaxRecords);
    for (std::vector<GLVBO *> &entry : s->releaseList)
        for (GLVBO *buffer : entry)
            delete buffer;
    s->releaseList.clear();
    s->config = detail::settingsAtStart(s);
    delete s->slicer;
    s->slicer = nullptr;
    delete s->gcodeModel;
    s->gcodeModel = new GcodeModel;
    for (float &angle : s->dragAngles)
        angle = 0.0f;
    s->sceneModified = false;
    s->sliceName.clear();
    s->currentFile.clear();
    s->printFilePath.clear();
    s->loadList.clear();
    s->operationState = kStateNone;
    s->busy = false;
    s->sliceProgress = 0.0f;
    s->stageProgress = 100.0f;
    s->stageProgressFlag = false;
    s->viewTimerFlag = false;
    s->rotationSnapAngle = 90.0f;
    s->scaleDraggedAxisOnly = true;
    s->editMode = ViewModeNone;
    s->supportMode = SupportModeNone;
    for (int &state : s->viewHandleStates)
        state = kHandleNone;
    for (bool &dragged : s->viewDragFlags)
        dragged = false;
    std::memset(s->snapshotBuffer, 0, ModelManager::kSnapshotBytes);
    s->snapshotRequest = false;
    s->snapshotStatus = ModelManager::SnapshotPending;
    return s;
}

} // namespace scenetest
