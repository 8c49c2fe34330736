#pragma once
// A throw-away program folder and per-user folder for settings tests.
#include "settings/Config.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsTestFolder
{
public:
    SettingsTestFolder() : program(root.path() + "/program/config"), user(root.path() + "/user") {}

    SettingsFolders folders() const { return SettingsFolders(program, user); }

    // A Config that reads and writes only inside this folder.
    void attach(Config &config) const { config.setSettingsFolders(folders()); }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

    static bool write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir root;
    QString program;
    QString user;
};
