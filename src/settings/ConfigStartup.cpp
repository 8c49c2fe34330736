// Start-up load of every settings file and the save of all of them.
#include "settings/Config.h"
#include "settings/ExtruderDerivation.h"

void Config::loadFile()
{
    loadSysfile(sysFilePath());
    for (std::size_t i = 0; i < printers.size(); ++i) {
        loadSlicefile(static_cast<int>(i));
        PrinterInfo &printer = printers[i];
        printer.machine_extruder_count = static_cast<int>(printer.extruders.size());
        for (ExtruderInfo &extruder : printer.extruders)
            deriveExtruderSettings(printer, extruder, true);
    }
}

bool Config::saveAllfile()
{
    bool saved = saveSysfile();
    for (std::size_t i = 0; i < printers.size(); ++i)
        saved = saveSlicerfile(static_cast<int>(i)) && saved;
    return saved;
}
