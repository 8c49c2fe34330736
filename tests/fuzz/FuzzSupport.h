#pragma once
// Shared pieces of the fuzz targets: silence, a scratch folder for the
// readers that take a path, and loading a model file the way the program does.
#include "model/ModelMesh.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzz {
// The readers report every bad file through Qt's log; millions of runs
// would drown the fuzzer's own output.
inline void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// A folder that lives for the whole run.
inline QString scratchFolder()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder.path();
}

// Empties the scratch folder, so that no run sees files an earlier one left.
inline void clearScratchFolder()
{
    QDir folder(scratchFolder());
    for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString path = folder.filePath(entry);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

// Writes the bytes to name inside the scratch folder (making missing
// folders) and returns the file's path.
inline QString writeScratchFile(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = scratchFolder() + "/" + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    return path;
}

// The settings' default weld distance, with which the program opens models.
constexpr float modelWeldThreshold = 0.03f;

// Writes the bytes to name in the scratch folder and opens them with Reader
// (OBJFile, STLFile), as the program opens a model.
template <typename Reader>
void loadModelFile(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = writeScratchFile(name, data, size);
    ModelMesh mesh(modelWeldThreshold);
    Reader::LoadFile(path, mesh, false);
}
} // namespace fuzz
