// The main window's model jobs: opening models (dialog, command line,
// drops), the load result, the list refresh, export, duplication, deletion,
// the cut and split results and the message exchange with the workers.
#include "app/MainWindow.h"

#include "app/Modellistwidget.h"
#include "app/StartUp.h"
#include "dialogs/DuplicateForm.h"
#include "model/ModelRender.h"
#include "scene/ModelJobRules.h"
#include "scene/SelectionEdits.h"
#include "standard/TraceCategory.h"
#include "standard/Utility.h"
#include "standard/WidgetUtility.h"
#include "view/GLMainWidget.h"

#include <QAction>
#include <QDebug>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QMutexLocker>
#include <QTabWidget>
#include <QUrl>

// Needs modelListWidget and glWidget to exist already and is meant to run once per window: only
// the drop connection is unique, so a second call would show each worker message twice. A blocking
// queued signal must come from another thread than the window's, because the sender sleeps until
// the slot returns.
void MainWindow::connectModelJobs()
{
    // The export and cutting workers read the answer right after asking, so
    // their messages are shown blocking; the shut-down answers them.
    connect(&modelExportThread, &ModelExportThread::triggerMessageBox, this, &MainWindow::onUIMessageBox,
            Qt::BlockingQueuedConnection);
    ModelCuttingThread &cutter = modelListWidget->cuttingWorker();
    connect(&cutter, &ModelCuttingThread::triggerMessageBox, this, &MainWindow::onUIMessageBox,
            Qt::BlockingQueuedConnection);
    // Every cut run ends here: the rows follow the scene again. The worker
    // has already chosen the move tool, so the Move toggle is not touched.
    connect(&cutter, &ModelCuttingThread::cutResult, this, [this](bool cutMade) {
        // A cut that changed the scene needs both passes: the false pass sets the tool bar so that
        // save and preview are off until the next slice, the true pass rebuilds the rows. After a
        // cut that made nothing the tool bar stays as it is.
        if (cutMade)
            onModelListInfoUpdate(false);
        onModelListInfoUpdate(true);
    });
    connect(glWidget, &GLMainWidget::triggerDropPrintFile, this, &MainWindow::drap_onviewFile, Qt::UniqueConnection);
    // The selection an export may have refused stays in step with the scene.
    connect(
        &modelExportThread, &ModelExportThread::exportResult, this,
        [this](QString, bool) { onModelListInfoUpdate(true); }, Qt::QueuedConnection);
}

void MainWindow::OpenFile(QString path)
{
    switch (ClassifyCommandLineFile(path)) {
    case CommandLineFileKind::Model:
        // The position is only stored in loadPos; the load thread is handed the path alone.
        onLoadModel(path, Vector3D<float>(300.0f, 200.0f, 0.0f));
        break;
    case CommandLineFileKind::PrintFile:
        drap_onviewFile(path);
        break;
    case CommandLineFileKind::Ignored:
        break;
    }
}

void MainWindow::onLoadModel(QString path, Vector3D<float> pos)
{
    // Refused before loadPos is written, so a call during a running job leaves the stored position
    // as it was. Unlike file_onCommandLineFileOpen, this way in does not change the remembered
    // open folder.
    if (m_pModelManager->busy)
        return;
    loadPos = pos;
    startLoad({path});
}

// Does not test busy itself, so each caller has to do that right before the call, and again after
// any dialog it has shown.
void MainWindow::startLoad(const std::vector<QString> &files) { loadThread.StartLoading(files); }

void MainWindow::onUIModelLoadResult(int count, int firstIndex)
{
    ModelManager *scene = m_pModelManager;
    // Nothing was loaded. The current file and the load list are forgotten only when the scene is
    // empty and unmodified; otherwise they stay. The tool bar and the rows are left alone because
    // the scene did not change.
    if (count < 1) {
        if (!scene->sceneModified && scene->models.empty()) {
            scene->currentFile.clear();
            scene->loadList.clear();
        }
        scene->operationState = kStateLoaded;
        return;
    }
    // Only a single new model becomes the selection; after a load of several the selection is left
    // as it was. The index is checked against the scene first: with 4 models index 3 is selected,
    // index 4 would be skipped. The lock covers just this block and is released before the list
    // refresh below reads the scene.
    if (count == 1 && firstIndex >= 0 && firstIndex < static_cast<int>(scene->models.size())) {
        QMutexLocker locker(&scene->stateLock);
        scene->setSelected(firstIndex, true, -1);
        scene->selectionCount = 1;
        loadPos = Vector3D<float>(0.0f, 0.0f, 0.0f);
    }
    actionScissor->setEnabled(true);
    actionMaxfit->setEnabled(true);
    actionSlice->setEnabled(true);
    // An earlier slice does not contain the new models, so saving and previewing are switched off.
    // This is done here because the refresh with true below does not touch the actions.
    actionSave->setEnabled(false);
    actionPreview->setEnabled(false);
    onModelListInfoUpdate(true);
    scene->operationState = kStateLoaded;
}

// Two uses in one slot: true rebuilds the rows from the scene, false puts the tool bar into the
// state after a scene change. A caller that needs both has to call it twice. Either way the model
// information is refreshed.
void MainWindow::onModelListInfoUpdate(bool list_flag)
{
    ModelManager *scene = m_pModelManager;
    if (list_flag) {
        // The scene, not the list widget, decides what is selected. The indices are gathered in
        // scene order and handed back once the rows are rebuilt: with models 1 and 3 of four
        // selected, the list gets {1, 3}.
        std::vector<int> selected;
        for (int i = 0; i < static_cast<int>(scene->models.size()); ++i) {
            if (scene->models[static_cast<std::size_t>(i)]->isSelected())
                selected.push_back(i);
        }
        modelListWidget->ReloadUI();
        modelListWidget->SelectItem(selected);
        // Brings the first tab to the front, so each refresh with true takes the user away from
        // another tab.
        tabWidget->setCurrentIndex(0);
    } else {
        actionMaxfit->setEnabled(true);
        actionScissor->setEnabled(true);
        actionSlice->setEnabled(true);
        actionSave->setEnabled(false);
        actionPreview->setEnabled(false);
    }
    modelListWidget->ModelInfoUpdate(scene->editMode);
    // Gives the keyboard back to the workspace, which would otherwise stay with the panel or
    // dialog used last.
    glWidget->setFocus(Qt::OtherFocusReason);
}

// The answer travels as the dynamic property "messageRet" on the object whose signal is being
// handled. It therefore works only inside a slot run by a signal; with a blocking connection the
// property is set before the worker's emit returns.
void MainWindow::answerQuestion(QMessageBox::StandardButton answer)
{
    QObject *worker = sender();
    if (worker)
        worker->setProperty("messageRet", static_cast<unsigned int>(answer));
}

void MainWindow::onUIMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons)
{
    // sender() stays valid through this plain nested call, so the answer still reaches the asking
    // worker. With NoButton as default, a question asked during shut-down is answered with 0,
    // which is none of the offered buttons.
    onUIMessageBoxWithDefaultButton(msg, info, buttons, QMessageBox::NoButton);
}

void MainWindow::onUIMessageBoxWithDefaultButton(QString msg, QString info, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    // Without a sender there is no object to store the answer on, so a direct call shows nothing.
    if (!sender())
        return;
    // While the window shuts down nobody is there to answer: the default
    // answer is given at once so the worker can end.
    if (closing()) {
        answerQuestion(defaultButton);
        return;
    }
    const int pressed = Utility::MessageWarning(this, msg, info, buttons, defaultButton);
    answerQuestion(static_cast<QMessageBox::StandardButton>(pressed));
}

void MainWindow::file_onCommandLineFileOpen(QString path)
{
    if (m_pModelManager->busy)
        return;
    qCDebug(lcTrace) << path;
    // The folder is saved before the load starts, so it is remembered even if the load then fails.
    m_pModelManager->config.open_dir = Utility::GetFilePath(path);
    m_pModelManager->config.saveSysfile();
    startLoad({path});
}

void MainWindow::onFileAddModel()
{
    ModelManager *scene = m_pModelManager;
    if (scene->busy)
        return;
    QFileDialog dialog(this, tr("Open Model Fine"), scene->config.open_dir);
    // Limits the dialog to one file, so the list below normally holds a single entry.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(
        {tr("All supported format (*.stl *.obj)"), tr("StereoLithography (*.stl)"), tr("Wavefront OBJ (*.obj)")});
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return;
    qCDebug(lcTrace) << "onFileAddModel Accepted";
    std::vector<QString> readable;
    int failed = 0;
    for (const QString &file : chosen) {
        if (IsReadableModelFile(file))
            readable.push_back(file);
        else
            ++failed;
    }
    // A job may have started while the dialog was open.
    if (scene->busy)
        return;
    // One unreadable file refuses the whole choice, whereas onCommandLineFileOpen loads the
    // readable part of a drop.
    if (readable.empty() || failed > 0) {
        WidgetUtility::MessageWarning(this, tr("Faile to open the file."),
                                      tr("Make sure the file is not read-protected or currently in use."));
        return;
    }
    scene->config.open_dir = Utility::GetFilePath(readable.front());
    scene->config.saveSysfile();
    startLoad(readable);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasUrls())
        onUIDropFiles(event->mimeData());
}

void MainWindow::onUIDropFiles(const QMimeData *mimeData)
{
    // Tests the URLs again although dropEvent did, because this is a public slot that can be
    // called without it.
    if (m_pModelManager->busy || glWidget->previewOpen || !mimeData || !mimeData->hasUrls())
        return;
    dropFiles.clear();
    for (const QUrl &url : mimeData->urls()) {
        const QString path = url.toLocalFile();
        qCDebug(lcTrace) << path;
        // A URL that is no local file gives an empty path, fails this test and is left out.
        if (QFile::exists(path))
            dropFiles.push_back(path);
    }
    // dropFiles is the hand-over: onCommandLineFileOpen takes the paths from the member, so it
    // must be filled before the signal goes out.
    if (!dropFiles.empty())
        emit triggerCommandLineOpen();
}

void MainWindow::onCommandLineFileOpen()
{
    ModelManager *scene = m_pModelManager;
    if (scene->busy || dropFiles.empty())
        return;
    // Narrows the member itself, so droppedFiles() afterwards returns the reduced list.
    dropFiles = DroppedFilesToLoad(dropFiles);
    if (dropFiles.empty())
        return;
    std::vector<QString> readable;
    for (const QString &file : dropFiles)
        if (IsReadableModelFile(file))
            readable.push_back(file);
    const QString info = tr("Make sure the disk is not read-protected and that the file is not currently in use.");
    if (readable.empty()) {
        Utility::MessageWarning(this, tr("Cannot open model files: Access is denied."), info);
        return;
    }
    // With three files of which two can be read, the user is warned and the two are loaded; with
    // none readable the function has already returned above.
    if (readable.size() < dropFiles.size())
        Utility::MessageWarning(this, tr("Cannot open part of model files: Access is denied."), info);
    // Events are handled while the warning is open, so a job may have begun since the first test.
    if (scene->busy)
        return;
    scene->config.open_dir = Utility::GetFilePath(readable.front());
    scene->config.saveSysfile();
    startLoad(readable);
}

void MainWindow::onFileExportModel()
{
    ModelManager *scene = m_pModelManager;
    if (scene->busy)
        return;
    const ModelRender *model = nullptr;
    // Takes the first selected model in scene order. It only supplies the suggested file name; the
    // worker is given the target and the format, not this model.
    if (scene->selectionCount >= 1)
        for (const ModelRender *m : scene->models)
            if (m->isSelected()) {
                model = m;
                break;
            }
    if (!model) {
        Utility::MessageWarning(this, tr("Please select model to export!"), QString());
        return;
    }
    const QString suggestion = ExportSuggestion(model->getFilename(), exportFolder);
    QFileDialog dialog(this, tr("Export ") + Utility::GetFileName(suggestion));
    dialog.selectFile(suggestion);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QString binaryFilter = tr("Binary STL (*.stl)");
    dialog.setNameFilters({binaryFilter, tr("Ascii STL (*.stl)"), tr("Wavefront OBJ (*.obj)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().front();
    switch (CheckExportName(target)) {
    case ExportNameProblem::Extension:
        Utility::MessageWarning(this, tr("File extension is not .stl or .obj!"), QString());
        return;
    case ExportNameProblem::EmptyName:
        Utility::MessageWarning(this, tr("File name is empty, please type more!"), QString());
        return;
    case ExportNameProblem::EmptyBeforeDot:
        Utility::MessageWarning(
            this, tr("File name is empty before .%1, please type more!").arg(Utility::GetFileExtensionExtended(target)),
            QString());
        return;
    case ExportNameProblem::None:
        break;
    }
    // Tried before busy is set, so a refusal leaves no state to undo.
    if (!Utility::TestFileWritable(target)) {
        Utility::MessageWarning(
            this, tr("Cannot export model file: Access is denied."),
            tr("Make sure the disk is not full or write-protected and that the file is not currently in use."));
        return;
    }
    if (scene->busy)
        return;
    exportFolder = Utility::GetFilePath(target);
    scene->operationState = kStateExport;
    scene->sliceProgress = 0.0f;
    // Set before the thread starts, so no other command can slip in between.
    scene->busy = true;
    // Waits for the previous run to end completely: its parameters must not change under it, and
    // start() on a thread still running does nothing. It returns at once when the thread is idle.
    modelExportThread.wait();
    // The flag is true for the binary STL filter only; ASCII STL and OBJ both pass false.
    modelExportThread.SetParameters(target, dialog.selectedNameFilter() == binaryFilter);
    modelExportThread.start();
}

void MainWindow::onEditClone()
{
    ModelManager *scene = m_pModelManager;
    if (scene->busy)
        return;
    if (scene->models.empty()) {
        WidgetUtility::MessageWarning(this, tr("The platform is empty, please add model!"), QString());
        return;
    }
    std::vector<std::string> names;
    if (scene->selectionCount >= 1)
        for (const ModelRender *m : scene->models)
            if (m->isSelected())
                names.push_back(m->getFilename());
    if (names.empty()) {
        WidgetUtility::MessageWarning(this, tr("Please select at least one model!"), QString());
        return;
    }
    DuplicateForm dialog(DuplicateLabel(names), static_cast<int>(names.size()), this);
    dialog.exec();
    const int count = dialog.getCopyCount();
    // The count alone decides, not the dialog's return code: 1 to 5 starts the job, 0 or 6 does
    // nothing.
    if (count < 1 || count > 5 || scene->busy)
        return;
    scene->operationState = kStateCloning;
    scene->sliceProgress = 0.0f;
    scene->busy = true;
    cloneThread.wait();
    cloneThread.SetCloneCount(count);
    cloneThread.start();
}

void MainWindow::onUIModelCloneResult(bool result)
{
    Q_UNUSED(result);
    m_pModelManager->operationState = kStateCloned;
    // Ends the busy state onEditClone set; until then the commands that test busy return without
    // acting.
    m_pModelManager->busy = false;
    m_pModelManager->sceneModified = true;
    onModelListInfoUpdate(true);
}

void MainWindow::onEditDelete()
{
    ModelManager *scene = m_pModelManager;
    if (scene->busy)
        return;
    if (scene->selectionCount < 1) {
        WidgetUtility::MessageWarning(this, tr("Select the model to delete!"), QString());
        return;
    }
    const int answer = WidgetUtility::MessageWarning(this, tr("Delete the selected model?"), QString(),
                                                     QMessageBox::Ok | QMessageBox::Cancel);
    // Closing the question any other way than with OK counts as a refusal.
    if (answer != QMessageBox::Ok)
        return;
    DeleteSelectedModels(*scene);
    // With the last model gone there is nothing left to slice, save or preview. While models
    // remain, these actions are not touched here.
    if (scene->models.empty()) {
        actionSlice->setEnabled(false);
        actionSave->setEnabled(false);
        actionPreview->setEnabled(false);
    }
    onModelListInfoUpdate(true);
}

void MainWindow::onUIModelCutResult(bool result)
{
    m_pModelManager->operationState = kStateCut;
    // The flag below is only ever raised: a failed cut keeps the mark of earlier changes. The rows
    // are refreshed by the cutResult connection made in connectModelJobs.
    m_pModelManager->busy = false;
    if (result)
        m_pModelManager->sceneModified = true;
    onModelMove();
}

void MainWindow::onUIModelSplitResult(bool result)
{
    m_pModelManager->operationState = kStateSplit;
    m_pModelManager->busy = false;
    if (result)
        m_pModelManager->sceneModified = true;
    // Unlike the cut, the split refreshes the rows from its own result slot, after a failed run
    // too.
    onModelListInfoUpdate(true);
}
