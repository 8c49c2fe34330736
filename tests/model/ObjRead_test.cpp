// Reading OBJ files: vertices with and without w, fan-triangulated polygons,
// corner numbers that are out of range, long lines and malformed files.
#include "ModelFileFixtures.h"
#include "TestSupport.h"
#include "model/ModelMesh.h"
#include "model/OBJFile.h"

#include <gtest/gtest.h>

namespace obj_read_test {

using namespace modelfiles;

namespace {

// One file and what reading it must give. Corner numbers in the text count from 1, those in faces
// from 0. Rows with ok false leave vertices and faces empty, because the test returns before
// comparing them.
struct ObjCase
{
    const char *name;
    QByteArray text;
    bool ok;
    std::vector<V> vertices;
    std::vector<std::vector<int>> faces;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ObjCase.
// Failures then show the case name instead of a dump of the whole struct.
void PrintTo(const ObjCase &c, std::ostream *os) { *os << c.name; }

// It ends in a newline, so a row can append further lines directly.
const QByteArray kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
const std::vector<V> kTriangleVertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};

// Each row isolates one reading rule. A fourth number divides the vertex, so 2 4 6 with 2 gives
// (1, 2, 3), but a 0 there, or a fifth number on the line, leaves the coordinates undivided. Fans
// start at the face's first corner: 1 2 3 5 4 becomes 0 1 2, 0 2 4 and 0 4 3. Tab-separated lines
// and two-corner faces are skipped without failing the read, while a bad corner number refuses the
// whole file.
std::vector<ObjCase> objCases()
{
    // The pentagon row appends a fifth vertex to these four, which is why its corner 5 is valid.
    const QByteArray quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    const std::vector<V> quadVertices = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)};
    // Some rows depend on exact values. The row with a zero byte passes the length 16, since the
    // constructor would otherwise stop at that byte. The value 1e39 exceeds the float range and
    // becomes infinite; once that vertex is gone, the face 1 3 4 is renumbered to 0 1 2. The
    // corner 2147483648 is one more than a 32-bit int can hold.
    return {
        {"Triangle", kTriangle + "f 1 2 3\n", true, kTriangleVertices, {{0, 1, 2}}},
        {"VertexWithW", "v 2 4 6 2\nv 2 4 6 0\nv 2 4 6 2 9\n", true, {V(1, 2, 3), V(2, 4, 6), V(2, 4, 6)}, {}},
        {"QuadIsFanned", quad + "f 1 2 3 4\n", true, quadVertices, {{0, 1, 2}, {0, 2, 3}}},
        {"PentagonIsFanned",
         quad + "v 0.5 2 0\nf 1 2 3 5 4\n",
         true,
         {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), V(0.5f, 2, 0)},
         {{0, 1, 2}, {0, 2, 4}, {0, 4, 3}}},
        {"TextureAndNormalNumbersIgnored",
         kTriangle + "vt 0 0\nvn 0 0 1\nf 1/7/1 2//1 3/9\n",
         true,
         kTriangleVertices,
         {{0, 1, 2}}},
        {"TwoCornerFaceIgnored", kTriangle + "f 1 2\n", true, kTriangleVertices, {}},
        {"FacesBeforeTheirVertices", "f 1 2 3\n" + kTriangle, true, kTriangleVertices, {{0, 1, 2}}},
        {"RunsOfBlanksAndComments",
         "# comment\n\n   v  0 0   0 \ng group\nv 1 0 0\nv 0 1 0\ns off\nf  1   2 3 \n",
         true,
         kTriangleVertices,
         {{0, 1, 2}}},
        {"TabSeparatedLinesIgnored", kTriangle + "f\t1\t2\t3\nv\t5\t5\t5\n", true, kTriangleVertices, {}},
        {"CrLfLineEnds",
         QByteArray(kTriangle + "f 1 2 3\n").replace("\n", "\r\n"),
         true,
         kTriangleVertices,
         {{0, 1, 2}}},
        {"LastLineWithoutNewline", kTriangle + "f 1 2 3", true, kTriangleVertices, {{0, 1, 2}}},
        {"VerticesWithoutFaces", kTriangle, true, kTriangleVertices, {}},
        {"EmptyFile", "", true, {}, {}},
        {"NonNumberCoordinateReadsAsZero",
         "v 1 x 2\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
         true,
         {V(1, 0, 2), V(1, 0, 0), V(0, 1, 0)},
         {{0, 1, 2}}},
        {"DecimalPointAndExponent", "v 1.5 -2e1 +3.25E-1\n", true, {V(1.5f, -20, 0.325f)}, {}},
        // Lines of any length are read, not only the first 999 characters.
        {"LongCommentLine",
         "#" + QByteArray(5000, 'c') + "\n" + kTriangle + "f 1 2 3\n",
         true,
         kTriangleVertices,
         {{0, 1, 2}}},
        {"LongFaceLine", kTriangle + "f 1 2 3" + QByteArray(3000, ' ') + "\n", true, kTriangleVertices, {{0, 1, 2}}},
        {"NulByteEndsALine", kTriangle + QByteArray("f 1 2 3\0garbage\n", 16), true, kTriangleVertices, {{0, 1, 2}}},
        // A face that uses a non-finite vertex is dropped with that vertex.
        {"NonFiniteVertexDropped",
         "v 0 0 0\nv 1e39 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 3 4\n",
         true,
         kTriangleVertices,
         {{0, 1, 2}}},
        {"NegativeCorner", kTriangle + "f -3 -2 -1\n", false, {}, {}},
        {"ZeroCorner", kTriangle + "f 0 1 2\n", false, {}, {}},
        {"CornerBeyondVertices", kTriangle + "f 1 2 4\n", false, {}, {}},
        {"CornerNotANumber", kTriangle + "f 1 2 x\n", false, {}, {}},
        {"CornerWithTrailingText", kTriangle + "f 1 2 3abc\n", false, {}, {}},
        {"CornerBeyondIntRange", kTriangle + "f 1 2 99999999999999999999\n", false, {}, {}},
        {"HugeCornerNumber", kTriangle + "f 1 2 2147483648\n", false, {}, {}},
    };
}

class ObjFiles : public ::testing::TestWithParam<ObjCase>
{};

TEST_P(ObjFiles, ReadAsExpected)
{
    const ObjCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ModelMesh mesh(0.0f);
    // The false asks for the full topology, as the test after this one shows. A wrong result ends
    // the case here, since the checks below depend on it.
    ASSERT_EQ(OBJFile::LoadFile(writeFile(dir, "model.obj", c.text), mesh, false), c.ok);
    if (!c.ok) {
        // A refused file leaves nothing behind, even though its three vertex lines were well
        // formed.
        EXPECT_EQ(mesh.GetVertexNum(), 0);
        EXPECT_EQ(mesh.GetFaceNum(), 0);
        return;
    }
    // Vertices are compared exactly and in file order, so the expected values must be the very
    // floats the reader yields.
    EXPECT_EQ(*mesh.GetVerticesVecPtr(), c.vertices);
    EXPECT_EQ(mesh.GetVertexNum(), static_cast<int>(c.vertices.size()));
    // This one has to be an ASSERT, because the loop below indexes the mesh faces by the expected
    // count.
    ASSERT_EQ(mesh.GetFaceNum(), static_cast<int>(c.faces.size()));
    for (std::size_t f = 0; f < c.faces.size(); ++f) {
        const TriangleFace &t = (*mesh.GetFacesVecPtr())[f];
        // Copying the three indices into a vector compares them in order, so a rotated but
        // equivalent triangle fails, and both lists are printed.
        EXPECT_EQ(std::vector<int>(t.index, t.index + 3), c.faces[f]) << "face " << f;
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits, without blanks or dashes.
INSTANTIATE_TEST_SUITE_P(Files, ObjFiles, ::testing::ValuesIn(objCases()),
                         [](const ::testing::TestParamInfo<ObjCase> &info) { return info.param.name; });

TEST(ObjRead, TopologyUnlessPlain)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "t.obj", kTriangle + "f 1 2 3\n");
    ModelMesh full(0.0f);
    ASSERT_TRUE(OBJFile::LoadFile(path, full, false));
    EXPECT_EQ(full.GetEdgeMapPtr()->edgeHashSet.size(), 3u);
    // A lone triangle has three edges with one face each. They count as border edges and also as
    // non-manifold ones, so the second count is not limited to edges with more than two faces.
    EXPECT_EQ(full.GetBorderEdgeNum(), 3);
    EXPECT_EQ(full.GetNonManifoldEdgeNum(), 3);
    ModelMesh plain(0.0f);
    ASSERT_TRUE(OBJFile::LoadFile(path, plain, true));
    // A plain read skips the edge map, so its count of 0 means not computed rather than a closed
    // mesh.
    EXPECT_TRUE(plain.GetEdgeMapPtr()->edgeHashSet.empty());
    EXPECT_EQ(plain.GetNonManifoldEdgeNum(), 0);
    // The vertex-to-face index is filled even in a plain read, with one entry for each of the
    // three vertices.
    EXPECT_EQ(plain.GetVertexFaceIndexPtr()->size(), 3u);
}

// A mesh that already holds data shows that a failed read neither clears nor partly replaces it; a
// fresh mesh could not tell these apart.
TEST(ObjRead, FailedReadLeavesTheMeshAsItWas)
{
    QTemporaryDir dir;
    ModelMesh mesh(0.0f);
    ASSERT_TRUE(OBJFile::LoadFile(testDataPath("written_first_use_order.obj"), mesh, false));
    ASSERT_EQ(mesh.GetVertexNum(), 4);
    // Corner 9 with only three vertices fails after the file was opened, while the next call fails
    // because there is no file at all. Both must leave the four vertices and two faces alone.
    EXPECT_FALSE(OBJFile::LoadFile(writeFile(dir, "bad.obj", kTriangle + "f 1 2 9\n"), mesh, false));
    EXPECT_FALSE(OBJFile::LoadFile(dir.filePath("missing.obj"), mesh, false));
    EXPECT_EQ(mesh.GetVertexNum(), 4);
    EXPECT_EQ(mesh.GetFaceNum(), 2);
    EXPECT_EQ(mesh.GetVerticesVecPtr()->size(), 4u);
}

} // namespace

} // namespace obj_read_test
