// Start-up load of every settings file and the save of all of them.
#include "settings/Config.h"
#include "settings/ExtruderDerivation.h"

#include <QDebug>

std::vector<SettingsFileProblem> Config::loadFile()
{
    m_unreadFiles.clear();
    loadSysfile(sysFilePath());
    for (std::size_t i = 0; i < printers.size(); ++i) {
        loadSlicefile(static_cast<int>(i));
        PrinterInfo &printer = printers[i];
        printer.machine_extruder_count = static_cast<int>(printer.extruders.size());
        for (ExtruderInfo &extruder : printer.extruders)
            deriveExtruderSettings(printer, extruder, true);
    }
    return m_unreadFiles;
}

void Config::noteUnreadFile(const QString &path, const QString &reason)
{
    m_unreadFiles.push_back(SettingsFileProblem{path, reason});
    qDebug().noquote() << m_unreadFiles.back().message();
}

bool Config::saveAllfile()
{
    bool saved = saveSysfile();
    for (std::size_t i = 0; i < printers.size(); ++i)
        saved = saveSlicerfile(static_cast<int>(i)) && saved;
    return saved;
}
