#include "settings/SettingsXmlFile.h"

#include "standard/AtomicFileWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <sstream>

namespace SettingsXmlFile {

void addDeclaration(pugi::xml_document &document)
{
    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
}

pugi::xml_node appendText(pugi::xml_node parent, const char *name, const std::string &text)
{
    pugi::xml_node element = parent.append_child(name);
    element.append_child(pugi::node_pcdata).set_value(text.c_str());
    return element;
}

const char *textOf(const pugi::xml_node &element)
{
    return element.first_child().value();
}

bool load(const QString &path, pugi::xml_document &document)
{
    document.reset();
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                             pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        qDebug().noquote() << "settings file does not parse:" << path << result.description();
        document.reset();
        return false;
    }
    return true;
}

bool saveInFolder(const pugi::xml_document &document, const QString &folder, const QString &fileName)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString path = SettingsFolders::pathInside(folder, fileName);
    if (path.isEmpty())
        return false;

    std::ostringstream text;
    document.save(text, "\t", pugi::format_indent, pugi::encoding_auto);
    const std::string bytes = text.str();

    return AtomicFileWriter::writeWhole(path, QByteArray::fromStdString(bytes));
}

bool save(const pugi::xml_document &document, const SettingsFolders &folders, const QString &fileName)
{
    for (const QString &folder : folders.writeOrder(fileName)) {
        if (saveInFolder(document, folder, fileName))
            return true;
        qDebug().noquote() << "settings file cannot be written in" << folder;
    }
    return false;
}

} // namespace SettingsXmlFile
