#pragma once
// The cut panel of the "Free cut" tool: the centre of the first selected
// model's cut plane and "Start Cut". The panel only emits; the model list
// moves the plane and runs the cut.
#include <QWidget>

class ModelManager;
class Ui_ModelInfoWidget;

class ModelInfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ModelInfoWidget(QWidget *parent = nullptr);
    ~ModelInfoWidget() override;

    // Shows the plane centre, so that a field step moves the plane by the step.
    void UpdateUI();
    // Fills the three fields from the first selected model's plane centre.
    void onPositionChanged();

signals:
    void cutClick();
    void posXChanged(double value);
    void posYChanged(double value);
    void posZChanged(double value);

private slots:
    void on_button_cut_clicked();
    void on_spin_x_valueChanged(double value);
    void on_spin_y_valueChanged(double value);
    void on_spin_z_valueChanged(double value);

private:
    ModelManager *scene = nullptr;
    Ui_ModelInfoWidget *ui = nullptr;
};
