/*
 * Computes the dependent slicing settings of one extruder in place. deriveExtruderSettings first
 * runs the nozzle-based steps, which set line widths, wall count and spacings, and then works out
 * temperatures, layer counts and infill from those results. The order matters, because later steps
 * read fields written by earlier ones. Results that could overflow or be undefined go through
 * store and storeInt, which keep the old value instead.
 */
#include "settings/ExtruderDerivation.h"

#include "standard/TraceCategory.h"

#include <QDebug>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {
bool positive(float value) { return std::isfinite(value) && value > 0.0f; }

// Takes a double so that the range can be tested before narrowing; converting a double beyond the
// float range is undefined. A rejected result leaves the field untouched.
void store(float &field, double value)
{
    if (std::isfinite(value) && std::fabs(value) <= static_cast<double>(FLT_MAX))
        field = static_cast<float>(value);
}

// Integer part of value, stored only when it fits an int.
void storeInt(int &field, double value)
{
    // The cast cuts towards zero, so the limits lie one beyond the int range: 2147483647.9 still
    // fits as 2147483647, while 2147483648.0 is refused.
    if (std::isfinite(value) && value > static_cast<double>(INT_MIN) - 1.0 &&
        value < static_cast<double>(INT_MAX) + 1.0)
        field = static_cast<int>(value);
}

float patternFactor(int supportPattern)
{
    if (supportPattern == SUPPORT_PATTERN_GRID)
        return 2.0f;
    if (supportPattern == SUPPORT_PATTERN_TRIANGLES)
        return 3.0f;
    return 1.0f;
}

// Steps that follow from the nozzle size n (line width w = n).
void deriveFromNozzle(const PrinterInfo &printer, ExtruderInfo &e)
{
    // The caller has checked that n is finite and above zero; the wall count below divides by it.
    const float n = e.machine_nozzle_size;
    e.line_width = n;
    qCDebug(lcTrace) << e.line_width;
    store(e.wall_0_wipe_dist, n * 0.5f);
    qCDebug(lcTrace) << "Extruder->machine_nozzle_size";
    qCDebug(lcTrace) << n * 0.5f;

    const float w = e.line_width;
    for (float *width :
         {&e.wall_line_width, &e.wall_line_width_0, &e.wall_line_width_x, &e.skin_line_width, &e.support_line_width,
          &e.infill_line_width, &e.sub_div_rad_add, &e.support_interface_line_width, &e.support_tree_wall_thickness,
          &e.raft_surface_line_width, &e.roofing_line_width})
        *width = w;
    store(e.support_xy_distance_overhang, n * 0.5f);
    store(e.raft_base_line_width, n + n);
    store(e.raft_base_line_spacing, (n + n) + (n + n));
    store(e.retraction_min_travel, w + w);
    store(e.support_tree_collision_resolution, w * 0.5f);

    // Zero thickness is tested first, so it means no walls even when magic_spiralize asks for a
    // single one.
    if (e.wall_thickness == 0.0f) {
        e.wall_line_count = 0;
    } else if (printer.magic_spiralize) {
        e.wall_line_count = 1;
    } else {
        // Starts from the old count, which stays if the result does not fit an int. With thickness
        // 0.8 and width 0.4 the count is 1 + 1 = 2; with thickness 0.1 it comes to 0 and is raised
        // to 1.
        int count = e.wall_line_count;
        storeInt(count, std::roundf((e.wall_thickness - w) / w) + 1.0f);
        e.wall_line_count = count < 1 ? 1 : count;
    }

    store(e.ironing_inset, w * 0.5f);
    store(e.infill_wipe_dist, w * 0.25f);

    // Sees the infill pattern as loaded, since deriveExtruderSettings chooses a new one only
    // later. Width 0.4 with 5 percent gives an overlap of 0.02.
    if (e.infill_pattern == INFILL_CONCENTRIC)
        e.skin_overlap_mm = 0.0f;
    else
        store(e.skin_overlap_mm, (static_cast<double>(w) + w) * 0.5 * e.skin_overlap_percentage / 100.0);

    // The factor is a percentage, hence the division by 100 below. A brim of 8 with width 0.4 and
    // factor 100 needs 8 / 0.4 = 20 lines; a fraction is rounded up so that the brim is not
    // narrower than asked.
    const float lineFactor = e.initial_layer_line_width_factor * w;
    if (positive(lineFactor))
        storeInt(e.brim_line_count,
                 std::ceil(static_cast<double>(e.brim_width) / (static_cast<double>(lineFactor) / 100.0)));

    // Width 0.4 at a rate of 20 percent gives a spacing of 2, which the grid factor doubles to 4.
    // A rate of zero gives 0 instead of a division by zero.
    const float factor = patternFactor(e.support_pattern);
    if (e.support_infill_rate == 0.0f)
        e.support_line_distance = 0.0f;
    else
        store(e.support_line_distance, (w * 100.0f / e.support_infill_rate) * factor);

    e.support_roof_line_width = w;
    e.support_bottom_line_width = w;
    if (std::fabs(e.support_bottom_density) < 0.001f)
        e.support_bottom_line_distance = 0.0f;
    else
        store(e.support_bottom_line_distance, (w * 100.0f / e.support_bottom_density) * factor);
    if (std::fabs(e.support_roof_density) < 0.001f)
        e.support_roof_line_distance = 0.0f;
    else
        store(e.support_roof_line_distance, (w * 100.0f / e.support_roof_density) * factor);

    // Needs the support_line_distance computed above: a skip distance of 20 over a spacing of 4
    // gives 5.
    if (std::fabs(e.support_line_distance) < 0.001f)
        e.support_zag_skip_count = 0;
    else
        storeInt(e.support_zag_skip_count, std::roundf(e.zag_skip_distance / e.support_line_distance));

    store(e.raft_interface_line_width, w + w);
    e.raft_surface_line_spacing = w;
    // Leaves a gap of 0.2 between neighbouring lines: width 0.4 gives lines of 0.8 at a spacing of
    // 1.0.
    store(e.raft_interface_line_spacing, static_cast<double>(w + w) + 0.2);
}
} // namespace

// Changes only the extruder. The nozzle steps must stay ahead of the infill steps, which read the
// line widths and the wall count.
void deriveExtruderSettings(const PrinterInfo &printer, ExtruderInfo &e, bool full)
{
    // The skin overlap is worked out with the pattern as it was loaded.
    e.skin_overlap_percentage = e.top_bottom_pattern == 1 ? 0.0f : 5.0f;
    // With an unusable nozzle size the widths and counts keep their old values, and the steps
    // below go on with those.
    if (positive(e.machine_nozzle_size))
        deriveFromNozzle(printer, e);

    // A temperature of 210 gives 210 for the first layer, 200 as the initial and 195 as the final
    // one.
    const float temperature = e.material_print_temperature;
    store(e.default_material_print_temperature, temperature);
    store(e.material_print_temperature_layer_0, temperature);
    store(e.material_initial_print_temperature, temperature - 10.0f);
    store(e.material_final_print_temperature, temperature - 15.0f);

    const float layer = printer.layer_height;
    const float density = e.infill_sparse_density;
    if (positive(layer)) {
        // Thickness 0.8 at layer height 0.2 gives 4 layers. From 100 percent density on, the
        // bottom count is made so large that every layer of an ordinary print counts as bottom,
        // and no top layers are needed.
        if (density < 100.0f) {
            storeInt(e.top_layers, std::roundf(e.top_thickness / layer));
            storeInt(e.bottom_layers, std::roundf(e.bottom_thickness / layer));
        } else {
            e.top_layers = 0;
            e.bottom_layers = 999999;
        }
        e.infill_sparse_thickness = layer;
        e.support_infill_sparse_thickness = layer;
        e.raft_surface_thickness = layer;
        store(e.raft_interface_thickness, layer * 1.5f);
    }
    e.min_skin_width_for_expansion = 0.0f;
    // Replaces the loaded pattern, and the line distance below depends on the choice. Exactly 25
    // percent still gives the grid.
    e.infill_pattern = density > 25.0f ? INFILL_LINES : INFILL_GRID;
    qCDebug(lcTrace) << "Extruder->infill_pattern";
    qCDebug(lcTrace) << e.infill_pattern;

    if (density < 95.0f) {
        e.infill_overlap = 10.0f;
        // With fewer than two walls the infill borders on the outer wall, so that wall's width is
        // used. Two widths of 0.4 average 0.4, and 10 percent of that is 0.04.
        const float wallWidth = e.wall_line_count < 2 ? e.wall_line_width_0 : e.wall_line_width_x;
        const float sum = e.infill_line_width + wallWidth;
        store(e.infill_overlap_mm, static_cast<double>(sum) * 0.5 * e.infill_overlap / 100.0);
    } else {
        e.infill_overlap = 0.0f;
        e.infill_overlap_mm = 0.0f;
    }

    if (std::fabs(density) < 0.001f) {
        e.infill_line_distance = 0.0f;
    } else {
        // The grid gets double spacing: width 0.4 at 20 percent gives 40 / (20 * 2) = 1, while
        // lines at 50 percent give 40 / 50 = 0.8.
        const float g = e.infill_pattern == INFILL_GRID ? 2.0f : 1.0f;
        store(e.infill_line_distance, (100.0f * e.infill_line_width) / (density * g));
    }

    if (!full)
        return;
    e.speed_support = e.speed_print;
    // The flag is only ever cleared here; switching retraction on again does not bring the hop
    // back.
    if (!e.retraction_enable)
        e.retraction_hop_enabled = false;
}
