// Start-up load of every settings file and the save of all of them.
#include "settings/Config.h"
#include "settings/ExtruderDerivation.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

// The system file goes first because it supplies the printers and extruder names that the slice
// files are matched against. Derivation follows each slice file, since it works from the values
// just loaded.
std::vector<SettingsFileProblem> Config::loadFile()
{
    m_unreadFiles.clear();
    m_movedAside.clear();
    loadSysfile(sysFilePath());
    for (std::size_t i = 0; i < printers.size(); ++i) {
        loadSlicefile(static_cast<int>(i));
        PrinterInfo &printer = printers[i];
        // Set after the load, so the real length of the list wins over any count read from the
        // file.
        printer.machine_extruder_count = static_cast<int>(printer.extruders.size());
        for (ExtruderInfo &extruder : printer.extruders)
            deriveExtruderSettings(printer, extruder, true);
    }
    return m_unreadFiles;
}

void Config::noteUnreadFile(const QString &path, const QString &reason)
{
    m_unreadFiles.push_back(SettingsFileProblem{path, reason});
    qCDebug(lcTrace).noquote() << m_unreadFiles.back().message();
}

// Succeeds when there is nothing to move; false means a rename failed and the caller must not
// write.
bool Config::moveUnreadFileAside(const QString &fileName)
{
    for (const SettingsFileProblem &problem : m_unreadFiles) {
        const QFileInfo unread(problem.path);
        if (unread.fileName() != fileName || !unread.isFile() || m_movedAside.contains(problem.path))
            continue;
        QString aside = problem.path + ".unread";
        // Tries ".unread", then ".unread-2", ".unread-3" and so on, so copies kept earlier are not
        // replaced.
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = problem.path + ".unread-" + QString::number(n);
        if (!QFile::rename(problem.path, aside)) {
            qCDebug(lcTrace).noquote() << "cannot move the unread settings file aside:" << problem.path;
            return false;
        }
        qCDebug(lcTrace).noquote() << "unread settings file kept as" << aside;
        // Without this entry the next save would move away the good file just written to the same
        // path.
        m_movedAside.append(problem.path);
    }
    return true;
}

bool Config::saveAllfile()
{
    bool saved = saveSysfile();
    // Saving before testing saved means one failure does not keep the remaining printers from
    // being written.
    for (std::size_t i = 0; i < printers.size(); ++i)
        saved = saveSlicerfile(static_cast<int>(i)) && saved;
    return saved;
}
