#pragma once
// The current printer of a settings store, made safe to use.
#include "settings/Config.h"

// The printer select_item names, or null when it names none.
const PrinterInfo *currentPrinter(const Config &config);
PrinterInfo *currentPrinter(Config &config);

// Keeps select_item inside a non-empty printer list and gives the current
// printer its first extruder when the files listed none ("Extruder_0" with
// the derived settings, as the start-up load makes it). True when anything
// was added or changed.
bool ensureCurrentPrinterUsable(Config &config);

// Layer count thickness / layerHeight, truncated (round false) or rounded to
// the nearest (round true). False, and count untouched, when the height is
// not a positive finite number or the result does not fit an int.
bool layerCountFor(float thickness, float layerHeight, bool round, int &count);
