/*
 * Collects a mesh export in memory, as text or little-endian binary, and passes it to the file in
 * large blocks. The appends all end in one buffer, and a failure sets a flag that stays set, so
 * callers can leave errors until commit, which keeps or discards the whole file. open comes first,
 * since it resets that flag.
 */
#include "model/MeshFileWriter.h"

#include "model/ModelMesh.h"

#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {
constexpr std::size_t kFlushSize = 1 << 20;
}

bool exportableFaceCount(const ModelMesh &mesh, std::size_t &count)
{
    const std::vector<TriangleFace> &faces = *mesh.GetFacesVecPtr();
    const std::size_t vertexCount = mesh.GetVerticesVecPtr()->size();
    // The face number is clamped at 0 before the cast, as a negative one would become a huge
    // size_t. The smaller count wins: 12 listed faces with a face number of 10 give 10.
    count = std::min(faces.size(), static_cast<std::size_t>(std::max(mesh.GetFaceNum(), 0)));
    for (std::size_t f = 0; f < count; ++f)
        if (!faces[f].indexesWithin(vertexCount))
            return false;
    return true;
}

MeshFileWriter::MeshFileWriter(const QString &path) : target(path) {}

bool MeshFileWriter::open()
{
    failed = !file.open(target);
    return !failed;
}

void MeshFileWriter::append(const char *data, std::size_t size)
{
    buffer.append(data, size);
    if (buffer.size() >= kFlushSize)
        flush();
}

void MeshFileWriter::append(const char *text) { append(text, std::strlen(text)); }

void MeshFileWriter::appendFixed(double value, int decimals)
{
    // A double in fixed form can need 309 digits before the point; if the text and its decimals do
    // not fit, the whole file counts as failed.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        failed = true;
        return;
    }
    append(text, static_cast<std::size_t>(result.ptr - text));
}

void MeshFileWriter::appendTriple(const Vector3D<float> &v, int decimals)
{
    appendFixed(static_cast<double>(v.x), decimals);
    append(" ");
    appendFixed(static_cast<double>(v.y), decimals);
    append(" ");
    appendFixed(static_cast<double>(v.z), decimals);
    append("\n");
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
    // After a failure the data is dropped, so the buffer cannot keep growing for the rest of the
    // export.
    if (failed || buffer.empty()) {
        buffer.clear();
        return;
    }
    if (!file.write(buffer.data(), static_cast<qint64>(buffer.size())))
        failed = true;
    buffer.clear();
}

bool MeshFileWriter::commit()
{
    flush();
    if (failed || !file.isOpen()) {
        file.discard();
        return false;
    }
    return file.commit();
}
