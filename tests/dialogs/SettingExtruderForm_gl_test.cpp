// One extruder's page: opening it writes nothing; editors write the record.
#include "DialogTestStores.h"
#include "dialogs/SettingExtruderForm.h"

#include <QPlainTextEdit>

namespace setting_extruder_form_gl_test {

TEST(SettingExtruderForm, OpeningShowsTheRecordAndWritesNothing)
{
    // Declared ahead of the master and the page, so it is destroyed last and its folder outlasts
    // both.
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    ExtruderInfo extruder;
    extruder.machine_nozzle_size = 0.4f;
    extruder.material_diameter = 1.75f;
    // This value and the offset below are picked because their editors cannot show them: 210.4
    // appears as 210, and -2 as 0.00. If opening the page wrote the editors back, the record would
    // change and the checks at the end would fail.
    extruder.material_print_temperature = 210.4f;
    extruder.machine_nozzle_offset_x = -2.0f;
    const ExtruderInfo before = extruder;
    SettingExtruderForm page(&extruder, &master.materials);
    page.show();
    EXPECT_EQ(page.findChild<QDoubleSpinBox *>("spin_nozzle_diameter")->text(), "0.40 mm");
    EXPECT_EQ(page.findChild<QDoubleSpinBox *>("spin_material_diameter")->text(), "1.75 mm");
    EXPECT_EQ(page.findChild<QDoubleSpinBox *>("spin_print_temp")->text(), "210 ℃");
    EXPECT_EQ(page.findChild<QDoubleSpinBox *>("spin_offset_x")->text(), "0.00 mm"); // clamped
    EXPECT_EQ(page.findChild<QComboBox *>("comboBox_material")->currentText(), "PLA");
    EXPECT_TRUE(page.findChild<QPlainTextEdit *>("plainTextEdit_start_gcode")->toPlainText().isEmpty());
    EXPECT_FLOAT_EQ(extruder.machine_nozzle_size, before.machine_nozzle_size);
    EXPECT_FLOAT_EQ(extruder.material_diameter, before.material_diameter);
    EXPECT_FLOAT_EQ(extruder.material_print_temperature, 210.4f);
    // The test never sets this field, so the copy taken before the page was built supplies the
    // expected value.
    EXPECT_FLOAT_EQ(extruder.material_initial_print_temperature, before.material_initial_print_temperature);
    EXPECT_FLOAT_EQ(extruder.machine_nozzle_offset_x, -2.0f);
}

TEST(SettingExtruderForm, ChoosingAMaterialSetsTemperaturesAndDiameter)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder); // ABS: 230, 1.75 mm
    ExtruderInfo extruder;
    SettingExtruderForm page(&extruder, &master.materials);
    page.show();
    auto *combo = page.findChild<QComboBox *>("comboBox_material");
    combo->setFocus();
    // A real key press goes through the combo box's own input handling, so the signals of a user's
    // choice are emitted, which setCurrentIndex alone would not fully do.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "ABS");
    EXPECT_EQ(extruder.material, 1);
    EXPECT_FLOAT_EQ(extruder.material_print_temperature, 230);
    EXPECT_FLOAT_EQ(extruder.default_material_print_temperature, 230);
    EXPECT_FLOAT_EQ(extruder.material_print_temperature_layer_0, 230);
    // The first and last temperatures follow from the print temperature: 230 - 10 = 220 here and
    // 230 - 15 = 215 below.
    EXPECT_FLOAT_EQ(extruder.material_initial_print_temperature, 220);
    EXPECT_FLOAT_EQ(extruder.material_final_print_temperature, 215);
    EXPECT_FLOAT_EQ(extruder.material_diameter, 1.75f);
    EXPECT_EQ(page.findChild<QDoubleSpinBox *>("spin_print_temp")->text(), "230 ℃");
}

TEST(SettingExtruderForm, EditorsWriteTheRecord)
{
    SettingsTestFolder folder;
    Config master = masterWithTwoPrinters(folder);
    ExtruderInfo extruder;
    // The list holds so few materials that index 7 matches none, so the combo box must stay at -1
    // instead of falling back to the first entry.
    extruder.material = 7; // outside the list: no entry shown
    SettingExtruderForm page(&extruder, &master.materials);
    page.show();
    EXPECT_EQ(page.findChild<QComboBox *>("comboBox_material")->currentIndex(), -1);
    typeValue(page.findChild<QDoubleSpinBox *>("spin_nozzle_diameter"), "0.25");
    typeValue(page.findChild<QDoubleSpinBox *>("spin_offset_y"), "3.5");
    typeValue(page.findChild<QDoubleSpinBox *>("spin_print_temp"), "205");
    EXPECT_FLOAT_EQ(extruder.machine_nozzle_size, 0.25f);
    EXPECT_FLOAT_EQ(extruder.machine_nozzle_offset_y, 3.5f);
    EXPECT_FLOAT_EQ(extruder.material_print_temperature, 205);
    // Typing a temperature derives the final one just as choosing a material does: 205 - 15 = 190.
    EXPECT_FLOAT_EQ(extruder.material_final_print_temperature, 190);
    // The other editors must leave the unmatched index alone; neither -1 nor 0 may replace it.
    EXPECT_EQ(extruder.material, 7);
}

} // namespace setting_extruder_form_gl_test
