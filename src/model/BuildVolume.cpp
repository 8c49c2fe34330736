/*
 * Compares a model's box with the printer's volume, after lowering the height limit to the gantry
 * where one-at-a-time printing calls for it.
 */
#include "model/BuildVolume.h"

#include "settings/PrinterInfo.h"
#include "settings/SettingEnumerations.h"

#include <algorithm>

float EffectiveBuildHeight(const PrinterInfo &printer)
{
    if (printer.print_sequence == PRINT_ONE_AT_A_TIME && printer.gantry_height > 0.0f)
        return std::min(printer.machine_height, printer.gantry_height);
    return printer.machine_height;
}

bool IsOutsideBuildVolume(const BoundingBox &box, float width, float depth, float height)
{
    const float w = width / 2.0f, d = depth / 2.0f;
    // Strict comparisons let a box touch the limits: with width 200, maxX = 100 still fits. An
    // empty box, with minX at 1e30, counts as outside.
    auto outside = [](float v, float lo, float hi) { return v < lo || v > hi; };
    return outside(box.minX, -w, w) || outside(box.maxX, -w, w) || outside(box.minY, -d, d) ||
           outside(box.maxY, -d, d) || box.minZ > height || box.maxZ > height;
}

bool IsOutsideBuildVolume(const BoundingBox &box, const PrinterInfo &printer)
{
    return IsOutsideBuildVolume(box, printer.machine_width, printer.machine_depth, EffectiveBuildHeight(printer));
}
