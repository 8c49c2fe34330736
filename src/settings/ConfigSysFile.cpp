// SysConfig.xml: folders, language, printer and extruder names, materials,
// the support block and pcode.
#include "settings/Config.h"
#include "settings/SettingsNumbers.h"
#include "settings/SettingsXmlFile.h"
#include "standard/TraceCategory.h"
#include "standard/Utility.h"

#include <QDebug>
#include <QFileInfo>

#include <cstring>

namespace {
const char kSysFileName[] = "SysConfig.xml";

bool named(const pugi::xml_node &node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Guarantees a trailing slash: "/home/models" becomes "/home/models/", while text that already
// ends in one is unchanged.
QString folderText(const char *text)
{
    QString folder = QString::fromUtf8(text);
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

// Parses as a double, then narrows to the float type of the settings fields through
// toSettingFloat.
float numberOf(const pugi::xml_node &element)
{
    return toSettingFloat(Utility::ConvertStringToDoubleValue(SettingsXmlFile::textOf(element)));
}

bool flagOf(const pugi::xml_node &element)
{
    return Utility::ConvertStringToBooleanValue(SettingsXmlFile::textOf(element));
}

std::string twoDecimals(float value) { return Utility::ConvertNumericValueToString(static_cast<double>(value), 2); }

// Replaces the record of the same name in place, or appends it.
template <class Record>
void mergeByName(std::vector<Record> &list, Record record)
{
    // A match keeps its position, so an index such as select_item still means the same entry. The
    // record is replaced whole: nothing of the old one survives, even where the new one only has
    // defaults.
    for (Record &existing : list) {
        if (existing.name == record.name) {
            existing = std::move(record);
            return;
        }
    }
    list.push_back(std::move(record));
}

// Takes nothing but names. Each extruder otherwise has the defaults of ExtruderInfo until
// loadSlicefile fills in its settings.
PrinterInfo readPrinter(const pugi::xml_node &item)
{
    PrinterInfo printer;
    for (pugi::xml_node child : item.children()) {
        if (named(child, "name")) {
            printer.name = SettingsXmlFile::textOf(child);
        } else if (named(child, "extruder")) {
            ExtruderInfo extruder;
            extruder.name = SettingsXmlFile::textOf(child);
            // Merging keeps extruder names unique within a printer, which extruderNamed relies on:
            // the entries A, B, A give two extruders, not three.
            mergeByName(printer.extruders, std::move(extruder));
        }
    }
    return printer;
}

// Children may come in any order, and a missing one leaves the initial value of MaterialInfo in
// place.
MaterialInfo readMaterial(const pugi::xml_node &item)
{
    MaterialInfo material;
    for (pugi::xml_node child : item.children()) {
        if (named(child, "name")) {
            material.name = SettingsXmlFile::textOf(child);
        } else if (named(child, "diameter")) {
            material.diameter = numberOf(child);
        } else if (named(child, "density")) {
            material.density = numberOf(child);
        } else if (named(child, "price")) {
            material.price = numberOf(child);
        } else if (named(child, "color")) {
            const std::string text = SettingsXmlFile::textOf(child);
            // An empty colour element leaves the default colour instead of being converted to a
            // number.
            if (!text.empty()) {
                const long long value = Utility::ConvertHexStringToValue(text);
                // Red sits in the highest of three bytes. The value 0xFF8000 gives red 255, green
                // 128 and blue 0; the masks drop anything above 24 bits.
                material.red = static_cast<int>((value >> 16) & 0xff);
                material.green = static_cast<int>((value >> 8) & 0xff);
                material.blue = static_cast<int>(value & 0xff);
            }
        } else if (named(child, "printtemp")) {
            material.printtemp = numberOf(child);
        }
    }
    return material;
}

// Sets only the name and the print temperature; diameter, density, price and colour stay at their
// MaterialInfo defaults.
MaterialInfo defaultMaterial(const char *name, float printtemp)
{
    MaterialInfo material;
    material.name = name;
    material.printtemp = printtemp;
    return material;
}
} // namespace

QString Config::sysFilePath() const { return m_folders.readPath(kSysFileName); }

// Applies the file on top of the current members, so an element that is absent changes nothing. It
// returns true in every case: a refused file is reported through noteUnreadFile, and the defaults
// below still leave a usable configuration.
bool Config::loadSysfile(const QString &path)
{
    const bool existed = QFileInfo::exists(path);
    qCDebug(lcTrace, "Config::loadFile:%s", path.toLocal8Bit().constData());

    pugi::xml_document document;
    QString refusal;
    // The existence test comes first so that a missing file, normal on a first start, is not
    // reported as unread.
    const bool loaded = existed && SettingsXmlFile::load(path, document, &refusal);
    if (existed && !loaded)
        noteUnreadFile(path, refusal);
    if (loaded) {
        const pugi::xml_node root = document.document_element();
        for (pugi::xml_node node : root.children()) {
            if (named(node, "open_dir")) {
                open_dir = folderText(SettingsXmlFile::textOf(node));
            } else if (named(node, "save_dir")) {
                save_dir = folderText(SettingsXmlFile::textOf(node));
            } else if (named(node, "lang")) {
                const std::string text = SettingsXmlFile::textOf(node);
                // Any other text leaves lang as it was.
                if (text == "chn")
                    lang = 0;
                else if (text == "eng")
                    lang = 1;
            } else if (named(node, "printers")) {
                // Merging replaces a printer of the same name with a record that holds only names,
                // so its slice settings fall back to defaults. The slice files therefore have to
                // be loaded after this file, as loadFile does.
                for (pugi::xml_node child : node.children()) {
                    // Not checked here, because saveSysfile writes select_item ahead of the items
                    // and the number of printers is not known yet. Text that is not a number gives
                    // 0.
                    if (named(child, "select_item"))
                        select_item = QByteArray(SettingsXmlFile::textOf(child)).toInt();
                    else if (named(child, "item"))
                        mergeByName(printers, readPrinter(child));
                }
            } else if (named(node, "materials")) {
                // As with printers, two items of the same name end up as one, and the later item
                // wins.
                for (pugi::xml_node child : node.children()) {
                    if (named(child, "item"))
                        mergeByName(materials, readMaterial(child));
                }
            } else if (named(node, "support")) {
                for (pugi::xml_node child : node.children()) {
                    if (named(child, "overhang_angle"))
                        overhang_angle = numberOf(child);
                    else if (named(child, "pillar_diameter"))
                        pillar_diameter = numberOf(child);
                    else if (named(child, "pillar_branch_length"))
                        pillar_branch_length = numberOf(child);
                    else if (named(child, "pillar_min_trunk_length"))
                        pillar_min_trunk_length = numberOf(child);
                    else if (named(child, "pillar_contact_depth"))
                        pillar_contact_depth = numberOf(child);
                    else if (named(child, "display_overhang"))
                        display_overhang = flagOf(child);
                    else if (named(child, "density"))
                        density = numberOf(child);
                    else if (named(child, "touch_buildplate"))
                        touch_buildplate = flagOf(child);
                }
            } else if (named(node, "pcode")) {
                pcode = QString::fromUtf8(SettingsXmlFile::textOf(node));
            }
        }
    }

    // Complete what the file did not give.
    if (select_item < 0 || static_cast<std::size_t>(select_item) >= printers.size())
        select_item = 0;
    // select_item has been brought into range just above, so the else branch can index with it as
    // long as the list is not empty. That is why the empty list is handled first.
    if (printers.empty()) {
        PrinterInfo printer;
        printer.name = "KV3Dprinter";
        // A default extruder is named "Extruder_0", which is the name its train must carry in the
        // slice file.
        printer.extruders.push_back(ExtruderInfo());
        printers.push_back(std::move(printer));
        select_item = 0;
    } else if (printers[static_cast<std::size_t>(select_item)].extruders.empty()) {
        // Only the selected printer is given an extruder; another printer listed without one keeps
        // an empty list.
        printers[static_cast<std::size_t>(select_item)].extruders.push_back(ExtruderInfo());
    }
    // The three defaults stand in for an empty list only. A file that names a single material gets
    // none of them added.
    if (materials.empty()) {
        materials.push_back(defaultMaterial("PLA", 200.0f));
        materials.push_back(defaultMaterial("ABS", 230.0f));
        materials.push_back(defaultMaterial("PC", 270.0f));
    }

    // Runs after the defaults are filled in, so a first start writes a complete file. A refused
    // file is not overwritten here.
    if (!existed)
        saveSysfile();
    return true;
}

// Writes the current members in full. Of an extruder only the name goes here; its settings belong
// to the slice file that saveSlicerfile writes.
bool Config::saveSysfile()
{
    pugi::xml_document document;
    SettingsXmlFile::addDeclaration(document);
    pugi::xml_node root = document.append_child("config");
    // toStdString gives UTF-8, matching the fromUtf8 in folderText, so folder names outside ASCII
    // survive a save and reload.
    SettingsXmlFile::appendText(root, "open_dir", open_dir.toStdString());
    SettingsXmlFile::appendText(root, "save_dir", save_dir.toStdString());
    // The words must match those loadSysfile compares with. A lang other than 0 or 1 leaves the
    // element without text.
    pugi::xml_node language = root.append_child("lang");
    if (lang == 1)
        language.append_child(pugi::node_pcdata).set_value("eng");
    else if (lang == 0)
        language.append_child(pugi::node_pcdata).set_value("chn");

    pugi::xml_node printerList = root.append_child("printers");
    // This is a position, so the items below must follow in list order. Names must also be unique:
    // A, A, B with 2 selected would load into an empty list as A, B, where 2 is out of range and
    // becomes 0.
    SettingsXmlFile::appendText(printerList, "select_item", Utility::ConvertNumericValueToString(select_item));
    for (const PrinterInfo &printer : printers) {
        pugi::xml_node item = printerList.append_child("item");
        SettingsXmlFile::appendText(item, "name", printer.name);
        for (const ExtruderInfo &extruder : printer.extruders)
            SettingsXmlFile::appendText(item, "extruder", extruder.name);
    }

    pugi::xml_node materialList = root.append_child("materials");
    for (const MaterialInfo &material : materials) {
        pugi::xml_node item = materialList.append_child("item");
        SettingsXmlFile::appendText(item, "name", material.name);
        SettingsXmlFile::appendText(item, "diameter", twoDecimals(material.diameter));
        SettingsXmlFile::appendText(item, "density", twoDecimals(material.density));
        SettingsXmlFile::appendText(item, "price", twoDecimals(material.price));
        // The order red, green, blue has to agree with readMaterial, which takes red from the
        // highest byte.
        int colour[3] = {material.red, material.green, material.blue};
        SettingsXmlFile::appendText(item, "color", Utility::ConvertValueToHexString(colour, 3));
        SettingsXmlFile::appendText(item, "printtemp", twoDecimals(material.printtemp));
    }

    pugi::xml_node support = root.append_child("support");
    SettingsXmlFile::appendText(support, "overhang_angle", twoDecimals(overhang_angle));
    SettingsXmlFile::appendText(support, "pillar_diameter", twoDecimals(pillar_diameter));
    SettingsXmlFile::appendText(support, "pillar_branch_length", twoDecimals(pillar_branch_length));
    SettingsXmlFile::appendText(support, "pillar_min_trunk_length", twoDecimals(pillar_min_trunk_length));
    SettingsXmlFile::appendText(support, "pillar_contact_depth", twoDecimals(pillar_contact_depth));
    // Written as words, which flagOf turns back into a bool on load.
    SettingsXmlFile::appendText(support, "display_overhang", display_overhang ? "true" : "false");
    SettingsXmlFile::appendText(support, "density", twoDecimals(density));
    SettingsXmlFile::appendText(support, "touch_buildplate", touch_buildplate ? "true" : "false");
    SettingsXmlFile::appendText(root, "pcode", pcode.toStdString());

    // Moves a refused SysConfig.xml aside before writing, and gives up if that fails, so its
    // content is not lost to the new file.
    return moveUnreadFileAside(kSysFileName) && SettingsXmlFile::save(document, m_folders, kSysFileName);
}
