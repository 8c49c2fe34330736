/*
 * Holds one printer's settings as plain data, with initializers that double as a new printer's
 * values. The extruder list starts empty although the count starts at 1, so code that adds or
 * removes extruders has to keep the two in step, and code that reads the first extruder must make
 * sure there is one.
 */
#pragma once
#include "settings/ExtruderInfo.h"
#include "settings/SettingEnumerations.h"

#include <string>
#include <vector>

// One printer: its slice config file holds every field but the name, the
// z-seam point and the extruder list.
class PrinterInfo
{
public:
    std::string name = "my printer";
    // The printer page shows width and depth less 60, so 120 appears as 60.
    float machine_width = 120.0f;
    float machine_depth = 120.0f;
    float machine_height = 150.0f;
    float head_polygon_x_min = 0.0f;
    float head_polygon_y_min = 0.0f;
    float head_polygon_x_max = 0.0f;
    float head_polygon_y_max = 0.0f;
    float gantry_height = 999999.0f;
    bool extruder_multi_to_one = false;
    std::string machine_start_gcode = "G28 ;Home\nG1 Z15.0 F6000 ;Move the platform down 15mm\n;Prime the extruder\n"
                                      "G92 E0\nG1 F200 E3\nG92 E0";
    // E is set to 1 and then driven to -1, a retraction of 2 mm with absolute extrusion.
    std::string machine_end_gcode = "M104 S0\nM140 S0\n;Retract the filament\nG92 E1\nG1 E-1 F300\nG28 X0 Y0\nM84";
    bool machine_heated_bed = false;
    bool machine_center_is_zero = false;
    int machine_extruder_count = 1;
    // Index into extruders; deleteExtruder sets it back to 0 when it falls past the end.
    int main_extruder = 0;
    bool carve_multiple_volumes = true;
    float layer_height = 0.05f;
    float layer_height_0 = 0.05f;
    float speed_infill = 600.0f;
    bool acceleration_enabled = false;
    bool jerk_enabled = false;
    int gradual_infill_steps = 0;
    int retraction_combing = COMBING_ALL;
    bool support_enable = false;
    int support_extruder_nr = 0;
    int z_seam_type = Z_SEAM_SHORTEST;
    // Picked by the user in the workspace; not saved. Plate corner origin.
    float z_seam_x = 0.0f;
    float z_seam_y = 0.0f;
    int support_type = SUPPORT_EVERYWHERE;
    int adhesion_type = ADHESION_BRIM;
    int adhesion_extruder_nr = 0;
    float material_bed_temperature = 60.0f;
    float material_bed_temperature_layer_0 = 60.0f;
    int print_sequence = PRINT_ALL_AT_ONCE;
    bool magic_spiralize = false;
    std::vector<ExtruderInfo> extruders;
};
