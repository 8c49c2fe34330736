#include "model/MeshFileWriter.h"

#include <QtEndian>

#include <charconv>
#include <cstring>

namespace {
constexpr std::size_t kFlushSize = 1 << 20;
}

MeshFileWriter::MeshFileWriter(const QString &path) : file(path) {}

MeshFileWriter::~MeshFileWriter()
{
    if (file.isOpen())
        file.cancelWriting();
}

bool MeshFileWriter::open()
{
    failed = !file.open(QIODevice::WriteOnly);
    return !failed;
}

void MeshFileWriter::append(const char *data, std::size_t size)
{
    buffer.append(data, size);
    if (buffer.size() >= kFlushSize)
        flush();
}

void MeshFileWriter::append(const char *text)
{
    append(text, std::strlen(text));
}

void MeshFileWriter::appendFixed(double value, int decimals)
{
    char text[400];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        failed = true;
        return;
    }
    append(text, static_cast<std::size_t>(result.ptr - text));
}

void MeshFileWriter::appendInt(long long value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    append(text, static_cast<std::size_t>(result.ptr - text));
}

void MeshFileWriter::appendFloatLE(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    appendUInt32LE(bits);
}

void MeshFileWriter::appendUInt32LE(unsigned int value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    append(bytes, sizeof(bytes));
}

void MeshFileWriter::flush()
{
    if (failed || buffer.empty()) {
        buffer.clear();
        return;
    }
    const qint64 written = file.write(buffer.data(), static_cast<qint64>(buffer.size()));
    if (written != static_cast<qint64>(buffer.size()))
        failed = true;
    buffer.clear();
}

bool MeshFileWriter::commit()
{
    flush();
    if (failed || !file.isOpen()) {
        if (file.isOpen())
            file.cancelWriting();
        return false;
    }
    return file.commit();
}
