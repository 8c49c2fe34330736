#pragma once

#include <QSaveFile>
#include <QString>

#include <string>

// Buffered writer of a model file: the data goes to a temporary file beside the
// target, which replaces the target only when everything was written.
class MeshFileWriter
{
public:
    explicit MeshFileWriter(const QString &path);
    ~MeshFileWriter();
    MeshFileWriter(const MeshFileWriter &) = delete;
    MeshFileWriter &operator=(const MeshFileWriter &) = delete;

    bool open();
    void append(const char *data, std::size_t size);
    void append(const std::string &text) { append(text.data(), text.size()); }
    void append(const char *text);
    // A number in fixed notation with the given decimals and a decimal point,
    // whatever the user's locale.
    void appendFixed(double value, int decimals);
    void appendInt(long long value);
    void appendFloatLE(float value);
    void appendUInt32LE(unsigned int value);
    // Writes what is left and renames over the target; false on any failure.
    bool commit();

private:
    void flush();

    QSaveFile file;
    std::string buffer;
    bool failed = false;
};
