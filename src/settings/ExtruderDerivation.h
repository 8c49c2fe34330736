#pragma once
#include "settings/ExtruderInfo.h"
#include "settings/PrinterInfo.h"

// Recomputes the extruder settings that follow from the nozzle size and a
// few other inputs (line widths, counts, spacings, temperatures, overlaps),
// reading the printer's layer_height and magic_spiralize. Without full the
// speed and retraction steps are left out.
//
// Never divides by zero and never stores a non-finite or out-of-range
// value: a divisor input of zero or less (nozzle size, initial-layer line
// width factor, layer height) leaves the values computed from it as they
// were.
void deriveExtruderSettings(const PrinterInfo &printer, ExtruderInfo &extruder, bool full);
