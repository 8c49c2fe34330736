/*
 * Writes and reads whole files and builds STL content in memory from a flat list of corners, three
 * per facet. The builders return bytes, which a test can damage or extend before writeFile puts
 * them into its temporary folder.
 */
#pragma once
// Builds small STL and OBJ files for the reader and writer tests.
#include "standard/Vector3D.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace modelfiles {

using V = Vector3D<float>;

// Returns a null string if the file cannot be opened. The file is closed on return, so the bytes
// are on disk before a reader opens the path.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file and an empty one give the same result, so callers assert that the save
    // succeeded first.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// "facet normal ... endfacet" blocks for the given corners (three per facet).
inline QByteArray asciiFacets(const std::vector<V> &corners)
{
    QByteArray text;
    // Leftover corners that do not fill a facet are ignored. Adding to i avoids the unsigned wrap
    // of size() - 2 for short lists.
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        text += "  facet normal 0 0 1\n    outer loop\n";
        for (std::size_t k = i; k < i + 3; ++k)
            text += "      vertex " + QByteArray::number(corners[k].x) + " " + QByteArray::number(corners[k].y) + " " +
                    QByteArray::number(corners[k].z) + "\n";
        text += "    endloop\n  endfacet\n";
    }
    return text;
}

inline void appendFloat(QByteArray &out, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    char bytes[4];
    qToLittleEndian(bits, bytes);
    out.append(bytes, 4);
}

// Binary STL: 80-byte header, the count field, one 50-byte record per facet.
inline QByteArray binaryStl(const std::vector<V> &corners, quint32 count, const QByteArray &header = QByteArray())
{
    QByteArray out = header.left(80);
    out.append(QByteArray(80 - out.size(), '\0'));
    char bytes[4];
    // Written as given and not derived from the corners, so a test can state a wrong count.
    qToLittleEndian(count, bytes);
    out.append(bytes, 4);
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        for (int n = 0; n < 3; ++n)
            appendFloat(out, 0.0f);
        for (std::size_t k = i; k < i + 3; ++k) {
            appendFloat(out, corners[k].x);
            appendFloat(out, corners[k].y);
            appendFloat(out, corners[k].z);
        }
        out.append(2, '\0');
    }
    return out;
}

// Two triangles of a unit square.
inline std::vector<V> squareCorners()
{
    // The second triangle runs along the diagonal the other way, so both face the same side.
    return {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 1, 0), V(1, 0, 0), V(1, 1, 0)};
}

} // namespace modelfiles
