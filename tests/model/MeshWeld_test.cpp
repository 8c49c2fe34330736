// Welding a triangle soup into a mesh: cell keys, exact and distance matching,
// dropped triangles and the corner-to-vertex map.
#include "MeshFixtures.h"
#include "model/MeshWelder.h"
#include "model/ModelMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mesh_weld_test {

using meshfixtures::V;

namespace {

struct WeldCase
{
    const char *name;
    float threshold;
    std::vector<V> soup;
    int vertices;
    int faces;
};

void PrintTo(const WeldCase &c, std::ostream *os) { *os << c.name; }

class WeldCases : public ::testing::TestWithParam<WeldCase>
{};

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

std::vector<WeldCase> weldCases()
{
    const V a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
    return {
        {"SharedEdgeExact", 0.0f, {a, b, c, c, b, d}, 4, 2},
        {"NegativeZeroIsZero", 0.0f, {V(0, 0, 0), b, c, V(-0.0f, -0.0f, -0.0f), c, d}, 4, 2},
        {"LastBitDiffersNormal", 0.0f, {V(1, 2, 3), b, c, V(std::nextafter(1.0f, 2.0f), 2, 3), c, d}, 5, 2},
        // 0.016 and 0.036 mm share the 30 um cell that starts at 15 um and weld.
        {"SameCellWithinThreshold", 0.03f, {V(0.016f, 0, 0), b, c, V(0.036f, 0, 0), b, c}, 3, 1},
        // 0.044 and 0.045 mm fall on either side of a cell border and stay apart.
        {"NeighbourCellsStayApart", 0.03f, {V(0.044f, 0, 0), b, c, V(0.045f, 0, 0), b, c}, 4, 2},
        // Within the threshold on every axis but not in distance.
        {"SameCellBeyondDistance", 0.03f, {V(0.016f, 0.016f, 0.016f), b, c, V(0.044f, 0.044f, 0.044f), b, c}, 4, 2},
        {"TwoEqualCornersDropped", 0.0f, {a, a, b}, 2, 0},
        {"ReversedDuplicateDropped", 0.0f, {a, b, c, a, c, b}, 3, 1},
        {"RotatedDuplicateDropped", 0.0f, {a, b, c, b, c, a}, 3, 1},
        {"SevenPoints", 0.0f, {a, b, c, d, V(2, 0, 0), V(2, 2, 0), V(5, 5, 5)}, 7, 2},
        {"FewerThanThreePoints", 0.0f, {a, b}, 2, 0},
        {"NonFiniteTriangleDropped", 0.0f, {a, b, c, V(kNan, 0, 0), b, d, a, V(0, kInf, 0), d}, 3, 1},
        {"NonFiniteLeftoverPointDropped", 0.0f, {a, b, c, V(0, 0, -kInf)}, 3, 1},
        {"HugeCoordinatesSaturate",
         0.0f,
         {V(1e30f, -1e30f, 3e9f), V(-3e38f, 0, 0), V(0, 2.5e9f, -2.5e9f), V(1e30f, -1e30f, 3e9f), V(3e38f, 0, 0),
          V(0, 2.5e9f, -2.5e9f)},
         4,
         2},
        // Below half a micrometre the cell would be 0 wide; it is taken as 1 um.
        {"TinyThresholdStillWelds", 0.0001f, {V(0.00002f, 0, 0), b, c, V(0.00004f, 0, 0), b, d}, 4, 2},
    };
}

TEST_P(WeldCases, GivesVerticesAndTriangles)
{
    const WeldCase &wc = GetParam();
    ModelMesh mesh(wc.threshold);
    mesh.PostProcess(&wc.soup, true, false, false, false, nullptr, nullptr);
    EXPECT_EQ(mesh.GetVertexNum(), wc.vertices);
    EXPECT_EQ(mesh.GetFaceNum(), wc.faces);
    EXPECT_EQ(mesh.GetVerticesVecPtr()->size(), static_cast<std::size_t>(wc.vertices));
    EXPECT_EQ(mesh.GetFacesVecPtr()->size(), static_cast<std::size_t>(wc.faces));
    for (const TriangleFace &f : *mesh.GetFacesVecPtr())
        for (int i : f.index) {
            EXPECT_GE(i, 0);
            EXPECT_LT(i, mesh.GetVertexNum());
        }
}

INSTANTIATE_TEST_SUITE_P(Soups, WeldCases, ::testing::ValuesIn(weldCases()),
                         [](const ::testing::TestParamInfo<WeldCase> &info) { return info.param.name; });

TEST(MeshWeld, CellKeyFollowsTheBitLayout)
{
    struct KeyCase
    {
        std::int32_t x, y, z, cell;
        std::uint32_t key;
    };
    const KeyCase cases[] = {
        {16, 0, 0, 30, 1},
        {0, 16, 0, 30, 1u << 10},
        {0, 0, 16, 30, 1u << 20},
        {44, 45, 0, 30, 1u ^ (2u << 10)},
        {-16, 0, 0, 30, 0},           // division truncates toward zero
        {-46, 0, 0, 30, 0xffffffffu}, // -31 / 30 = -1
        {0, -46, 0, 30, 0xfffffc00u}, // -1 shifted by 10, same bits as a 32-bit shift
        {0, 0, -46, 30, 0xfff00000u},
        {5, 5, 5, 1, 5u ^ (5u << 10) ^ (5u << 20)},
        {2147483647, 0, 0, 30, 71582788u}, // no overflow in the sum
    };
    for (const KeyCase &k : cases)
        EXPECT_EQ(MeshWelder::CellKey(k.x, k.y, k.z, k.cell), k.key) << k.x << " " << k.y << " " << k.z;
}

TEST(MeshWeld, MicrometresAndCellSize)
{
    EXPECT_EQ(MeshWelder::ToMicrometres(0.016f), 16);
    EXPECT_EQ(MeshWelder::ToMicrometres(0.036f), 36); // the float product rounds up to 36
    EXPECT_EQ(MeshWelder::ToMicrometres(0.0449f), 44);
    EXPECT_EQ(MeshWelder::ToMicrometres(-0.0999f), -99);
    EXPECT_EQ(MeshWelder::ToMicrometres(1e30f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(MeshWelder::ToMicrometres(-1e30f), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(MeshWelder::CellSize(0.03f), 30);
    EXPECT_EQ(MeshWelder::CellSize(0.0005f), 1);
    EXPECT_EQ(MeshWelder::CellSize(0.0001f), 1);
    EXPECT_EQ(MeshWelder::CellSize(0.0f), 1);
}

TEST(MeshWeld, DistanceModeTakesTheFirstMatchOfTheBucket)
{
    // Both earlier vertices are within reach of the third point; the older one wins.
    ModelMesh mesh(0.03f);
    const std::vector<V> soup = {V(0.016f, 0.016f, 0), V(0.044f, 0.044f, 0), V(5, 0, 0),
                                 V(0.030f, 0.030f, 0), V(5, 5, 0),           V(5, 0, 0)};
    mesh.PostProcess(&soup, true, false, false, false, nullptr, nullptr);
    ASSERT_EQ(mesh.GetFaceNum(), 2);
    EXPECT_EQ((*mesh.GetFacesVecPtr())[1].index[0], 0);
}

TEST(MeshWeld, ConstructMapsEveryCornerPointerToItsVertex)
{
    std::vector<V> corners = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 1, 0), V(1, 0, 0), V(1, 1, 0)};
    std::vector<V *> pointers;
    for (V &c : corners)
        pointers.push_back(&c);
    pointers.push_back(&corners[0]); // a repeated pointer keeps its first vertex
    pointers.push_back(&corners[5]);
    pointers.push_back(&corners[2]);
    std::map<long long, int> pointerToVertex;
    ModelMesh mesh(0.0f);
    mesh.Construct(pointers, &pointerToVertex);
    EXPECT_EQ(mesh.GetVertexNum(), 4);
    EXPECT_EQ(mesh.GetFaceNum(), 3);
    ASSERT_EQ(pointerToVertex.size(), 6u);
    const auto vertexOf = [&](int i) { return pointerToVertex.at(reinterpret_cast<long long>(&corners[i])); };
    EXPECT_EQ(vertexOf(0), 0);
    EXPECT_EQ(vertexOf(1), 1);
    EXPECT_EQ(vertexOf(2), 2);
    EXPECT_EQ(vertexOf(3), 2);
    EXPECT_EQ(vertexOf(4), 1);
    EXPECT_EQ(vertexOf(5), 3);
    // The pointer form also runs the edge analysis: three open triangles.
    EXPECT_GT(mesh.GetBorderEdgeNum(), 0);
    EXPECT_EQ(mesh.GetBorderEdgeNum(), mesh.GetNonManifoldEdgeNum());
}

TEST(MeshWeld, SoupConstructBuildsEdgesWithoutAnalysis)
{
    const std::vector<V> soup = meshfixtures::soupOf(meshfixtures::cubeVertices(), meshfixtures::cubeFaces());
    ModelMesh mesh(0.0f);
    mesh.Construct(soup);
    EXPECT_EQ(mesh.GetVertexNum(), 8);
    EXPECT_EQ(mesh.GetFaceNum(), 12);
    EXPECT_EQ(mesh.GetEdgeMapPtr()->edgeHashSet.size(), 18u);
    EXPECT_EQ(mesh.GetEdgeNum(), 12);
    EXPECT_EQ(mesh.GetBorderEdgeNum(), 0);
    EXPECT_TRUE(mesh.GetBorderEdgesIndexPtr()->empty());
    EXPECT_EQ(mesh.GetVertexFaceIndexPtr()->size(), 8u);
}

} // namespace

} // namespace mesh_weld_test
