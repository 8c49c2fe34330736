/*
 * Applies printer and extruder list edits to a working copy of the settings and, for those that
 * save at once, hands the result to the master and its files. Choosing a printer and adding or
 * deleting an extruder change the copy alone and reach the master with a later call that copies
 * the printer list over. pageOf and commit are a pair that turns a printer into page values and
 * back. The outcome tells a refused or unneeded edit from one whose save failed.
 */
#include "settings/PrinterListEdits.h"
#include "settings/ExtruderDerivation.h"
#include "settings/PrinterChoice.h"
#include "settings/SettingsFolders.h"

#include <QFile>

namespace PrinterListEdits {
namespace {
std::vector<std::string> printerNames(const Config &config)
{
    std::vector<std::string> names;
    for (const PrinterInfo &printer : config.printers)
        names.push_back(printer.name);
    return names;
}

std::vector<std::string> extruderNames(const PrinterInfo &printer)
{
    std::vector<std::string> names;
    for (const ExtruderInfo &extruder : printer.extruders)
        names.push_back(extruder.name);
    return names;
}

// Repairs the copy before handing out the reference, which stays valid until the printer list is
// resized.
PrinterInfo &current(Config &config)
{
    ensureCurrentPrinterUsable(config);
    return config.printers[static_cast<std::size_t>(config.select_item)];
}

Outcome saved(bool ok) { return ok ? Outcome::Done : Outcome::SaveFailed; }
} // namespace

// Each clash adds a # and restarts the comparison. With A# and A in the list, A clashes with the
// second entry, becomes A#, clashes with the first and ends as A##. The name grows each time and
// the list is finite, so the loop ends.
std::string uniqueName(std::string name, const std::vector<std::string> &names)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            name += "#";
            i = static_cast<std::size_t>(-1); // compare again from the first entry
        }
    }
    return name;
}

bool acceptablePrinterName(const std::string &name)
{
    // A non-empty name can still be refused, when no file name can be made from it.
    return !name.empty() && !SettingsFolders::sliceFileName(name).isEmpty();
}

bool printerNameFits(const std::string &name, const SettingsFolders &folders)
{
    // Measured in encoded bytes, not characters: an accented letter can take two bytes in UTF-8.
    return QFile::encodeName(SettingsFolders::sliceFileName(name)).size() <= folders.longestFileName();
}

PrinterInfo newPrinter(const std::string &name)
{
    PrinterInfo printer; // the record's defaults are the new printer's values
    printer.name = name;
    printer.extruders.push_back(ExtruderInfo());
    printer.extruders.back().name = "Extruder_0";
    printer.machine_extruder_count = 1;
    printer.main_extruder = 0;
    return printer;
}

Outcome addPrinter(Config &copy, Config &master, const std::string &answer)
{
    if (answer.empty())
        return Outcome::Unchanged;
    // Made unique before the checks below, as each added # lengthens the name that has to fit.
    const std::string name = uniqueName(answer, printerNames(copy));
    if (!acceptablePrinterName(name))
        return Outcome::Refused;
    if (!printerNameFits(name, master.settingsFolders()))
        return Outcome::TooLong;
    // From here on copy and master are both changed, so a failed save leaves the new printer in
    // memory and a later save can write it.
    copy.printers.push_back(newPrinter(name));
    copy.select_item = static_cast<int>(copy.printers.size()) - 1;
    master.select_item = copy.select_item;
    master.printers = copy.printers;
    return saved(master.saveAllfile());
}

Outcome renamePrinter(Config &copy, Config &master, const std::string &answer)
{
    PrinterInfo &printer = current(copy);
    if (answer.empty() || answer == printer.name)
        return Outcome::Unchanged;
    const std::string name = uniqueName(answer, printerNames(copy));
    if (!acceptablePrinterName(name))
        return Outcome::Refused;
    if (!printerNameFits(name, master.settingsFolders()))
        return Outcome::TooLong;
    const std::string oldName = printer.name;
    const int index = copy.select_item;

    // Write the new file first; the old one goes only once that worked.
    Config trial;
    // The trial alone gets the new name, so a failed write returns without the rename in copy or
    // master.
    copy.clone(trial);
    trial.setSettingsFolders(master.settingsFolders());
    trial.printers[static_cast<std::size_t>(index)].name = name;
    if (!trial.saveSlicerfile(index))
        return Outcome::SaveFailed;

    printer.name = name;
    master.printers = copy.printers;
    bool ok = master.saveAllfile();
    // Skipped when the save fails, so the old file is still there for settings on disk that may
    // name it.
    if (ok)
        ok = master.removeSlicerfile(oldName);
    return saved(ok);
}

Outcome deletePrinter(Config &copy, Config &master)
{
    // The last printer cannot be deleted, which guarantees that index 0 exists after the erase.
    if (copy.printers.size() < 2)
        return Outcome::Unchanged;
    ensureCurrentPrinterUsable(copy);
    const std::string oldName = copy.printers[static_cast<std::size_t>(copy.select_item)].name;
    copy.printers.erase(copy.printers.begin() + copy.select_item);
    copy.select_item = 0;
    // The printer now at index 0 may lack an extruder.
    ensureCurrentPrinterUsable(copy);
    master.select_item = 0;
    master.printers = copy.printers;
    bool ok = master.saveAllfile();
    // A name shared by no remaining printer loses its file once the list
    // without it is saved.
    if (ok) {
        bool shared = false;
        for (const PrinterInfo &printer : copy.printers)
            shared = shared || printer.name == oldName;
        if (!shared)
            ok = master.removeSlicerfile(oldName);
    }
    return saved(ok);
}

void choosePrinter(Config &copy, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= copy.printers.size())
        return;
    copy.select_item = index;
    ensureCurrentPrinterUsable(copy);
}

Outcome addExtruder(Config &copy, const std::string &answer)
{
    if (answer.empty())
        return Outcome::Unchanged;
    PrinterInfo &printer = current(copy);
    ExtruderInfo extruder;
    // Extruder names are kept unique within their printer only; two printers can both have an
    // Extruder_0.
    extruder.name = uniqueName(answer, extruderNames(printer));
    printer.extruders.push_back(extruder);
    printer.machine_extruder_count = static_cast<int>(printer.extruders.size());
    return Outcome::Done;
}

Outcome deleteExtruder(Config &copy, int extruder)
{
    PrinterInfo &printer = current(copy);
    if (printer.extruders.size() < 2 || extruder < 0 || static_cast<std::size_t>(extruder) >= printer.extruders.size())
        return Outcome::Unchanged;
    printer.extruders.erase(printer.extruders.begin() + extruder);
    printer.machine_extruder_count = static_cast<int>(printer.extruders.size());
    // With three extruders and main extruder 2, a deletion leaves a count of 2 and the main
    // extruder goes back to 0.
    if (printer.main_extruder >= printer.machine_extruder_count)
        printer.main_extruder = 0;
    return Outcome::Done;
}

Outcome renameExtruder(Config &copy, Config &master, int extruder, const std::string &answer)
{
    PrinterInfo &printer = current(copy);
    if (extruder < 0 || static_cast<std::size_t>(extruder) >= printer.extruders.size())
        return Outcome::Unchanged;
    ExtruderInfo &record = printer.extruders[static_cast<std::size_t>(extruder)];
    if (answer.empty() || answer == record.name)
        return Outcome::Unchanged;
    record.name = uniqueName(answer, extruderNames(printer));
    // Takes the whole list, so extruders added or deleted earlier in the copy are saved along with
    // the new name.
    master.printers = copy.printers;
    return saved(master.saveAllfile());
}

PrinterPage pageOf(const PrinterInfo &printer)
{
    PrinterPage page;
    // The page shows 60 less than the stored size and commit adds it back: 120 is shown as 60 and
    // returns as 120. Change both places together.
    page.width = printer.machine_width - 60.0;
    page.depth = printer.machine_depth - 60.0;
    page.height = printer.machine_height;
    page.heatedBed = printer.machine_heated_bed;
    page.mainExtruder = printer.main_extruder;
    page.xMin = printer.head_polygon_x_min;
    page.yMin = printer.head_polygon_y_min;
    page.xMax = printer.head_polygon_x_max;
    page.yMax = printer.head_polygon_y_max;
    page.gantryHeight = printer.gantry_height;
    page.multiToOne = printer.machine_extruder_count >= 2 && printer.extruder_multi_to_one;
    page.startGcode = printer.machine_start_gcode;
    page.endGcode = printer.machine_end_gcode;
    return page;
}

Outcome commit(Config &copy, Config &master, const PrinterPage &page)
{
    // Checked before current, which would repair a bad selection and let the page's values
    // overwrite a different printer.
    if (!currentPrinter(copy))
        return Outcome::Unchanged;
    PrinterInfo &printer = current(copy);
    printer.machine_width = static_cast<float>(page.width + 60.0);
    printer.machine_depth = static_cast<float>(page.depth + 60.0);
    printer.machine_height = static_cast<float>(page.height);
    printer.machine_heated_bed = page.heatedBed;
    printer.main_extruder = page.mainExtruder;
    printer.head_polygon_x_min = static_cast<float>(page.xMin);
    printer.head_polygon_y_min = static_cast<float>(page.yMin);
    printer.head_polygon_x_max = static_cast<float>(page.xMax);
    printer.head_polygon_y_max = static_cast<float>(page.yMax);
    printer.gantry_height = static_cast<float>(page.gantryHeight);
    if (printer.machine_extruder_count > 1) {
        printer.extruder_multi_to_one = page.multiToOne;
        // Turning the option off also resets the print sequence; turning it on leaves the sequence
        // as stored.
        if (!page.multiToOne)
            printer.print_sequence = PRINT_ALL_AT_ONCE;
    } else {
        printer.extruder_multi_to_one = false;
    }
    printer.machine_start_gcode = page.startGcode;
    printer.machine_end_gcode = page.endGcode;

    master.select_item = copy.select_item;
    master.printers = copy.printers;
    PrinterInfo &stored = master.printers[static_cast<std::size_t>(master.select_item)];
    // Derived on the master's printer; the copy keeps its values from before the derivation.
    for (ExtruderInfo &extruder : stored.extruders)
        deriveExtruderSettings(stored, extruder, false);
    return saved(master.saveAllfile());
}

void setPrintTemperature(ExtruderInfo &extruder, float t)
{
    extruder.material_print_temperature = t;
    extruder.default_material_print_temperature = t;
    extruder.material_print_temperature_layer_0 = t;
    // For t = 200 the final temperature is 185 and the initial one 190.
    extruder.material_final_print_temperature = t - 15.0f;
    extruder.material_initial_print_temperature = t - 10.0f;
}

void chooseMaterial(ExtruderInfo &extruder, const std::vector<MaterialInfo> &materials, int index)
{
    // Stored even when out of range; the temperatures and the diameter then stay as they were.
    extruder.material = index;
    if (index < 0 || static_cast<std::size_t>(index) >= materials.size())
        return;
    const MaterialInfo &material = materials[static_cast<std::size_t>(index)];
    setPrintTemperature(extruder, material.printtemp);
    extruder.material_diameter = material.diameter;
}

} // namespace PrinterListEdits
