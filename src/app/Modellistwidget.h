#pragma once
// The "Model list" tab: one row per model of the scene, the "Add",
// "Duplicate" and "Delete" buttons, and below them the panel of the active
// edit tool (cut, position, rotation, size, supports). It also runs the free
// cut on its own worker.
#include "scene/ModelCuttingThread.h"
#include "scene/ModelManager.h"

#include <QIcon>
#include <QWidget>
#include <vector>

class Config;
class ModelInfoWidget;
class ModelPositionWidget;
class ModelRender;
class ModelRotateWidget;
class ModelSizeWidget;
class ModelSupportWidget;
class QPushButton;
class QTreeWidget;
class Ui_Modellistwidget;

// The support panel of the one model list, published by its constructor so
// the main window can connect the panel's signals.
extern ModelSupportWidget *modelsupportWidget;

class Modellistwidget : public QWidget
{
    Q_OBJECT
public:
    explicit Modellistwidget(QWidget *parent = nullptr);
    ~Modellistwidget() override;

    // Refreshes and shows the panel of the edit mode, hides the others.
    void DisplayModelEditParameter(ModelViewMode mode);
    // Refreshes the panel of the edit mode from the selection.
    void ModelInfoUpdate(ModelViewMode mode);
    // Rebuilds the rows from the scene's model list.
    void ReloadUI();
    // Selects the rows of the given model indices (others are skipped).
    void SelectItem(std::vector<int> indexs);
    void addModelItem(const ModelRender *model);
    void SetModelInfoUIScissor();

    // For the window's connections and the tests.
    ModelCuttingThread &cuttingWorker() { return cuttingThread; }
    QTreeWidget *tree() const { return model_tree; }
    ModelInfoWidget *cutPanel() const { return modelInfoWidget; }
    ModelPositionWidget *positionPanel() const { return modelPositionWidget; }
    ModelRotateWidget *rotationPanel() const { return modelRotateWidget; }
    ModelSizeWidget *sizePanel() const { return modelSizeWidget; }

signals:
    void signalSelectionChanged(std::vector<int> indexs);
    void supportResult(bool result);
    void signalAddModel();
    void signalCloneModel();
    void signalDeleteModels();
    void modelCenterclicked();
    void modelPlatformClicked();
    void modelPosResetClicked();
    void modelRotResetClicked();
    void modelScaleResetClicked();

public slots:
    void on_tool_add_clicked();
    void on_tool_delete_clicked();
    void on_model_tree_itemSelectionChanged();
    void model_center_clicked();
    void model_platform_clicked();
    void model_pos_reset_clicked();
    void model_rot_reset_clicked();
    void model_scale_reset_clicked();
    void onModelExtruderChanged(int extruder, bool flag);
    void onModelScissorReset();
    void onModelScissorStart();
    void onModelScissorPosXChanged(double value);
    void onModelScissorPosYChanged(double value);
    void onModelScissorPosZChanged(double value);
    void on_tool_clone_clicked();

private:
    // While a job runs the tree shows the scene's selection, unchanged.
    void showSceneSelection();
    void setRowButtonsEnabled(bool enabled);

    ModelCuttingThread cuttingThread;
    Ui_Modellistwidget *ui = nullptr;
    ModelInfoWidget *modelInfoWidget = nullptr;
    ModelPositionWidget *modelPositionWidget = nullptr;
    ModelRotateWidget *modelRotateWidget = nullptr;
    ModelSizeWidget *modelSizeWidget = nullptr;
    QTreeWidget *model_tree = nullptr;
    QPushButton *tool_delete = nullptr;
    QPushButton *tool_add = nullptr;
    QPushButton *tool_clone = nullptr;
    ModelManager *scene = nullptr;
    Config *config = nullptr;
    int modelCount = 0;
    QIcon dotIcon;
    QIcon modelIcon;
    QIcon warningIcon;
};
