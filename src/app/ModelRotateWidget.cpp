/*
 * Shows the selection's mean angles and turns the models by the difference between a typed angle
 * and the last one shown. That last angle is kept per axis in lastAngles, which UpdateUI and
 * editAxis must keep equal to the fields. The panel also writes the scene's snap angle, which is 0
 * while the snap box is off.
 */
#include "app/ModelRotateWidget.h"

#include "app/PanelFields.h"
#include "scene/ModelManager.h"
#include "scene/SelectionEdits.h"
#include "ui_ModelRotateWidget.h"

ModelRotateWidget::ModelRotateWidget(QWidget *parent) : QWidget(parent), ui(new Ui_ModelRotateWidget)
{
    ui->setupUi(this);
    scene = ModelManager::GetInstance();
    spin_rot_gx = ui->spin_rot_gx;
    spin_rot_gy = ui->spin_rot_gy;
    spin_rot_gz = ui->spin_rot_gz;
    doubleSpinBox_rotneg = ui->doubleSpinBox_rotneg;
    // The box's initial state decides the direction: checked, the field takes the scene's angle;
    // unchecked, the scene's angle is cleared.
    if (ui->checkBox_rotneg->isChecked())
        setFieldQuietly(doubleSpinBox_rotneg, scene->rotationSnapAngle);
    else
        scene->rotationSnapAngle = 0.0f;
    UpdateUI();
}

ModelRotateWidget::~ModelRotateWidget() { delete ui; }

void ModelRotateWidget::UpdateUI()
{
    const Vector3D<float> mean = scene->GetSelectedModelGlobalRotation();
    QDoubleSpinBox *fields[3] = {spin_rot_gx, spin_rot_gy, spin_rot_gz};
    for (int k = 0; k < 3; ++k) {
        // The trimmed angle is stored, so the next edit is measured from the value the field was
        // given.
        lastAngles[k] = TrimAngle(mean[k]);
        setFieldQuietly(fields[k], lastAngles[k]);
    }
}

void ModelRotateWidget::SetSelectedModelRotGlobalDelta(const Vector3D<float> &delta) { RotateSelection(*scene, delta); }

void ModelRotateWidget::editAxis(int axis, QDoubleSpinBox *field, double value)
{
    // A running job reads the models: the fields go back to the scene.
    if (scene->busy) {
        UpdateUI();
        return;
    }
    const double angle = TrimAngle(value);
    setFieldQuietly(field, angle);
    // If trimming alters neither number, typing 45 over 30 turns the selection by 15, not by 45.
    const double change = angle - lastAngles[axis];
    // Stored before the selection check, so field and baseline still agree when there is nothing
    // to turn.
    lastAngles[axis] = angle;
    if (scene->selectionCount <= 0)
        return;
    Vector3D<float> delta(0.0f, 0.0f, 0.0f);
    delta[axis] = static_cast<float>(change);
    SetSelectedModelRotGlobalDelta(delta);
}

void ModelRotateWidget::on_spin_rot_gx_valueChanged(double value) { editAxis(0, spin_rot_gx, value); }
void ModelRotateWidget::on_spin_rot_gy_valueChanged(double value) { editAxis(1, spin_rot_gy, value); }
void ModelRotateWidget::on_spin_rot_gz_valueChanged(double value) { editAxis(2, spin_rot_gz, value); }

void ModelRotateWidget::on_checkBox_rotneg_stateChanged(int state)
{
    // A partially checked box counts as off. The field keeps its number while disabled, so
    // checking the box again brings the same angle back.
    const bool checked = state == Qt::Checked;
    doubleSpinBox_rotneg->setEnabled(checked);
    scene->rotationSnapAngle = checked ? static_cast<float>(doubleSpinBox_rotneg->value()) : 0.0f;
}

void ModelRotateWidget::on_doubleSpinBox_rotneg_valueChanged(double value)
{
    scene->rotationSnapAngle = ui->checkBox_rotneg->isChecked() ? static_cast<float>(TrimAngle(value)) : 0.0f;
}

void ModelRotateWidget::on_button_reset_clicked() { emit resetClick(); }
