#pragma once

#include "standard/AtomicFileWriter.h"

#include "standard/Vector3D.h"

#include <QString>

#include <string>

class ModelMesh;

// How many faces of the mesh a writer exports (its face count, bounded by the
// face array); false when one of them names a vertex that does not exist.
bool exportableFaceCount(const ModelMesh &mesh, std::size_t &count);

// Buffered writer of a model file: the data goes to a temporary file beside the
// target, which replaces the target only when everything was written.
class MeshFileWriter
{
public:
    explicit MeshFileWriter(const QString &path);
    MeshFileWriter(const MeshFileWriter &) = delete;
    MeshFileWriter &operator=(const MeshFileWriter &) = delete;

    bool open();
    void append(const char *data, std::size_t size);
    void append(const std::string &text) { append(text.data(), text.size()); }
    void append(const char *text);
    // A number in fixed notation with the given decimals and a decimal point,
    // whatever the user's locale.
    void appendFixed(double value, int decimals);
    // "x y z" and a line end, each in fixed notation.
    void appendTriple(const Vector3D<float> &v, int decimals);
    void appendInt(long long value);
    void appendFloatLE(float value);
    void appendUInt32LE(unsigned int value);
    // Writes what is left and renames over the target; false on any failure.
    bool commit();

private:
    void flush();

    QString target;
    AtomicFileWriter file;
    std::string buffer;
    bool failed = false;
};
