/*
 * Ties the keys of a slice config file to members of the printer and extruder records, so that one
 * table row serves both writing and reading. A row holds a key, a kind and one pointer to member;
 * format turns that member into text and parseInto turns text back into it, both switching on the
 * kind. To read a value, a caller takes the list from printerFields or extruderFields, looks up
 * the key with find and calls parseInto on the row found. The tables are constant and shared, so
 * parsing changes nothing but the record passed in.
 */
#include "settings/SliceFileFields.h"

#include "settings/SettingsNumbers.h"
#include "settings/SliceConfig.h"
#include "standard/Utility.h"

#include <cstring>
#include <iterator>

namespace {
// The five helpers build one row each. Their initialisers are positional: key, kind, then the
// float, int, bool and text member pointers and the keyword table, so a change to the order of the
// struct's fields must be repeated in all five. The slots a kind does not use stay null. The key
// is kept as a pointer, not copied, so it has to outlive the table, as the string literals below
// do.
template <class Record>
SliceFileField<Record> floatField(const char *key, float Record::*member)
{
    return {key, SliceFileField<Record>::Float, member, nullptr, nullptr, nullptr, nullptr};
}

// Shares its member slot with enumField; the kind alone decides whether the number is written as
// digits or as a keyword. An enumerated setting listed through this helper would still compile,
// but the file would carry its number.
template <class Record>
SliceFileField<Record> intField(const char *key, int Record::*member)
{
    return {key, SliceFileField<Record>::Int, nullptr, member, nullptr, nullptr, nullptr};
}

// A bool needs a slot of its own: a bool converts to int, but a pointer to a bool member does not
// convert to a pointer to an int member.
template <class Record>
SliceFileField<Record> boolField(const char *key, bool Record::*member)
{
    return {key, SliceFileField<Record>::Bool, nullptr, nullptr, member, nullptr, nullptr};
}

template <class Record>
SliceFileField<Record> textField(const char *key, std::string Record::*member)
{
    return {key, SliceFileField<Record>::Text, nullptr, nullptr, nullptr, member, nullptr};
}

// The row keeps the table's address, so the table must live as long as the row. The compiler sees
// just an int member and cannot check that the table belongs to it: ADHESION_RAFT and
// Z_SEAM_RANDOM are both 2, so a mixed-up table would compile and exchange keywords of the wrong
// setting.
template <class Record>
SliceFileField<Record> enumField(const char *key, int Record::*member, const EnumKeywordTable &table)
{
    return {key, SliceFileField<Record>::Enum, nullptr, member, nullptr, nullptr, &table};
}

// The settings of a printer record. Each key equals its member's name except "machine_name", which
// is stored in name. The key is what the file carries, so renaming a member is free while changing
// a key means that files holding the old one no longer match. A new setting needs just its row
// here for format, parseInto and find to handle it. Rows hold no defaults and no ranges: a count
// or an extruder number goes into the record as it was parsed.
const SliceFileField<PrinterInfo> kPrinterFields[] = {
    textField<PrinterInfo>("machine_name", &PrinterInfo::name),
    floatField<PrinterInfo>("machine_width", &PrinterInfo::machine_width),
    floatField<PrinterInfo>("machine_depth", &PrinterInfo::machine_depth),
    floatField<PrinterInfo>("machine_height", &PrinterInfo::machine_height),
    floatField<PrinterInfo>("head_polygon_x_min", &PrinterInfo::head_polygon_x_min),
    floatField<PrinterInfo>("head_polygon_y_min", &PrinterInfo::head_polygon_y_min),
    floatField<PrinterInfo>("head_polygon_x_max", &PrinterInfo::head_polygon_x_max),
    floatField<PrinterInfo>("head_polygon_y_max", &PrinterInfo::head_polygon_y_max),
    floatField<PrinterInfo>("gantry_height", &PrinterInfo::gantry_height),
    boolField<PrinterInfo>("extruder_multi_to_one", &PrinterInfo::extruder_multi_to_one),
    textField<PrinterInfo>("machine_start_gcode", &PrinterInfo::machine_start_gcode),
    textField<PrinterInfo>("machine_end_gcode", &PrinterInfo::machine_end_gcode),
    boolField<PrinterInfo>("machine_heated_bed", &PrinterInfo::machine_heated_bed),
    boolField<PrinterInfo>("machine_center_is_zero", &PrinterInfo::machine_center_is_zero),
    intField<PrinterInfo>("machine_extruder_count", &PrinterInfo::machine_extruder_count),
    intField<PrinterInfo>("main_extruder", &PrinterInfo::main_extruder),
    boolField<PrinterInfo>("carve_multiple_volumes", &PrinterInfo::carve_multiple_volumes),
    floatField<PrinterInfo>("layer_height", &PrinterInfo::layer_height),
    floatField<PrinterInfo>("layer_height_0", &PrinterInfo::layer_height_0),
    floatField<PrinterInfo>("speed_infill", &PrinterInfo::speed_infill),
    boolField<PrinterInfo>("acceleration_enabled", &PrinterInfo::acceleration_enabled),
    boolField<PrinterInfo>("jerk_enabled", &PrinterInfo::jerk_enabled),
    intField<PrinterInfo>("gradual_infill_steps", &PrinterInfo::gradual_infill_steps),
    enumField("retraction_combing", &PrinterInfo::retraction_combing, EnumKeywords::retractionCombing),
    boolField<PrinterInfo>("support_enable", &PrinterInfo::support_enable),
    intField<PrinterInfo>("support_extruder_nr", &PrinterInfo::support_extruder_nr),
    enumField("z_seam_type", &PrinterInfo::z_seam_type, EnumKeywords::zSeamAlignment),
    enumField("support_type", &PrinterInfo::support_type, EnumKeywords::supportPlacement),
    enumField("adhesion_type", &PrinterInfo::adhesion_type, EnumKeywords::plateAdhesion),
    intField<PrinterInfo>("adhesion_extruder_nr", &PrinterInfo::adhesion_extruder_nr),
    floatField<PrinterInfo>("material_bed_temperature", &PrinterInfo::material_bed_temperature),
    floatField<PrinterInfo>("material_bed_temperature_layer_0", &PrinterInfo::material_bed_temperature_layer_0),
    enumField("print_sequence", &PrinterInfo::print_sequence, EnumKeywords::printSequence),
    boolField<PrinterInfo>("magic_spiralize", &PrinterInfo::magic_spiralize),
};

// The settings of one extruder, built like the printer table; here "extruder_name" is the one key
// that differs from its member, name. Related settings have separate rows and are not derived from
// each other on reading: a new "line_width" leaves wall_line_width as it was, and "top_thickness"
// does not touch top_layers. Three rows are enumerations (infill pattern, perimeter gaps, support
// pattern), the other five of the eight being in the printer table. "material" is a plain number,
// not a keyword.
const SliceFileField<ExtruderInfo> kExtruderFields[] = {
    textField<ExtruderInfo>("extruder_name", &ExtruderInfo::name),
    intField<ExtruderInfo>("material", &ExtruderInfo::material),
    floatField<ExtruderInfo>("material_diameter", &ExtruderInfo::material_diameter),
    floatField<ExtruderInfo>("machine_nozzle_offset_x", &ExtruderInfo::machine_nozzle_offset_x),
    floatField<ExtruderInfo>("machine_nozzle_offset_y", &ExtruderInfo::machine_nozzle_offset_y),
    floatField<ExtruderInfo>("machine_nozzle_size", &ExtruderInfo::machine_nozzle_size),
    textField<ExtruderInfo>("machine_extruder_start_code", &ExtruderInfo::machine_extruder_start_code),
    textField<ExtruderInfo>("machine_extruder_end_code", &ExtruderInfo::machine_extruder_end_code),
    floatField<ExtruderInfo>("line_width", &ExtruderInfo::line_width),
    floatField<ExtruderInfo>("wall_line_width", &ExtruderInfo::wall_line_width),
    floatField<ExtruderInfo>("wall_line_width_0", &ExtruderInfo::wall_line_width_0),
    floatField<ExtruderInfo>("wall_line_width_x", &ExtruderInfo::wall_line_width_x),
    floatField<ExtruderInfo>("skin_line_width", &ExtruderInfo::skin_line_width),
    floatField<ExtruderInfo>("support_line_width", &ExtruderInfo::support_line_width),
    floatField<ExtruderInfo>("support_roof_line_width", &ExtruderInfo::support_roof_line_width),
    floatField<ExtruderInfo>("support_bottom_line_width", &ExtruderInfo::support_bottom_line_width),
    floatField<ExtruderInfo>("infill_sparse_density", &ExtruderInfo::infill_sparse_density),
    floatField<ExtruderInfo>("infill_line_distance", &ExtruderInfo::infill_line_distance),
    enumField("infill_pattern", &ExtruderInfo::infill_pattern, EnumKeywords::infillPattern),
    floatField<ExtruderInfo>("infill_overlap", &ExtruderInfo::infill_overlap),
    floatField<ExtruderInfo>("infill_sparse_thickness", &ExtruderInfo::infill_sparse_thickness),
    floatField<ExtruderInfo>("infill_line_width", &ExtruderInfo::infill_line_width),
    floatField<ExtruderInfo>("initial_layer_line_width_factor", &ExtruderInfo::initial_layer_line_width_factor),
    floatField<ExtruderInfo>("sub_div_rad_add", &ExtruderInfo::sub_div_rad_add),
    floatField<ExtruderInfo>("infill_overlap_mm", &ExtruderInfo::infill_overlap_mm),
    floatField<ExtruderInfo>("infill_wipe_dist", &ExtruderInfo::infill_wipe_dist),
    floatField<ExtruderInfo>("min_skin_width_for_expansion", &ExtruderInfo::min_skin_width_for_expansion),
    floatField<ExtruderInfo>("wall_thickness", &ExtruderInfo::wall_thickness),
    intField<ExtruderInfo>("wall_line_count", &ExtruderInfo::wall_line_count),
    floatField<ExtruderInfo>("wall_0_wipe_dist", &ExtruderInfo::wall_0_wipe_dist),
    floatField<ExtruderInfo>("top_bottom_thickness", &ExtruderInfo::top_bottom_thickness),
    floatField<ExtruderInfo>("top_thickness", &ExtruderInfo::top_thickness),
    intField<ExtruderInfo>("top_layers", &ExtruderInfo::top_layers),
    floatField<ExtruderInfo>("bottom_thickness", &ExtruderInfo::bottom_thickness),
    intField<ExtruderInfo>("bottom_layers", &ExtruderInfo::bottom_layers),
    boolField<ExtruderInfo>("optimize_wall_printing_order", &ExtruderInfo::optimize_wall_printing_order),
    enumField("fill_perimeter_gaps", &ExtruderInfo::fill_perimeter_gaps, EnumKeywords::fillPerimeterGap),
    floatField<ExtruderInfo>("xy_offset", &ExtruderInfo::xy_offset),
    boolField<ExtruderInfo>("ironing_enabled", &ExtruderInfo::ironing_enabled),
    floatField<ExtruderInfo>("ironing_inset", &ExtruderInfo::ironing_inset),
    floatField<ExtruderInfo>("material_flow", &ExtruderInfo::material_flow),
    floatField<ExtruderInfo>("material_flow_layer_0", &ExtruderInfo::material_flow_layer_0),
    floatField<ExtruderInfo>("material_print_temperature", &ExtruderInfo::material_print_temperature),
    floatField<ExtruderInfo>("material_print_temperature_layer_0", &ExtruderInfo::material_print_temperature_layer_0),
    floatField<ExtruderInfo>("material_standby_temperature", &ExtruderInfo::material_standby_temperature),
    floatField<ExtruderInfo>("material_initial_print_temperature", &ExtruderInfo::material_initial_print_temperature),
    floatField<ExtruderInfo>("default_material_print_temperature", &ExtruderInfo::default_material_print_temperature),
    floatField<ExtruderInfo>("material_final_print_temperature", &ExtruderInfo::material_final_print_temperature),
    boolField<ExtruderInfo>("retraction_enable", &ExtruderInfo::retraction_enable),
    boolField<ExtruderInfo>("retract_at_layer_change", &ExtruderInfo::retract_at_layer_change),
    floatField<ExtruderInfo>("retraction_amount", &ExtruderInfo::retraction_amount),
    floatField<ExtruderInfo>("retraction_speed", &ExtruderInfo::retraction_speed),
    floatField<ExtruderInfo>("retraction_extra_prime_amount", &ExtruderInfo::retraction_extra_prime_amount),
    floatField<ExtruderInfo>("retraction_min_travel", &ExtruderInfo::retraction_min_travel),
    floatField<ExtruderInfo>("speed_print", &ExtruderInfo::speed_print),
    floatField<ExtruderInfo>("speed_wall", &ExtruderInfo::speed_wall),
    floatField<ExtruderInfo>("speed_wall_0", &ExtruderInfo::speed_wall_0),
    floatField<ExtruderInfo>("speed_wall_x", &ExtruderInfo::speed_wall_x),
    floatField<ExtruderInfo>("speed_topbottom", &ExtruderInfo::speed_topbottom),
    floatField<ExtruderInfo>("speed_support", &ExtruderInfo::speed_support),
    floatField<ExtruderInfo>("speed_travel", &ExtruderInfo::speed_travel),
    floatField<ExtruderInfo>("speed_layer_0", &ExtruderInfo::speed_layer_0),
    boolField<ExtruderInfo>("travel_avoid_other_parts", &ExtruderInfo::travel_avoid_other_parts),
    boolField<ExtruderInfo>("travel_avoid_supports", &ExtruderInfo::travel_avoid_supports),
    floatField<ExtruderInfo>("travel_avoid_distance", &ExtruderInfo::travel_avoid_distance),
    boolField<ExtruderInfo>("retraction_hop_enabled", &ExtruderInfo::retraction_hop_enabled),
    boolField<ExtruderInfo>("retraction_hop_only_when_collides", &ExtruderInfo::retraction_hop_only_when_collides),
    floatField<ExtruderInfo>("retraction_hop", &ExtruderInfo::retraction_hop),
    enumField("support_pattern", &ExtruderInfo::support_pattern, EnumKeywords::supportPattern),
    floatField<ExtruderInfo>("support_angle", &ExtruderInfo::support_angle),
    floatField<ExtruderInfo>("support_interface_line_width", &ExtruderInfo::support_interface_line_width),
    floatField<ExtruderInfo>("support_tree_wall_thickness", &ExtruderInfo::support_tree_wall_thickness),
    floatField<ExtruderInfo>("support_line_distance", &ExtruderInfo::support_line_distance),
    floatField<ExtruderInfo>("support_tree_collision_resolution", &ExtruderInfo::support_tree_collision_resolution),
    intField<ExtruderInfo>("support_wall_count", &ExtruderInfo::support_wall_count),
    intField<ExtruderInfo>("support_zag_skip_count", &ExtruderInfo::support_zag_skip_count),
    floatField<ExtruderInfo>("support_xy_distance_overhang", &ExtruderInfo::support_xy_distance_overhang),
    floatField<ExtruderInfo>("support_infill_rate", &ExtruderInfo::support_infill_rate),
    floatField<ExtruderInfo>("support_offset", &ExtruderInfo::support_offset),
    floatField<ExtruderInfo>("support_infill_sparse_thickness", &ExtruderInfo::support_infill_sparse_thickness),
    intField<ExtruderInfo>("gradual_support_infill_steps", &ExtruderInfo::gradual_support_infill_steps),
    boolField<ExtruderInfo>("support_interface_enable", &ExtruderInfo::support_interface_enable),
    boolField<ExtruderInfo>("support_roof_enable", &ExtruderInfo::support_roof_enable),
    floatField<ExtruderInfo>("support_roof_line_distance", &ExtruderInfo::support_roof_line_distance),
    boolField<ExtruderInfo>("support_bottom_enable", &ExtruderInfo::support_bottom_enable),
    floatField<ExtruderInfo>("support_bottom_line_distance", &ExtruderInfo::support_bottom_line_distance),
    boolField<ExtruderInfo>("cool_fan_enabled", &ExtruderInfo::cool_fan_enabled),
    floatField<ExtruderInfo>("cool_fan_speed", &ExtruderInfo::cool_fan_speed),
    floatField<ExtruderInfo>("cool_fan_speed_min", &ExtruderInfo::cool_fan_speed_min),
    floatField<ExtruderInfo>("cool_fan_speed_max", &ExtruderInfo::cool_fan_speed_max),
    floatField<ExtruderInfo>("cool_min_layer_time_fan_speed_max", &ExtruderInfo::cool_min_layer_time_fan_speed_max),
    floatField<ExtruderInfo>("cool_fan_speed_0", &ExtruderInfo::cool_fan_speed_0),
    floatField<ExtruderInfo>("cool_fan_full_at_height", &ExtruderInfo::cool_fan_full_at_height),
    intField<ExtruderInfo>("cool_fan_full_layer", &ExtruderInfo::cool_fan_full_layer),
    floatField<ExtruderInfo>("cool_min_layer_time", &ExtruderInfo::cool_min_layer_time),
    floatField<ExtruderInfo>("cool_min_speed", &ExtruderInfo::cool_min_speed),
    boolField<ExtruderInfo>("cool_lift_head", &ExtruderInfo::cool_lift_head),
    intField<ExtruderInfo>("skirt_line_count", &ExtruderInfo::skirt_line_count),
    floatField<ExtruderInfo>("skin_overlap_mm", &ExtruderInfo::skin_overlap_mm),
    floatField<ExtruderInfo>("brim_width", &ExtruderInfo::brim_width),
    intField<ExtruderInfo>("brim_line_count", &ExtruderInfo::brim_line_count),
    boolField<ExtruderInfo>("brim_outside_only", &ExtruderInfo::brim_outside_only),
    floatField<ExtruderInfo>("raft_base_line_width", &ExtruderInfo::raft_base_line_width),
    floatField<ExtruderInfo>("raft_base_line_spacing", &ExtruderInfo::raft_base_line_spacing),
    floatField<ExtruderInfo>("raft_surface_line_spacing", &ExtruderInfo::raft_surface_line_spacing),
    floatField<ExtruderInfo>("raft_surface_line_width", &ExtruderInfo::raft_surface_line_width),
    floatField<ExtruderInfo>("raft_surface_thickness", &ExtruderInfo::raft_surface_thickness),
    floatField<ExtruderInfo>("raft_interface_thickness", &ExtruderInfo::raft_interface_thickness),
    floatField<ExtruderInfo>("raft_interface_line_spacing", &ExtruderInfo::raft_interface_line_spacing),
    floatField<ExtruderInfo>("raft_interface_line_width", &ExtruderInfo::raft_interface_line_width),
    floatField<ExtruderInfo>("roofing_line_width", &ExtruderInfo::roofing_line_width),
    floatField<ExtruderInfo>("cross_infill_pocket_size", &ExtruderInfo::cross_infill_pocket_size),
    floatField<ExtruderInfo>("laser_power", &ExtruderInfo::laser_power),
    floatField<ExtruderInfo>("fill_power", &ExtruderInfo::fill_power),
};
} // namespace

// Gives the file text of this row's member in record. The pointer to member is applied to
// whichever record is passed, so one row serves all records of its type. Each case may use only
// the pointer its helper filled in, since the others are null. For the "adhesion_type" row and a
// record holding 2, the Enum case asks keywordOf for the keyword of 2 in the plate adhesion table.
template <class Record>
std::string SliceFileField<Record>::format(const Record &record) const
{
    switch (kind) {
    case Float:
        return Utility::ConvertNumericValueToString(static_cast<double>(record.*floatMember), 2);
    case Int:
        return Utility::ConvertNumericValueToString(record.*intMember);
    case Bool:
        // Writes the lower-case words that parseInto understands; any word other than "true" would
        // be read back as false.
        return record.*boolMember ? "true" : "false";
    case Text:
        // Returned unchanged, line breaks and markup characters included; escaping is left to the
        // code that writes the file.
        return record.*textMember;
    case Enum:
        // Dereferencing keywords is valid in this case alone, as enumField is the one helper that
        // sets it.
        return EnumKeywords::keywordOf(*keywords, record.*intMember);
    }
    // Not reached for rows from the helpers, which use just the five kinds above; it gives the
    // function a result on every path.
    return std::string();
}

// The reverse of format: overwrites this row's member and leaves the rest of the record alone.
// Nothing reports a failure, and a number that cannot be used is stored as 0 instead of keeping
// what the member held, so a default set beforehand survives only when parseInto is not called for
// its key. bytes must be a zero-terminated text and not null, because the Text case assigns it to
// a std::string.
template <class Record>
void SliceFileField<Record>::parseInto(Record &record, const char *bytes) const
{
    // Decoded once for the four kinds that parse a QString. Text rows bypass it, since decoding
    // replaces invalid UTF-8 sequences and would alter such a value.
    const QString text = QString::fromUtf8(bytes);
    switch (kind) {
    case Float:
        // Two steps guard the float. StringToDouble turns unreadable text, "nan" and "inf" into 0;
        // toSettingFloat then does the same for numbers that fit a double but not a float. "1e39"
        // passes the first step, exceeds FLT_MAX (about 3.4e38) and is stored as 0.
        record.*floatMember = toSettingFloat(SliceConfig::StringToDouble(text));
        break;
    case Int:
        // Takes whole numbers only: "3" is stored as 3, but "3.0" as 0.
        record.*intMember = SliceConfig::StringToInt(text);
        break;
    case Bool:
        // An empty value, "1" or "yes" switches the flag off, even if it was on before.
        record.*boolMember = SliceConfig::StringToBool(text);
        break;
    case Text:
        // The string makes its own copy, so the caller may release bytes afterwards.
        record.*textMember = bytes; // byte for byte
        break;
    case Enum:
        // Uses the table that format writes with, so both directions share one set of keywords.
        // The result lands in the int member, as for Int rows.
        record.*intMember = EnumKeywords::valueOf(*keywords, text);
        break;
    }
}

// Scans the rows in order and compares whole keys with case: "Machine_Width" does not match
// "machine_width". The first match wins, so a second row with the same key would never be found.
// key must not be null, as strcmp reads it. The returned row lies in the constant table and stays
// valid while the program runs.
template <class Record>
const SliceFileField<Record> *SliceFileFieldList<Record>::find(const char *key) const
{
    for (std::size_t i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, key) == 0)
            return &fields[i];
    }
    // Null means that this list has no such key; callers must test for it before using the row.
    return nullptr;
}

// The member functions are defined in this file, so other source files can link only to the
// versions instantiated here. These lines have to follow the definitions, because an instantiation
// covers just the members already defined at that point. A third record type would need its own
// pair.
template struct SliceFileField<PrinterInfo>;
template struct SliceFileField<ExtruderInfo>;
template struct SliceFileFieldList<PrinterInfo>;
template struct SliceFileFieldList<ExtruderInfo>;

namespace SliceFileFields {
// The list is a pointer to the table and its row count, made once on the first call; later calls
// return the same object. std::size takes the count from the array, so an added row is included
// without another edit.
const SliceFileFieldList<PrinterInfo> &printerFields()
{
    static const SliceFileFieldList<PrinterInfo> list{kPrinterFields, std::size(kPrinterFields)};
    return list;
}

// Kept apart from the printer list because a pointer to an ExtruderInfo member cannot be applied
// to a PrinterInfo. A key is therefore known only to its own list: "line_width" is found here,
// while printerFields().find("line_width") gives null.
const SliceFileFieldList<ExtruderInfo> &extruderFields()
{
    static const SliceFileFieldList<ExtruderInfo> list{kExtruderFields, std::size(kExtruderFields)};
    return list;
}
} // namespace SliceFileFields
