#include "scene/ModelCloneThread.h"

#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <QMetaObject>

ModelCloneThread::ModelCloneThread(QObject *parent) : QThread(parent) {}

ModelCloneThread::~ModelCloneThread()
{
    wait();
    // Copies whose hand-over never ran (the event loop ended first).
    QMutexLocker locker(&pendingLock);
    for (ModelRender *copy : pending)
        delete copy;
    pending.clear();
    // A job whose hand-over never ran must not leave the scene busy.
    if (handOverPending)
        if (ModelManager *scene = ModelManager::GetInstance())
            scene->busy = false;
}

void ModelCloneThread::run()
{
    ModelManager *scene = ModelManager::GetInstance();
    // The busy flag keeps the model list unchanged while this runs; the
    // copies are placed against a private list of what will be there.
    std::vector<ModelRender *> placed = scene->models;
    qCDebug(lcTrace) << "models before duplication" << placed.size();
    std::vector<ModelRender *> copies;
    for (const ModelRender *model : scene->models) {
        if (!model->isSelected())
            continue;
        for (int k = 0; k < cloneCount; ++k)
            copies.push_back(model->clone(true, nullptr));
    }
    for (ModelRender *copy : copies) {
        ModelManager::PutModelInValidPosition(placed, copy);
        copy->resetClipPlane();
        placed.push_back(copy);
    }
    {
        QMutexLocker locker(&pendingLock);
        pending.insert(pending.end(), copies.begin(), copies.end());
        handOverPending = true;
    }
    QMetaObject::invokeMethod(
        this, [this] { takeCopies(); }, Qt::QueuedConnection);
}

void ModelCloneThread::takeCopies()
{
    std::vector<ModelRender *> copies;
    {
        QMutexLocker locker(&pendingLock);
        copies.swap(pending);
        handOverPending = false;
    }
    ModelManager *scene = ModelManager::GetInstance();
    if (!scene) {
        for (ModelRender *copy : copies)
            delete copy;
        return;
    }
    // Only the copies end selected, in the order they were appended.
    scene->setSelectedAll(false, -1);
    const int firstCopy = static_cast<int>(scene->models.size());
    int order = scene->CalcMaxSelectionOrderValue();
    for (ModelRender *copy : copies) {
        copy->setSelected(true, -1);
        scene->models.push_back(copy);
        scene->setSelected(static_cast<int>(scene->models.size()) - 1, true, order);
        order = scene->GetMaxSelectionOrderValue();
        scene->sceneModified = true;
    }
    scene->selectionCount = static_cast<int>(copies.size());
    {
        QMutexLocker locker(&scene->releaseListLock);
        scene->undoRedo.setAddState(scene->models, firstCopy, scene->releaseList);
    }
    emit cloneResult(true);
}
