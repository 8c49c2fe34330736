#pragma once
// A settings file that exists but could not be read. Its settings keep their
// defaults and the file is left as it is; the start-up load returns these so
// that the user can be told.
#include <QCoreApplication>
#include <QDir>
#include <QString>

struct SettingsFileProblem
{
    QString path;   // the file as the program looked for it
    QString reason; // why it could not be read, one sentence

    // What the user is told: the file, the reason and what is used instead.
    QString message() const
    {
        return QCoreApplication::translate("SettingsFileProblem",
                                           "Cannot read the settings file \"%1\": %2 Default settings are used "
                                           "instead; the file is left as it is.")
            .arg(QDir::toNativeSeparators(path), reason);
    }
};
