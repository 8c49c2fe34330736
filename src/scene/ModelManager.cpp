// The scene's life cycle, the slicer hand-over and the GL release list.
#include "scene/ModelManager.h"

#include "model/GLVBO.h"
#include "model/ModelRender.h"
#include "model/PillarSupportelement.h"
#include "preview/GcodeModel.h"
#include "slice/SliceGeneratorNew.h"
#include "slice/SliceJobHooks.h"
#include "standard/TraceCategory.h"
#include "standard/Utility.h"

#include <QCoreApplication>
#include <QDebug>
#include <omp.h>

namespace {
// Set once the instance has been destroyed at process exit; constant
// initialised, so it can be read after every other static is gone.
std::atomic<bool> instanceDestroyed{false};

QString programFolder()
{
    QString folder = Utility::GetApplicationPath();
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    return folder;
}

void deleteBuffers(std::vector<GLVBO *> &buffers, bool release)
{
    for (GLVBO *&buffer : buffers) {
        if (!buffer)
            continue;
        if (release)
            buffer->release();
        delete buffer;
        buffer = nullptr;
    }
}
} // namespace

// Owns the instance; its destruction at process exit destroys the scene.
struct ModelManagerHolder
{
    ModelManager *instance = new ModelManager;
    ~ModelManagerHolder()
    {
        instanceDestroyed = true;
        delete instance;
    }
};

ModelManager *ModelManager::GetInstance()
{
    if (instanceDestroyed)
        return nullptr;
    static ModelManagerHolder holder;
    return holder.instance;
}

ModelManager::ModelManager()
{
    config.loadFile();
    omp_set_num_threads(config.slice_thread_count > 0 ? config.slice_thread_count : 1);
    rotationSnapAngle = 90.0f;
    scaleDraggedAxisOnly = true;
    gcodeModel = new GcodeModel;
    snapshotBuffer = new unsigned char[kSnapshotBytes]();
    snapshotRequest = false;
    snapshotStatus = SnapshotPending;
    supportTemplates = LoadSupportTemplates(programFolder() + "/support");

    // The slicing and print-file export workers reach the job fields here.
    SliceJobHooks &hooks = sliceJobHooks();
    hooks.printFilePath = [this] { return printFilePath; };
    hooks.setOperationState = [this](int state) { operationState = state; };
    hooks.clearBusy = [this] { busy = false; };
    hooks.models = [this] { return models; };
    hooks.frontEnd = [this] { return slicer; };
    hooks.settings = [this] { return &config; };
    hooks.requestSnapshot = [this] {
        snapshotStatus = SnapshotPending;
        snapshotRequest = true;
    };
    hooks.snapshotStatus = [this] { return snapshotStatus.load(); };
    hooks.snapshotBuffer = [this] { return snapshotBuffer; };
}

ModelManager::~ModelManager()
{
    qCDebug(lcTrace) << "ModelManager destructor";
    sliceJobHooks() = SliceJobHooks();
    delete gcodeModel;
    gcodeModel = nullptr;
    delete[] snapshotBuffer;
    snapshotBuffer = nullptr;
    delete slicer;
    slicer = nullptr;
    // No GL context is left at exit: buffer objects still held die with the
    // driver, only the bookkeeping objects are freed here. Models only the
    // history still holds (a load undone, say) hand theirs over first.
    undoRedo.resetAll(releaseList);
    for (std::vector<GLVBO *> &entry : releaseList)
        deleteBuffers(entry, false);
    releaseList.clear();
    for (ModelRender *model : models) {
        std::vector<GLVBO *> buffers = model->getVBOs();
        deleteBuffers(buffers, false);
        model->setVBONull();
    }
    CleanNormal();
    for (PillarSupportelement *t : supportTemplates)
        delete t;
    supportTemplates.clear();
}

std::vector<PillarSupportelement *> ModelManager::LoadSupportTemplates(const QString &folder)
{
    std::vector<PillarSupportelement *> templates;
    for (const char *name : {"support.STL", "support_top.STL"}) {
        auto *element = new PillarSupportelement;
        if (element->loadSTLFile(folder + "/" + name))
            templates.push_back(element);
        else
            delete element;
    }
    return templates;
}

void ModelManager::InitializeSlicer()
{
    if (slicer)
        return;
    slicer = new SliceGeneratorNew;
    slicer->AttachGeneralConfig(&config);
}

void ModelManager::AttachWindow(QObject *window)
{
    if (slicer)
        slicer->AttachWnd(window);
}

void ModelManager::CleanNormal()
{
    for (ModelRender *model : models)
        delete model;
    models.clear();
    models2.clear();
}

void ModelManager::CleanGL()
{
    for (ModelRender *model : models)
        model->releaseGLObj();
    for (std::vector<GLVBO *> &entry : releaseList)
        deleteBuffers(entry, true);
    releaseList.clear();
}

void ModelManager::DeleteGLObjects(bool tryOnly)
{
    if (tryOnly) {
        if (!releaseListLock.tryLock(50))
            return;
    } else {
        releaseListLock.lock();
    }
    for (std::vector<GLVBO *> &entry : releaseList)
        deleteBuffers(entry, true);
    releaseList.clear();
    releaseListLock.unlock();
}
