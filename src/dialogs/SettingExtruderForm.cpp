/*
 * Edits one extruder record in place: each editor's change goes straight into the record, with no
 * apply step. InitUIData() copies the record into the editors, and the slots carry changes the
 * other way. Choosing a material also updates the record's temperature and diameter, which are
 * then shown in their boxes.
 */
#include "dialogs/SettingExtruderForm.h"

#include "settings/PrinterListEdits.h"
#include "ui_SettingExtruderForm.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>

// The record and the material list are used through plain pointers and not deleted here, so both
// must outlive the form. Neither may be null, as InitUIData() reads them at once.
SettingExtruderForm::SettingExtruderForm(ExtruderInfo *extruder, std::vector<MaterialInfo> *materials, QWidget *parent)
    : QWidget(parent), m_extruder(extruder), m_materials(materials), ui(new Ui::SettingExtruderForm)
{
    ui->setupUi(this);
    m_material = findChild<QComboBox *>("comboBox_material");
    m_nozzle = findChild<QDoubleSpinBox *>("spin_nozzle_diameter");
    m_offsetX = findChild<QDoubleSpinBox *>("spin_offset_x");
    m_offsetY = findChild<QDoubleSpinBox *>("spin_offset_y");
    m_temperature = findChild<QDoubleSpinBox *>("spin_print_temp");
    m_diameter = findChild<QDoubleSpinBox *>("spin_material_diameter");
    const auto changed = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(m_material, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingExtruderForm::ComboBox_material_Changed);
    connect(m_nozzle, changed, this, &SettingExtruderForm::DoubleSpinBox_nozzle_diameter_Changed);
    connect(m_offsetX, changed, this, &SettingExtruderForm::DoubleSpinBox_offset_x_Changed);
    connect(m_offsetY, changed, this, &SettingExtruderForm::DoubleSpinBox_offset_y_Changed);
    connect(m_temperature, changed, this, &SettingExtruderForm::DoubleSpinBox_print_temp_Changed);
    connect(m_diameter, changed, this, &SettingExtruderForm::DoubleSpinBox_material_diameter_Changed);
    InitUIData();
}

SettingExtruderForm::~SettingExtruderForm() { delete ui; }

void SettingExtruderForm::InitUIData()
{
    // Opening a page must not change the record: every editor is filled with
    // its signals blocked.
    const QSignalBlocker material(m_material), nozzle(m_nozzle), x(m_offsetX), y(m_offsetY), temperature(m_temperature),
        diameter(m_diameter);
    // Emptied first, so that filling the page again doesn't list the materials twice.
    m_material->clear();
    for (const MaterialInfo &entry : *m_materials)
        m_material->addItem(QString::fromStdString(entry.name));
    // An index past the end shows no selection and leaves the record alone: with three materials,
    // a stored 3 gives -1.
    m_material->setCurrentIndex(m_extruder->material < m_material->count() ? m_extruder->material : -1);
    m_nozzle->setValue(m_extruder->machine_nozzle_size);
    m_diameter->setValue(m_extruder->material_diameter);
    m_offsetX->setValue(m_extruder->machine_nozzle_offset_x);
    m_offsetY->setValue(m_extruder->machine_nozzle_offset_y);
    m_temperature->setValue(m_extruder->material_print_temperature);
}

void SettingExtruderForm::ComboBox_material_Changed(int index)
{
    PrinterListEdits::chooseMaterial(*m_extruder, *m_materials, index);
    // With no valid material chosen, the temperature and diameter boxes keep what they show.
    if (index < 0 || static_cast<std::size_t>(index) >= m_materials->size())
        return;
    // The record already holds these values. Unblocked, the boxes would write them back, possibly
    // rounded to the decimals they display.
    const QSignalBlocker temperature(m_temperature), diameter(m_diameter);
    m_temperature->setValue(m_extruder->material_print_temperature);
    m_diameter->setValue(m_extruder->material_diameter);
}

void SettingExtruderForm::DoubleSpinBox_nozzle_diameter_Changed(double v)
{
    m_extruder->machine_nozzle_size = static_cast<float>(v);
}

void SettingExtruderForm::DoubleSpinBox_offset_x_Changed(double v)
{
    m_extruder->machine_nozzle_offset_x = static_cast<float>(v);
}

void SettingExtruderForm::DoubleSpinBox_offset_y_Changed(double v)
{
    m_extruder->machine_nozzle_offset_y = static_cast<float>(v);
}

void SettingExtruderForm::DoubleSpinBox_print_temp_Changed(double t)
{
    // Goes through the shared helper, where the other spin boxes assign their field directly.
    PrinterListEdits::setPrintTemperature(*m_extruder, static_cast<float>(t));
}

void SettingExtruderForm::DoubleSpinBox_material_diameter_Changed(double v)
{
    m_extruder->material_diameter = static_cast<float>(v);
}
