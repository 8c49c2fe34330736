// Damaged model files: every truncation and seeded random corruptions of small
// valid files either fail or give a mesh whose indices and coordinates are sound.
#include "ModelFileFixtures.h"
#include "model/ModelMesh.h"
#include "model/OBJFile.h"
#include "model/STLFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace model_file_robustness_test {

using namespace modelfiles;

namespace {

::testing::AssertionResult meshIsSound(const ModelMesh &mesh)
{
    const auto &vertices = *mesh.GetVerticesVecPtr();
    const auto &faces = *mesh.GetFacesVecPtr();
    // The counts are checked first because the index test below uses GetVertexNum() as its bound;
    // once they agree, that bound is also the real array size.
    if (mesh.GetVertexNum() != static_cast<int>(vertices.size()) || mesh.GetFaceNum() != static_cast<int>(faces.size()))
        return ::testing::AssertionFailure() << "counts differ from the arrays";
    // Text such as "1e39" is a well-formed number but exceeds the largest float, about 3.4e38, so
    // a reader could turn it into infinity; infinities and NaN both fail here.
    for (const V &v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return ::testing::AssertionFailure() << "non-finite vertex";
    for (const TriangleFace &f : faces)
        for (int i : f.index)
            if (i < 0 || i >= mesh.GetVertexNum())
                return ::testing::AssertionFailure() << "index " << i << " out of range";
    return ::testing::AssertionSuccess();
}

enum class Reader
{
    Stl,
    Obj
};

bool load(Reader reader, const QString &path, ModelMesh &mesh)
{
    return reader == Reader::Stl ? STLFile::LoadFile(path, mesh, false) : OBJFile::LoadFile(path, mesh, false);
}

QByteArray validAscii() { return "solid s\n" + asciiFacets(squareCorners()) + "endsolid s\n"; }

// The fourth vertex carries an extra component and the first face is a quad with texture indices.
// The quad counts as two triangles and the last line as one, so the whole file gives three faces.
QByteArray validObj() { return "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0 1\nvt 0 0\nf 1/1 2/1 3/1 4/1\nf 4 3 2\n"; }

TEST(ModelFileRobustness, BinaryStlTruncatedAtEveryLength)
{
    QTemporaryDir dir;
    const QByteArray whole = binaryStl(squareCorners(), 2);
    // 80 header bytes, a 4-byte triangle count and two records of 50 bytes make 184. The accepted
    // length 182 below is this size less the last record's 2 attribute bytes.
    ASSERT_EQ(whole.size(), 184);
    for (int length = 0; length <= whole.size(); ++length) {
        ModelMesh mesh(0.0f);
        const bool ok = STLFile::LoadFile(writeFile(dir, "t.stl", whole.left(length)), mesh, false);
        // Only the whole file and the one lacking its last attribute pass the size rule.
        EXPECT_EQ(ok, length == 182 || length == 184) << length;
        // Checked after refused loads too: a reader that gives up halfway must still leave counts,
        // indices and coordinates that agree.
        EXPECT_TRUE(meshIsSound(mesh)) << length;
    }
}

TEST(ModelFileRobustness, TextFilesTruncatedAtEveryLength)
{
    QTemporaryDir dir;
    const struct
    {
        Reader reader;
        QByteArray whole;
    } files[] = {{Reader::Stl, validAscii()}, {Reader::Obj, validObj()}};
    for (const auto &file : files) {
        for (int length = 0; length <= file.whole.size(); ++length) {
            ModelMesh mesh(0.0f);
            // The result is ignored because text cut at a line end can still be a valid, shorter
            // model; only the soundness of the mesh is required.
            load(file.reader, writeFile(dir, "t.txt", file.whole.left(length)), mesh);
            EXPECT_TRUE(meshIsSound(mesh)) << length;
        }
        ModelMesh mesh(0.0f);
        // Without this load of the uncut file, a reader that refused everything would pass the
        // loop above.
        EXPECT_TRUE(load(file.reader, writeFile(dir, "t.txt", file.whole), mesh));
        EXPECT_EQ(mesh.GetFaceNum(), 3 - (file.reader == Reader::Stl ? 1 : 0));
    }
}

QByteArray corrupted(const QByteArray &source, std::mt19937 &random)
{
    QByteArray bytes = source;
    // One to eight edits, each applied to the result of the one before.
    const int edits = 1 + static_cast<int>(random() % 8);
    // Removals can empty the array, and the modulo by its size below would then divide by zero, so
    // the loop stops there.
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
        const int at = static_cast<int>(random() % static_cast<unsigned>(bytes.size()));
        switch (random() % 4) {
        case 0:
            bytes[at] = static_cast<char>(random() % 256);
            break;
        case 1:
            bytes.insert(at, QByteArray(1 + static_cast<int>(random() % 64), static_cast<char>(random() % 256)));
            break;
        case 2:
            // A count that runs past the end just cuts the array at that position.
            bytes.remove(at, 1 + static_cast<int>(random() % 16));
            break;
        default: {
            static const char *const pieces[] = {"nan", "-inf", "1e39",        " -1",    " 0",       "/",  "\n", "\r",
                                                 "\t",  "\0",   "99999999999", "vertex", "endsolid", "f ", "v "};
            const char *piece = pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
            // The "\0" piece reads as an empty C string and would insert nothing, so it is put in
            // as one explicit zero byte.
            bytes.insert(at, piece[0] ? QByteArray(piece) : QByteArray(1, '\0'));
        }
        }
    }
    return bytes;
}

TEST(ModelFileRobustness, SeededCorruptionsFailOrLoadSoundMeshes)
{
    QTemporaryDir dir;
    // The standard fixes the output of mt19937 for a given seed. One generator serves all three
    // sources, so the bytes of a round depend on every round before it; the hex dump in the
    // failure message gives them directly.
    std::mt19937 random(20261214u);
    const struct
    {
        Reader reader;
        QByteArray source;
    } files[] = {{Reader::Stl, validAscii()}, {Reader::Stl, binaryStl(squareCorners(), 2)}, {Reader::Obj, validObj()}};
    for (const auto &file : files) {
        for (int round = 0; round < 300; ++round) {
            const QByteArray bytes = corrupted(file.source, random);
            ModelMesh mesh(0.0f);
            load(file.reader, writeFile(dir, "c.bin", bytes), mesh);
            ASSERT_TRUE(meshIsSound(mesh)) << "round " << round << ": " << bytes.toHex().constData();
        }
    }
}

} // namespace

} // namespace model_file_robustness_test
