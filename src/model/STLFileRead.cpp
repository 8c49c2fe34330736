/*
 * Turns an STL file into a welded mesh. LoadFile goes by the first five bytes: "solid" leads to
 * the text reader, anything else to the binary one, which also gets a second try when the text
 * pass ends normally with fewer than three corners. Both readers only fill a flat list of corners,
 * three per triangle. The mesh is first touched in weldInto, after the list is complete and its
 * non-finite triangles are gone.
 */
#include "model/FiniteChecks.h"
#include "model/MeshTextNumbers.h"
#include "model/ModelMesh.h"
#include "model/STLFile.h"
#include "model/StopFlag.h"
#include "standard/Utility.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

constexpr int kTokenBuffer = 255;
// 80 bytes of header text and the 4-byte triangle count.
constexpr qint64 kHeaderSize = 84;
// Twelve 4-byte floats (the normal and three corners) and 2 attribute bytes.
constexpr qint64 kRecordSize = 50;

// Any other byte, such as a blank, a line end or a comma, separates tokens.
bool isTokenByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

bool tokenIs(const char *token, const char *word) { return qstricmp(token, word) == 0; }

// Going through the integer makes the result independent of the machine's byte order, and memcpy
// copes with any alignment of the record.
float readFloatLE(const char *bytes)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

enum class AsciiResult
{
    Corners,
    Malformed,
    Stopped
};

// Collects the corners of an ASCII file whose first line was already skipped.
AsciiResult readAsciiCorners(QFile &file, std::vector<Vector3D<float>> &corners, const std::atomic<bool> *stop)
{
    char token[kTokenBuffer];
    const auto readNumber = [&](float &value) {
        STLFile::getNextToken(file, token, kTokenBuffer);
        // An empty token means the file ended where a number was due.
        if (token[0] == 0)
            return false;
        value = MeshTextNumbers::ToFloat(Utility::ConvertBufferToDouble(token));
        return true;
    };
    while (!file.atEnd()) {
        STLFile::getNextToken(file, token, kTokenBuffer);
        // The three keywords tested below are all longer than four characters, so words such as
        // "loop" and short numbers can be passed over early.
        if (std::strlen(token) <= 4)
            continue;
        // The stored normal is discarded, but its three numbers have to be consumed, and a file
        // that ends among them is malformed.
        if (tokenIs(token, "normal")) {
            float ignored;
            for (int i = 0; i < 3; ++i) {
                if (!readNumber(ignored))
                    return AsciiResult::Malformed;
            }
        } else if (tokenIs(token, "vertex")) {
            Vector3D<float> corner;
            if (!readNumber(corner.x) || !readNumber(corner.y) || !readNumber(corner.z))
                return AsciiResult::Malformed;
            corners.push_back(corner);
            if (corners.size() % stopflag::kCheckInterval == 0 && stopflag::IsSet(stop))
                return AsciiResult::Stopped;
        } else if (tokenIs(token, "endsolid")) {
            // Reading goes on only when the next token is "solid" itself; any other token, or the
            // end of the file, finishes the list.
            STLFile::getNextToken(file, token, kTokenBuffer);
            if (!tokenIs(token, "solid"))
                break;
        }
    }
    return AsciiResult::Corners;
}

// Size rule of a binary file: the count must match the whole records present,
// where a last record may lack its two attribute bytes.
bool binaryCountMatches(qint64 size, qint32 count)
{
    if (size < kHeaderSize || count == 0)
        return false;
    const qint64 n = (size - kHeaderSize) / kRecordSize;
    const qint64 r = (size - kHeaderSize) % kRecordSize;
    if (n < 1)
        return false;
    // With size 184 there are 100 bytes of records, so n is 2 and the count must be 2. With size
    // 182 there are 98, so n is 1 and r is 48, and the count must again be 2. A count above the
    // signed range turns negative and never matches.
    return count == (r == 48 ? n + 1 : n);
}

bool readBinaryCorners(QFile &file, std::vector<Vector3D<float>> &corners, const std::atomic<bool> *stop)
{
    const qint64 size = file.size();
    // The seek is absolute, so it does not matter how many bytes LoadFile has already looked at.
    if (size < kHeaderSize || !file.seek(80))
        return false;
    char countBytes[4];
    if (file.read(countBytes, 4) != 4)
        return false;
    const qint32 count = static_cast<qint32>(qFromLittleEndian<quint32>(countBytes));
    if (!binaryCountMatches(size, count))
        return false;
    // The size rule bounds the count by the file's real length.
    corners.reserve(static_cast<std::size_t>(count) * 3);
    constexpr qint64 kRecordsPerBlock = 8192;
    qint64 recordsRead = 0;
    while (recordsRead < count) {
        if (stopflag::IsSet(stop))
            return false;
        const qint64 wanted = std::min<qint64>(kRecordsPerBlock, count - recordsRead) * kRecordSize;
        const QByteArray block = file.read(wanted);
        const qint64 got = block.size();
        qint64 whole = got / kRecordSize;
        // The 48 bytes hold all twelve floats, so such a record still yields its three corners.
        if (got % kRecordSize >= 48)
            ++whole; // the last record may come without its attribute
        for (qint64 i = 0; i < whole; ++i) {
            // The 12 bytes skipped are the stored normal.
            const char *record = block.constData() + i * kRecordSize + 12;
            for (int c = 0; c < 3; ++c) {
                const char *p = record + c * 12;
                corners.emplace_back(readFloatLE(p), readFloatLE(p + 4), readFloatLE(p + 8));
            }
        }
        recordsRead += whole;
        // A short block means the end of the data, as when the last record lacks its attribute;
        // asking again would bring nothing more.
        if (got < wanted)
            break;
    }
    return recordsRead > 0;
}

// Drops the triangles that carry a non-finite coordinate; corners after the last
// whole triangle are kept as they are. False when triangles were there but none
// was usable.
bool keepFiniteTriangles(std::vector<Vector3D<float>> &corners)
{
    const std::size_t whole = corners.size() - corners.size() % 3;
    std::size_t out = 0;
    for (std::size_t k = 0; k < whole; k += 3) {
        if (isFinitePoint(corners[k]) && isFinitePoint(corners[k + 1]) && isFinitePoint(corners[k + 2])) {
            // Compacts in place: out never runs ahead of k, so no corner is overwritten before it
            // has been read.
            corners[out++] = corners[k];
            corners[out++] = corners[k + 1];
            corners[out++] = corners[k + 2];
        }
    }
    const bool usable = whole == 0 || out > 0;
    for (std::size_t k = whole; k < corners.size(); ++k) {
        if (isFinitePoint(corners[k]))
            corners[out++] = corners[k];
    }
    corners.resize(out);
    return usable;
}

// False when nothing usable was read or the stop ended the weld.
bool weldInto(ModelMesh &mesh, std::vector<Vector3D<float>> &corners, const std::atomic<bool> *stop)
{
    if (!keepFiniteTriangles(corners))
        return false;
    // The first change to the mesh. Each refusal before this line leaves the old contents in
    // place.
    mesh.Cleanup();
    mesh.PostProcess(&corners, true, false, false, false, nullptr, nullptr, stop);
    // The flag may have been set during the weld, so the result cannot be taken as complete
    // without asking again.
    return !stopflag::IsSet(stop);
}

} // namespace

void STLFile::getNextToken(QFile &file, char *out, int len)
{
    if (len <= 0)
        return;
    // The zero fill terminates the token wherever it ends and leaves an empty string when the file
    // ends first.
    std::memset(out, 0, static_cast<std::size_t>(len));
    char c = 0;
    do {
        if (!file.getChar(&c))
            return;
    } while (!isTokenByte(c));
    int used = 0;
    while (true) {
        if (used < len - 1)
            out[used++] = c;
        // The separator is consumed with the token, so "1,2" gives "1" and then "2" on the next
        // call.
        if (!file.getChar(&c) || !isTokenByte(c))
            return;
    }
}

bool STLFile::LoadFile(QString path, ModelMesh &mesh, bool, const std::atomic<bool> *stop)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    char head[5];
    if (file.read(head, 5) != 5)
        return false;
    if (qstrnicmp(head, "solid", 5) == 0) {
        file.close();
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        char c;
        // Drops the whole first line, so a solid whose name contains "vertex" or "normal" is not
        // taken for data.
        while (file.getChar(&c) && c != '\n') {
        }
        std::vector<Vector3D<float>> corners;
        if (readAsciiCorners(file, corners, stop) != AsciiResult::Corners)
            return false;
        file.close();
        if (corners.size() >= 3)
            return !stopflag::IsSet(stop) && weldInto(mesh, corners, stop);
        // A binary header may begin with "solid" too. Hence the file is opened again, this time
        // without text translation, which would alter the record bytes.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        char probe[6];
        if (file.read(probe, 6) != 6)
            return false;
    }
    std::vector<Vector3D<float>> corners;
    const bool read = readBinaryCorners(file, corners, stop);
    file.close();
    return read && !stopflag::IsSet(stop) && weldInto(mesh, corners, stop);
}
