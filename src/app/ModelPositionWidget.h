#pragma once
// The position panel of the move tool: the selection's mean position, edited
// per axis, and the buttons that centre the selection or set it on the plate.
#include "standard/Vector3D.h"

#include <QWidget>

class Config;
class ModelManager;
class QDoubleSpinBox;
class Ui_ModelPositionWidget;

class ModelPositionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ModelPositionWidget(QWidget *parent = nullptr);
    ~ModelPositionWidget() override;

    // Shows the selection's mean position; applies nothing.
    void UpdateUI();
    // Moves every selected model by delta with one undo step.
    void SetSelectedModelPosDelta(const Vector3D<float> &delta);
    void SetSelectedModelPosDelta_1(const Vector3D<float> &delta);
    // Z edit to the Z field's value plus change (the support panel's raise).
    void z_change(double change);
    // The Z edit for a target given directly; no widget calls it.
    void on_spin_posz_valueChanged(double z, bool);

signals:
    void centerClick();
    void onPlatformClick();
    void resetClick();

private slots:
    void on_spin_posx_valueChanged(double value);
    void on_spin_posy_valueChanged(double value);
    void on_spin_posz_valueChanged(double value);
    void on_button_center_clicked();
    void on_button_platform_clicked();
    void on_button_reset_clicked();

private:
    void editAxis(int axis, double value);

    QDoubleSpinBox *spin_posz = nullptr;
    Ui_ModelPositionWidget *ui = nullptr;
    QDoubleSpinBox *spin_posx = nullptr;
    QDoubleSpinBox *spin_posy = nullptr;
    Config *config = nullptr;
    ModelManager *scene = nullptr;
};
