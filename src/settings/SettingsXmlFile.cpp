/*
 * Turns settings XML files into pugixml documents and back, with limits on the way in and
 * whole-file replacement on the way out. Loading checks the file's kind and size, then its bytes,
 * syntax and value lengths; an existing file that fails leaves through refuse, which empties the
 * document. Saving runs from save, which picks the folder, to saveInFolder, which resolves the
 * path and builds the text. No state is kept between calls.
 */
#include "settings/SettingsXmlFile.h"

#include "standard/AtomicFileWriter.h"
#include "standard/TraceCategory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sstream>

namespace SettingsXmlFile {

void addDeclaration(pugi::xml_document &document)
{
    // Prepended, so it also works once the root element exists: XML allows a declaration only at
    // the very start.
    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
}

pugi::xml_node appendText(pugi::xml_node parent, const char *name, const std::string &text)
{
    pugi::xml_node element = parent.append_child(name);
    // The text ends at an embedded zero byte, because it passes through c_str. Characters such as
    // "<" are escaped when the document is saved.
    element.append_child(pugi::node_pcdata).set_value(text.c_str());
    return element;
}

// An element without children gives a null node, whose value is "". The pointer belongs to the
// document and dies with its next reset.
const char *textOf(const pugi::xml_node &element) { return element.first_child().value(); }

namespace {
// The first element, attribute or text longer than the limit, or null.
class LongTextFinder : public pugi::xml_tree_walker
{
public:
    bool for_each(pugi::xml_node &node) override
    {
        // Returning false ends the traversal, so found keeps the first offender. For a long
        // attribute it is the element carrying it, for a long text the text node itself.
        if (tooLong(node.name()) || tooLong(node.value())) {
            found = node;
            return false;
        }
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (tooLong(attribute.name()) || tooLong(attribute.value())) {
                found = node;
                return false;
            }
        }
        return true;
    }
    pugi::xml_node found;

private:
    // Counts bytes, not characters: 65536 still pass, 65537 do not.
    static bool tooLong(const char *text) { return std::strlen(text) > kMaxValueBytes; }
};

bool refuse(pugi::xml_document &document, QString *reason, const QString &why)
{
    document.reset();
    if (reason)
        *reason = why;
    return false;
}
} // namespace

bool load(const QString &path, pugi::xml_document &document, QString *reason)
{
    document.reset();
    if (reason)
        reason->clear();
    const QFileInfo info(path);
    // Leaves reason empty, which lets a caller tell a missing file from an unreadable one.
    if (!info.exists())
        return false;
    // A folder, a device or a pipe would fail or block the start-up.
    if (!info.isFile())
        return refuse(document, reason, QCoreApplication::translate("SettingsXmlFile", "It is not a regular file."));
    const QString tooLarge = QCoreApplication::translate("SettingsXmlFile", "The file is larger than %1 MiB.")
                                 .arg(kMaxFileBytes / (1024 * 1024));
    if (info.size() > kMaxFileBytes)
        return refuse(document, reason, tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refuse(
            document, reason,
            QCoreApplication::translate("SettingsXmlFile", "The file cannot be opened: %1").arg(file.errorString()));
    }
    // Read one byte past the limit: the size on disk may change meanwhile.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return refuse(
            document, reason,
            QCoreApplication::translate("SettingsXmlFile", "The file cannot be read: %1").arg(file.errorString()));
    }
    if (bytes.size() > kMaxFileBytes)
        return refuse(document, reason, tooLarge);
    // The document parses its own copy of the buffer, so it stays valid after bytes is gone.
    const pugi::xml_parse_result result = document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                                                               pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        return refuse(
            document, reason,
            QCoreApplication::translate("SettingsXmlFile", "The file is not a valid settings file: %1 at byte %2.")
                .arg(QString::fromLatin1(result.description()))
                .arg(result.offset));
    }
    LongTextFinder finder;
    document.traverse(finder);
    if (finder.found) {
        // Copied before refuse resets the document that owns the name. The name may itself be the
        // overlong part, hence the cut to 40 characters.
        const QString element =
            QString::fromUtf8(finder.found.type() == pugi::node_element ? finder.found.name()
                                                                        : finder.found.parent().name())
                .left(40);
        return refuse(
            document, reason,
            QCoreApplication::translate("SettingsXmlFile", "A value in the element \"%1\" is longer than %2 bytes.")
                .arg(element)
                .arg(kMaxValueBytes));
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

    // Serialised in memory first, so the writer receives the complete text in one piece.
    std::ostringstream text;
    document.save(text, "\t", pugi::format_indent, pugi::encoding_auto);
    const std::string bytes = text.str();

    return AtomicFileWriter::writeWhole(path, QByteArray::fromStdString(bytes));
}

bool save(const pugi::xml_document &document, const SettingsFolders &folders, const QString &fileName)
{
    // One folder failing is not yet a failure; the loop ends at the first that takes the file.
    for (const QString &folder : folders.writeOrder(fileName)) {
        if (saveInFolder(document, folder, fileName))
            return true;
        qCDebug(lcTrace).noquote() << "settings file cannot be written in" << folder;
    }
    return false;
}

} // namespace SettingsXmlFile
