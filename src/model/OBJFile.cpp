/*
 * Turns OBJ text into a triangle mesh and writes a mesh back as OBJ text. Loading reads line by
 * line, splits each line into pieces that point into the line buffer, and gathers vertices and
 * faces in local vectors. These are range-checked and cleared of non-finite points before being
 * swapped into the mesh. Saving walks the faces three times, for vertices, normals and faces,
 * because the last walk needs the numbers given in the first.
 */
#include "model/OBJFile.h"

#include "model/FiniteChecks.h"
#include "model/MeshFileWriter.h"
#include "model/MeshTextNumbers.h"
#include "model/ModelMesh.h"
#include "model/StopFlag.h"
#include "standard/Utility.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Reads lines of any length, ending at "\n", a NUL byte or the end of the file.
class LineReader
{
public:
    explicit LineReader(QFile &f) : file(f) {}

    bool next(std::string &line)
    {
        line.clear();
        while (true) {
            // A line may span several blocks: the part found so far stays in line while the next
            // block is loaded. An empty read, at the end of the file or on a read error, ends the
            // loop.
            if (pos >= block.size()) {
                block = file.read(kBlockSize);
                pos = 0;
                if (block.isEmpty())
                    return !line.empty(); // the last line may lack its "\n"
            }
            const char *data = block.constData();
            const int size = block.size();
            int end = pos;
            while (end < size && data[end] != '\n' && data[end] != '\0')
                ++end;
            line.append(data + pos, static_cast<std::size_t>(end - pos));
            if (end < size) {
                pos = end + 1;
                return true;
            }
            pos = size;
        }
    }

private:
    static constexpr qint64 kBlockSize = 1 << 16;
    QFile &file;
    QByteArray block;
    int pos = 0;
};

// Half-open range of characters inside the current line. It owns nothing and goes stale when the
// line buffer changes.
struct Piece
{
    const char *begin;
    const char *end;
};

// Only the space character separates pieces, and a run of spaces gives no empty piece.
void splitAtBlanks(const std::string &line, std::vector<Piece> &pieces)
{
    pieces.clear();
    const char *p = line.data();
    const char *end = p + line.size();
    while (p < end) {
        while (p < end && *p == ' ')
            ++p;
        const char *start = p;
        while (p < end && *p != ' ')
            ++p;
        if (p > start)
            pieces.push_back(Piece{start, p});
    }
}

bool pieceIs(const Piece &piece, const char *word)
{
    const std::size_t n = std::strlen(word);
    return static_cast<std::size_t>(piece.end - piece.begin) == n && std::memcmp(piece.begin, word, n) == 0;
}

float pieceNumber(const Piece &piece)
{
    // A piece has no NUL after it, so it is copied to give the converter a string that ends where
    // the piece does.
    const std::string text(piece.begin, piece.end);
    return MeshTextNumbers::ToFloat(Utility::ConvertBufferToDouble(text.c_str()));
}

// 0-based vertex number of a face corner; -1 when it is not a positive number.
long long cornerIndex(const Piece &piece)
{
    // Numbers after the first slash are ignored: 7/2/5 and 7//5 both give 6, while 0 gives -1.
    const char *slash = static_cast<const char *>(std::memchr(piece.begin, '/', piece.end - piece.begin));
    long long value = 0;
    if (!MeshTextNumbers::ParseInteger(piece.begin, slash ? slash : piece.end, value) || value < 1)
        return -1;
    return value - 1;
}

// Drops the faces that use a vertex with a non-finite coordinate and those
// vertices themselves, renumbering the rest.
void dropNonFinite(std::vector<Vector3D<float>> &vertices, std::vector<TriangleFace> &faces)
{
    // Face indices are used directly below, so they must already be range-checked. With vertex 1
    // of four non-finite the table becomes 0, -1, 1, 2: face (0, 2, 3) turns into (0, 1, 2) and
    // face (0, 1, 2) is dropped.
    std::vector<int> renumbered(vertices.size(), -1);
    bool any = false;
    int next = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (isFinitePoint(vertices[i])) {
            renumbered[i] = next;
            // next never exceeds i, so packing in place cannot overwrite a vertex still to be
            // read.
            vertices[static_cast<std::size_t>(next++)] = vertices[i];
        } else {
            any = true;
        }
    }
    if (!any)
        return;
    vertices.resize(static_cast<std::size_t>(next));
    std::size_t kept = 0;
    for (const TriangleFace &f : faces) {
        TriangleFace t(renumbered[static_cast<std::size_t>(f.index[0])],
                       renumbered[static_cast<std::size_t>(f.index[1])],
                       renumbered[static_cast<std::size_t>(f.index[2])]);
        if (t.index[0] >= 0 && t.index[1] >= 0 && t.index[2] >= 0)
            faces[kept++] = t;
    }
    faces.resize(kept);
}

} // namespace

bool OBJFile::LoadFile(QString path, ModelMesh &mesh, bool plain, const std::atomic<bool> *stop)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    std::vector<Vector3D<float>> vertices;
    std::vector<TriangleFace> faces;
    std::vector<long long> corners;
    std::vector<Piece> pieces;
    std::string line;
    LineReader reader(file);
    std::size_t lines = 0;
    while (reader.next(line)) {
        if (++lines % stopflag::kCheckInterval == 0 && stopflag::IsSet(stop))
            return false;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        splitAtBlanks(line, pieces);
        if (pieces.size() < 4)
            continue;
        if (pieceIs(pieces[0], "v")) {
            Vector3D<float> v(pieceNumber(pieces[1]), pieceNumber(pieces[2]), pieceNumber(pieces[3]));
            // A fourth number is a homogeneous weight: "v 2 4 6 2" becomes (1, 2, 3). A weight
            // near zero is ignored, and lines with more numbers are not divided.
            if (pieces.size() == 5) {
                const float w = pieceNumber(pieces[4]);
                if (std::fabs(w) > 1e-6f)
                    v = Vector3D<float>(v.x / w, v.y / w, v.z / w);
            }
            vertices.push_back(v);
        } else if (pieceIs(pieces[0], "f")) {
            corners.clear();
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                const long long index = cornerIndex(pieces[i]);
                // The upper bound keeps the casts to int below from overflowing. Whether the
                // vertex exists is checked after the whole file is read, since a face may come
                // before its vertices.
                if (index < 0 || index > 0x7fffffff)
                    return false; // not a vertex number of this file
                corners.push_back(index);
            }
            // Fan around the first corner: corners 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3).
            for (std::size_t j = 2; j < corners.size(); ++j)
                faces.emplace_back(static_cast<int>(corners[0]), static_cast<int>(corners[j - 1]),
                                   static_cast<int>(corners[j]));
        }
    }
    file.close();
    for (const TriangleFace &f : faces) {
        for (int index : f.index) {
            if (index < 0 || static_cast<std::size_t>(index) >= vertices.size())
                return false;
        }
    }
    if (stopflag::IsSet(stop))
        return false;
    dropNonFinite(vertices, faces);
    // Nothing before this point touches the mesh. From here on it holds the new data, even if a
    // stop during PostProcess makes the result false.
    mesh.Cleanup();
    mesh.SetVertexNum(static_cast<int>(vertices.size()));
    mesh.SetFaceNum(static_cast<int>(faces.size()));
    mesh.GetVerticesVecPtr()->swap(vertices);
    mesh.GetFacesVecPtr()->swap(faces);
    mesh.PostProcess(nullptr, false, false, !plain, !plain, nullptr, nullptr, stop);
    return !stopflag::IsSet(stop);
}

bool OBJFile::SaveFile(QString path, const ModelMesh &mesh, std::vector<ModelRender *>)
{
    const std::vector<TriangleFace> &faces = *mesh.GetFacesVecPtr();
    const std::vector<Vector3D<float>> &vertices = *mesh.GetVerticesVecPtr();
    std::size_t faceCount = 0;
    if (!exportableFaceCount(mesh, faceCount))
        return false;
    MeshFileWriter out(path);
    if (!out.open())
        return false;
    out.append("# OBJ Model File\n# Exported by Brontal\n# File units = millimeters\n\ng Mesh1\n\n");
    // 1-based OBJ number of each vertex, 0 while not written. Faces (5, 2, 7) and (7, 2, 9) give
    // vertices 5, 2, 7 and 9 the numbers 1, 2, 3 and 4.
    std::vector<long long> lineOf(vertices.size(), 0);
    long long written = 0;
    for (std::size_t f = 0; f < faceCount; ++f) {
        for (int index : faces[f].index) {
            long long &number = lineOf[static_cast<std::size_t>(index)];
            if (number != 0)
                continue;
            number = ++written;
            const Vector3D<float> &v = vertices[static_cast<std::size_t>(index)];
            out.append("v ");
            out.appendTriple(v, 5);
        }
    }
    out.append("\n");
    for (std::size_t f = 0; f < faceCount; ++f) {
        const TriangleFace &t = faces[f];
        const Vector3D<float> &a = vertices[static_cast<std::size_t>(t.index[0])];
        const Vector3D<float> &b = vertices[static_cast<std::size_t>(t.index[1])];
        const Vector3D<float> &c = vertices[static_cast<std::size_t>(t.index[2])];
        const Vector3D<float> n = (b - a).Cross(c - a).Normalize();
        out.append("vn ");
        out.appendTriple(n, 3);
    }
    out.append("\n");
    for (std::size_t f = 0; f < faceCount; ++f) {
        out.append("f");
        for (int index : faces[f].index) {
            out.append(" ");
            out.appendInt(lineOf[static_cast<std::size_t>(index)]);
            out.append("//");
            // Normals were written one per face in the same order, so face f uses normal f + 1 at
            // all its corners. The double slash leaves the texture number out, as in "f 1//1 2//1
            // 3//1".
            out.appendInt(static_cast<long long>(f) + 1);
        }
        out.append("\n");
    }
    return out.commit();
}
