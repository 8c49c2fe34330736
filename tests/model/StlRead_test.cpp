// Reading STL files: ASCII detection, binary fall-back, the binary size rule and
// malformed files.
#include "ModelFileFixtures.h"
#include "TestSupport.h"
#include "model/ModelMesh.h"
#include "model/STLFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace stl_read_test {

using namespace modelfiles;

namespace {

// The counts are those after welding: the two triangles of the square share two corners, so six
// corners give 4 vertices and 2 faces. Refused files expect 0 and 0.
struct StlCase
{
    const char *name;
    QByteArray bytes;
    bool ok;
    int vertices;
    int faces;
};

// GoogleTest finds this by overload and prints the name for a failing case instead of the raw
// bytes of the struct.
void PrintTo(const StlCase &c, std::ostream *os) { *os << c.name; }

const float kNan = std::numeric_limits<float>::quiet_NaN();

// Corners are passed as text, not as numbers, so that a case can contain malformed tokens, extra
// separators or values out of range.
QByteArray facetText(const char *a, const char *b, const char *c)
{
    return QByteArray("facet normal 0 0 1\nouter loop\nvertex ") + a + "\nvertex " + b + "\nvertex " + c +
           "\nendloop\nendfacet\n";
}

// Both uses cut the two attribute bytes off the last record: 184 becomes 182 bytes for two
// triangles, which is accepted, and 134 becomes 132 for a single one, which is refused.
QByteArray withSize(QByteArray bytes, int size)
{
    bytes.resize(size);
    return bytes;
}

std::vector<StlCase> acceptedFiles()
{
    const std::vector<V> square = squareCorners();
    // One triangle each, so that a case can spread the square over two solids. If reading stops
    // after the first solid, 3 vertices and 1 face remain.
    const std::vector<V> first(square.begin(), square.begin() + 3);
    const std::vector<V> second(square.begin() + 3, square.end());
    const QByteArray binary = binaryStl(square, 2);
    // An endsolid without a name lets reading go on to the next solid, while one with a name ends
    // it. 1e39 is beyond the range of float and is dropped like nan; the finite triangle after
    // both still loads.
    return {
        {"AsciiLowerCase", "solid square\n" + asciiFacets(square) + "endsolid square\n", true, 4, 2},
        {"AsciiUpperCaseKeywords", "SOLID SQUARE\n" + asciiFacets(square).toUpper() + "ENDSOLID\n", true, 4, 2},
        {"AsciiMixedCaseNoName", "SoLiD\n" + asciiFacets(square), true, 4, 2},
        {"AsciiCrLf", "solid s\r\n" + asciiFacets(square).replace("\n", "\r\n"), true, 4, 2},
        {"TwoSolidsAfterBareEndsolid",
         "solid a\n" + asciiFacets(first) + "endsolid\nsolid b\n" + asciiFacets(second) + "endsolid b\n", true, 4, 2},
        {"ReadingStopsAfterNamedEndsolid",
         "solid a\n" + asciiFacets(first) + "endsolid a\nsolid b\n" + asciiFacets(second), true, 3, 1},
        {"LongTokensAreSkipped",
         "solid s\n" + QByteArray(5000, 'x') + "\n" + asciiFacets(square) + QByteArray(100000, '7'), true, 4, 2},
        {"NonNumberReadsAsZero", "solid t\n" + facetText("1 abc 2", "5 0 0", "0 5 0"), true, 3, 1},
        {"CommaSplitsANumber", "solid t\n" + facetText("1,5 2 3", "4 0 0", "0 4 0"), true, 3, 1},
        {"ExponentForms", "solid t\n" + facetText("1e1 2.5E-1 -3e+0", "4 0 0", "0 4 0"), true, 3, 1},
        {"NonFiniteAsciiTriangleDropped",
         "solid t\n" + facetText("nan 0 0", "4 0 0", "0 4 0") + facetText("1e39 0 0", "4 0 0", "0 4 0") +
             asciiFacets(first),
         true, 3, 1},
        {"Binary", binary, true, 4, 2},
        {"BinaryHeaderStartingWithSolid", binaryStl(square, 2, "solid but binary"), true, 4, 2},
        {"BinaryLastAttributeMissing", withSize(binary, binary.size() - 2), true, 4, 2},
        {"BinaryTrailingBytes", binary + QByteArray(49, '\x7f'), true, 4, 2},
        {"BinaryTrailingTenBytes", binary + QByteArray(10, '\x01'), true, 4, 2},
        {"BinaryNonFiniteTriangleDropped",
         binaryStl({V(kNan, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, 2), true, 3, 1},
    };
}

std::vector<StlCase> refusedFiles()
{
    const std::vector<V> square = squareCorners();
    // The second argument is only the count written into the header, so the cases below can
    // contradict the two records that really follow.
    const QByteArray binary = binaryStl(square, 2);
    const float inf = std::numeric_limits<float>::infinity();
    // 0x80000002 is negative as a signed 32-bit number and would match the two real records if its
    // top bit were lost. 83 bytes is one short of the 80-byte header plus the 4-byte count. 48
    // extra bytes are refused, although 49 and 10 are accepted above.
    return {
        {"Empty", "", false, 0, 0},
        {"FourBytes", "soli", false, 0, 0},
        {"SolidOnly", "solid", false, 0, 0},
        {"AsciiLastVertexCutShort", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1",
         false, 0, 0},
        {"AsciiNormalCutShort", "solid x\n" + asciiFacets(square) + "facet normal 0 0", false, 0, 0},
        {"AsciiOnOneLine",
         "solid x facet normal 0 0 1 outer loop vertex 0 0 0 vertex 1 0 0 vertex 0 1 0 endloop endfacet endsolid x",
         false, 0, 0},
        {"AsciiWithoutFacets", "solid x\n" + QByteArray(200, ' ') + "\nendsolid x\n", false, 0, 0},
        {"BinaryShorterThanHeader", QByteArray(83, '\0'), false, 0, 0},
        {"BinaryHeaderOnly", binaryStl({}, 0), false, 0, 0},
        {"BinaryCountZero", binaryStl(square, 0), false, 0, 0},
        {"BinaryCountTooHigh", binaryStl(square, 3), false, 0, 0},
        {"BinaryCountTooLow", binaryStl(square, 1), false, 0, 0},
        {"BinaryCountHuge", binaryStl(square, 0xffffffffu), false, 0, 0},
        {"BinaryCountAboveSignedRange", binaryStl(square, 0x80000002u), false, 0, 0},
        {"BinarySingleRecordWithoutAttribute", withSize(binaryStl({square[0], square[1], square[2]}, 1), 132), false, 0,
         0},
        {"BinaryTrailing48BytesNeedsOneMoreCount", binary + QByteArray(48, '\0'), false, 0, 0},
        {"BinaryAllNonFinite",
         binaryStl({V(kNan, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, inf, 0), V(1, 0, 0), V(0, 1, 0)}, 2), false, 0, 0},
        {"AsciiAllNonFinite", "solid t\n" + facetText("inf 0 0", "4 0 0", "0 4 0"), false, 0, 0},
    };
}

class StlFiles : public ::testing::TestWithParam<StlCase>
{};

TEST_P(StlFiles, ReadAsExpected)
{
    const StlCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeFile(dir, "model.stl", c.bytes);
    ModelMesh mesh(0.0f);
    // Asserted, because the counts below mean nothing if the outcome is already wrong. The mesh
    // starts empty, so for refused files they show that no partial data was left in it.
    ASSERT_EQ(STLFile::LoadFile(path, mesh, false), c.ok);
    EXPECT_EQ(mesh.GetVertexNum(), c.vertices);
    EXPECT_EQ(mesh.GetFaceNum(), c.faces);
}

// The case name becomes part of the test name, so it must be unique within its list and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Accepted, StlFiles, ::testing::ValuesIn(acceptedFiles()),
                         [](const ::testing::TestParamInfo<StlCase> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Refused, StlFiles, ::testing::ValuesIn(refusedFiles()),
                         [](const ::testing::TestParamInfo<StlCase> &info) { return info.param.name; });

TEST(StlRead, CornerValuesOfTheTokenRules)
{
    struct ValueCase
    {
        QByteArray facet;
        V first;
    };
    // A word that is not a number still takes up a coordinate: 1 abc 2 gives (1, 0, 2). A comma
    // separates, so 1,5 2 3 is four tokens; the corner takes 1, 5 and 2, and the leftover 3 does
    // not disturb the next vertex.
    const ValueCase cases[] = {
        {facetText("1 abc 2", "5 0 0", "0 5 0"), V(1, 0, 2)},
        {facetText("1,5 2 3", "4 0 0", "0 4 0"), V(1, 5, 2)},
        {facetText("1e1 2.5E-1 -3e+0", "4 0 0", "0 4 0"), V(10, 0.25f, -3)},
        {facetText("+2 -0.5 .5", "4 0 0", "0 4 0"), V(2, -0.5f, 0.5f)},
    };
    for (const ValueCase &c : cases) {
        QTemporaryDir dir;
        ModelMesh mesh(0.0f);
        ASSERT_TRUE(STLFile::LoadFile(writeFile(dir, "v.stl", "solid v\n" + c.facet), mesh, false));
        EXPECT_EQ((*mesh.GetVerticesVecPtr())[0], c.first) << c.facet.constData();
    }
}

TEST(StlRead, BinaryCornersAndWeld)
{
    QTemporaryDir dir;
    ModelMesh mesh(0.0f);
    // All corners differ, so welding merges nothing and the vertex list must equal the input in
    // the same order. The fractions are exact in binary, so reading them back loses nothing.
    const std::vector<V> corners = {V(1.5f, -2, 3), V(4, 5, 6), V(-7, 8, 9.25f)};
    ASSERT_TRUE(STLFile::LoadFile(writeFile(dir, "b.stl", binaryStl(corners, 1)), mesh, false));
    EXPECT_EQ(*mesh.GetVerticesVecPtr(), corners);
    // The reader welds only: no edge map or defect analysis.
    EXPECT_TRUE(mesh.GetEdgeMapPtr()->edgeHashSet.empty());
    EXPECT_EQ(mesh.GetVertexFaceIndexPtr()->size(), 3u);
}

TEST(StlRead, FailedReadLeavesTheMeshAsItWas)
{
    QTemporaryDir dir;
    ModelMesh mesh(0.0f);
    ASSERT_TRUE(STLFile::LoadFile(writeFile(dir, "good.stl", binaryStl(squareCorners(), 2)), mesh, false));
    // The header claims 7 triangles but two follow. All failing loads use the mesh already filled
    // above, so the counts at the end show that a failed read neither clears nor extends it.
    EXPECT_FALSE(STLFile::LoadFile(writeFile(dir, "bad.stl", binaryStl(squareCorners(), 7)), mesh, false));
    EXPECT_FALSE(STLFile::LoadFile(dir.filePath("missing.stl"), mesh, false));
    EXPECT_FALSE(STLFile::LoadFile(dir.path(), mesh, false)); // a folder
    EXPECT_EQ(mesh.GetVertexNum(), 4);
    EXPECT_EQ(mesh.GetFaceNum(), 2);
}

TEST(StlRead, ShippedFixtureLoads)
{
    ModelMesh mesh(0.0f);
    ASSERT_TRUE(STLFile::LoadFile(testDataPath("written_ascii_with_pillar.stl"), mesh, false));
    EXPECT_EQ(mesh.GetFaceNum(), 3);
    ModelMesh binary(0.0f);
    ASSERT_TRUE(STLFile::LoadFile(testDataPath("written_binary_with_pillar.stl"), binary, false));
    // The ASCII and the binary file must give the same vertices in the same order, so the text
    // form has lost no precision.
    EXPECT_EQ(*binary.GetVerticesVecPtr(), *mesh.GetVerticesVecPtr());
}

TEST(StlRead, NextTokenSplitsAtBytesOutsideTheSet)
{
    QTemporaryDir dir;
    QFile file(writeFile(dir, "t.txt", "  ab-1.5e+3,x\t\x01" + QByteArray(300, 'z') + "\n!q"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    char token[255];
    std::vector<std::string> tokens;
    // The end of the file shows up as an empty token. It is stored before the loop ends, which is
    // why five tokens are expected for four words.
    do {
        STLFile::getNextToken(file, token, sizeof(token));
        tokens.emplace_back(token);
    } while (token[0] != 0);
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0], "ab-1.5e+3");
    EXPECT_EQ(tokens[1], "x");
    // The buffer of 255 leaves room for 254 characters and the terminating zero; the remaining 46
    // of the 300 are discarded.
    EXPECT_EQ(tokens[2], std::string(254, 'z')); // a longer run is truncated, not split
    EXPECT_EQ(tokens[3], "q");
    EXPECT_EQ(tokens[4], "");
}

} // namespace

} // namespace stl_read_test
