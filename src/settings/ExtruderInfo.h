/*
 * Holds the slicing settings of one extruder as plain public fields with their defaults.
 * readPrinter creates the records by name, loadSlicefile overwrites the fields found in the slice
 * file, and deriveExtruderSettings then recalculates the dependent ones. A loaded or assigned
 * value in a derived field therefore lasts only until the next derivation, unless the inputs of
 * its step are unusable. To change such a field lastingly, change the input it is computed from.
 */
#pragma once
#include "settings/SettingEnumerations.h"

#include <string>

// One extruder of a printer with its slicing settings. Fields marked
// "derived" are recomputed by deriveExtruderSettings; fields marked
// "not saved" have no key in the slice config file.
class ExtruderInfo
{
public:
    // Ties the record to its train in the slice file by exact comparison, so it must be unique
    // within the printer. After a rename, a train saved under the old name no longer matches.
    std::string name = "Extruder_0";
    int material = 0; // index into the settings store's materials
    float material_diameter = 0.1f;
    float machine_nozzle_offset_x = 0.0f;
    float machine_nozzle_offset_y = 0.0f;
    // Must be above zero for the widths, spacings and wall count to be recomputed. Every line
    // width below follows from it.
    float machine_nozzle_size = 0.1f;
    std::string machine_extruder_start_code;
    std::string machine_extruder_end_code;
    float line_width = 0.05f;                       // derived
    float wall_line_width = 0.1f;                   // derived
    float wall_line_width_0 = 0.1f;                 // derived
    float wall_line_width_x = 0.1f;                 // derived
    float skin_line_width = 0.1f;                   // derived
    float support_line_width = 0.1f;                // derived
    float support_roof_line_width = 0.1f;           // derived
    float support_bottom_line_width = 0.1f;         // derived
    // Steers several choices: up to 25 the infill is a grid, above that lines; from 95 on the
    // infill overlap is zero; from 100 on the part is made of bottom layers.
    float infill_sparse_density = 100.0f;           // percent
    float infill_line_distance = 0.05f;             // derived
    // A loaded value still has an effect before it is replaced: INFILL_CONCENTRIC sets
    // skin_overlap_mm to zero in that derivation.
    int infill_pattern = INFILL_LINES;              // derived
    float infill_overlap = 0.0f;                    // derived, percent
    float infill_sparse_thickness = 0.4f;           // derived
    float infill_line_width = 0.05f;                // derived
    // Scales line_width for brim_line_count, where 100 means unchanged. At zero or below the brim
    // count is not recomputed.
    float initial_layer_line_width_factor = 100.0f; // percent
    float sub_div_rad_add = 0.4f;                   // derived
    float infill_overlap_mm = 0.4f;                 // derived
    // Depends only on top_bottom_pattern: 0 for pattern 1, otherwise 5.
    float skin_overlap_percentage = 5.0f;           // derived, not saved
    float infill_wipe_dist = 0.1f;                  // derived
    float min_skin_width_for_expansion = 0.0f;      // derived
    // Exactly zero means no walls; other values yield at least one.
    float wall_thickness = 0.8f;
    int wall_line_count = 8;       // derived
    float wall_0_wipe_dist = 0.2f; // derived
    // Not an input of the derivation, which takes the layer counts from top_thickness and
    // bottom_thickness.
    float top_bottom_thickness = 0.8f;
    // Having no key in the file, it is not restored by a load: a fresh record starts with 0 and so
    // with a skin overlap of 5 percent.
    int top_bottom_pattern = 0; // not saved; 1 is concentric
    float top_thickness = 0.8f;
    int top_layers = 2; // derived
    float bottom_thickness = 0.8f;
    // Becomes 999999 when the infill density is 100 or more, so code that adds to it or loops up
    // to it must expect a value far above the real layer count.
    int bottom_layers = 2; // derived
    bool optimize_wall_printing_order = false;
    int fill_perimeter_gaps = FILL_GAPS_NOWHERE;
    float xy_offset = 0.0f;
    bool ironing_enabled = false;
    float ironing_inset = 0.2f; // derived
    float material_flow = 100.0f;
    float material_flow_layer_0 = 100.0f;
    // Source of the four derived temperatures, none of which can be set independently of it.
    float material_print_temperature = 210.0f;
    // The default lasts only until the first derivation, which copies material_print_temperature,
    // so a fresh record goes from 215 to 210.
    float material_print_temperature_layer_0 = 215.0f; // derived
    float material_standby_temperature = 150.0f;
    float material_initial_print_temperature = 200.0f; // derived
    float default_material_print_temperature = 200.0f; // derived
    float material_final_print_temperature = 195.0f;   // derived
    bool retraction_enable = false;
    bool retract_at_layer_change = false;
    float retraction_amount = 6.5f;
    float retraction_speed = 25.0f;
    float retraction_min_travel = 0.8f; // derived
    float retraction_extra_prime_amount = 0.0f;
    float speed_print = 600.0f;
    float speed_wall = 600.0f;
    float speed_wall_0 = 600.0f;
    float speed_wall_x = 600.0f;
    float speed_topbottom = 30.0f;
    // Copied from speed_print, but only by a derivation with full set, as loadFile does at
    // start-up.
    float speed_support = 600.0f; // derived
    float speed_travel = 600.0f;
    float speed_layer_0 = 30.0f;
    bool travel_avoid_other_parts = true;
    bool travel_avoid_supports = false;
    float travel_avoid_distance = 0.62f;
    // The derivation can only turn this off, when retraction_enable is false; a true value
    // survives while retraction is on.
    bool retraction_hop_enabled = false; // derived
    bool retraction_hop_only_when_collides = false;
    float retraction_hop = 1.0f;
    // Also widens the support, roof and bottom line spacings, by 2 for the grid and by 3 for
    // triangles.
    int support_pattern = SUPPORT_PATTERN_LINES;
    float support_angle = 50.0f;
    float support_interface_line_width = 0.4f;      // derived
    float support_tree_wall_thickness = 0.4f;       // derived
    float support_line_distance = 2.66f;            // derived
    float support_tree_collision_resolution = 0.2f; // derived
    int support_wall_count = 0;
    int support_zag_skip_count = 8;            // derived
    // Divided by support_line_distance to give support_zag_skip_count: 20 over 2.66 is about 7.5
    // and rounds to 8, the default there.
    float zag_skip_distance = 20.0f;           // not saved
    float support_xy_distance_overhang = 0.2f; // derived
    // Zero sets support_line_distance to 0, and with it the zag skip count.
    float support_infill_rate = 15.0f;         // percent
    float support_offset = 0.2f;
    float support_infill_sparse_thickness = 0.4f; // derived
    int gradual_support_infill_steps = 0;
    bool support_interface_enable = false;
    bool support_roof_enable = false;
    float support_roof_line_distance = 0.1f; // derived
    bool support_bottom_enable = false;
    float support_bottom_line_distance = 0.1f; // derived
    // At 100 the roof lines lie one line width apart, times the factor of the support pattern;
    // close to zero the distance becomes 0.
    float support_roof_density = 100.0f;       // not saved, percent
    float support_bottom_density = 100.0f;     // not saved, percent
    bool cool_fan_enabled = true;
    float cool_fan_speed = 100.0f;
    float cool_fan_speed_min = 10.0f;
    float cool_fan_speed_max = 100.0f;
    float cool_min_layer_time_fan_speed_max = 10.0f;
    float cool_fan_speed_0 = 0.0f;
    float cool_fan_full_at_height = 0.5f;
    int cool_fan_full_layer = 2;
    float cool_min_layer_time = 5.0f;
    float cool_min_speed = 10.0f;
    bool cool_lift_head = false;
    int skirt_line_count = 1;
    float skin_overlap_mm = 0.02f; // derived
    // Turned into brim_line_count by dividing by the first-layer line width, so a wider nozzle
    // gives fewer lines for the same brim.
    float brim_width = 8.0f;
    int brim_line_count = 20; // derived
    bool brim_outside_only = false;
    float raft_base_line_width = 0.1f;        // derived
    float raft_base_line_spacing = 0.1f;      // derived
    float raft_surface_line_spacing = 0.1f;   // derived
    float raft_surface_line_width = 0.1f;     // derived
    float raft_surface_thickness = 0.1f;      // derived
    float raft_interface_thickness = 0.6f;    // derived
    float raft_interface_line_spacing = 0.1f; // derived
    float raft_interface_line_width = 0.1f;   // derived
    float roofing_line_width = 0.1f;          // derived
    float cross_infill_pocket_size = 2.0f;
    float laser_power = 100.0f; // percent, walls
    float fill_power = 100.0f;  // percent, fill
};
