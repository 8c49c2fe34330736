#pragma once
// The size panel of the scale tool: the last-selected model's size and
// percentage per axis, and the uniform box that also makes the workspace's
// scale drags uniform.
#include "standard/Vector3D.h"

#include <QWidget>

class Config;
class ModelManager;
class QCheckBox;
class QDoubleSpinBox;
class Ui_ModelSizeWidget;

class ModelSizeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ModelSizeWidget(QWidget *parent = nullptr);
    ~ModelSizeWidget() override;

    void UpdateUI();
    void ToggleInchState(bool inch);
    // Scales every selected model (multiplied with ratio, added without),
    // one undo step, then refreshes.
    void SetSelectedModelScaleDelta(const Vector3D<float> &change, bool ratio);

signals:
    void resetClick();

private slots:
    void on_spin_sizex_valueChanged(double value);
    void on_spin_sizey_valueChanged(double value);
    void on_spin_sizez_valueChanged(double value);
    void on_spin_ratio_x_valueChanged(double value);
    void on_spin_ratio_y_valueChanged(double value);
    void on_spin_ratio_z_valueChanged(double value);
    void on_check_uniform_stateChanged(int state);
    void on_button_reset_clicked();

private:
    void editSize(int axis, double value);
    void editPercent(int axis, double value);

    Ui_ModelSizeWidget *ui = nullptr;
    QDoubleSpinBox *spin_sizex = nullptr;
    QDoubleSpinBox *spin_sizey = nullptr;
    QDoubleSpinBox *spin_sizez = nullptr;
    QDoubleSpinBox *spin_ratio_x = nullptr;
    QDoubleSpinBox *spin_ratio_y = nullptr;
    QDoubleSpinBox *spin_ratio_z = nullptr;
    QCheckBox *check_uniform = nullptr;
    ModelManager *scene = nullptr;
    Config *config = nullptr;
};
