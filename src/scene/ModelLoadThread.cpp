/*
 * Loads a list of files into models on a worker thread and hands them to the GUI thread.
 * StartLoading() marks the scene busy, lets an earlier run end and starts a new one with fresh
 * settings. run() reads, validates and places the models without editing the scene's list, then
 * queues takeLoadedModels(), which appends them, records undo, clears the busy flag and emits
 * loadResult. A run that loaded nothing, or was stopped, ends by the same route.
 */
#include "scene/ModelLoadThread.h"

#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "settings/PrinterChoice.h"
#include "standard/Utility.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <cfloat>

ModelLoadThread::LoadSettings ModelLoadThread::SettingsFrom(const Config &config)
{
    LoadSettings out;
    out.ask = config.load_mode;
    // With weld_on_load off, the run gets 0 in place of the configured threshold.
    out.weld = config.weld_on_load ? config.weld_threshold : 0.0f;
    if (const PrinterInfo *printer = currentPrinter(config)) {
        out.volume = Vector3D<float>(printer->machine_width, printer->machine_depth, printer->machine_height);
    }
    return out;
}

ModelLoadThread::ModelLoadThread(QObject *parent) : QThread(parent)
{
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
    setProperty(MessageRetProperty, -1);
}

ModelLoadThread::~ModelLoadThread()
{
    // The worker locks pendingLock to store its models, so this wait has to come before the lock
    // is taken here.
    wait();
    // Models whose hand-over never ran (the event loop ended first); the
    // busy flag it would have cleared, also after a stopped run without any.
    QMutexLocker locker(&pendingLock);
    for (ModelRender *model : pending)
        delete model;
    if (handOverPending) {
        if (ModelManager *scene = ModelManager::GetInstance())
            scene->busy = false;
    }
    pending.clear();
}

void ModelLoadThread::StartLoading(const std::vector<QString> &files)
{
    ModelManager *scene = ModelManager::GetInstance();
    scene->currentFile = files.empty() ? QString() : files.front();
    scene->loadList = files;
    {
        QMutexLocker locker(&scene->stateLock);
        scene->setSelectedAll(false, -1);
        scene->selectionCount = 0;
        scene->operationState = kStateLoading;
        scene->sliceProgress = 0.0f;
        scene->busy = true;
    }
    // The earlier run must be over before the next lines: clearing stopRequested sooner could let
    // a run that was told to stop carry on, the settings are read by run() without a lock, and
    // start() does nothing on a running thread.
    wait();
    stopRequested = false;
    SetLoadSettings(SettingsFrom(scene->config));
    start();
}

int ModelLoadThread::callMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons)
{
    // A question nobody answers must not read an earlier answer.
    setProperty(MessageRetProperty, -1);
    emit triggerMessageBox(msg, info, buttons);
    bool ok = false;
    const int answer = property(MessageRetProperty).toInt(&ok);
    return ok ? answer : -1;
}

void ModelLoadThread::run()
{
    ModelManager *scene = ModelManager::GetInstance();
    const std::vector<QString> paths = scene->loadList;
    const bool ask = settings.ask;
    const Vector3D<float> volume = settings.volume;
    const float weld = settings.weld;
    // Called on the worker thread. The reader passes the buttons as a plain int, which is turned
    // back into flags for the signal.
    const ModelRender::LoadQuestion question = [this](const QString &text, const QString &info, int buttons) {
        return callMessageBox(text, info, QMessageBox::StandardButtons(QFlag(buttons)));
    };

    // The scene's list does not change while the busy flag is set; the new
    // models are placed beside it and beside each other.
    std::vector<ModelRender *> placed = scene->models;
    std::vector<ModelRender *> loaded;
    for (const QString &path : paths) {
        // A stop ends the loop but keeps the models already finished; they are still handed over
        // below.
        if (stopRequested)
            break;
        // Reading a FIFO, device or socket could wait forever: such a path
        // is refused like a file that holds no model.
        if (!QFileInfo(path).isFile()) {
            const QString name = Utility::GetFileName(path);
            question(
                QCoreApplication::translate("ModelRender", "File \"%1\" is invalid, please select another!").arg(name),
                name, QMessageBox::Ok);
            continue;
        }
        auto *model = new ModelRender;
        // The second test catches a stop that arrived after the reader had already succeeded. The
        // model belongs to nobody else yet, so it is deleted here.
        if (!model->loadModel(path, volume, ask, question, weld, &stopRequested) || stopRequested) {
            delete model;
            continue;
        }
        scene->ValidateModel(model);
        ModelManager::PutModelInValidPosition(placed, model);
        model->resetClipPlane();
        // Added at once so that the next file is placed around it: with three models in the scene,
        // the second new one is placed against four.
        placed.push_back(model);
        loaded.push_back(model);
    }
    {
        QMutexLocker locker(&pendingLock);
        pending.insert(pending.end(), loaded.begin(), loaded.end());
        handOverPending = true;
    }
    QMetaObject::invokeMethod(
        this, [this] { takeLoadedModels(); }, Qt::QueuedConnection);
}

void ModelLoadThread::takeLoadedModels()
{
    std::vector<ModelRender *> loaded;
    {
        QMutexLocker locker(&pendingLock);
        // Takes ownership out of pending, which leaves the destructor nothing to delete once the
        // scene holds the models.
        loaded.swap(pending);
        handOverPending = false;
    }
    ModelManager *scene = ModelManager::GetInstance();
    if (!scene) {
        for (ModelRender *model : loaded)
            delete model;
        return;
    }
    int firstIndex = -1;
    // Each model gets its own undo record, made right after its append while it is still the last
    // in the list. With three models present and two loaded, the indices are 3 and 4 and
    // loadResult reports (2, 3).
    for (ModelRender *model : loaded) {
        scene->models.push_back(model);
        const int index = static_cast<int>(scene->models.size()) - 1;
        if (firstIndex < 0)
            firstIndex = index;
        QMutexLocker locker(&scene->releaseListLock);
        scene->undoRedo.setAddState(scene->models, index, scene->releaseList);
    }
    if (!loaded.empty()) {
        for (float &angle : scene->dragAngles)
            angle = 0.0f;
        // Cleared before loadResult, so a receiver already finds the scene free.
        scene->busy = false;
        scene->sceneModified = true;
        emit loadResult(static_cast<int>(loaded.size()), firstIndex);
    } else {
        scene->busy = false;
        // A count of 0 comes with index -1, so receivers must check before using the index;
        // sceneModified stays as it was.
        emit loadResult(0, -1);
    }
}
