/*
 * Finds the selected printer, repairs a settings store whose selection cannot be used, and turns a
 * thickness into a layer count. The lookup only reports a bad index, whereas
 * ensureCurrentPrinterUsable changes the store, so code that indexes the printer list directly has
 * to run it first.
 */
#include "settings/PrinterChoice.h"
#include "settings/ExtruderDerivation.h"

#include <climits>
#include <cmath>

const PrinterInfo *currentPrinter(const Config &config)
{
    if (config.select_item < 0 || static_cast<std::size_t>(config.select_item) >= config.printers.size())
        return nullptr;
    return &config.printers[static_cast<std::size_t>(config.select_item)];
}

PrinterInfo *currentPrinter(Config &config)
{
    return const_cast<PrinterInfo *>(currentPrinter(static_cast<const Config &>(config)));
}

bool ensureCurrentPrinterUsable(Config &config)
{
    bool changed = false;
    // The order matters: the list is filled before the index is reset to 0, and the index is valid
    // before the extruder list is looked at.
    if (config.printers.empty()) {
        config.printers.push_back(PrinterInfo());
        changed = true;
    }
    if (config.select_item < 0 || static_cast<std::size_t>(config.select_item) >= config.printers.size()) {
        config.select_item = 0;
        changed = true;
    }
    PrinterInfo &printer = config.printers[static_cast<std::size_t>(config.select_item)];
    if (printer.extruders.empty()) {
        printer.extruders.push_back(ExtruderInfo());
        printer.extruders.back().name = "Extruder_0";
        printer.machine_extruder_count = 1;
        deriveExtruderSettings(printer, printer.extruders.back(), true);
        changed = true;
    }
    return changed;
}

bool layerCountFor(float thickness, float layerHeight, bool round, int &count)
{
    if (!std::isfinite(layerHeight) || layerHeight <= 0.0f || !std::isfinite(thickness))
        return false;
    // Single precision, as the stored values are floats: 0.8 / 0.1 gives 8.
    double value = static_cast<double>(thickness / layerHeight);
    value = round ? std::round(value) : std::trunc(value);
    // A tiny height can push the quotient to infinity or past int, where the cast would be
    // undefined. With 0.8 / 0.3, rounding gives 3 and truncation 2.
    if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)))
        return false;
    count = static_cast<int>(value);
    return true;
}
