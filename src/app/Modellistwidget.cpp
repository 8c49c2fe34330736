/*
 * Keeps a tree of the scene's models in step with the scene's selection and shows one edit panel
 * below it at a time. Row i stands for model i: ReloadUI builds the rows in the scene's order, and
 * the selection code passes row numbers as model indices. A user's selection goes out as
 * signalSelectionChanged, and SelectItem brings one back in. Buttons and panels mostly forward
 * requests as signals. The scene's busy flag is the shared gate: while it is set, row changes are
 * undone and edits are dropped. The cut sets that flag itself before it starts the worker.
 */
#include "app/Modellistwidget.h"

#include "app/ModelInfoWidget.h"
#include "app/ModelPositionWidget.h"
#include "app/ModelRotateWidget.h"
#include "app/ModelSizeWidget.h"
#include "app/ModelSupportWidget.h"
#include "model/ModelRender.h"
#include "scene/ModelJobRules.h"
#include "scene/SelectionEdits.h"
#include "standard/DisplayScale.h"
#include "standard/TraceCategory.h"
#include "standard/Utility.h"
#include "ui_Modellistwidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSignalBlocker>
#include <QTreeWidget>

// Valid from the constructor until the list that owns the panel is destroyed, so use it only
// within that span. The panel code below reaches the support panel through this pointer, as the
// class keeps no member for it.
ModelSupportWidget *modelsupportWidget = nullptr;

namespace {
const char *const kDefectColour = "#DF403F";
} // namespace

// The cutting worker is a child of the list, so the window finds it when it
// waits for every worker at shut-down.
Modellistwidget::Modellistwidget(QWidget *parent) : QWidget(parent), cuttingThread(this), ui(new Ui_Modellistwidget)
{
    // Also joins the on_<object>_<signal> slots of this class to their widgets by name, so
    // renaming a slot or a form object breaks the link without a compile error.
    ui->setupUi(this);
    scene = ModelManager::GetInstance();
    config = &scene->config;

    QByteArray sheet;
    Utility::ChangeQSSDPI(sheet, QStringLiteral(":/stylesheets/tree.qss"), DPIX);
    setStyleSheet(QString::fromUtf8(sheet));

    model_tree = ui->model_tree;
    tool_delete = ui->tool_delete;
    tool_add = ui->tool_add;
    tool_clone = ui->tool_clone;
    // Rows are added at the top level only, so there is nothing to expand.
    model_tree->setRootIsDecorated(false);

    modelInfoWidget = new ModelInfoWidget(this);
    modelPositionWidget = new ModelPositionWidget(this);
    modelRotateWidget = new ModelRotateWidget(this);
    modelSizeWidget = new ModelSizeWidget(this);
    modelsupportWidget = new ModelSupportWidget(this);
    // The five panels share one layout and start hidden; DisplayModelEditParameter later reveals
    // the one the mode asks for.
    for (QWidget *panel : std::initializer_list<QWidget *>{modelInfoWidget, modelPositionWidget, modelRotateWidget,
                                                           modelSizeWidget, modelsupportWidget}) {
        ui->verticalLayout->addWidget(panel);
        panel->hide();
    }
    setRowButtonsEnabled(false);

    dotIcon = QIcon(QStringLiteral(":/ui/radio-dot.png"));
    modelIcon = QIcon(QStringLiteral(":/ui/model.png"));
    warningIcon = QIcon(QStringLiteral(":/ui/warning.png"));

    connect(modelPositionWidget, &ModelPositionWidget::onPlatformClick, this, &Modellistwidget::model_platform_clicked);
    connect(modelPositionWidget, &ModelPositionWidget::centerClick, this, &Modellistwidget::model_center_clicked);
    connect(modelPositionWidget, &ModelPositionWidget::resetClick, this, &Modellistwidget::model_pos_reset_clicked);
    connect(modelRotateWidget, &ModelRotateWidget::resetClick, this, &Modellistwidget::model_rot_reset_clicked);
    connect(modelSizeWidget, &ModelSizeWidget::resetClick, this, &Modellistwidget::model_scale_reset_clicked);
    connect(modelInfoWidget, &ModelInfoWidget::cutClick, this, &Modellistwidget::onModelScissorStart);
    connect(modelInfoWidget, &ModelInfoWidget::posXChanged, this, &Modellistwidget::onModelScissorPosXChanged);
    connect(modelInfoWidget, &ModelInfoWidget::posYChanged, this, &Modellistwidget::onModelScissorPosYChanged);
    connect(modelInfoWidget, &ModelInfoWidget::posZChanged, this, &Modellistwidget::onModelScissorPosZChanged);
}

Modellistwidget::~Modellistwidget()
{
    // The worker is a member, destroyed after this body. A thread object must not be destroyed
    // while it runs, so its end is awaited first, which can block for the rest of a cut.
    cuttingThread.wait();
    delete ui;
}

void Modellistwidget::setRowButtonsEnabled(bool enabled)
{
    tool_delete->setEnabled(enabled);
    tool_clone->setEnabled(enabled);
}

// ---- rows ----

void Modellistwidget::ReloadUI()
{
    // New rows start unselected and the scene's selection is not copied here; a caller that wants
    // it shown has to follow with SelectItem.
    const int count = static_cast<int>(scene->models.size());
    model_tree->clear();
    for (const ModelRender *model : scene->models)
        addModelItem(model);
    modelCount = count;
}

void Modellistwidget::addModelItem(const ModelRender *model)
{
    auto *item = new QTreeWidgetItem(model_tree);
    item->setText(0, ModelRowText(model->getFilename()));
    const bool defective = IsDefectiveModel(*model);
    // The cast drops the fraction: a DPIX of 1.5 gives 24 pixels, 1.33 gives 21.
    const int side = static_cast<int>(16 * DPIX);
    const QIcon &icon = defective ? warningIcon : modelIcon;
    item->setIcon(0, QIcon(icon.pixmap(side, side, QIcon::Normal, QIcon::Off)));
    if (defective)
        item->setForeground(0, QBrush(QColor(QLatin1String(kDefectColour)), Qt::SolidPattern));
}

void Modellistwidget::SelectItem(std::vector<int> indexs)
{
    // modelCount is the number of rows at the last ReloadUI, so rows must be rebuilt before a new
    // model can be selected here.
    if (modelCount <= 0) {
        setRowButtonsEnabled(false);
        return;
    }
    // The tree's signals are not blocked, so row changes made here run
    // on_model_tree_itemSelectionChanged as well. Selecting rows 0 and 2 from nothing reports {0}
    // first and then {0, 2}.
    model_tree->clearSelection();
    model_tree->collapseAll();
    if (indexs.empty()) {
        setRowButtonsEnabled(false);
        return;
    }
    setRowButtonsEnabled(true);
    for (int index : indexs) {
        if (index >= 0 && index < model_tree->topLevelItemCount())
            model_tree->topLevelItem(index)->setSelected(true);
    }
}

void Modellistwidget::showSceneSelection()
{
    // Without the blocker, restoring a row would raise itemSelectionChanged, whose slot calls this
    // method again while the scene is busy.
    const QSignalBlocker blocker(model_tree);
    bool any = false;
    for (int i = 0; i < model_tree->topLevelItemCount(); ++i) {
        const bool selected = scene->isSelected(i);
        model_tree->topLevelItem(i)->setSelected(selected);
        any = any || selected;
    }
    setRowButtonsEnabled(any);
}

void Modellistwidget::on_model_tree_itemSelectionChanged()
{
    // A running job reads the selection: the rows keep showing the scene's.
    if (scene->busy) {
        showSceneSelection();
        return;
    }
    // The rows are walked from the top, so the indices go out in ascending order whatever order
    // they were clicked in. An empty list is sent too, which tells the receiver that nothing is
    // selected.
    std::vector<int> selected;
    for (int i = 0; i < model_tree->topLevelItemCount(); ++i)
        if (model_tree->topLevelItem(i)->isSelected())
            selected.push_back(i);
    setRowButtonsEnabled(!selected.empty());
    emit signalSelectionChanged(selected);
}

// ---- panels ----

void Modellistwidget::ModelInfoUpdate(ModelViewMode mode)
{
    switch (mode) {
    case ViewModeMove:
        modelPositionWidget->UpdateUI();
        break;
    // The free and the single-axis rotate modes refresh the same panel.
    case ViewModeRotate:
    case ViewModeRotateX:
    case ViewModeRotateY:
    case ViewModeRotateZ:
        modelRotateWidget->UpdateUI();
        break;
    case ViewModeScale:
        modelSizeWidget->UpdateUI();
        break;
    case ViewModeScissor:
        modelInfoWidget->UpdateUI();
        break;
    case ViewModeSupport:
        modelsupportWidget->UpdateUI();
        break;
    default:
        break;
    }
}

void Modellistwidget::DisplayModelEditParameter(ModelViewMode mode)
{
    // The refresh comes before the panel is shown, so it does not appear with values from an
    // earlier selection.
    ModelInfoUpdate(mode);
    // Hiding the five first keeps at most one visible; a mode without a case below leaves the area
    // empty.
    for (QWidget *panel : std::initializer_list<QWidget *>{modelInfoWidget, modelPositionWidget, modelRotateWidget,
                                                           modelSizeWidget, modelsupportWidget})
        panel->hide();
    switch (mode) {
    case ViewModeMove:
        modelPositionWidget->show();
        break;
    case ViewModeRotate:
        modelRotateWidget->show();
        break;
    case ViewModeScale:
        modelSizeWidget->show();
        break;
    case ViewModeScissor:
        modelInfoWidget->show();
        break;
    case ViewModeSupport:
        modelsupportWidget->show();
        break;
    default:
        break;
    }
}

// Refreshes the cut panel whatever the active mode, without showing it.
void Modellistwidget::SetModelInfoUIScissor() { modelInfoWidget->UpdateUI(); }

// ---- buttons and forwarding ----

void Modellistwidget::on_tool_add_clicked()
{
    // A click during a job is dropped, not queued; the same holds for duplicate and delete.
    if (!scene->busy)
        emit signalAddModel();
}

void Modellistwidget::on_tool_clone_clicked()
{
    if (!scene->busy)
        emit signalCloneModel();
}

void Modellistwidget::on_tool_delete_clicked()
{
    if (!scene->busy)
        emit signalDeleteModels();
}

void Modellistwidget::model_center_clicked() { emit modelCenterclicked(); }
void Modellistwidget::model_platform_clicked() { emit modelPlatformClicked(); }
void Modellistwidget::model_pos_reset_clicked() { emit modelPosResetClicked(); }
void Modellistwidget::model_rot_reset_clicked() { emit modelRotResetClicked(); }
void Modellistwidget::model_scale_reset_clicked() { emit modelScaleResetClicked(); }

void Modellistwidget::onModelExtruderChanged(int extruder, bool flag)
{
    Q_UNUSED(flag);
    // A negative number changes nothing, and neither does a call during a job.
    if (extruder < 0 || scene->busy)
        return;
    for (ModelRender *model : scene->models)
        if (model->isSelected())
            model->setExtruder(extruder);
    scene->sceneModified = true;
}

void Modellistwidget::onModelScissorReset() {}

// ---- cut ----

void Modellistwidget::onModelScissorPosXChanged(double value)
{
    // The second argument is the axis: 0, 1 and 2 for X, Y and Z. When the value is not accepted,
    // the panel is refreshed so the field does not keep showing a number the scene did not take.
    if (!SetSelectedScissorCentre(*scene, 0, value))
        modelInfoWidget->UpdateUI();
}

void Modellistwidget::onModelScissorPosYChanged(double value)
{
    if (!SetSelectedScissorCentre(*scene, 1, value))
        modelInfoWidget->UpdateUI();
}

void Modellistwidget::onModelScissorPosZChanged(double value)
{
    if (!SetSelectedScissorCentre(*scene, 2, value))
        modelInfoWidget->UpdateUI();
}

void Modellistwidget::onModelScissorStart()
{
    qCDebug(lcTrace) << "scissor start";
    if (scene->busy)
        return;
    // An empty scene is tested before an empty selection, so the user is told to add a model
    // rather than to select one that does not exist.
    if (scene->models.empty()) {
        Utility::MessageWarning(
            this, QCoreApplication::translate("QWidget", "The platform is empty, please add model!"), QString());
        return;
    }
    if (scene->selectionCount <= 0) {
        Utility::MessageWarning(this, QCoreApplication::translate("QWidget", "Please select model to cut!"), QString());
        return;
    }
    // The job state is set before the worker starts, so edits are already blocked when it begins
    // to read the scene. This method does not clear busy again.
    scene->operationState = kStateCutting;
    scene->sliceProgress = 0.0f;
    scene->busy = true;
    // Starting a thread that is still running does nothing, so the last run must have fully ended
    // before the next start.
    cuttingThread.wait();
    cuttingThread.start();
}
