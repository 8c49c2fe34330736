/*
 * Shows the mean position of the selection and turns an edit of one axis into a move of the whole
 * selection. The slots meet in editAxis, which checks the scene, derives a delta from the current
 * mean and passes it to MoveSelection. The buttons emit signals and move nothing themselves.
 */
#include "app/ModelPositionWidget.h"

#include "app/PanelFields.h"
#include "scene/ModelManager.h"
#include "scene/SelectionEdits.h"
#include "standard/TraceCategory.h"
#include "ui_ModelPositionWidget.h"

#include <QDebug>

ModelPositionWidget::ModelPositionWidget(QWidget *parent) : QWidget(parent), ui(new Ui_ModelPositionWidget)
{
    ui->setupUi(this);
    scene = ModelManager::GetInstance();
    config = &scene->config;
    spin_posz = ui->spin_posz;
    spin_posx = ui->spin_posx;
    spin_posy = ui->spin_posy;
    UpdateUI();
}

ModelPositionWidget::~ModelPositionWidget() { delete ui; }

void ModelPositionWidget::UpdateUI()
{
    const Vector3D<float> mean = scene->GetSelectedModelPosition();
    setFieldQuietly(spin_posx, mean.x);
    setFieldQuietly(spin_posy, mean.y);
    setFieldQuietly(spin_posz, mean.z);
}

void ModelPositionWidget::SetSelectedModelPosDelta(const Vector3D<float> &delta) { MoveSelection(*scene, delta); }

void ModelPositionWidget::SetSelectedModelPosDelta_1(const Vector3D<float> &delta) { SetSelectedModelPosDelta(delta); }

void ModelPositionWidget::editAxis(int axis, double value)
{
    // A running job reads the models: the field goes back to the scene.
    if (scene->busy) {
        UpdateUI();
        return;
    }
    // With nothing selected the typed number stays in the field and no move is made.
    if (scene->selectionCount <= 0)
        return;
    // The typed value is a target for the mean, so it is turned into a delta against the mean read
    // at this moment.
    SetSelectedModelPosDelta(PositionEditDelta(axis, value, scene->GetSelectedModelPosition()));
}

void ModelPositionWidget::on_spin_posx_valueChanged(double value) { editAxis(0, value); }
void ModelPositionWidget::on_spin_posy_valueChanged(double value) { editAxis(1, value); }
void ModelPositionWidget::on_spin_posz_valueChanged(double value) { editAxis(2, value); }

// The unnamed bool is unused and just separates this overload from the slot. Unlike editAxis, a
// busy scene does not refresh the field here.
void ModelPositionWidget::on_spin_posz_valueChanged(double z, bool)
{
    qCDebug(lcTrace) << "position Z" << z;
    if (scene->busy || scene->selectionCount <= 0)
        return;
    SetSelectedModelPosDelta_1(PositionEditDelta(2, z, scene->GetSelectedModelPosition()));
}

// Counts from the number shown in the field: with 3 shown, a change of 5 asks for Z 8.
void ModelPositionWidget::z_change(double change) { on_spin_posz_valueChanged(spin_posz->value() + change, true); }

void ModelPositionWidget::on_button_center_clicked() { emit centerClick(); }

void ModelPositionWidget::on_button_platform_clicked() { emit onPlatformClick(); }

void ModelPositionWidget::on_button_reset_clicked()
{
    qCDebug(lcTrace) << "clicked";
    emit centerClick();
    emit onPlatformClick();
}
