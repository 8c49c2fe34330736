#pragma once
// The program's one top-level window: menus and tool bar of its form, the
// side panel with the model list and the Print Setup tabs, the 3-D workspace
// and the workers of the long jobs. The frame (layout, connections, tool modes,
// selection, settings dialogs, shut-down) is in MainWindow.cpp; the commands
// live in MainWindowModelJobs.cpp, MainWindowSliceCommands.cpp and
// MainWindowSelectionCommands.cpp.
#include "scene/ModelAutoSupportTask.h"
#include "scene/ModelCloneThread.h"
#include "scene/ModelExportThread.h"
#include "scene/ModelLoadThread.h"
#include "scene/ModelManager.h"
#include "slice/ModelSliceThread.h"
#include "slice/PrintFileExportThread.h"
#include "standard/Vector3D.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointF>
#include <QString>
#include <QVector>
#include <atomic>
#include <cstdint>
#include <vector>

class GLMainWidget;
class Modellistwidget;
class PillarSupportManager;
class QAction;
class QMimeData;
class QSplitter;
class QTabWidget;
class Slicesettingwidget;
class Ui_MainWindow;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens the command line's file: a model path loads, a print file opens
    // in the preview, anything else is ignored.
    void OpenFile(QString path);
    void onLoadModel(QString path, Vector3D<float> pos);
    void file_onCommandLineFileOpen(QString path);

    // Foot circle of the sled (30 points, radius 6 mm).
    void UntilPoint();
    void SetSelectedModelPosDelta(const Vector3D<float> &delta);
    void SetSelectedModelRotGlobalDelta(const Vector3D<float> &delta);
    void SetSelectedModelScaleDelta(const Vector3D<float> &delta, bool ratio);
    static int64_t FileSize(const char *path);

    // The steps of drap_onviewFile (MainWindowPreview.cpp): unless a job
    // runs, path becomes the print file to read again (its folder the open
    // folder) and, when it is a readable regular file, the modal preview
    // shows it.
    void previewPrintFile(const QString &path);

    // Ends every job before anything is destroyed: stops the slicer, answers
    // any question a worker asks with its default, waits for every worker and
    // detaches the window from the scene. Idempotent; run by the destructor.
    void stopJobs();

    // For the tests and the panels.
    GLMainWidget *workspace() const { return glWidget; }
    Modellistwidget *modelList() const { return modelListWidget; }
    Slicesettingwidget *printSetupPanel() const { return sliceSettingWidget; }
    QTabWidget *tabPanel() const { return tabWidget; }
    int lastToolMode() const { return lastEditMode; }
    Vector3D<float> loadPosition() const { return loadPos; }
    const std::vector<QString> &droppedFiles() const { return dropFiles; }
    ModelExportThread &exportWorker() { return modelExportThread; }
    ModelCloneThread &cloneWorker() { return cloneThread; }
    ModelLoadThread &loadWorker() { return loadThread; }
    ModelSliceThread &sliceWorker() { return sliceThread; }

signals:
    void triggerCommandLineOpen();
    void triggerShowSliceReport();
    void triggerDisplayModelEditParameter(ModelViewMode mode);
    void signalViewPerspective();
    void signalViewOrthographic();

public slots:
    // ---- frame ----
    void onViewPerspective();
    void onViewOrthographic();
    void onModelMove();
    void onModelRotate();
    void onModelScale();
    void onModelSupport();
    void onModelScissor();
    void editModelSet(bool flag);
    void onModelListSelection(std::vector<int> indexs);
    void onZSeamPosResult(bool result, Vector3Df Pos);
    void onEditGeneralSetting();
    void onEditPrinterSetting();
    void onReSlice();
    void onMeshUpdate();
    void onActionCheck_for_updates();
    void onNewSlice();
    void onNewSave();
    void onReportSavePrintFile(bool needOpen);
    void onSliceReport();

    // ---- model jobs ----
    void onFileAddModel();
    void onCommandLineFileOpen();
    void onUIDropFiles(const QMimeData *mimeData);
    void onUIModelLoadResult(int count, int firstIndex);
    void onModelListInfoUpdate(bool list_flag);
    void onFileExportModel();
    void onEditClone();
    void onUIModelCloneResult(bool result);
    void onEditDelete();
    void onUIMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);
    void onUIMessageBoxWithDefaultButton(QString msg, QString info, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton);
    void onUIModelCutResult(bool result);
    void onUIModelSplitResult(bool result);

    // ---- slice, save, preview ----
    void onSliceStart();
    void onUISliceResult(bool result, int64_t printtime, double filamentused);
    void onSaveGcode();
    void onUIPrintFileExportResult(QString targetName, bool result);
    void onPrintPreview();
    void onviewFile();
    void drap_onviewFile(QString path);

    // ---- selection commands and supports ----
    void onModelCenter();
    void onModelPutOnPlatform();
    void onModelPosReset();
    void onModelRotReset();
    void onModelScaleReset();
    void onModelMaxfit();
    void onCreateAutoSupport(double overhangAngle, double pillarSize, bool touchPlateOnly);
    void onUIModelAutoSupportResult(bool result);
    void clearSupport();
    void onCreateSled();

protected:
    void customEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The load start shared by every open: current file, load list, busy.
    void startLoad(const std::vector<QString> &files);
    // The model jobs' own connections (export and cut messages, cut result).
    void connectModelJobs();
    // The window is shutting down: questions get their default at once.
    bool closing() const { return shuttingDown.load(); }
    void answerQuestion(QMessageBox::StandardButton answer);

    Ui_MainWindow *ui = nullptr;
    ModelManager *m_pModelManager = nullptr;
    QTabWidget *tabWidget = nullptr;
    Modellistwidget *modelListWidget = nullptr;
    Slicesettingwidget *sliceSettingWidget = nullptr;
    GLMainWidget *glWidget = nullptr;
    QSplitter *splitter = nullptr;

    QAction *actionCheckForUpdates = nullptr;
    QAction *actionGeneralSetting = nullptr;
    QAction *actionPrinterSetting = nullptr;
    QAction *actionExportViewFile = nullptr;
    QAction *actionMove = nullptr;
    QAction *actionRotate = nullptr;
    QAction *actionScale = nullptr;
    QAction *actionSupport = nullptr;
    QAction *actionSlice = nullptr;
    QAction *actionSave = nullptr;
    QAction *actionPreview = nullptr;
    QAction *actionScissor = nullptr;
    QAction *actionImportFile = nullptr;
    QAction *actionMaxfit = nullptr;
    QAction *actionImportViewFile = nullptr;
    QAction *actionViewPerspective = nullptr;
    QAction *actionViewOrthographic = nullptr;

    ModelLoadThread loadThread;
    ModelSliceThread sliceThread;
    PrintFileExportThread printFileExportThread;
    ModelCloneThread cloneThread;
    ModelViewMode lastEditMode = ViewModeNone;
    Vector3D<float> loadPos{0.0f, 0.0f, 0.0f};
    std::vector<QString> dropFiles;
    QString exportFolder; // folder of the last model export; not saved
    QVector<QPointF> footCircle;
    std::vector<PillarSupportManager *> pillarSnapshot;
    ModelAutoSupportTask autoSupportTask;
    ModelExportThread modelExportThread;

    std::atomic<bool> shuttingDown{false};

    // The slice commands (MainWindowSliceCommands.cpp): the print file the
    // last successful slice wrote (empty after a failed one); only a save of
    // that file gets the slice's plate images.
    QString slicedPrintFile;
};
