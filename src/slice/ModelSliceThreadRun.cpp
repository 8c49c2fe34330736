#include "slice/ModelSliceThread.h"

#include "model/ModelManager.h"
#include "slice/PlateImages.h"
#include "slice/SliceGeneratorNew.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

void ModelSliceThread::run()
{
    ModelManager *scene = ModelManager::GetInstance();
    if (!scene)
        return;
    // Images of an earlier plate must never reach a print file of this one.
    if (!RemovePlateImages(m_imageFolder))
        callMessageBox(tr("Cannot remove the old plate images."),
                       tr("Make sure the disk is not write-protected and that the file is not currently in use."),
                       QMessageBox::Ok);

    std::vector<ModelRender *> models = scene->models;
    const bool sliced = scene->slicer
                        && scene->slicer->RunSlicer(models, scene->printFilePath.toUtf8().toStdString(), this);
    if (!sliced) {
        msleep(100);
        scene->busy = false;
        return;
    }
    qDebug() << "slice done";
    msleep(100);
    const int64_t seconds = scene->slicer->printSeconds;

    writePlateImages();

    scene->busy = false;
    emit sliceResult(true, seconds + seconds / 3, 0.0);
}

void ModelSliceThread::writePlateImages()
{
    ModelManager *scene = ModelManager::GetInstance();
    // The workspace renders the snapshot on its next paint; a window that
    // never paints must not hold the job up for ever.
    QElapsedTimer waited;
    waited.start();
    while (scene->snapshotStatus == ModelManager::SnapshotPending && waited.elapsed() < m_snapshotWaitLimit)
        msleep(200);
    if (scene->snapshotStatus != ModelManager::SnapshotReady) {
        qDebug() << "no plate snapshot, the plate images are left out";
        return;
    }
    const PlateImagesResult result = WritePlateImages(scene->snapshotBuffer, ModelManager::kSnapshotWidth,
                                                      ModelManager::kSnapshotHeight, m_imageFolder);
    if (result == PlateImagesResult::WriteFailed) {
        RemovePlateImages(m_imageFolder);
        callMessageBox(tr("Cannot save the plate images."),
                       tr("Make sure the disk is not write-protected and that the file is not currently in use."),
                       QMessageBox::Ok);
    }
}
