#pragma once
// Loads the files of the scene's load list into placed models on a worker
// thread. Questions and errors go out through triggerMessageBox; a receiver
// that answers stores the pressed button in the property "messageRet" through
// a blocking connection. The finished models are handed to the GUI thread,
// which appends them to the scene, records them for undo, clears the busy
// flag and emits loadResult.
#include <QMessageBox>
#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>
#include <cfloat>
#include <vector>

#include "standard/Vector3D.h"

class Config;
class ModelRender;

class ModelLoadThread : public QThread
{
    Q_OBJECT
public:
    static constexpr const char *MessageRetProperty = "messageRet";

    // What a run reads of the settings, taken on the GUI thread when the
    // load starts: the build volume of the current printer (unlimited
    // without one), whether to ask the size questions, the weld threshold.
    struct LoadSettings
    {
        Vector3D<float> volume{FLT_MAX, FLT_MAX, FLT_MAX};
        bool ask = false;
        float weld = 0.0f;
    };
    static LoadSettings SettingsFrom(const Config &config);

    explicit ModelLoadThread(QObject *parent = nullptr);
    ~ModelLoadThread() override;

    // Set before each start; the run never reads the master settings.
    void SetLoadSettings(const LoadSettings &given) { settings = given; }

    // GUI thread: the load the window starts. The scene becomes busy loading
    // the files with nothing selected, and a run starts with the settings of
    // now once the last one has ended.
    void StartLoading(const std::vector<QString> &files);

    // Any thread (the window's close): the run ends at the reader's next
    // block and the model being read is dropped. Cleared by StartLoading.
    void RequestStop() { stopRequested = true; }

    // Asks or tells; returns the stored answer (-1 when nobody answered).
    int callMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);

signals:
    void loadResult(int count, int firstIndex);
    void setLoadingBarValue(int val);
    void triggerMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);

protected:
    void run() override;

private:
    // GUI thread: the hand-over of the models this run built.
    void takeLoadedModels();

    LoadSettings settings;
    std::atomic<bool> stopRequested{false};
    // A run ended and its hand-over has not run yet.
    std::atomic<bool> handOverPending{false};
    QMutex pendingLock;
    std::vector<ModelRender *> pending;
};
