/*
 * Shows the last-selected model's size and its percentage of the original size, and scales the
 * whole selection when either is edited. Size edits go through editSize as factors, percentage
 * edits through editPercent as amounts to add. Both end in SetSelectedModelScaleDelta, which
 * rereads the fields from the scene. The uniform box affects these edits and, through a scene
 * flag, the drags.
 */
#include "app/ModelSizeWidget.h"

#include "app/PanelFields.h"
#include "scene/ModelManager.h"
#include "scene/SelectionEdits.h"
#include "ui_ModelSizeWidget.h"

#include <cmath>

ModelSizeWidget::ModelSizeWidget(QWidget *parent) : QWidget(parent), ui(new Ui_ModelSizeWidget)
{
    ui->setupUi(this);
    scene = ModelManager::GetInstance();
    config = &scene->config;
    spin_sizex = ui->spin_sizex;
    spin_sizey = ui->spin_sizey;
    spin_sizez = ui->spin_sizez;
    spin_ratio_x = ui->spin_ratio_x;
    spin_ratio_y = ui->spin_ratio_y;
    spin_ratio_z = ui->spin_ratio_z;
    check_uniform = ui->check_uniform;
    // The box starts checked and the single-axis flag opposite to it, also
    // when an earlier panel left the flag changed.
    scene->scaleDraggedAxisOnly = true;
    check_uniform->setChecked(scene->scaleDraggedAxisOnly);
    UpdateUI();
}

ModelSizeWidget::~ModelSizeWidget() { delete ui; }

void ModelSizeWidget::UpdateUI() { ToggleInchState(config->inch_units); }

void ModelSizeWidget::ToggleInchState(bool inch)
{
    // An inch is 25.4 mm, so a size of 50.8 is shown as 2. Percentages need no unit and use the
    // undivided size.
    const float unit = inch ? 25.4f : 1.0f;
    const Vector3D<float> size = scene->GetLastSelectedModelSize();
    QDoubleSpinBox *sizes[3] = {spin_sizex, spin_sizey, spin_sizez};
    for (int k = 0; k < 3; ++k)
        setFieldQuietly(sizes[k], size[k] / unit);
    const Vector3D<float> extent = scene->GetLastSelectedOrignModelSize();
    // An original extent near zero on any axis would make the division below meaningless, so all
    // three percentages keep their old values. The size fields are already filled by then.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(extent[k]) < 1e-6f)
            return;
    QDoubleSpinBox *ratios[3] = {spin_ratio_x, spin_ratio_y, spin_ratio_z};
    // A size of 30 on an original extent of 20 shows 150.
    for (int k = 0; k < 3; ++k)
        setFieldQuietly(ratios[k], size[k] * 100.0f / extent[k]);
}

void ModelSizeWidget::SetSelectedModelScaleDelta(const Vector3D<float> &change, bool ratio)
{
    ScaleSelection(*scene, change, ratio);
    // A uniform edit can change the other axes too, so all the fields are read again, not just the
    // edited one.
    UpdateUI();
}

void ModelSizeWidget::editSize(int axis, double value)
{
    // During a job the typed value is dropped and the fields show the scene's sizes again.
    if (scene->busy) {
        UpdateUI();
        return;
    }
    if (scene->selectionCount <= 0)
        return;
    const ScaleEdit edit = SizeFieldEdit(axis, value, scene->GetLastSelectedModelSize(), check_uniform->isChecked());
    // The true flag makes the change a multiplier. An edit that is not to be applied puts the
    // scene's values back in the fields.
    if (edit.apply)
        SetSelectedModelScaleDelta(edit.change, true);
    else
        UpdateUI();
}

void ModelSizeWidget::editPercent(int axis, double value)
{
    if (scene->busy) {
        UpdateUI();
        return;
    }
    if (scene->selectionCount <= 0)
        return;
    // A percentage refers to the original size, so this edit needs both the current and the
    // original extents. Its change is added, hence the false flag below.
    const ScaleEdit edit = PercentFieldEdit(axis, value, scene->GetLastSelectedModelSize(),
                                            scene->GetLastSelectedOrignModelSize(), check_uniform->isChecked());
    if (edit.apply)
        SetSelectedModelScaleDelta(edit.change, false);
    else
        UpdateUI();
}

void ModelSizeWidget::on_spin_sizex_valueChanged(double value) { editSize(0, value); }
void ModelSizeWidget::on_spin_sizey_valueChanged(double value) { editSize(1, value); }
void ModelSizeWidget::on_spin_sizez_valueChanged(double value) { editSize(2, value); }
void ModelSizeWidget::on_spin_ratio_x_valueChanged(double value) { editPercent(0, value); }
void ModelSizeWidget::on_spin_ratio_y_valueChanged(double value) { editPercent(1, value); }
void ModelSizeWidget::on_spin_ratio_z_valueChanged(double value) { editPercent(2, value); }

void ModelSizeWidget::on_check_uniform_stateChanged(int)
{
    // Box and single-axis flag stay opposite: uniform box, uniform drags.
    scene->scaleDraggedAxisOnly = !check_uniform->isChecked();
}

void ModelSizeWidget::on_button_reset_clicked() { emit resetClick(); }
