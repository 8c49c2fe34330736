#pragma once
// How the slicing and export workers reach the scene's shared job fields (the
// models, the print-file path, the operation state, the busy flag, the
// slicing front end that receives the run's volume and the plate snapshot),
// which live in the scene singleton. The scene installs these once when it
// is built, before any worker starts. Without them (tools, tests) a worker
// sees no scene: an empty print-file path, no models, and changes no scene
// state.
#include <QString>
#include <functional>
#include <vector>

class Config;
class ModelRender;
class SliceGeneratorNew;

struct SliceJobHooks
{
    // The plate snapshot the workspace renders for the plate images: its
    // states and the size of its RGBA buffer.
    enum SnapshotStatus
    {
        SnapshotPending = 0,
        SnapshotReady = 1,
        SnapshotFailed = 2
    };
    static constexpr int kSnapshotWidth = 600;
    static constexpr int kSnapshotHeight = 600;

    std::function<QString()> printFilePath;
    std::function<void(int state)> setOperationState;
    std::function<void()> clearBusy;
    std::function<std::vector<ModelRender *>()> models = nullptr; // the placed models, in list order
    std::function<SliceGeneratorNew *()> frontEnd = nullptr;      // the scene's slicing front end
    std::function<const Config *()> settings = nullptr;           // the scene's settings
    std::function<void()> requestSnapshot = nullptr;              // marks the snapshot pending and asks for a new one
    std::function<int()> snapshotStatus = nullptr;                // a SnapshotStatus
    std::function<const unsigned char *()> snapshotBuffer = nullptr; // kSnapshotWidth x kSnapshotHeight, RGBA

    // True while a scene has installed its hooks.
    bool sceneAttached() const { return static_cast<bool>(models); }
    QString currentPrintFilePath() const { return printFilePath ? printFilePath() : QString(); }
    void operationState(int state) const
    {
        if (setOperationState)
            setOperationState(state);
    }
    void busyOff() const
    {
        if (clearBusy)
            clearBusy();
    }
    std::vector<ModelRender *> sceneModels() const { return models ? models() : std::vector<ModelRender *>(); }
    SliceGeneratorNew *sceneFrontEnd() const { return frontEnd ? frontEnd() : nullptr; }
    const Config *sceneSettings() const { return settings ? settings() : nullptr; }
    void askForSnapshot() const
    {
        if (requestSnapshot)
            requestSnapshot();
    }
    int snapshotState() const { return snapshotStatus ? snapshotStatus() : SnapshotFailed; }
    const unsigned char *snapshotPixels() const { return snapshotBuffer ? snapshotBuffer() : nullptr; }
};

// The process-wide hooks.
SliceJobHooks &sliceJobHooks();
