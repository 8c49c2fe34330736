// The slice config file of one printer: its printer-wide values in
// "global" and one "train" per extruder, matched to extruders by name.
#include "settings/Config.h"
#include "settings/SettingsXmlFile.h"
#include "settings/SliceFileFields.h"
#include "standard/TraceCategory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {
// Matches element nodes only, by exact, case-sensitive name, so comments and stray text between
// elements never count as a setting.
bool named(const pugi::xml_node &node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Overwrites only the fields whose keys occur in the block, so a setting absent from the file
// keeps the value the record already had. A key that the table does not know is passed over.
void readGlobal(const pugi::xml_node &global, PrinterInfo &printer)
{
    const auto &fields = SliceFileFields::printerFields();
    for (pugi::xml_node child : global.children()) {
        // The name also determines which file saveSlicerfile writes, so a differing name taken
        // from here would send the next save elsewhere.
        if (child.type() != pugi::node_element || named(child, "machine_name"))
            continue; // the name comes from SysConfig.xml
        if (const auto *field = fields.find(child.name()))
            field->parseInto(printer, SettingsXmlFile::textOf(child));
    }
}

// The pointer leads into printer.extruders and holds only while that vector is not resized. If two
// extruders shared a name, the first would get the values.
ExtruderInfo *extruderNamed(PrinterInfo &printer, const char *name)
{
    for (ExtruderInfo &extruder : printer.extruders) {
        if (extruder.name == name)
            return &extruder;
    }
    return nullptr;
}

// Reads the children in file order, so extruder_name decides where the following values go. In a
// train holding one value, then extruder_name, then two more values, only the last two are
// applied.
void readTrain(const pugi::xml_node &train, PrinterInfo &printer)
{
    const auto &fields = SliceFileFields::extruderFields();
    ExtruderInfo *extruder = nullptr; // values before extruder_name are ignored
    for (pugi::xml_node child : train.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (named(child, "extruder_name")) {
            extruder = extruderNamed(printer, SettingsXmlFile::textOf(child));
            if (!extruder)
                return; // no such extruder: the rest of this train is skipped
            continue;
        }
        if (!extruder)
            continue;
        if (const auto *field = fields.find(child.name()))
            field->parseInto(*extruder, SettingsXmlFile::textOf(child));
    }
}

// Accepts 0 to size - 1, so an empty list has no valid index. The sign is tested before the cast
// because a negative int would wrap to a huge unsigned number.
bool validIndex(const std::vector<PrinterInfo> &printers, int printer)
{
    return printer >= 0 && static_cast<std::size_t>(printer) < printers.size();
}
} // namespace

// Builds the whole document from the record in memory before touching the disk. The result is
// false for a bad index, a refused name, a failed move aside or a failed write.
bool Config::saveSlicerfile(int printer)
{
    if (!validIndex(printers, printer))
        return false;
    const PrinterInfo &record = printers[static_cast<std::size_t>(printer)];
    const QString fileName = SettingsFolders::sliceFileName(record.name);
    if (fileName.isEmpty()) {
        qCDebug(lcTrace, "slice config file refused for the printer name \"%s\"", record.name.c_str());
        return false;
    }

    pugi::xml_document document;
    SettingsXmlFile::addDeclaration(document);
    pugi::xml_node root = document.append_child("sliceconfig");
    pugi::xml_node global = root.append_child("global");
    const auto &printerFields = SliceFileFields::printerFields();
    for (std::size_t i = 0; i < printerFields.count; ++i)
        SettingsXmlFile::appendText(global, printerFields.fields[i].key, printerFields.fields[i].format(record));
    const auto &extruderFields = SliceFileFields::extruderFields();
    // Keys are written in table order, and readTrain drops values that precede extruder_name, so
    // the table has to list that key first for a train to load back completely.
    for (const ExtruderInfo &extruder : record.extruders) {
        pugi::xml_node train = root.append_child("train");
        for (std::size_t i = 0; i < extruderFields.count; ++i)
            SettingsXmlFile::appendText(train, extruderFields.fields[i].key, extruderFields.fields[i].format(extruder));
    }
    // The move comes first and stops the save if it fails; otherwise the new file would replace
    // one that could not be read and might still hold the user's settings.
    return moveUnreadFileAside(fileName) && SettingsXmlFile::save(document, m_folders, fileName);
}

// Returns false only for a bad index or an unusable name. A file that exists but is refused still
// gives true; the caller learns of it through m_unreadFiles.
bool Config::loadSlicefile(int printer)
{
    if (!validIndex(printers, printer))
        return false;
    PrinterInfo &record = printers[static_cast<std::size_t>(printer)];
    const QString fileName = SettingsFolders::sliceFileName(record.name);
    const QString path = fileName.isEmpty() ? QString() : m_folders.readPath(fileName);
    if (path.isEmpty()) {
        noteUnreadFile(
            QString::fromStdString(record.name) + ".xml",
            QCoreApplication::translate("SettingsXmlFile", "The printer name cannot be used as a file name."));
        return false;
    }
    // Taken once, before anything is written, to keep three cases apart: a missing file is created
    // below, a refused one is reported, a loaded one is applied.
    const bool existed = QFileInfo::exists(path);
    qCDebug(lcTrace, "SliceConfig::loadFile:%s", path.toLocal8Bit().constData());

    pugi::xml_document document;
    QString refusal;
    const bool loaded = existed && SettingsXmlFile::load(path, document, &refusal);
    if (existed && !loaded)
        noteUnreadFile(path, refusal);
    if (loaded) {
        for (pugi::xml_node node : document.document_element().children()) {
            if (named(node, "global"))
                readGlobal(node, record);
            else if (named(node, "train"))
                readTrain(node, record);
        }
    }
    // Only a missing file is written here, from the values the record holds now. A refused file
    // stays in place until the next explicit save moves it aside.
    if (!existed)
        saveSlicerfile(printer);
    return true;
}

// Works from the name alone, so the printer need not be in the list. Finding no file in either
// folder counts as success.
bool Config::removeSlicerfile(const std::string &printerName)
{
    const QString fileName = SettingsFolders::sliceFileName(printerName);
    if (fileName.isEmpty())
        return false;
    bool removed = true;
    for (const QString &folder : {m_folders.userFolder(), m_folders.programFolder()}) {
        // Without this check an empty folder would turn the path into "/" plus the file name, at
        // the root of the file system.
        if (folder.isEmpty())
            continue;
        const QFileInfo entry(folder + "/" + fileName);
        // exists() follows links and is false for a link whose target is gone, so isSymLink() is
        // needed to notice such a link.
        if (!entry.exists() && !entry.isSymLink())
            continue;
        // A name that resolves outside the folder is left alone and reported.
        const QString path = SettingsFolders::pathInside(folder, fileName);
        // The removal stands before "&& removed" so that the second folder is still tried after a
        // failure in the first. A failure followed by a success gives false.
        removed = !path.isEmpty() && QFile::remove(path) && removed;
    }
    return removed;
}
