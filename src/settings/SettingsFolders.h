#pragma once
// Where the settings files live. The program folder's "config" is the
// usual place; when it cannot be written the files go to the per-user
// configuration folder, which is therefore looked at first when reading.
#include <QString>
#include <QStringList>
#include <string>

class SettingsFolders
{
public:
    // The program folder's "config" and the per-user configuration folder.
    SettingsFolders();
    SettingsFolders(const QString &programFolder, const QString &userFolder);

    const QString &programFolder() const { return m_program; }
    const QString &userFolder() const { return m_user; }

    // The file to read: the user folder's copy when there is one, else the
    // program folder's (which may not exist). Empty for an unsafe name.
    QString readPath(const QString &fileName) const;
    // Folders to try for writing, in order: the folder the file is read from
    // first, then the other one.
    QStringList writeOrder(const QString &fileName) const;

    // A printer's slice config file name ("<name>.xml"), or an empty text
    // when the name cannot be a file name inside the folder: names holding
    // "/", "\\" or control characters, "." and "..", and "SysConfig".
    static QString sliceFileName(const std::string &printerName);
    // The path of fileName inside folder, or an empty text when it would
    // resolve (through "..", or a link) to a place outside the folder.
    static QString pathInside(const QString &folder, const QString &fileName);

    // The longest settings file name, in bytes, that both folders take: the
    // file system's limit less the 7 bytes that a save's temporary copy
    // (".XXXXXX") or an unreadable file kept aside (".unread") adds to it.
    int longestFileName() const;

private:
    QString m_program;
    QString m_user;
};
