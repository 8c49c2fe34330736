// Edge map, feature lines, defect counts and the adjacency builders.
#include "MeshFixtures.h"
#include "model/MeshRepair.h"
#include "standard/SliceRunFlag.h"

#include <gtest/gtest.h>

namespace mesh_topology_test {

using namespace meshfixtures;

namespace {

// Checks the connectivity derived from triangle indices: the edge map, the feature lines and
// defect counts built on it, and the tables linking vertices, edges and neighbouring faces. An
// edge is identified by its two vertex numbers packed into one 64-bit key, lower number in the
// upper half, so key order is order by lower and then higher vertex. Small hand-numbered meshes
// make each expected array traceable. Some builders can be stopped through a global run flag,
// which the tests using it must put back.
unsigned long long key(unsigned long long lo, unsigned long long hi) { return (lo << 32) | hi; }

const std::vector<V> kSquare = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 0)};
const std::vector<TriangleFace> kSquareFaces = {{0, 1, 2}, {2, 1, 3}};

TEST(MeshTopology, EdgeMapKeysFacesAndDirections)
{
    EdgeHash map;
    ModelMesh::BuildEdgeMap(map, kSquareFaces);
    std::vector<unsigned long long> keys;
    for (const auto &e : map.edgeHashSet)
        keys.push_back(e.first);
    EXPECT_EQ(keys, (std::vector<unsigned long long>{key(0, 1), key(0, 2), key(1, 2), key(1, 3), key(2, 3)}));
    const EdgeInfo &shared = map.edgeHashSet.at(key(1, 2));
    EXPECT_EQ(shared.faceNum, 2);
    EXPECT_EQ(shared.faces, (std::vector<int>{0, 1}));
    // An entry is true where the triangle runs from the lower to the higher vertex. Face 0 goes 1
    // to 2 and face 1 goes 2 to 1; neighbours that agree in orientation always differ here.
    EXPECT_EQ(shared.directions, (std::vector<bool>{true, false}));
    EXPECT_EQ(map.edgeHashSet.at(key(0, 2)).directions, std::vector<bool>{false});

    // A triangle naming a vertex twice meets one edge twice but is listed once.
    ModelMesh::BuildEdgeMap(map, {{4, 5, 4}});
    // The two edges are 4-5 and the degenerate 4-4. The five edges of the square are gone, so a
    // build starts from an empty map.
    EXPECT_EQ(map.edgeHashSet.size(), 2u);
    EXPECT_EQ(map.edgeHashSet.at(key(4, 5)).faceNum, 1);
}

// One shape with the counts expected after its topology is built; the tables below fill the fields
// in this order.
struct DefectCase
{
    const char *name;
    std::vector<V> vertices;
    std::vector<TriangleFace> faces;
    // Distinct edges in the map, including diagonals that are not drawn as lines.
    std::size_t edges;
    // Edges drawn as lines: those between triangles of different direction and those with a single
    // triangle.
    int featureLines;
    int borderEdges; // equals the non-manifold count
    int wrongOrientation;
};

std::vector<TriangleFace> cubeWith(std::initializer_list<int> flipped)
{
    auto faces = cubeFaces();
    for (int f : flipped)
        faces[static_cast<std::size_t>(f)] = reversed(faces[static_cast<std::size_t>(f)]);
    return faces;
}

std::vector<DefectCase> defectCases()
{
    auto openBox = cubeFaces();
    // Removes the two top triangles. Their diagonal disappears, leaving 17 edges, and the four rim
    // edges become borders.
    openBox.erase(openBox.begin() + 2, openBox.begin() + 4);
    auto fin = cubeVertices();
    fin.push_back(V(0.5f, -1, 0));
    auto finFaces = cubeFaces();
    // Edge 0-1 now carries three triangles, and 0-8 and 1-8 carry one each, which makes three
    // defective edges. The two new edges raise the edges to 20 and the lines to 14.
    finFaces.push_back({0, 1, 8});
    auto tetraFlipped = tetraOnCornerFaces();
    // Each tetrahedron edge is a feature line already, so this reversal changes the orientation
    // count only.
    tetraFlipped[2] = reversed(tetraFlipped[2]);
    return {
        {"ClosedCube", cubeVertices(), cubeFaces(), 18, 12, 0, 0},
        {"OpenBox", cubeVertices(), openBox, 17, 12, 4, 0},
        {"NonManifoldEdge", fin, finFaces, 20, 14, 3, 0},
        // The reversed triangle also makes its diagonal a feature line (opposite normals).
        {"FlippedTriangle", cubeVertices(), cubeWith({5}), 18, 13, 0, 1},
        // Both triangles of one side reversed: the side is one flipped region of two.
        {"FlippedSideOfTwoTriangles", cubeVertices(), cubeWith({4, 5}), 18, 12, 0, 2},
        {"ClosedTetrahedron", tetraOnCornerVertices(), tetraOnCornerFaces(), 6, 6, 0, 0},
        {"TetrahedronOneReversed", tetraOnCornerVertices(), tetraFlipped, 6, 6, 0, 1},
        {"SingleTriangle", {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, {{0, 1, 2}}, 3, 3, 3, 0},
        {"CoplanarPair", kSquare, kSquareFaces, 5, 4, 4, 0},
        {"Empty", {}, {}, 0, 0, 0, 0},
    };
}

// GoogleTest finds this by overload and prints the case name in a failure instead of the raw bytes
// of the struct.
void PrintTo(const DefectCase &c, std::ostream *os) { *os << c.name; }

class DefectCounts : public ::testing::TestWithParam<DefectCase>
{};

TEST_P(DefectCounts, MatchTheShape)
{
    const DefectCase &c = GetParam();
    auto mesh = indexedMesh(c.vertices, c.faces);
    EXPECT_EQ(mesh->GetEdgeMapPtr()->edgeHashSet.size(), c.edges);
    EXPECT_EQ(mesh->GetEdgeNum(), c.featureLines);
    EXPECT_EQ(mesh->GetEdgeLinesIndexPtr()->size(), static_cast<std::size_t>(2 * c.featureLines));
    EXPECT_EQ(mesh->GetBorderEdgeNum(), c.borderEdges);
    EXPECT_EQ(mesh->GetNonManifoldEdgeNum(), c.borderEdges);
    EXPECT_EQ(mesh->GetBorderEdgesIndexPtr()->size(), static_cast<std::size_t>(2 * c.borderEdges));
    EXPECT_EQ(mesh->GetErrorOrientationFaceNum(), c.wrongOrientation);
    // Each pair holds the lower vertex first. The bound is written as i + 1 < size because size -
    // 1 would wrap around for the empty mesh.
    for (std::size_t i = 0; i + 1 < mesh->GetEdgeLinesIndexPtr()->size(); i += 2)
        EXPECT_LT((*mesh->GetEdgeLinesIndexPtr())[i], (*mesh->GetEdgeLinesIndexPtr())[i + 1]);
}

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Fixtures, DefectCounts, ::testing::ValuesIn(defectCases()),
                         [](const ::testing::TestParamInfo<DefectCase> &info) { return info.param.name; });

TEST(MeshTopology, FeatureLinesOfTheCubeAreItsTwelveEdges)
{
    auto mesh = indexedMesh(cubeVertices(), cubeFaces());
    const std::vector<int> &lines = *mesh->GetEdgeLinesIndexPtr();
    // The face diagonals (0-2, 0-5, 0-7, 1-6, 3-6, 4-6) lie between coplanar triangles.
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        // Comparing whole pairs works because both the lines and the diagonals put the lower
        // vertex first.
        const std::pair<int, int> line(lines[i], lines[i + 1]);
        for (const auto &diagonal : {std::make_pair(0, 2), std::make_pair(0, 5), std::make_pair(0, 7),
                                     std::make_pair(1, 6), std::make_pair(3, 6), std::make_pair(4, 6)})
            EXPECT_NE(line, diagonal);
    }
    // Lines come in key order: by lower vertex, then higher.
    EXPECT_EQ(std::vector<int>(lines.begin(), lines.begin() + 6), (std::vector<int>{0, 1, 0, 3, 0, 4}));
}

TEST(MeshTopology, OrientationReportsTheReversedTriangles)
{
    auto faces = tetraOnCornerFaces();
    faces[2] = reversed(faces[2]);
    auto mesh = indexedMesh(tetraOnCornerVertices(), faces);
    // The old entry must not survive, since the list is expected to hold the reported faces only.
    std::vector<int> wrong = {99};
    EXPECT_EQ(MeshRepair::CalcErrorFaceOrientation(*mesh, &wrong), 1);
    EXPECT_EQ(wrong, std::vector<int>{2});

    auto cube = indexedMesh(cubeVertices(), cubeWith({4, 5}));
    // The two turned triangles are reported and not the ten that disagree with them: the smaller
    // side of a connected group counts as wrong.
    EXPECT_EQ(MeshRepair::CalcErrorFaceOrientation(*cube, &wrong), 2);
    // Sorted because the order in which the faces are reported is not part of the check.
    std::sort(wrong.begin(), wrong.end());
    EXPECT_EQ(wrong, (std::vector<int>{4, 5}));

    // Two separate groups are judged one by one.
    auto twoGroups = cubeVertices();
    for (const V &v : cubeVertices())
        twoGroups.push_back(v + V(5, 0, 0));
    auto twoGroupFaces = cubeFaces();
    // Each face is taken by value, since its indices are shifted past the eight vertices of the
    // first cube. Reversed face 7 ends up as face 12 + 7 = 19.
    for (TriangleFace f : cubeWith({7})) {
        for (int &i : f.index)
            i += 8;
        twoGroupFaces.push_back(f);
    }
    auto both = indexedMesh(twoGroups, twoGroupFaces);
    EXPECT_EQ(MeshRepair::CalcErrorFaceOrientation(*both, &wrong), 1);
    EXPECT_EQ(wrong, std::vector<int>{19});
}

// The run flag is global, so it is set back to false after each test and no value leaks into the
// next.
class KeepRunningFlag : public ::testing::Test
{
protected:
    void TearDown() override { SliceRunFlag::sliceFlag = false; }
};

TEST_F(KeepRunningFlag, NeighbourFacesAcrossEachEdge)
{
    // Edge 0-1 carries three triangles: the lowest other triangle wins.
    const std::vector<TriangleFace> faces = {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {2, 1, 5}};
    std::map<int, std::vector<int>> index;
    ModelMesh::BuildVertexFaceIndex(faces, index, false);
    std::vector<NeighbourTriangleFace> out;
    // The vertex array is left empty: neighbours follow from the indices alone.
    ModelMesh::BuildNeightbourFaces(faces, {}, index, out, false);
    ASSERT_EQ(out.size(), 4u);
    // Slot k stands for the edge from corner k to the next, and -1 means no neighbour. Face 0
    // meets faces 1 and 2 on edge 0-1 and takes 1, meets face 3 on 1-2, and has nothing on 2-0.
    const int expected[4][3] = {{1, 3, -1}, {0, -1, -1}, {0, -1, -1}, {0, -1, -1}};
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out[f].face[k], expected[f][k]) << f << " " << k;
}

TEST_F(KeepRunningFlag, AbortableBuildersObeyTheFlag)
{
    // Marker values that neither builder would produce for the square, so any write during the
    // stopped run shows.
    std::map<int, std::vector<int>> index = {{42, {7}}};
    std::vector<NeighbourTriangleFace> out(1);
    out[0].face[0] = 77;

    // False means stop. With the last argument true both builders must return before clearing or
    // resizing their output.
    SliceRunFlag::sliceFlag = false;
    ModelMesh::BuildVertexFaceIndex(kSquareFaces, index, true);
    ModelMesh::BuildNeightbourFaces(kSquareFaces, kSquare, index, out, true);
    EXPECT_EQ(index.size(), 1u); // untouched
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].face[0], 77);

    SliceRunFlag::sliceFlag = true;
    ModelMesh::BuildVertexFaceIndex(kSquareFaces, index, true);
    EXPECT_EQ(index, (std::map<int, std::vector<int>>{{0, {0}}, {1, {0, 1}}, {2, {0, 1}}, {3, {1}}}));
    ModelMesh::BuildNeightbourFaces(kSquareFaces, kSquare, index, out, true);
    ASSERT_EQ(out.size(), 2u);
    // Both slots refer to the shared edge 1-2, which is the second edge of face 0 and the first of
    // face 1.
    EXPECT_EQ(out[0].face[1], 1);
    EXPECT_EQ(out[1].face[0], 0);

    // Not abortable: the flag is not consulted.
    SliceRunFlag::sliceFlag = false;
    index.clear();
    ModelMesh::BuildVertexFaceIndex({{3, 3, 4}}, index, false);
    // Face 0 names vertex 3 twice and is listed twice under it; unlike the edge map, this index
    // does not remove repeats.
    EXPECT_EQ(index, (std::map<int, std::vector<int>>{{3, {0, 0}}, {4, {0}}}));
    // Widely spread vertex numbers give the same index.
    ModelMesh::BuildVertexFaceIndex({{2000000, 7, 5000}, {7, 2000000, 9}}, index, false);
    EXPECT_EQ(index, (std::map<int, std::vector<int>>{{7, {0, 1}}, {9, {1}}, {5000, {0}}, {2000000, {0, 1}}}));
}

TEST(MeshTopology, FaceEdgeTableNumbersEdgesInFirstMeetOrder)
{
    auto mesh = indexedMesh(kSquare, kSquareFaces);
    std::vector<std::vector<int>> table = {{9}};
    mesh->BuildFaceEdgeMap(table);
    // Face 0 numbers its edges 0-1, 1-2 and 2-0 as 0, 1, 2. Face 1 meets 2-1 again as number 1,
    // then adds 1-3 and 3-2 as 3 and 4.
    EXPECT_EQ(table, (std::vector<std::vector<int>>{{0, 1, 2}, {1, 3, 4}}));
}

TEST(MeshTopology, ExpandPartMeshGrowsByRings)
{
    auto mesh = indexedMesh(cubeVertices(), cubeFaces());
    std::vector<int> list = {0};
    mesh->ExpandPartMesh(list, 0);
    EXPECT_EQ(list, std::vector<int>{0});
    mesh->ExpandPartMesh(list, 1);
    // New faces follow the edges of face 0, {0, 2, 1}: face 1 across 0-2, face 10 across 2-1 and
    // face 4 across 1-0.
    EXPECT_EQ(list, (std::vector<int>{0, 1, 10, 4}));
    std::vector<int> all = {0};
    // Six rings cover the whole cube, and the exact comparison also shows that no face is added
    // twice.
    mesh->ExpandPartMesh(all, 6);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(MeshTopology, FlipEdgeKeepsOrientation)
{
    auto mesh = indexedMesh(kSquare, {{0, 1, 2}, {1, 0, 3}}, false);
    std::vector<int> out = {5};
    // The shared edge 0-1 is replaced by 2-3, the other diagonal of the four corners. Both
    // triangles keep their places in the face array.
    mesh->FlipEdge(0, 1, 0, 1, out);
    const auto &faces = *mesh->GetFacesVecPtr();
    EXPECT_EQ(std::vector<int>(faces[0].index, faces[0].index + 3), (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(std::vector<int>(faces[1].index, faces[1].index + 3), (std::vector<int>{1, 2, 3}));
    // The four corners in order around the outline, starting at 0. Both new triangles run along it
    // in this direction, which is what keeps them facing the same way.
    EXPECT_EQ(out, (std::vector<int>{0, 3, 1, 2}));
}

} // namespace

} // namespace mesh_topology_test
