#pragma once
// The support panel of the model list ("Support Structure"): the support
// settings (saved to SysConfig.xml when the mouse leaves the panel), the
// automatic supports with an optional 5 mm lift of the selection, the sled,
// clearing, and the two manual tools that set the workspace's sub-mode.
#include "settings/Config.h"

#include <QWidget>

class ModelManager;
class Ui_ModelSupportWidget;

class ModelSupportWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ModelSupportWidget(QWidget *parent = nullptr);
    ~ModelSupportWidget() override;

    void UpdateUI();
    double get_D() const;
    // Both manual tools unchecked (the sub-mode was reset elsewhere).
    void uncheckManualTools();
    // A support value changed since the last save.
    bool settingsChanged() const { return changed; }

signals:
    void createAutoSupportClick(double overhangAngle, double pillarSize, bool touchPlateOnly);
    void clearSupportClick();
    void creatsledClick();
    void signalSelectedPillarClear();
    void signalSelectedPillarInfoChanged(int modelIndex, int pillarIndex, float z, float height);

private slots:
    void on_button_create_clicked();
    void on_button_clear_clicked();
    void on_spin_overhang_angle_valueChanged(double value);
    void on_tool_add_clicked();
    void on_tool_remove_clicked();
    void on_spin_diameter_valueChanged(double value);
    void on_spin_branch_length_valueChanged(double value);
    void on_spin_contact_depth_valueChanged(double value);
    void on_check_display_overhang_clicked(bool checked);
    void on_spin_density_valueChanged(double value);
    void on_check_touch_plate_clicked(bool checked);
    void on_checkBox_stateChanged(int state);
    void on_sled_create_clicked();

protected:
    void leaveEvent(QEvent *event) override;

private:
    // The minimum trunk length has no field in the form, so this slot is not
    // declared under "slots": setupUi joins every declared slot named
    // on_<field>_<signal> to its field and warns about one whose field is
    // missing. It can still be connected as any member function can.
    void on_spin_min_trunk_length_valueChanged(double value);

    // Lifts or lowers the selection by 5 mm as the "Ascending model" box
    // asks, by the lift state of the first selected model.
    void applyLift();

    bool liftFlag = false;
    Ui_ModelSupportWidget *ui = nullptr;
    ModelManager *scene = nullptr;
    Config settingsCopy;
    Config *settings = nullptr;
    bool changed = false;
    bool saving = false;
};
