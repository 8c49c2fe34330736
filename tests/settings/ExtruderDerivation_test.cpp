// The derived extruder settings.
#include "settings/ExtruderDerivation.h"

#include <cmath>
#include <gtest/gtest.h>

namespace extruder_derivation_test {

namespace {
// Works on a copy, so a test can reuse its input and compare it with the result. The default
// printer and the full form serve the tests that vary neither.
ExtruderInfo derived(const ExtruderInfo &input, const PrinterInfo &printer = PrinterInfo(), bool full = true)
{
    ExtruderInfo extruder = input;
    deriveExtruderSettings(printer, extruder, full);
    return extruder;
}
} // namespace

// The expected numbers follow from the defaults. With a line width of 0.1 the wipe distance is
// half of it, 0.05, and the raft base line twice, 0.2; with a layer height of 0.05 the raft
// interface is 1.5 layers, 0.075. The printing temperature of 210 gives 200 at the start and 195
// at the end.
TEST(ExtruderDerivation, FreshExtruder)
{
    const ExtruderInfo e = derived(ExtruderInfo());
    // Each row carries the field's name, because inside a loop a failed comparison would otherwise
    // not tell which setting is wrong.
    const struct
    {
        const char *name;
        float value;
        float expected;
    } floats[] = {
        {"line_width", e.line_width, 0.1f},
        {"wall_line_width", e.wall_line_width, 0.1f},
        {"wall_line_width_0", e.wall_line_width_0, 0.1f},
        {"wall_line_width_x", e.wall_line_width_x, 0.1f},
        {"skin_line_width", e.skin_line_width, 0.1f},
        {"support_line_width", e.support_line_width, 0.1f},
        {"support_roof_line_width", e.support_roof_line_width, 0.1f},
        {"support_bottom_line_width", e.support_bottom_line_width, 0.1f},
        {"infill_line_width", e.infill_line_width, 0.1f},
        {"sub_div_rad_add", e.sub_div_rad_add, 0.1f},
        {"support_interface_line_width", e.support_interface_line_width, 0.1f},
        {"support_tree_wall_thickness", e.support_tree_wall_thickness, 0.1f},
        {"raft_surface_line_width", e.raft_surface_line_width, 0.1f},
        {"roofing_line_width", e.roofing_line_width, 0.1f},
        {"raft_surface_line_spacing", e.raft_surface_line_spacing, 0.1f},
        {"wall_0_wipe_dist", e.wall_0_wipe_dist, 0.05f},
        {"ironing_inset", e.ironing_inset, 0.05f},
        {"support_xy_distance_overhang", e.support_xy_distance_overhang, 0.05f},
        {"support_tree_collision_resolution", e.support_tree_collision_resolution, 0.05f},
        {"infill_wipe_dist", e.infill_wipe_dist, 0.025f},
        {"retraction_min_travel", e.retraction_min_travel, 0.2f},
        {"raft_base_line_width", e.raft_base_line_width, 0.2f},
        {"raft_interface_line_width", e.raft_interface_line_width, 0.2f},
        {"raft_base_line_spacing", e.raft_base_line_spacing, 0.4f},
        {"raft_interface_line_spacing", e.raft_interface_line_spacing, 0.4f},
        {"support_line_distance", e.support_line_distance, 0.6666667f},
        {"support_roof_line_distance", e.support_roof_line_distance, 0.1f},
        {"support_bottom_line_distance", e.support_bottom_line_distance, 0.1f},
        {"skin_overlap_mm", e.skin_overlap_mm, 0.005f},
        {"infill_overlap", e.infill_overlap, 0},
        {"infill_overlap_mm", e.infill_overlap_mm, 0},
        {"infill_line_distance", e.infill_line_distance, 0.1f},
        {"infill_sparse_thickness", e.infill_sparse_thickness, 0.05f},
        {"support_infill_sparse_thickness", e.support_infill_sparse_thickness, 0.05f},
        {"raft_surface_thickness", e.raft_surface_thickness, 0.05f},
        {"raft_interface_thickness", e.raft_interface_thickness, 0.075f},
        {"min_skin_width_for_expansion", e.min_skin_width_for_expansion, 0},
        {"material_print_temperature_layer_0", e.material_print_temperature_layer_0, 210},
        {"default_material_print_temperature", e.default_material_print_temperature, 210},
        {"material_initial_print_temperature", e.material_initial_print_temperature, 200},
        {"material_final_print_temperature", e.material_final_print_temperature, 195},
        {"speed_support", e.speed_support, 600},
    };
    // EXPECT_FLOAT_EQ allows a difference of a few units in the last place, which absorbs the
    // rounding of values such as 0.6666667.
    for (const auto &f : floats)
        EXPECT_FLOAT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(e.wall_line_count, 8);
    EXPECT_EQ(e.support_zag_skip_count, 30);
    EXPECT_EQ(e.brim_line_count, 80);
    // No counted top layers and 999999 bottom layers are the pair that stands for a solid part. It
    // appears here because a fresh extruder has an infill density of 100.
    EXPECT_EQ(e.top_layers, 0);
    EXPECT_EQ(e.bottom_layers, 999999);
    EXPECT_EQ(e.infill_pattern, INFILL_LINES);

    // Applying it again gives the same values.
    const ExtruderInfo again = derived(e);
    // The second pass starts from widths that are already derived, so a rule that scaled a field
    // by its own old value would drift and show up here.
    EXPECT_EQ(again.wall_line_count, e.wall_line_count);
    EXPECT_FLOAT_EQ(again.skin_overlap_mm, e.skin_overlap_mm);
    EXPECT_FLOAT_EQ(again.support_line_distance, e.support_line_distance);
}

TEST(ExtruderDerivation, SparseInfill)
{
    ExtruderInfo input;
    input.infill_sparse_density = 20;
    const ExtruderInfo e = derived(input);
    EXPECT_EQ(e.infill_pattern, INFILL_GRID);
    EXPECT_FLOAT_EQ(e.infill_overlap, 10);
    EXPECT_FLOAT_EQ(e.infill_overlap_mm, 0.01f);
    EXPECT_FLOAT_EQ(e.infill_line_distance, 0.25f);
    EXPECT_EQ(e.top_layers, 16);
    EXPECT_EQ(e.bottom_layers, 16);
}

// The count is the thickness divided by the 0.1 line width, rounded and at least 1: 0.12 gives 1,
// 0.15 gives 2, and 0.01 would round to 0 but is raised to 1. A thickness of 0 means no walls and
// is decided before spiralize, which otherwise forces a single wall.
TEST(ExtruderDerivation, WallLineCount)
{
    const struct
    {
        float thickness;
        bool spiralize;
        int count;
    } cases[] = {{0, false, 0},     {0, true, 0},      {0.8f, true, 1}, {0.12f, false, 1},
                 {0.15f, false, 2}, {0.01f, false, 1}, {0.8f, false, 8}};
    for (const auto &c : cases) {
        ExtruderInfo input;
        input.wall_thickness = c.thickness;
        PrinterInfo printer;
        printer.magic_spiralize = c.spiralize;
        EXPECT_EQ(derived(input, printer).wall_line_count, c.count) << c.thickness << " " << c.spiralize;
    }
}

// Pins the side on which each limit falls. A density of exactly 25 is still a grid and 25.01 is
// lines; the overlap is 10 just above 25 and 0 at 95; solid layers need exactly 100, as 99.9 still
// gives 16 and 16.
TEST(ExtruderDerivation, DensityBoundaries)
{
    const struct
    {
        float density;
        int pattern;
        float overlap;
        int topLayers;
        int bottomLayers;
    } cases[] = {{25, INFILL_GRID, 10, 16, 16},    {25.01f, INFILL_LINES, 10, 16, 16}, {95, INFILL_LINES, 0, 16, 16},
                 {99.9f, INFILL_LINES, 0, 16, 16}, {100, INFILL_LINES, 0, 0, 999999},  {0, INFILL_GRID, 10, 16, 16}};
    for (const auto &c : cases) {
        ExtruderInfo input;
        input.infill_sparse_density = c.density;
        const ExtruderInfo e = derived(input);
        EXPECT_EQ(e.infill_pattern, c.pattern) << c.density;
        EXPECT_FLOAT_EQ(e.infill_overlap, c.overlap) << c.density;
        EXPECT_EQ(e.top_layers, c.topLayers) << c.density;
        EXPECT_EQ(e.bottom_layers, c.bottomLayers) << c.density;
    }
    ExtruderInfo none;
    none.infill_sparse_density = 0;
    // No infill means a distance of 0; dividing by the density would give infinity.
    EXPECT_FLOAT_EQ(derived(none).infill_line_distance, 0);
}

// The skin overlap depends on the pattern as it was before this pass replaced it, so the overlap
// has to be computed ahead of the pattern. Swapping the two steps would give 0.005 on the first
// pass.
TEST(ExtruderDerivation, ConcentricPatternAsLoaded)
{
    ExtruderInfo input;
    input.infill_pattern = INFILL_CONCENTRIC;
    const ExtruderInfo e = derived(input);
    EXPECT_FLOAT_EQ(e.skin_overlap_mm, 0);
    EXPECT_EQ(e.infill_pattern, INFILL_LINES);
    // The next pass sees lines and computes the overlap.
    EXPECT_FLOAT_EQ(derived(e).skin_overlap_mm, 0.005f);

    ExtruderInfo concentricSkin;
    // A concentric skin clears the overlap on its own, with the infill pattern left at its
    // default.
    concentricSkin.top_bottom_pattern = 1;
    EXPECT_FLOAT_EQ(derived(concentricSkin).skin_overlap_mm, 0);
}

// The base distance is the line width over the rate, 0.1 * 100 / 15 = 0.667. Zigzag uses it once,
// grid twice and triangles three times, and the roof and bottom distances scale the same way from
// 0.1. The skip count is 20 over the distance, so 1.333 gives 15. A rate of 0 yields zeros instead
// of a division, while the roof keeps its spacing.
TEST(ExtruderDerivation, SupportSpacings)
{
    const struct
    {
        float rate;
        int pattern;
        float distance;
        int zagSkip;
        float roofDistance;
    } cases[] = {{0, SUPPORT_PATTERN_LINES, 0, 0, 0.1f},
                 {15, SUPPORT_PATTERN_GRID, 1.3333334f, 15, 0.2f},
                 {15, SUPPORT_PATTERN_TRIANGLES, 2.0f, 10, 0.3f},
                 {15, SUPPORT_PATTERN_ZIGZAG, 0.6666667f, 30, 0.1f}};
    for (const auto &c : cases) {
        ExtruderInfo input;
        input.support_infill_rate = c.rate;
        input.support_pattern = c.pattern;
        const ExtruderInfo e = derived(input);
        EXPECT_FLOAT_EQ(e.support_line_distance, c.distance) << c.pattern;
        EXPECT_EQ(e.support_zag_skip_count, c.zagSkip) << c.pattern;
        EXPECT_FLOAT_EQ(e.support_roof_line_distance, c.roofDistance) << c.pattern;
        EXPECT_FLOAT_EQ(e.support_bottom_line_distance, c.roofDistance) << c.pattern;
    }
}

// The flag separates two groups of rules. The full form drops the hop when retraction is off and
// copies the print speed to the support speed; the partial form leaves both as the caller set
// them.
TEST(ExtruderDerivation, SpeedAndRetractionOnlyInTheFullForm)
{
    ExtruderInfo input;
    input.retraction_enable = false;
    input.retraction_hop_enabled = true;
    input.speed_print = 123;
    input.speed_support = 7;

    const ExtruderInfo full = derived(input, PrinterInfo(), true);
    EXPECT_FALSE(full.retraction_hop_enabled);
    EXPECT_FLOAT_EQ(full.speed_support, 123);

    const ExtruderInfo partial = derived(input, PrinterInfo(), false);
    EXPECT_TRUE(partial.retraction_hop_enabled);
    EXPECT_FLOAT_EQ(partial.speed_support, 7);
    EXPECT_FLOAT_EQ(partial.line_width, 0.1f); // the geometry part still runs

    // With retraction on, the full form keeps the hop that the input asked for.
    input.retraction_enable = true;
    EXPECT_TRUE(derived(input).retraction_hop_enabled);
}

TEST(ExtruderDerivation, ZeroOrBadDivisorsLeaveTheirValues)
{
    // Never derived, so it holds the plain defaults. The inputs below start from the same
    // defaults, so a field equal to this one was skipped by the derivation.
    const ExtruderInfo untouched;
    {
        ExtruderInfo input;
        input.machine_nozzle_size = 0;
        const ExtruderInfo e = derived(input);
        EXPECT_FLOAT_EQ(e.line_width, untouched.line_width);
        EXPECT_EQ(e.wall_line_count, untouched.wall_line_count);
        EXPECT_EQ(e.brim_line_count, untouched.brim_line_count);
        EXPECT_FLOAT_EQ(e.support_line_distance, untouched.support_line_distance);
        EXPECT_FLOAT_EQ(e.default_material_print_temperature, 210); // independent of the nozzle
    }
    {
        ExtruderInfo input;
        // A negative size would divide without an error but give negative lengths, so it is
        // refused like zero.
        input.machine_nozzle_size = -0.4f;
        EXPECT_FLOAT_EQ(derived(input).wall_0_wipe_dist, untouched.wall_0_wipe_dist);
    }
    {
        ExtruderInfo input;
        // Of the two fields checked, only the brim count depends on this factor. One bad divisor
        // must not stop the unrelated rules.
        input.initial_layer_line_width_factor = 0;
        const ExtruderInfo e = derived(input);
        EXPECT_EQ(e.brim_line_count, untouched.brim_line_count);
        EXPECT_FLOAT_EQ(e.line_width, 0.1f);
    }
    {
        ExtruderInfo input;
        // A density below 100 is needed to reach the division by the layer height; at the default
        // of 100 the solid pair 0 and 999999 would be set without it.
        input.infill_sparse_density = 50;
        PrinterInfo flat;
        flat.layer_height = 0;
        const ExtruderInfo e = derived(input, flat);
        EXPECT_EQ(e.top_layers, untouched.top_layers);
        EXPECT_EQ(e.bottom_layers, untouched.bottom_layers);
        EXPECT_FLOAT_EQ(e.infill_sparse_thickness, untouched.infill_sparse_thickness);
    }
    {
        // A layer so thin that the count leaves the int range.
        ExtruderInfo input;
        input.infill_sparse_density = 50;
        // 1e30 / 0.05 is about 2e31, far above INT_MAX. Converting such a float to int is
        // undefined behaviour in C++, so the range has to be checked before the cast.
        input.top_thickness = 1e30f;
        EXPECT_EQ(derived(input).top_layers, untouched.top_layers);
    }
    {
        ExtruderInfo input;
        // Infinity passes a plain test for greater than zero, and ordered comparisons with NaN are
        // false, so these two inputs show whether the rules test for finite values. No NaN or
        // infinity may spread into the results.
        input.infill_sparse_density = std::nanf("");
        input.machine_nozzle_size = std::numeric_limits<float>::infinity();
        const ExtruderInfo e = derived(input);
        EXPECT_FLOAT_EQ(e.line_width, untouched.line_width);
        EXPECT_TRUE(std::isfinite(e.infill_line_distance));
        EXPECT_TRUE(std::isfinite(e.infill_overlap_mm));
    }
}

} // namespace extruder_derivation_test
