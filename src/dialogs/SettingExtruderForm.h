#pragma once
// One extruder's page of the printer dialog: material, nozzle size, material
// diameter, nozzle offsets and print temperature. It edits the extruder
// record it was given, which must outlive the page.
#include "settings/ExtruderInfo.h"
#include "settings/MaterialInfo.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QDoubleSpinBox;

namespace Ui {
class SettingExtruderForm;
}

class SettingExtruderForm : public QWidget
{
    Q_OBJECT
public:
    SettingExtruderForm(ExtruderInfo *extruder, std::vector<MaterialInfo> *materials, QWidget *parent = nullptr);
    ~SettingExtruderForm() override;

private slots:
    void ComboBox_material_Changed(int index);
    void DoubleSpinBox_nozzle_diameter_Changed(double v);
    void DoubleSpinBox_offset_x_Changed(double v);
    void DoubleSpinBox_offset_y_Changed(double v);
    void DoubleSpinBox_print_temp_Changed(double t);
    void DoubleSpinBox_material_diameter_Changed(double v);

private:
    // Shows the record; writes nothing into it.
    void InitUIData();

    ExtruderInfo *m_extruder;
    std::vector<MaterialInfo> *m_materials;
    Ui::SettingExtruderForm *ui;
    QComboBox *m_material = nullptr;
    QDoubleSpinBox *m_nozzle = nullptr;
    QDoubleSpinBox *m_offsetX = nullptr;
    QDoubleSpinBox *m_offsetY = nullptr;
    QDoubleSpinBox *m_diameter = nullptr;
    QDoubleSpinBox *m_temperature = nullptr;
};
