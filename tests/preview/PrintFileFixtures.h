#pragma once
// What the print-file reader tests share: files written in code (text, and
// binary bodies built record by record and scrambled as the writer does),
// loads, the checks every load must pass, and the points as a flat list.
#include "preview/GcodeParser.h"
#include "preview/PrintFileForm.h"
#include "slice/BinaryPrintFileFormat.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace printfile {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A binary print file around a plain body: header, then the body scrambled
// with the key of the whole file's size.
inline QByteArray binaryFile(const std::string &plainBody)
{
    using namespace BinaryPrintFile;
    std::string body = plainBody;
    scramble(body.data(), body.size(), makeKey(HeaderSize + body.size()), 0);
    QByteArray bytes(Magic, static_cast<int>(MagicSize));
    bytes.append(reinterpret_cast<const char *>(PRINTGUID), static_cast<int>(SignatureSize));
    bytes.append(body.data(), static_cast<int>(body.size()));
    return bytes;
}

// Records of a binary body, built one by one.
class Records
{
public:
    using Word = std::pair<char, float>;

    Records &code(char letter, int number, std::initializer_list<Word> words = {}, int tool = -1)
    {
        m_body += static_cast<char>(1 + words.size() + (tool >= 0 ? 1 : 0));
        m_body += static_cast<char>(letter - 64);
        u16(number);
        for (const Word &w : words) {
            m_body += static_cast<char>(w.first - 64);
            f32(w.second);
        }
        if (tool >= 0) {
            m_body += static_cast<char>('T' - 64);
            u16(tool);
        }
        return *this;
    }
    Records &g(int number, std::initializer_list<Word> words = {}) { return code('G', number, words); }
    Records &m(int number, std::initializer_list<Word> words = {}, int tool = -1)
    {
        return code('M', number, words, tool);
    }
    Records &marker(int kind)
    {
        m_body += '\xff';
        m_body += static_cast<char>(kind);
        return *this;
    }
    Records &marker(int kind, float value)
    {
        marker(kind);
        f32(value);
        return *this;
    }
    Records &layer(int number)
    {
        marker(1);
        const std::uint32_t bits = static_cast<std::uint32_t>(number);
        for (int i = 0; i < 4; ++i)
            m_body += static_cast<char>((bits >> (8 * i)) & 0xff);
        return *this;
    }
    Records &message(const std::string &text)
    {
        m_body += '\x02';
        m_body += static_cast<char>('M' - 64);
        u16(117);
        m_body += text;
        m_body += '\0';
        return *this;
    }
    Records &raw(const std::string &bytes)
    {
        m_body += bytes;
        return *this;
    }
    const std::string &body() const { return m_body; }

private:
    void u16(int v)
    {
        m_body += static_cast<char>(v & 0xff);
        m_body += static_cast<char>((v >> 8) & 0xff);
    }
    void f32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            m_body += static_cast<char>((bits >> (8 * i)) & 0xff);
    }
    std::string m_body;
};

// A load on `threads` threads in pieces of `pieceBytes`.
inline PrintFileReadSplit split(int threads, long long pieceBytes)
{
    PrintFileReadSplit s;
    s.threads = threads;
    s.pieceBytes = pieceBytes;
    return s;
}

// One file in a folder of its own, loaded the way the preview loads it.
class Loader
{
public:
    Loader() { EXPECT_TRUE(m_dir.isValid()); }
    QString path(const char *name = "file.lcp") const { return m_dir.filePath(name); }

    PrintFileLoadEnd load(GcodeParser &parser, const QByteArray &bytes, bool stopFirst = false)
    {
        EXPECT_TRUE(writeFile(path(), bytes));
        std::atomic<bool> stop{stopFirst};
        return loadPrintFile(parser, path(), stop);
    }
    PrintFileLoadEnd loadText(GcodeParser &parser, const std::string &text)
    {
        return load(parser, QByteArray::fromStdString(text));
    }
    PrintFileLoadEnd loadBody(GcodeParser &parser, const Records &records)
    {
        return load(parser, binaryFile(records.body()));
    }

private:
    QTemporaryDir m_dir;
};

// What every load leaves: at least one layer, every layer starting with a
// path, the first point at the origin, and every path continuing from the
// last point of the path before it.
inline void expectUnbrokenChain(const GcodeParser &parser)
{
    ASSERT_FALSE(parser.readLayers.empty());
    const NozzleInfo *last = nullptr;
    for (std::size_t l = 0; l < parser.readLayers.size(); ++l) {
        const ReadLayer layer = parser.readLayers[l];
        ASSERT_FALSE(layer.paths.empty());
        for (const GcodePath &path : layer.paths) {
            const PathPoints points = layer.pointsOf(path);
            ASSERT_FALSE(points.empty());
            const NozzleInfo &first = points.front();
            if (!last) {
                EXPECT_EQ(first.position, Vector3D<float>(0, 0, 0));
                EXPECT_EQ(first.e, 0.0f);
                EXPECT_EQ(first.flow, 1.0f);
            } else {
                EXPECT_EQ(first.position, last->position);
                EXPECT_EQ(first.e, last->e);
            }
            last = &points.back();
        }
    }
}

// Every point a move added (each path's first point is a copy), with the
// path it belongs to and its layer.
struct MovePoint
{
    const NozzleInfo *point;
    const GcodePath *path;
    int layer;
};

inline std::vector<MovePoint> movePoints(const GcodeParser &parser)
{
    std::vector<MovePoint> out;
    for (std::size_t l = 0; l < parser.readLayers.size(); ++l)
        for (const GcodePath &path : parser.readLayers[l].paths) {
            const PathPoints points = parser.readLayers[l].pointsOf(path);
            for (std::size_t i = 1; i < points.size(); ++i)
                out.push_back({&points[i], &path, static_cast<int>(l)});
        }
    return out;
}

inline const NozzleInfo &lastPoint(const GcodeParser &parser) { return parser.readLayers.back().points.back(); }

inline std::size_t pathCount(const GcodeParser &parser)
{
    std::size_t n = 0;
    for (std::size_t l = 0; l < parser.readLayers.size(); ++l)
        n += parser.readLayers[l].paths.size();
    return n;
}

} // namespace printfile
