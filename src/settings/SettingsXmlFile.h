#pragma once
// Reading and saving the settings XML documents.
#include "settings/SettingsFolders.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <pugixml.hpp>
#include <string>

namespace SettingsXmlFile {
// Real settings files are a few KiB and their longest values (start and end
// G-code) a few hundred bytes; anything far beyond is refused before it can
// take the memory and time of the start-up.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxValueBytes = 64 * 1024;

// Adds the declaration (version 1.0, UTF-8) in front of a new document.
void addDeclaration(pugi::xml_document &document);
// Appends <name>text</name> to parent.
pugi::xml_node appendText(pugi::xml_node parent, const char *name, const std::string &text);
// The text of an element: the value of its first child, or "".
const char *textOf(const pugi::xml_node &element);

// Parses the file at path. False when it does not exist, is not a regular
// file, does not open or read, is larger than kMaxFileBytes, does not parse,
// or holds a name or value longer than kMaxValueBytes; the document is then
// empty and, for a file that exists, reason (when given) says why.
bool load(const QString &path, pugi::xml_document &document, QString *reason = nullptr);
// Saves into folder/fileName through a temporary file renamed over the
// target, creating the folder when missing. False when anything failed;
// an existing file is then left as it was.
bool saveInFolder(const pugi::xml_document &document, const QString &folder, const QString &fileName);
// Saves into the first folder of the settings folders that takes the file.
bool save(const pugi::xml_document &document, const SettingsFolders &folders, const QString &fileName);
} // namespace SettingsXmlFile
