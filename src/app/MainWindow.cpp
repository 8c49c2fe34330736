/*
 * Builds the main window and joins the tool actions, the side panels and the workspace to one
 * shared scene, the ModelManager singleton. The constructor finds the actions in the form and
 * connects them, then connects the worker threads, whose results come back as queued calls and so
 * are handled in the window's thread. The tool handlers are toggles on the scene's editMode, and
 * the list selection opens and closes tools by calling them. On destruction stopJobs runs first
 * and waits for the workers while it still delivers their blocking questions.
 */
#include "app/MainWindow.h"

#include "app/ModelSupportWidget.h"
#include "app/Modellistwidget.h"
#include "app/ReleaseCheck.h"
#include "app/ReleaseSource.h"
#include "app/version.h"
#include "dialogs/SettingPrinterForm.h"
#include "dialogs/SettingsForm.h"
#include "dialogs/Slicesettingwidget.h"
#include "model/ModelRender.h"
#include "model/PillarSupportManager.h"
#include "model/SledBuilder.h"
#include "scene/SelectionCommands.h"
#include "settings/PrinterChoice.h"
#include "standard/SliceRunFlag.h"
#include "standard/TraceCategory.h"
#include "standard/WidgetUtility.h"
#include "ui_MainWindow.h"
#include "view/GLMainWidget.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QGridLayout>
#include <QIcon>
#include <QMimeData>
#include <QSplitter>
#include <QTabWidget>
#include <QThread>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui_MainWindow)
{
    // Queued connections copy their arguments into an event, which needs the types registered
    // under the names the signals use.
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
    qRegisterMetaType<QMessageBox::StandardButton>("QMessageBox::StandardButton");
    qRegisterMetaType<int64_t>("int64_t");
    qRegisterMetaType<std::vector<int>>("std::vector<int>");
    qRegisterMetaType<Vector3Df>("Vector3Df");

    m_pModelManager = ModelManager::GetInstance();
    m_pModelManager->AttachWindow(this);

    ui->setupUi(this);
    setAcceptDrops(true);
    setWindowTitle(QStringLiteral("Lumacast"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/LC.ico")));

    auto *layout = new QGridLayout(ui->centralWidget);
    layout->setContentsMargins(5, 5, 5, 5);
    splitter = new QSplitter(Qt::Horizontal, ui->centralWidget);
    layout->addWidget(splitter);

    glWidget = new GLMainWidget(this);

    tabWidget = new QTabWidget(this);
    tabWidget->setTabPosition(QTabWidget::West);
    tabWidget->setDocumentMode(true);

    modelListWidget = new Modellistwidget(this);
    sliceSettingWidget = new Slicesettingwidget(this);
    tabWidget->addTab(modelListWidget, tr("Model list"));
    tabWidget->addTab(sliceSettingWidget, tr("Print Setup"));
    tabWidget->setCurrentIndex(0);

    splitter->addWidget(tabWidget);
    splitter->addWidget(glWidget);
    splitter->setHandleWidth(1);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 5);
    splitter->show();

    // Looks an action up by its object name, so setupUi has to run first, and a name changed in
    // the form has to be changed here too.
    auto action = [this](const char *name) { return findChild<QAction *>(QLatin1String(name)); };

    connect(modelsupportWidget, &ModelSupportWidget::creatsledClick, this, &MainWindow::onCreateSled);
    connect(modelsupportWidget, &ModelSupportWidget::createAutoSupportClick, this, &MainWindow::onCreateAutoSupport);
    connect(modelsupportWidget, &ModelSupportWidget::clearSupportClick, this, &MainWindow::clearSupport);

    actionSlice = action("action_toolbar_startslice");
    actionSave = action("action_save_gcode");
    actionPreview = action("action_print_preview");
    actionScissor = action("action_toolbar_scissor");
    actionMaxfit = action("action_toolbar_maxfit");
    actionScissor->setToolTip(tr("Cut the selected model"));
    actionMaxfit->setToolTip(tr("Maxfit"));
    connect(actionSlice, &QAction::triggered, this, &MainWindow::onSliceStart);
    connect(actionSave, &QAction::triggered, this, &MainWindow::onSaveGcode);
    connect(actionPreview, &QAction::triggered, this, &MainWindow::onPrintPreview);
    connect(actionScissor, &QAction::triggered, this, &MainWindow::onModelScissor);
    connect(actionMaxfit, &QAction::triggered, this, &MainWindow::onModelMaxfit);
    // These start disabled because the scene has nothing to cut, fit or slice yet; onReSlice
    // enables the first three and leaves Save and Preview off.
    for (QAction *disabled : {actionScissor, actionMaxfit, actionSlice, actionSave, actionPreview})
        disabled->setEnabled(false);

    actionExportViewFile = action("action_export_view_file");
    connect(actionExportViewFile, &QAction::triggered, this, &MainWindow::onFileExportModel);
    actionGeneralSetting = action("action_general_setting");
    connect(actionGeneralSetting, &QAction::triggered, this, &MainWindow::onEditGeneralSetting);
    actionPrinterSetting = action("action_printer_setting");
    connect(actionPrinterSetting, &QAction::triggered, this, &MainWindow::onEditPrinterSetting);
    actionCheckForUpdates = action("actionCheck_for_updates");
    connect(actionCheckForUpdates, &QAction::triggered, this, &MainWindow::onActionCheck_for_updates);
    actionViewOrthographic = action("action_view_orthographic");
    connect(actionViewOrthographic, &QAction::triggered, this, &MainWindow::onViewOrthographic);
    actionViewPerspective = action("action_view_perspective");
    connect(actionViewPerspective, &QAction::triggered, this, &MainWindow::onViewPerspective);
    actionImportFile = action("action_import_file");
    connect(actionImportFile, &QAction::triggered, this, &MainWindow::onFileAddModel);
    actionImportViewFile = action("action_import_view_file");
    connect(actionImportViewFile, &QAction::triggered, this, &MainWindow::onviewFile);

    connect(this, &MainWindow::triggerCommandLineOpen, this, &MainWindow::onCommandLineFileOpen, Qt::QueuedConnection);
    connect(modelListWidget, &Modellistwidget::signalSelectionChanged, this, &MainWindow::onModelListSelection);
    connect(modelListWidget, &Modellistwidget::signalAddModel, this, &MainWindow::onFileAddModel);
    connect(modelListWidget, &Modellistwidget::signalCloneModel, this, &MainWindow::onEditClone);
    connect(modelListWidget, &Modellistwidget::signalDeleteModels, this, &MainWindow::onEditDelete);
    connect(&autoSupportTask, &ModelAutoSupportTask::supportResult, this, &MainWindow::onUIModelAutoSupportResult,
            Qt::QueuedConnection);
    connect(modelListWidget, &Modellistwidget::modelCenterclicked, this, &MainWindow::onModelCenter);
    connect(modelListWidget, &Modellistwidget::modelPlatformClicked, this, &MainWindow::onModelPutOnPlatform);
    connect(modelListWidget, &Modellistwidget::modelPosResetClicked, this, &MainWindow::onModelPosReset);
    connect(modelListWidget, &Modellistwidget::modelRotResetClicked, this, &MainWindow::onModelRotReset);
    connect(modelListWidget, &Modellistwidget::modelScaleResetClicked, this, &MainWindow::onModelScaleReset);
    connect(glWidget, &GLMainWidget::signalSetModelListInfo, this, &MainWindow::onModelListInfoUpdate);
    connect(glWidget, &GLMainWidget::signalZSeamPosInfo, this, &MainWindow::onZSeamPosResult);
    connect(glWidget, &GLMainWidget::triggerDropFiles, this, &MainWindow::onUIDropFiles);
    // Pillars added or removed by hand change the scene: Save and Preview
    // wait for a new slice. The workspace reports from its frame, so the
    // refresh runs afterwards.
    auto refreshLater = [this] {
        QMetaObject::invokeMethod(
            this, [this] { onModelListInfoUpdate(false); }, Qt::QueuedConnection);
    };
    connect(glWidget, &GLMainWidget::signalSupportPillarAdd, this, refreshLater);
    connect(glWidget, &GLMainWidget::signalSupportPillarRemove, this, refreshLater);
    // Queued, so the modal box opens after the workspace has left the code that emitted the
    // signal.
    connect(
        glWidget, &GLMainWidget::signalSupportPillarRefused, this,
        [this](const QString &reason) { WidgetUtility::MessageWarning(this, reason, QString(), QMessageBox::Ok); },
        Qt::QueuedConnection);

    actionMove = action("action_toolbar_move");
    actionRotate = action("action_toolbar_rotate");
    actionScale = action("action_toolbar_scale");
    actionSupport = action("action_toolbar_support");
    connect(actionMove, &QAction::triggered, this, &MainWindow::onModelMove);
    connect(actionRotate, &QAction::triggered, this, &MainWindow::onModelRotate);
    connect(actionScale, &QAction::triggered, this, &MainWindow::onModelScale);
    connect(actionSupport, &QAction::triggered, this, &MainWindow::onModelSupport);

    connect(&loadThread, &ModelLoadThread::loadResult, this, &MainWindow::onUIModelLoadResult, Qt::QueuedConnection);
    // The load worker's inch and build-volume questions read the answer right
    // after asking, so they are asked blocking.
    connect(&loadThread, &ModelLoadThread::triggerMessageBox, this, &MainWindow::onUIMessageBox,
            Qt::BlockingQueuedConnection);
    connect(&sliceThread, &ModelSliceThread::sliceResult, this, &MainWindow::onUISliceResult, Qt::QueuedConnection);
    connect(&sliceThread, &ModelSliceThread::triggerMessageBox, this, &MainWindow::onUIMessageBox,
            Qt::QueuedConnection);
    // The slicer stands still inside this signal until the slot returns. That works only across
    // threads: emitted from the window's own thread, the call would deadlock.
    connect(&sliceThread, &ModelSliceThread::triggerMessageBoxBlock, this, &MainWindow::onUIMessageBoxWithDefaultButton,
            Qt::BlockingQueuedConnection);
    connect(&printFileExportThread, &PrintFileExportThread::saveResult, this, &MainWindow::onUIPrintFileExportResult,
            Qt::QueuedConnection);
    connect(&cloneThread, &ModelCloneThread::cloneResult, this, &MainWindow::onUIModelCloneResult,
            Qt::QueuedConnection);
    connect(this, &MainWindow::triggerShowSliceReport, this, &MainWindow::onSliceReport, Qt::QueuedConnection);
    connect(this, &MainWindow::signalViewPerspective, glWidget, &GLMainWidget::onUILinkViewPerspective);
    connect(this, &MainWindow::signalViewOrthographic, glWidget, &GLMainWidget::onUILinkViewOrthographic);

    connectModelJobs();
    UntilPoint();
    // The four tools start disabled until a model is selected. This needs their pointers, so it
    // comes after the lookups.
    editModelSet(false);
}

// The jobs end before anything they may use is freed: first stopJobs, then the pillar snapshot and
// the form, and last the members, the thread objects among them. Qt aborts the program when a
// running QThread is destroyed.
MainWindow::~MainWindow()
{
    stopJobs();
    selectioncommands::FreePillarSnapshot(pillarSnapshot);
    delete ui;
}

void MainWindow::stopJobs()
{
    // Raised before the loop below runs queued calls, so that a question delivered from now on
    // finds the window already closing.
    shuttingDown = true;
    SliceRunFlag::sliceFlag = false;
    loadThread.RequestStop();
    // The slicer waits for the plate snapshot only while it is pending; no
    // frame will be drawn any more.
    m_pModelManager->snapshotStatus = ModelManager::SnapshotFailed;

    std::vector<QThread *> workers = {&loadThread,  &sliceThread,     &printFileExportThread,
                                      &cloneThread, &autoSupportTask, &modelExportThread};
    // Threads created as children of the window are waited for too; the search goes through the
    // whole tree of children.
    for (QThread *child : findChildren<QThread *>())
        workers.push_back(child);
    for (;;) {
        // A worker blocked in a question waits for a queued call to this
        // window; running those calls answers it (closing() gives defaults).
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        bool running = false;
        // The first worker still running after its 20 ms sets the flag, and the || then skips the
        // wait for the rest, so queued calls are soon delivered again. One long wait would
        // deadlock with a worker blocked in a question. A thread that has finished or was never
        // started returns at once, and the loop ends only after a pass in which none was running.
        for (QThread *worker : workers)
            running = running || !worker->wait(20);
        if (!running)
            break;
    }
    // Results that arrived after the last pass are dropped with the window.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    // Undoes the constructor's AttachWindow, and only now, when the workers waited for above have
    // ended.
    m_pModelManager->AttachWindow(nullptr);
}

// Only asks the loader to stop and does not wait for it, so closing stays quick; the waiting is
// done by stopJobs in the destructor.
void MainWindow::closeEvent(QCloseEvent *event)
{
    // A large read would otherwise keep the process alive for seconds after
    // the window is gone; its half-read model is dropped.
    loadThread.RequestStop();
    QMainWindow::closeEvent(event);
}

// Takes every drag, whatever it carries. Qt sends the later move and drop events only to a widget
// that accepted the enter event.
void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    qCDebug(lcTrace) << "dragEnterEvent";
    event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    qCDebug(lcTrace) << "dragMoveEvent";
    event->acceptProposedAction();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    qCDebug(lcTrace) << "dragLeaveEvent";
    event->accept();
}

// Changes only whether the four tools can be clicked. The check marks and editMode stay as they
// are, so an open tool has to be closed through its own handler, as onModelListSelection does.
void MainWindow::editModelSet(bool flag)
{
    for (QAction *tool : {actionMove, actionRotate, actionScale, actionSupport})
        tool->setEnabled(flag);
}

// A toggle: called while the move tool is open it closes it, otherwise it opens it and closes the
// others. lastEditMode is set either way, so the tool is remembered after closing. For example,
// emptying the selection closes Move through this method, and the next selection calls it again
// and Move is back.
void MainWindow::onModelMove()
{
    ModelManager *scene = m_pModelManager;
    if (scene->editMode == ViewModeMove) {
        // setChecked does not emit triggered, so setting the marks here does not call the handlers
        // again.
        actionMove->setChecked(false);
        scene->editMode = ViewModeNone;
    } else {
        actionMove->setChecked(true);
        actionRotate->setChecked(false);
        actionScale->setChecked(false);
        actionSupport->setChecked(false);
        scene->editMode = ViewModeMove;
        // The tool opens with no handle held and no drag under way, whatever its last use left
        // behind.
        scene->viewHandleStates[MoveSlot] = kHandleNone;
        scene->viewDragFlags[MoveSlot] = false;
    }
    modelListWidget->DisplayModelEditParameter(scene->editMode);
    lastEditMode = ViewModeMove;
    glWidget->setFocus(Qt::OtherFocusReason);
}

// The same toggle as onModelMove. The other three marks are cleared by hand, which keeps at most
// one of the four tools checked.
void MainWindow::onModelRotate()
{
    ModelManager *scene = m_pModelManager;
    if (scene->editMode == ViewModeRotate) {
        actionRotate->setChecked(false);
        scene->editMode = ViewModeNone;
    } else {
        actionRotate->setChecked(true);
        actionMove->setChecked(false);
        actionScale->setChecked(false);
        actionSupport->setChecked(false);
        scene->editMode = ViewModeRotate;
    }
    modelListWidget->DisplayModelEditParameter(scene->editMode);
    lastEditMode = ViewModeRotate;
    glWidget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::onModelScale()
{
    ModelManager *scene = m_pModelManager;
    if (scene->editMode == ViewModeScale) {
        actionScale->setChecked(false);
        scene->editMode = ViewModeNone;
    } else {
        actionScale->setChecked(true);
        actionMove->setChecked(false);
        actionRotate->setChecked(false);
        actionSupport->setChecked(false);
        scene->editMode = ViewModeScale;
        scene->viewHandleStates[ScaleSlot] = kHandleNone;
        scene->viewDragFlags[ScaleSlot] = false;
    }
    modelListWidget->DisplayModelEditParameter(scene->editMode);
    lastEditMode = ViewModeScale;
    glWidget->setFocus(Qt::OtherFocusReason);
}

// The same toggle again, but opening it also ends any scale, cut or move drag, so that none of
// them runs on under the support tool. The keyboard focus is left where it is.
void MainWindow::onModelSupport()
{
    ModelManager *scene = m_pModelManager;
    if (scene->editMode == ViewModeSupport) {
        actionSupport->setChecked(false);
        scene->editMode = ViewModeNone;
    } else {
        actionSupport->setChecked(true);
        actionMove->setChecked(false);
        actionRotate->setChecked(false);
        actionScale->setChecked(false);
        scene->editMode = ViewModeSupport;
        scene->viewHandleStates[ScaleSlot] = kHandleNone;
        scene->viewDragFlags[ScaleSlot] = false;
        scene->viewDragFlags[CutSlot] = false;
        scene->viewDragFlags[MoveSlot] = false;
    }
    modelListWidget->DisplayModelEditParameter(scene->editMode);
    lastEditMode = ViewModeSupport;
}

// Not a toggle: a second call stays in the cutting mode and resets the cut of every model,
// selected or not. lastEditMode is left alone, so the next selection in the list returns to the
// tool used before the cut.
void MainWindow::onModelScissor()
{
    ModelManager *scene = m_pModelManager;
    for (QAction *tool : {actionMove, actionRotate, actionScale, actionSupport})
        tool->setChecked(false);
    scene->editMode = ViewModeScissor;
    scene->viewHandleStates[CutSlot] = kHandleNone;
    scene->viewDragFlags[CutSlot] = false;
    // Cutting works on one model, so only the first selected one in scene order stays selected.
    // With models 0 to 3 and 1 and 3 selected, model 1 sets firstKept and stays, model 3 is
    // deselected, and the count becomes 1.
    bool firstKept = false;
    for (ModelRender *model : scene->models) {
        model->resetScissorWithModel();
        if (!model->isSelected())
            continue;
        if (firstKept)
            model->setSelected(false);
        firstKept = true;
    }
    // The count follows the selection that is left (the commands test it).
    scene->selectionCount = scene->GetSelectedModelCount();
    modelListWidget->DisplayModelEditParameter(ViewModeScissor);
    glWidget->setFocus(Qt::OtherFocusReason);
}

// Makes the scene's selection equal to the rows given, then opens or closes a tool to match. The
// old selection is cleared first, so a row that is not in the list ends up deselected, and an
// empty list deselects everything.
void MainWindow::onModelListSelection(std::vector<int> indexs)
{
    ModelManager *scene = m_pModelManager;
    scene->setSelectedAll(false, -1);
    for (int index : indexs) {
        // An index given twice counts once and keeps the order value of its first place.
        if (scene->isSelected(index))
            continue;
        int last = -1;
        scene->CalcMaxSelectionOrderValue(last);
        scene->setSelected(index, true, scene->GetMaxSelectionOrderValue());
    }
    scene->selectionCount = scene->GetSelectedModelCount();
    const int mode = scene->editMode;
    // Cutting does not count as an active tool here. Selecting a model while cutting therefore
    // leaves that mode and opens the last tool, whereas an empty selection leaves the cutting mode
    // on.
    const bool toolActive =
        mode == ViewModeMove || mode == ViewModeRotate || mode == ViewModeScale || mode == ViewModeSupport;
    if (scene->selectionCount < 1) {
        // Without a selection the tools have nothing to act on. Each handler below is called only
        // while its own mode is on, so the toggle can only close it.
        editModelSet(false);
        if (mode == ViewModeMove)
            onModelMove();
        else if (mode == ViewModeRotate)
            onModelRotate();
        else if (mode == ViewModeScale)
            onModelScale();
        else if (mode == ViewModeSupport)
            onModelSupport();
    } else if (!toolActive) {
        // No tool is open in this branch, so the toggle can only open one: the last one used, or
        // Move when lastEditMode is none of the other three. If a tool is already open, a changed
        // selection keeps it and only the panel is refreshed.
        editModelSet(true);
        if (lastEditMode == ViewModeRotate)
            onModelRotate();
        else if (lastEditMode == ViewModeScale)
            onModelScale();
        else if (lastEditMode == ViewModeSupport)
            onModelSupport();
        else
            onModelMove();
    }
    modelListWidget->ModelInfoUpdate(scene->editMode);
}

// Both marks are set outright, so choosing the projection already in use leaves its mark on. The
// workspace itself changes through the signal connected in the constructor.
void MainWindow::onViewPerspective()
{
    actionViewPerspective->setChecked(true);
    actionViewOrthographic->setChecked(false);
    glWidget->setFocus(Qt::OtherFocusReason);
    emit signalViewPerspective();
}

void MainWindow::onViewOrthographic()
{
    actionViewOrthographic->setChecked(true);
    actionViewPerspective->setChecked(false);
    glWidget->setFocus(Qt::OtherFocusReason);
    emit signalViewOrthographic();
}

void MainWindow::onEditGeneralSetting()
{
    SettingsForm dialog(this);
    dialog.exec();
}

void MainWindow::onEditPrinterSetting()
{
    // The dialog writes the master at once, which a running job reads.
    if (m_pModelManager->busy)
        return;
    SettingPrinterForm dialog(this);
    dialog.exec();
    // The dialog writes added, deleted and renamed printers at once, so the
    // panel's copy is renewed after Cancel as well.
    sliceSettingWidget->updata();
}

// Receives the seam point picked in the workspace. The picking mode ends and the tabs are shown in
// either case; the settings change only if the pick succeeded and a current printer exists.
void MainWindow::onZSeamPosResult(bool result, Vector3Df Pos)
{
    tabWidget->show();
    m_pModelManager->editMode = ViewModeNone;
    if (!result)
        return;
    Config &config = m_pModelManager->config;
    PrinterInfo *printer = currentPrinter(config);
    if (!printer)
        return;
    // The picked point is measured from the middle of the plate and the stored one from its
    // corner, so half the plate size is added. On a plate 200 wide, a pick at x = -30 is stored as
    // 70, and one at 0 as 100. The pointer leads into the scene's config, so the panel has to be
    // refreshed afterwards.
    printer->z_seam_x = Pos.x + printer->machine_width / 2.0f;
    printer->z_seam_y = Pos.y + printer->machine_depth / 2.0f;
    sliceSettingWidget->updata();
}

// Puts the actions in the state of a scene that is ready but not sliced: it can be cut, fitted and
// sliced, while an earlier slice can no longer be saved or previewed.
void MainWindow::onReSlice()
{
    actionMaxfit->setEnabled(true);
    actionScissor->setEnabled(true);
    actionSlice->setEnabled(true);
    actionSave->setEnabled(false);
    actionPreview->setEnabled(false);
}

void MainWindow::onMeshUpdate()
{
    for (ModelRender *model : m_pModelManager->models)
        model->setMeshUpdate(false);
}

void MainWindow::onActionCheck_for_updates()
{
    // Static, so the source outlives this call and the same object serves every later check.
    static ShippedReleaseSource source;
    runUpdateCheck(this, source, kRunningReleaseId);
}

void MainWindow::onNewSlice() {}

void MainWindow::onNewSave() {}

void MainWindow::onReportSavePrintFile(bool needOpen) { Q_UNUSED(needOpen); }

void MainWindow::onSliceReport() { onReportSavePrintFile(true); }

// Hands the window's own footCircle to the sled builder; the constructor runs this once, before
// the user can ask for a sled.
void MainWindow::UntilPoint() { SledBuilder::UntilPoint(footCircle); }
