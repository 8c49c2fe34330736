/*
 * Fills three fields with the selected model's cut plane centre and turns field edits and the cut
 * button into signals. Values are read from the shared scene at construction and on each refresh;
 * nothing here writes to the scene.
 */
#include "app/ModelInfoWidget.h"

#include "app/PanelFields.h"
#include "scene/ModelManager.h"
#include "standard/TraceCategory.h"
#include "ui_ModelInfoWidget.h"

#include <QDebug>

ModelInfoWidget::ModelInfoWidget(QWidget *parent) : QWidget(parent), ui(new Ui_ModelInfoWidget)
{
    ui->setupUi(this);
    scene = ModelManager::GetInstance();
    UpdateUI();
}

ModelInfoWidget::~ModelInfoWidget() { delete ui; }

void ModelInfoWidget::UpdateUI() { onPositionChanged(); }

void ModelInfoWidget::onPositionChanged()
{
    const Vector3D<double> centre = scene->GetSelectedModelScissorPos();
    setFieldQuietly(ui->spin_x, centre.x);
    setFieldQuietly(ui->spin_y, centre.y);
    setFieldQuietly(ui->spin_z, centre.z);
}

void ModelInfoWidget::on_button_cut_clicked()
{
    qCDebug(lcTrace) << "cut clicked";
    emit cutClick();
}

// Each signal carries the field's new absolute value, not the step from the old one.
void ModelInfoWidget::on_spin_x_valueChanged(double value) { emit posXChanged(value); }
void ModelInfoWidget::on_spin_y_valueChanged(double value) { emit posYChanged(value); }
void ModelInfoWidget::on_spin_z_valueChanged(double value) { emit posZChanged(value); }
