#pragma once
// The rotation panel of the rotate tool: the selection's mean angles, edited
// per axis, and the snap angle of the workspace's ring drags.
#include "standard/Vector3D.h"

#include <QWidget>

class ModelManager;
class QDoubleSpinBox;
class Ui_ModelRotateWidget;

class ModelRotateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ModelRotateWidget(QWidget *parent = nullptr);
    ~ModelRotateWidget() override;

    void UpdateUI();
    // Turns every selected model by the first non-zero component, one undo step.
    void SetSelectedModelRotGlobalDelta(const Vector3D<float> &delta);

signals:
    void resetClick();

private slots:
    void on_checkBox_rotneg_stateChanged(int state);
    void on_doubleSpinBox_rotneg_valueChanged(double value);
    void on_spin_rot_gz_valueChanged(double value);
    void on_spin_rot_gy_valueChanged(double value);
    void on_spin_rot_gx_valueChanged(double value);
    void on_button_reset_clicked();

private:
    void editAxis(int axis, QDoubleSpinBox *field, double value);

    Ui_ModelRotateWidget *ui = nullptr;
    QDoubleSpinBox *spin_rot_gx = nullptr;
    QDoubleSpinBox *spin_rot_gy = nullptr;
    QDoubleSpinBox *spin_rot_gz = nullptr;
    QDoubleSpinBox *doubleSpinBox_rotneg = nullptr;
    ModelManager *scene = nullptr;
    double lastAngles[3] = {0.0, 0.0, 0.0};
};
