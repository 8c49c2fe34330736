/*
 * Cuts the first selected model in two on a worker thread and exchanges it for its parts on the
 * GUI thread. run() asks about existing pillars, builds the parts without editing the scene's list
 * and stores them with their source under pendingLock. A queued call then brings finishCut() to
 * the thread this object lives in, where the list is changed, undo recorded and the busy flag
 * cleared. A declined or failed cut takes the same path with no parts, so the job still ends
 * there.
 */
#include "scene/ModelCuttingThread.h"

#include "model/ModelCutter.h"
#include "model/ModelRender.h"
#include "scene/ModelManager.h"

#include <QMetaObject>

#include <algorithm>
#include <memory>

namespace {

bool hasPillars(const ModelRender *model) { return !model->getPillarManager().items.empty(); }

// The two parts of a model, or nothing when the plane does not divide it.
std::vector<ModelRender *> cutIntoParts(ModelRender *model)
{
    // Has to stay ahead of SetCutPlane, which is handed scissorPlane as it stands at that moment.
    model->calcNewScissorPlane();
    ModelCutter cutter;
    cutter.SetModelInfo(*model->getModelMatrixPtr(), model->getModelInnerPosition(), model->getModelPosition());
    cutter.SetCutPlane(model->scissorPlane);
    const float weld = model->getRawMesh() ? model->getRawMesh()->GetWeldThreadhold() : 0.0f;
    // The unique_ptrs own both meshes, so they are freed on the early return too. The cutter gets
    // the addresses of first and second, and for that reason the parts are later built from these
    // pointers and not from outputs.
    std::unique_ptr<ModelMesh> outputs[2] = {std::make_unique<ModelMesh>(weld), std::make_unique<ModelMesh>(weld)};
    ModelMesh *first = outputs[0].get(), *second = outputs[1].get();
    std::vector<Vector3D<float>> corners;
    model->getTransformedScissorPoints(corners);
    // The null test comes first so that NewCutter is not called without a mesh; the weld value of
    // 0 above merely lets the code get this far.
    if (!model->getRawMesh() ||
        cutter.NewCutter(model->getRawMesh(), &first, &second, corners, KeepBoth) != CutStatus::CutMade)
        return {};

    std::string name = model->getFilename();
    if (name.empty())
        name = "untitled.stl";
    // The caller owns the parts through raw pointers until the scene takes them or they are
    // deleted.
    std::vector<ModelRender *> parts;
    ModelMesh *built[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
        auto *part = new ModelRender;
        part->loadModelFromMesh(nullptr, *built[k], nullptr);
        part->resetScissorWithModel();
        part->setFilename(ModelRender::partFilename(name, k));
        part->setSelected(true);
        parts.push_back(part);
    }
    return parts;
}

} // namespace

ModelCuttingThread::ModelCuttingThread(QObject *parent) : QThread(parent)
{
    // Needed for the buttons argument of triggerMessageBox to travel through a connection between
    // threads.
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
    setProperty(MessageRetProperty, -1);
}

ModelCuttingThread::~ModelCuttingThread()
{
    // Waiting must come before locking: run() takes pendingLock near its end, so a wait with the
    // lock held would never return.
    wait();
    // Parts whose hand-over never ran (the event loop ended first).
    QMutexLocker locker(&pendingLock);
    for (ModelRender *part : pendingParts)
        delete part;
    pendingParts.clear();
    // A job whose ending never ran must not leave the scene busy.
    if (handOverPending)
        if (ModelManager *scene = ModelManager::GetInstance())
            scene->busy = false;
}

void ModelCuttingThread::run()
{
    msleep(100);
    ModelManager *scene = ModelManager::GetInstance();
    // The busy flag keeps the model list unchanged while this runs.
    const std::vector<ModelRender *> models = scene->models;

    bool declined = false;
    const auto supported = std::find_if(models.begin(), models.end(),
                                        [](const ModelRender *m) { return m->isSelected() && hasPillars(m); });
    if (supported != models.end()) {
        // Reset first, so that an answer to an earlier question is not taken for this one.
        setProperty(MessageRetProperty, -1);
        emit triggerMessageBox(tr("The cutting function will clear the manual supports, do you want to continue?"),
                               QString(), QMessageBox::Yes | QMessageBox::No);
        bool ok = false;
        // Only a stored No declines: No is 65536 and gives true, while Yes (16384) or the
        // untouched -1 gives false and the cut goes on.
        declined = property(MessageRetProperty).toInt(&ok) == QMessageBox::No && ok;
    }

    ModelRender *source = nullptr;
    std::vector<ModelRender *> parts;
    if (!declined) {
        const auto selected =
            std::find_if(models.begin(), models.end(), [](const ModelRender *m) { return m->isSelected(); });
        if (selected != models.end()) {
            source = *selected;
            parts = cutIntoParts(source);
        }
    }
    {
        QMutexLocker locker(&pendingLock);
        pendingSource = source;
        pendingParts = parts;
        handOverPending = true;
    }
    QMetaObject::invokeMethod(
        this, [this] { finishCut(); }, Qt::QueuedConnection);
}

void ModelCuttingThread::finishCut()
{
    ModelRender *source = nullptr;
    std::vector<ModelRender *> parts;
    {
        QMutexLocker locker(&pendingLock);
        source = pendingSource;
        // The swap empties pendingParts, so the destructor cannot delete parts that the scene has
        // taken over.
        parts.swap(pendingParts);
        pendingSource = nullptr;
        handOverPending = false;
    }
    ModelManager *scene = ModelManager::GetInstance();
    if (!scene) {
        for (ModelRender *part : parts)
            delete part;
        return;
    }
    bool cutMade = false;
    auto &models = scene->models;
    const auto at = std::find(models.begin(), models.end(), source);
    // The source is looked up again by address; without it in the list there is nothing to
    // replace, and the parts are deleted below.
    if (parts.size() == 2 && at != models.end()) {
        QMutexLocker stateLocker(&scene->stateLock);
        QMutexLocker releaseLocker(&scene->releaseListLock);
        // Only the model that was cut is replaced: other selected models
        // stay in the scene, deselected so that the parts are the selection.
        for (ModelRender *model : models)
            if (model != source)
                model->setSelected(false, -1);
        models.insert(models.end(), parts.begin(), parts.end());
        // Recorded while the list still holds the source and has the two parts at its end, so this
        // must stay between the insert and the erase.
        scene->undoRedo.setAddDeleteState(models, scene->releaseList, 2);
        // The buffers are queued for release before the model's own references are nulled; the
        // source itself is taken out of the list but not deleted.
        scene->releaseList.push_back(source->getVBOs());
        source->setVBONull();
        // Searched afresh because the insert may have invalidated the iterator "at". A list A, S,
        // B becomes A, S, B, P0, P1 and then A, B, P0, P1, with a selection count of 2.
        models.erase(std::find(models.begin(), models.end(), source));
        scene->selectionCount = static_cast<int>(
            std::count_if(models.begin(), models.end(), [](const ModelRender *m) { return m->isSelected(); }));
        cutMade = true;
    } else {
        for (ModelRender *part : parts)
            delete part;
    }

    scene->operationState = kStateCut;
    scene->busy = false;
    if (cutMade)
        scene->sceneModified = true;
    scene->editMode = ViewModeMove;
    scene->viewHandleStates[MoveSlot] = kHandleNone;
    scene->viewDragFlags[MoveSlot] = false;
    // Every run reports, so the window rebuilds its rows from the scene.
    emit cutResult(cutMade);
}
