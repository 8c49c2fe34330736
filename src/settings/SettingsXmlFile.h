#pragma once
// Reading and saving the settings XML documents.
#include "settings/SettingsFolders.h"

#include <QString>
#include <pugixml.hpp>
#include <string>

namespace SettingsXmlFile {
// Adds the declaration (version 1.0, UTF-8) in front of a new document.
void addDeclaration(pugi::xml_document &document);
// Appends <name>text</name> to parent.
pugi::xml_node appendText(pugi::xml_node parent, const char *name, const std::string &text);
// The text of an element: the value of its first child, or "".
const char *textOf(const pugi::xml_node &element);

// Parses the file at path. False when it does not exist, does not open or
// does not parse; the document is then empty.
bool load(const QString &path, pugi::xml_document &document);
// Saves into folder/fileName through a temporary file renamed over the
// target, creating the folder when missing. False when anything failed;
// an existing file is then left as it was.
bool saveInFolder(const pugi::xml_document &document, const QString &folder, const QString &fileName);
// Saves into the first folder of the settings folders that takes the file.
bool save(const pugi::xml_document &document, const SettingsFolders &folders, const QString &fileName);
} // namespace SettingsXmlFile
