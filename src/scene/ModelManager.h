#pragma once
// The one scene of the process: the placed models, the master settings, the
// undo history, the slicing front end, the preview's data, the support
// templates, the plate snapshot buffer and the fields through which the
// window, the views and the workers share state.
//
// Threads: the GUI thread owns the model list. Workers read it only while the
// busy flag is set (the GUI then changes nothing) and hand the models they
// build back to the GUI thread, which appends them. Flags that cross threads
// are atomics. OpenGL objects are freed only on the GUI thread; other threads
// put buffers on the release list under releaseListLock.
#include "model/BoundingBox.h"
#include "scene/SceneCodes.h"
#include "scene/UndoRedoManager.h"
#include "settings/Config.h"
#include "slice/SliceJobHooks.h"
#include "standard/Vector3D.h"

#include <QMutex>
#include <QString>
#include <atomic>
#include <vector>

class GLVBO;
class GcodeModel;
class ModelRender;
class PillarSupportelement;
class QObject;
class SliceGeneratorNew;

class ModelManager
{
public:
    // The plate snapshot as the slicing job reads it.
    static constexpr int kSnapshotWidth = SliceJobHooks::kSnapshotWidth;
    static constexpr int kSnapshotHeight = SliceJobHooks::kSnapshotHeight;
    static constexpr int kSnapshotBytes = kSnapshotWidth * kSnapshotHeight * 4;
    enum SnapshotStatus
    {
        SnapshotPending = SliceJobHooks::SnapshotPending,
        SnapshotReady = SliceJobHooks::SnapshotReady,
        SnapshotFailed = SliceJobHooks::SnapshotFailed
    };

    // Built on the first call; null once destroyed at process exit.
    static ModelManager *GetInstance();

    void InitializeSlicer();
    // The window receiving slice progress; InitializeSlicer must come first.
    void AttachWindow(QObject *window);
    // Deletes every model (their GL buffers are not touched).
    void CleanNormal();
    // Frees every model's GL buffers and the release list. GUI thread,
    // context current, no worker running.
    void CleanGL();
    // Frees the queued buffers; with tryOnly gives up after 50 ms without
    // the lock and leaves the list for a later call.
    void DeleteGLObjects(bool tryOnly);

    // ---- selection (index = position in the model list) ----
    bool isSelected(int index) const;
    int GetSelectedModelCount() const;
    int CalcMaxSelectionOrderValue(int &index) const;
    int CalcMaxSelectionOrderValue() const;
    int GetMaxSelectionOrderValue() const { return maxSelectionOrder; }
    bool setSelected(int index, bool select, int order);
    void setSelectedAll(bool select, int exceptIndex);

    // ---- measures of the selection ----
    BoundingBox GetSelectedModelBoundingBox() const;
    Vector3D<float> GetSelectedModelCenter() const;
    Vector3D<float> GetSelectedModelPosition() const;
    Vector3D<float> GetSelectedModelRotation() const;
    Vector3D<float> GetSelectedModelGlobalRotation() const;
    Vector3D<double> GetSelectedModelScissorPos() const;
    Vector3D<double> GetSelectedModelClipPlane(Vector3D<float> *min, Vector3D<float> *max) const;
    int GetSelectedModelExtruder() const;
    Vector3D<float> GetSelectedModelSize() const;
    Vector3D<float> GetSelectedOrignModelSize() const;
    Vector3D<float> GetLastSelectedModelSize() const;
    Vector3D<float> GetLastSelectedOrignModelSize() const;

    // ---- placing ----
    void ValidateModel(ModelRender *model);
    void ValidateSelectedModel();
    float ReCalcBoundingBox(ModelRender *model);
    void ReCalcBoundingBoxSelectedModel();
    static void PutModelInValidPosition(std::vector<ModelRender *> &models, ModelRender *newModel);

    // ---- owned objects and shared fields ----
    int maxSelectionOrder = 0;
    int selectionCount = 0;
    std::vector<ModelRender *> models;                    // owned
    std::vector<ModelRender *> models2;                   // never filled; kept for the delete command
    std::vector<PillarSupportelement *> supportTemplates; // body first, then tip; owned
    QMutex releaseListLock;
    std::vector<std::vector<GLVBO *>> releaseList;
    UndoRedoManager undoRedo;
    QMutex stateLock;
    Config config;
    SliceGeneratorNew *slicer = nullptr; // owned
    GcodeModel *gcodeModel = nullptr;    // owned
    float dragAngles[3] = {0.0f, 0.0f, 0.0f};
    std::atomic<bool> sceneModified{false};
    QString sliceName;
    QString currentFile;
    QString printFilePath;
    std::vector<QString> loadList;
    std::atomic<int> operationState{kStateNone};
    std::atomic<bool> busy{false};
    std::atomic<float> sliceProgress{0.0f};
    float stageProgress = 100.0f;
    bool stageProgressFlag = false;
    bool viewTimerFlag = false;
    float rotationSnapAngle = 90.0f;
    // Scale-handle drags: true scales the dragged axis only, false all three
    // alike (the size panel's "Uniform Scaling" box clears it).
    bool scaleDraggedAxisOnly = true;
    ModelViewMode editMode = ViewModeNone;
    int viewHandleStates[3] = {kHandleNone, kHandleNone, kHandleNone};
    ModelSupportMode supportMode = SupportModeNone;
    bool viewDragFlags[3] = {false, false, false};
    unsigned char *snapshotBuffer = nullptr; // kSnapshotBytes, RGBA, owned
    std::atomic<bool> snapshotRequest{false};
    std::atomic<int> snapshotStatus{SnapshotPending};

    // Reads the two support templates of a folder: body "support.STL" then
    // tip "support_top.STL", each kept only when it loads.
    static std::vector<PillarSupportelement *> LoadSupportTemplates(const QString &folder);

    ~ModelManager();
    ModelManager(const ModelManager &) = delete;
    ModelManager &operator=(const ModelManager &) = delete;

private:
    friend struct ModelManagerHolder;
    ModelManager();
    const ModelRender *lastSelectedModel() const;
};
