/*
 * Edits the support settings and starts the support commands for the selected models. Field slots
 * write to settingsCopy and set changed; when the mouse leaves the panel, leaveEvent moves the
 * values into the shared settings and saves them. Create, clear and sled emit signals, while the
 * add and remove tools set the scene's support mode directly. The lift box takes effect at the
 * next create, which moves the models before asking for supports.
 */
#include "app/ModelSupportWidget.h"

#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "scene/SelectionCommands.h"
#include "standard/TraceCategory.h"
#include "standard/WidgetUtility.h"
#include "ui_ModelSupportWidget.h"

#include <QDebug>

ModelSupportWidget::ModelSupportWidget(QWidget *parent) : QWidget(parent), ui(new Ui_ModelSupportWidget)
{
    ui->setupUi(this);
    scene = ModelManager::GetInstance();
    settings = &scene->config;
    settings->clone(settingsCopy);
    ui->tool_add->setChecked(false);
    ui->tool_remove->setChecked(false);
    // Cleared before the fields are filled, so a value that a field rounds or clamps counts as a
    // change and is saved at the first mouse leave.
    changed = false;
    // The number fields' slots are joined already, so each field whose value
    // changes stores its (rounded, clamped) value back and marks a change.
    ui->spin_overhang_angle->setValue(settingsCopy.overhang_angle);
    ui->spin_diameter->setValue(settingsCopy.pillar_diameter);
    ui->spin_branch_length->setValue(settingsCopy.pillar_branch_length);
    ui->spin_contact_depth->setValue(settingsCopy.pillar_contact_depth);
    // setChecked does not emit clicked, so filling the two check boxes does not run their slots or
    // mark a change.
    ui->check_display_overhang->setChecked(settingsCopy.display_overhang);
    ui->spin_density->setValue(settingsCopy.density);
    ui->check_touch_plate->setChecked(settingsCopy.touch_buildplate);
}

ModelSupportWidget::~ModelSupportWidget() { delete ui; }

void ModelSupportWidget::UpdateUI() {}

// Returns the raw field value, not the spacing that on_button_create_clicked derives from it.
double ModelSupportWidget::get_D() const { return ui->spin_density->value(); }

// Changes the buttons alone: their clicked slots do not run, so the caller has to reset the
// scene's support mode itself.
void ModelSupportWidget::uncheckManualTools()
{
    ui->tool_add->setChecked(false);
    ui->tool_remove->setChecked(false);
}

// Raises or lowers the selection by 5 when the lift box differs from the state recorded on the
// first selected model, which stands for the whole selection.
void ModelSupportWidget::applyLift()
{
    ModelRender *first = nullptr;
    for (ModelRender *model : scene->models)
        if (model && model->isSelected()) {
            first = model;
            break;
        }
    // Keeps repeated creates from adding up. Box on and create lifts by 5, a second create does
    // nothing, box off and create lowers by 5.
    if (!first || first->liftedForSupports == liftFlag)
        return;
    selectioncommands::LiftSelection(*scene, liftFlag ? 5.0f : -5.0f);
    // Every selected model takes the new state after the common move, so the next call finds them
    // equal to the box.
    for (ModelRender *model : scene->models)
        if (model && model->isSelected())
            model->liftedForSupports = liftFlag;
}

void ModelSupportWidget::on_button_create_clicked()
{
    if (scene->busy)
        return;
    // Must come before the signal, so that supports are requested for the models at their new
    // height.
    applyLift();
    // A higher density gives a smaller number: density 50 gives 13 - 5 = 8, and with a diameter of
    // 2 the signal carries 10.
    const double d = 13.0 - ui->spin_density->value() / 10.0;
    qCDebug(lcTrace) << "density" << d;
    emit createAutoSupportClick(ui->spin_overhang_angle->value(), ui->spin_diameter->value() + d,
                                ui->check_touch_plate->isChecked());
}

void ModelSupportWidget::on_button_clear_clicked()
{
    if (scene->busy)
        return;
    qCDebug(lcTrace) << "clear supports";
    emit clearSupportClick();
}

void ModelSupportWidget::on_sled_create_clicked()
{
    if (scene->busy)
        return;
    emit creatsledClick();
}

void ModelSupportWidget::on_tool_add_clicked()
{
    if (scene->busy) {
        // The click has already toggled the button, so it is set back to match the mode the scene
        // is still in.
        ui->tool_add->setChecked(scene->supportMode == SupportModeAddPillar);
        return;
    }
    // The two tools exclude each other. Clicking the active tool again unchecks it and sets the
    // mode to none.
    ui->tool_remove->setChecked(false);
    scene->supportMode = ui->tool_add->isChecked() ? SupportModeAddPillar : SupportModeNone;
}

void ModelSupportWidget::on_tool_remove_clicked()
{
    if (scene->busy) {
        ui->tool_remove->setChecked(scene->supportMode == SupportModeRemovePillar);
        return;
    }
    ui->tool_add->setChecked(false);
    scene->supportMode = ui->tool_remove->isChecked() ? SupportModeRemovePillar : SupportModeNone;
    // Sent whether the tool was switched on or off.
    emit signalSelectedPillarClear();
}

// Like the other field slots, this changes just the panel's copy; the shared settings follow in
// leaveEvent.
void ModelSupportWidget::on_spin_overhang_angle_valueChanged(double value)
{
    settingsCopy.overhang_angle = static_cast<float>(value);
    changed = true;
}

void ModelSupportWidget::on_spin_diameter_valueChanged(double value)
{
    settingsCopy.pillar_diameter = static_cast<float>(value);
    changed = true;
}

void ModelSupportWidget::on_spin_branch_length_valueChanged(double value)
{
    settingsCopy.pillar_branch_length = static_cast<float>(value);
    changed = true;
}

void ModelSupportWidget::on_spin_min_trunk_length_valueChanged(double value)
{
    settingsCopy.pillar_min_trunk_length = static_cast<float>(value);
    changed = true;
}

void ModelSupportWidget::on_spin_contact_depth_valueChanged(double value)
{
    settingsCopy.pillar_contact_depth = static_cast<float>(value);
    changed = true;
}

void ModelSupportWidget::on_check_display_overhang_clicked(bool checked)
{
    settingsCopy.display_overhang = checked;
    changed = true;
}

void ModelSupportWidget::on_spin_density_valueChanged(double value)
{
    settingsCopy.density = static_cast<float>(value);
    changed = true;
}

void ModelSupportWidget::on_check_touch_plate_clicked(bool checked)
{
    settingsCopy.touch_buildplate = checked;
    changed = true;
}

// Records the wish only; no model moves until the next create. A partially checked box counts as
// on.
void ModelSupportWidget::on_checkBox_stateChanged(int state) { liftFlag = state != 0; }

void ModelSupportWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // The message box of a failed save makes the mouse leave again.
    if (!changed || saving)
        return;
    // Set before saving, because the message box runs its own event loop and can bring another
    // leave event in while this one is still active.
    saving = true;
    // Copied one by one, so that settings this panel does not edit keep their current values
    // instead of the older ones in the copy.
    settings->overhang_angle = settingsCopy.overhang_angle;
    settings->pillar_diameter = settingsCopy.pillar_diameter;
    settings->pillar_branch_length = settingsCopy.pillar_branch_length;
    settings->pillar_min_trunk_length = settingsCopy.pillar_min_trunk_length;
    settings->pillar_contact_depth = settingsCopy.pillar_contact_depth;
    settings->display_overhang = settingsCopy.display_overhang;
    settings->density = settingsCopy.density;
    settings->touch_buildplate = settingsCopy.touch_buildplate;
    // The shared settings already hold the new values here, so they apply in memory even when the
    // save fails.
    if (settings->saveSysfile()) {
        changed = false;
    } else {
        // Kept changed, so that the next leave tries again.
        WidgetUtility::MessageWarning(
            this, tr("Cannot save file: Access is denied."),
            tr("Make sure the disk is not full or write-protected and that the file is not currently in use."),
            QMessageBox::Ok);
    }
    // Released after the message box has closed, so a later leave can save again.
    saving = false;
}
