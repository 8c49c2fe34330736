// The main window's slice and save commands: the checks before a slice, its
// progress and result, the saved copy of the print file with the plate images
// of the slice that wrote it. The preview commands come with the preview.
#include "app/MainWindow.h"
#include "dialogs/PrintPreviewOpener.h"

#include "model/ModelRender.h"
#include "preview/GcodeModel.h"
#include "scene/ModelJobRules.h"
#include "settings/PrinterChoice.h"
#include "slice/PlateImages.h"
#include "slice/PrintFileNames.h"
#include "slice/SliceProgressEvent.h"
#include "slice/SliceStartCheck.h"
#include "standard/ProcessPaths.h"
#include "standard/TraceCategory.h"
#include "standard/Utility.h"
#include "standard/WidgetUtility.h"

#include <QAction>
#include <QDebug>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMutexLocker>
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sys/stat.h>

void MainWindow::onSliceStart()
{
    ModelManager *scene = m_pModelManager;
    // A slicing worker that has cleared the busy flag may still wait for this
    // thread to paint its snapshot: refuse rather than wait for it.
    if (scene->busy || sliceThread.isRunning())
        return;
    switch (sliceStartProblem(scene->models, currentPrinter(scene->config))) {
    case SliceStartProblem::EmptyPlate:
        WidgetUtility::MessageWarning(this, tr("The platform is empty, please add model!"), QString(), QMessageBox::Ok);
        return;
    case SliceStartProblem::OutOfRange:
        WidgetUtility::MessageWarning(this, tr("Model out of range, please put 'red' model in the printer!"), QString(),
                                      QMessageBox::Ok);
        return;
    case SliceStartProblem::MixedExtruders:
        WidgetUtility::MessageWarning(
            this, tr("While print sequence is One At A Time . All model need to set in the same extruder"), QString(),
            QMessageBox::Ok);
        return;
    case SliceStartProblem::None:
        break;
    }
    scene->printFilePath = PrintFileNames::temporaryPrintFile(globalTempPath, scene->currentFile);
    // The plate images stay with this process's print file, so another
    // instance never reads or removes them.
    sliceThread.setImageFolder(globalTempPath);
    // Until this slice reports success nothing of the file is ours to save.
    slicedPrintFile.clear();
    {
        QMutexLocker locker(&scene->stateLock);
        scene->sliceProgress = 0.0f;
        scene->busy = true;
    }
    scene->snapshotStatus = ModelManager::SnapshotPending;
    scene->snapshotRequest = true;
    sliceThread.start();
}

void MainWindow::customEvent(QEvent *event)
{
    if (event->type() != SliceProgressEvent::EventType)
        return;
    ModelManager *scene = m_pModelManager;
    SliceProgressDisplay display;
    display.operationState = scene->operationState;
    display.sliceProgress = scene->sliceProgress;
    ApplySliceProgressEvent(*static_cast<SliceProgressEvent *>(event), display);
    scene->operationState = display.operationState;
    scene->sliceProgress = display.sliceProgress;
    event->accept();
}

void MainWindow::onUISliceResult(bool result, int64_t printtime, double filamentused)
{
    ModelManager *scene = m_pModelManager;
    scene->operationState = kStateNone;
    qCDebug(lcTrace) << "time" << printtime;
    qCDebug(lcTrace, "Print time (hr|min|s): %" PRId64 "h %" PRId64 "m \n", printtime / 3600, (printtime / 60) % 60);
    qCDebug(lcTrace) << filamentused;
    qCDebug(lcTrace) << scene->printFilePath;
    scene->gcodeModel->reload = true;
    actionScissor->setEnabled(true);
    actionMaxfit->setEnabled(true);
    actionSlice->setEnabled(true);
    // A failed or stopped run may have left no file, or an empty one.
    slicedPrintFile = result ? scene->printFilePath : QString();
    actionSave->setEnabled(result);
    actionPreview->setEnabled(result);
}

void MainWindow::onSaveGcode()
{
    ModelManager *scene = m_pModelManager;
    if (scene->busy || printFileExportThread.isRunning())
        return;
    const QString source = scene->printFilePath;
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        WidgetUtility::MessageWarning(this, tr("Print file not exists!"), QString(), QMessageBox::Ok);
        return;
    }
    if (!Utility::TestFileReadable(source)) {
        WidgetUtility::MessageWarning(
            this, tr("Cannot open print file: Access is denied."),
            tr("Make sure the disk is not read-protected and that the file is not currently in use."), QMessageBox::Ok);
        return;
    }
    const QString name = Utility::GetFileNameNoExtension(Utility::GetFileName(source));
    const QString suggested = scene->config.save_dir + name;
    qCDebug(lcTrace) << suggested;

    QFileDialog dialog(this, tr("Export Print File"), suggested + QStringLiteral(".lcp"), tr("GCode File (*.lcp)"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().front();

    switch (PrintFileNames::saveNameProblem(target)) {
    case PrintFileNames::SaveNameProblem::NotLcp:
        WidgetUtility::MessageWarning(this, tr("File extension is not .lcp !"), QString(), QMessageBox::Ok);
        return;
    case PrintFileNames::SaveNameProblem::EmptyName:
        WidgetUtility::MessageWarning(this, tr("File name is empty, please type more!"), QString(), QMessageBox::Ok);
        return;
    case PrintFileNames::SaveNameProblem::EmptyBeforeDot:
        WidgetUtility::MessageWarning(
            this, tr("File name is empty before .%1, please type more!").arg(Utility::GetFileExtensionExtended(target)),
            QString(), QMessageBox::Ok);
        return;
    case PrintFileNames::SaveNameProblem::None:
        break;
    }
    if (!Utility::TestFileWritable(target)) {
        WidgetUtility::MessageWarning(
            this, tr("Cannot save file: Access is denied."),
            tr("Make sure the disk is not write-protected and that the file is not currently in use."),
            QMessageBox::Ok);
        return;
    }
    scene->config.save_dir = Utility::GetFilePath(target);
    scene->config.saveSysfile();

    // Only the file this window's last slice wrote gets that slice's images
    // and its line ends; an opened print file is copied as it is.
    const bool withImages = !slicedPrintFile.isEmpty() && source == slicedPrintFile;
    const QString folder = sliceThread.imageFolder();
    printFileExportThread.SetCopyAsIs(!withImages);
    printFileExportThread.SetPlateImages(withImages ? PlateImagePath(folder, GrayPlateImageName) : QString(),
                                         withImages ? PlateImagePath(folder, RedPlateImageName) : QString());
    {
        QMutexLocker locker(&scene->stateLock);
        scene->operationState = kStateSavingPrintFile;
        scene->sliceProgress = 0.0f;
        scene->busy = true;
    }
    printFileExportThread.SetTargetName(target);
    printFileExportThread.start();
}

void MainWindow::onUIPrintFileExportResult(QString targetName, bool result)
{
    if (!result) {
        // The worker wrote nothing: an existing target is as it was.
        WidgetUtility::MessageWarning(this, targetName + tr(" is exported failed"), printFileExportThread.lastError(),
                                      QMessageBox::Ok);
        return;
    }
    if (!printFileExportThread.imagesLeftOut().isEmpty()) {
        std::puts("open error1!");
        std::fflush(stdout);
        WidgetUtility::MessageWarning(this, tr("The plate images could not be added to %1.").arg(targetName),
                                      tr("Slice the models again to make new plate images."), QMessageBox::Ok);
        return;
    }
    WidgetUtility::MessageInformation(this, targetName + tr(" is exported successfully"), QString(), QMessageBox::Ok);
}

int64_t MainWindow::FileSize(const char *path)
{
    struct stat info;
    if (!path || ::stat(path, &info) != 0)
        return -1;
    return static_cast<int>(info.st_size);
}

// ---- the preview commands open the preview dialog, which the preview builds ----

void MainWindow::onPrintPreview()
{
    if (m_pModelManager->busy)
        return;
    if (!printFileReadyForPreview(this, m_pModelManager->printFilePath))
        return;
    openPrintPreview({this, glWidget, true});
}

void MainWindow::onviewFile()
{
    ModelManager *scene = m_pModelManager;
    if (scene->busy)
        return;
    QFileDialog dialog(this, tr("Open VIEW File"), scene->config.open_dir);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(tr("StereoLithography (*.lcp)"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return;
    qCDebug(lcTrace) << "onFileAddModel Accepted";
    // A job may have started while the dialog was open.
    if (scene->busy)
        return;
    // A FIFO or folder chosen here would block or fail the reader later.
    const bool allReadable = std::all_of(chosen.begin(), chosen.end(), IsReadableModelFile);
    if (!allReadable) {
        WidgetUtility::MessageWarning(this, tr("Faile to open the file."),
                                      tr("Make sure the file is not read-protected or currently in use."));
        return;
    }
    previewPrintFile(chosen.front());
}

void MainWindow::drap_onviewFile(QString path) { previewPrintFile(path); }
