#include "slice/ModelSliceThread.h"

#include "slice/FreedMemory.h"
#include "slice/PlateImages.h"
#include "slice/SliceGeneratorNew.h"
#include "slice/SliceJobHooks.h"
#include "standard/TraceCategory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

void ModelSliceThread::run()
{
    const SliceJobHooks &hooks = sliceJobHooks();
    if (!hooks.sceneAttached())
        return;
    // Images of an earlier plate must never reach a print file of this one.
    if (!RemovePlateImages(m_imageFolder))
        callMessageBox(tr("Cannot remove the old plate images."),
                       tr("Make sure the disk is not write-protected and that the file is not currently in use."),
                       QMessageBox::Ok);

    std::vector<ModelRender *> models = hooks.sceneModels();
    SliceGeneratorNew *slicer = hooks.sceneFrontEnd();
    const bool sliced = slicer && slicer->RunSlicer(models, hooks.currentPrintFilePath().toUtf8().toStdString(), this);
    ReturnFreedMemoryInBackground();
    if (!sliced) {
        msleep(100);
        hooks.busyOff();
        // The window must hear of it: a failed run may have emptied the print
        // file that its Save and Preview would use.
        emit sliceResult(false, 0, 0.0);
        return;
    }
    qCDebug(lcTrace) << "slice done";
    msleep(100);
    const int64_t seconds = slicer->printSeconds;

    writePlateImages();

    hooks.busyOff();
    emit sliceResult(true, seconds + seconds / 3, 0.0);
}

void ModelSliceThread::writePlateImages()
{
    const SliceJobHooks &hooks = sliceJobHooks();
    // The workspace renders the snapshot on its next paint; a window that
    // never paints must not hold the job up for ever.
    QElapsedTimer waited;
    waited.start();
    while (hooks.snapshotState() == SliceJobHooks::SnapshotPending && waited.elapsed() < m_snapshotWaitLimit)
        msleep(200);
    if (hooks.snapshotState() != SliceJobHooks::SnapshotReady) {
        qCDebug(lcTrace) << "no plate snapshot, the plate images are left out";
        return;
    }
    const PlateImagesResult result = WritePlateImages(hooks.snapshotPixels(), SliceJobHooks::kSnapshotWidth,
                                                      SliceJobHooks::kSnapshotHeight, m_imageFolder);
    if (result == PlateImagesResult::WriteFailed) {
        RemovePlateImages(m_imageFolder);
        callMessageBox(tr("Cannot save the plate images."),
                       tr("Make sure the disk is not write-protected and that the file is not currently in use."),
                       QMessageBox::Ok);
    }
}
