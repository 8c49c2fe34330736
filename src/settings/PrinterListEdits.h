#pragma once
// The printer dialog's operations without the window: the name rule, adding,
// renaming and deleting printers (written into the master and saved at
// once), adding, deleting and renaming extruders of the dialog's copy, the
// extruder page's value rules and the commit of OK.
#include "settings/Config.h"
#include "settings/SettingsFolders.h"

#include <string>
#include <vector>

namespace PrinterListEdits {

enum class Outcome
{
    Unchanged,  // empty or unchanged answer: nothing done
    Refused,    // the name cannot be a settings file: nothing done
    TooLong,    // the name's settings file name is too long for its folder: nothing done
    Done,       // done and saved
    SaveFailed, // done in memory, but a settings file could not be written
};

// Appends "#" while the name equals any of names, comparing again from the
// first entry after each append.
std::string uniqueName(std::string name, const std::vector<std::string> &names);
// A printer name that can name its own file in the settings folder: not
// empty, no "/", "\\" or control characters, not "." or "..", and not the
// name that would give "SysConfig.xml".
bool acceptablePrinterName(const std::string &name);
// Whether the printer's settings file name is short enough for the folders.
bool printerNameFits(const std::string &name, const SettingsFolders &folders);

// The record a new printer starts with: one "Extruder_0" with the extruder
// defaults.
PrinterInfo newPrinter(const std::string &name);

// Printer operations on the dialog's copy that also reach the master and
// the files at once.
Outcome addPrinter(Config &copy, Config &master, const std::string &answer);
// The new name's file is written before the old one is removed; when it
// cannot be written the printer keeps its old name and file.
Outcome renamePrinter(Config &copy, Config &master, const std::string &answer);
// Deletes the current printer (never the last one); its file is removed
// once the remaining list is saved.
Outcome deletePrinter(Config &copy, Config &master);
// Makes index the copy's current printer (giving it an extruder when it
// has none).
void choosePrinter(Config &copy, int index);

// Extruder operations on the copy's current printer. Add and delete touch
// only the copy; rename also reaches the master and the files.
Outcome addExtruder(Config &copy, const std::string &answer);
Outcome deleteExtruder(Config &copy, int extruder);
Outcome renameExtruder(Config &copy, Config &master, int extruder, const std::string &answer);

// What the printer page shows and OK stores; sizes as shown (width and
// depth without the 60 mm margin).
struct PrinterPage
{
    double width = 0, depth = 0, height = 0;
    bool heatedBed = false;
    int mainExtruder = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0, gantryHeight = 0;
    bool multiToOne = false;
    std::string startGcode, endGcode;
};
PrinterPage pageOf(const PrinterInfo &printer);
// OK: the page into the copy's current printer, the copy's printers into
// the master, the derived settings (without speeds) for the current
// printer's extruders, and every settings file saved.
Outcome commit(Config &copy, Config &master, const PrinterPage &page);

// Extruder page rules.
void setPrintTemperature(ExtruderInfo &extruder, float t);
// Sets the material index; for an index inside the list also the print
// temperatures and the material diameter from that material.
void chooseMaterial(ExtruderInfo &extruder, const std::vector<MaterialInfo> &materials, int index);

} // namespace PrinterListEdits
