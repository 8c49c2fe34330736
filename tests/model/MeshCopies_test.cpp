// Copies, clean-up and the simple geometry of a mesh.
#include "MeshFixtures.h"

#include <gtest/gtest.h>

namespace mesh_copies_test {

using namespace meshfixtures;

namespace {

// Checks what a ModelMesh keeps when it is copied or emptied, and how its positions are measured
// and moved. The copy tests build a mesh with indexedMesh, copy or clean it, and then compare
// counts and arrays separately, because the class stores the two apart and a count can outlive its
// array. The geometry tests fill a bare mesh by hand, so they set the vertex count themselves
// after the array.
TEST(MeshCopies, CloneKeepsTopologyButNotTheVertexFaceIndex)
{
    auto faces = cubeFaces();
    // The reversed triangle gives the mesh an orientation count other than zero, so a clone that
    // dropped the count would show.
    faces[5] = reversed(faces[5]);
    auto mesh = indexedMesh(cubeVertices(), faces);
    ASSERT_EQ(mesh->GetErrorOrientationFaceNum(), 1);
    std::unique_ptr<ModelMesh> copy(mesh->Clone());
    EXPECT_EQ(copy->GetWeldThreadhold(), mesh->GetWeldThreadhold());
    EXPECT_EQ(copy->GetVertexNum(), 8);
    EXPECT_EQ(copy->GetFaceNum(), 12);
    EXPECT_EQ(copy->GetEdgeNum(), mesh->GetEdgeNum());
    EXPECT_EQ(copy->GetEdgeMapPtr()->edgeHashSet.size(), 18u);
    EXPECT_EQ(*copy->GetEdgeLinesIndexPtr(), *mesh->GetEdgeLinesIndexPtr());
    EXPECT_EQ(copy->GetErrorOrientationFaceNum(), 1);
    EXPECT_EQ(copy->GetNonManifoldEdgeNum(), 0);
    EXPECT_TRUE(copy->GetVertexFaceIndexPtr()->empty());
    EXPECT_FALSE(mesh->GetVertexFaceIndexPtr()->empty());
}

TEST(MeshCopies, CloneWithVerticesOnlyHasNoTopology)
{
    auto mesh = indexedMesh(cubeVertices(), cubeFaces());
    std::unique_ptr<ModelMesh> copy(mesh->CloneWithVerticesOnly());
    EXPECT_EQ(copy->GetVertexNum(), 8);
    EXPECT_EQ(copy->GetFaceNum(), 12);
    EXPECT_EQ(copy->GetVerticesVecPtr()->size(), 8u);
    EXPECT_TRUE(copy->GetEdgeMapPtr()->edgeHashSet.empty());
    EXPECT_EQ(copy->GetEdgeNum(), 0);
}

TEST(MeshCopies, AssignmentReplacesEverythingItCopies)
{
    auto cube = indexedMesh(cubeVertices(), cubeFaces());
    // A lone triangle has three border edges, so the zero read after the assignment must come from
    // the cube.
    auto other = indexedMesh({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, {{0, 1, 2}});
    *other = *cube;
    EXPECT_EQ(other->GetVertexNum(), 8);
    EXPECT_EQ(other->GetBorderEdgeNum(), 0);
    EXPECT_TRUE(other->GetVertexFaceIndexPtr()->empty()); // emptied, not copied
}

TEST(MeshCopies, CleanupAndCleanVertices)
{
    auto mesh = indexedMesh(cubeVertices(), cubeFaces());
    // This runs before Cleanup, which also drops the triangles and the vertex-to-face index that
    // are still expected here.
    mesh->CleanVertices();
    EXPECT_TRUE(mesh->GetVerticesVecPtr()->empty());
    EXPECT_TRUE(mesh->GetEdgeMapPtr()->edgeHashSet.empty());
    EXPECT_EQ(mesh->GetFaceNum(), 12); // triangles, counts and the index stay for the slicer
    EXPECT_EQ(mesh->GetFacesVecPtr()->size(), 12u);
    EXPECT_EQ(mesh->GetVertexFaceIndexPtr()->size(), 8u);
    mesh->Cleanup();
    EXPECT_EQ(mesh->GetVertexNum(), 0);
    EXPECT_EQ(mesh->GetFaceNum(), 0);
    EXPECT_TRUE(mesh->GetFacesVecPtr()->empty());
    EXPECT_TRUE(mesh->GetVertexFaceIndexPtr()->empty());
}

TEST(MeshGeometry, BoundingBox)
{
    struct BoxCase
    {
        std::vector<V> vertices;
        V min, max;
    };
    const BoxCase cases[] = {
        {{}, V(0, 0, 0), V(0, 0, 0)},
        {{V(1, 2, 3)}, V(1, 2, 3), V(1, 2, 3)},
        {{V(1, 2, 3), V(-1, 5, 0.5f), V(4, -2, 9)}, V(-1, -2, 0.5f), V(4, 5, 9)},
        {{V(5, 5, 5), V(6, 6, 6)}, V(5, 5, 5), V(6, 6, 6)}, // no vertex at the origin
    };
    for (const BoxCase &c : cases) {
        ModelMesh mesh(0.0f);
        *mesh.GetVerticesVecPtr() = c.vertices;
        mesh.SetVertexNum(static_cast<int>(c.vertices.size()));
        // Both start at 9 so that the empty case passes only if zeros are written for a mesh
        // without vertices.
        V min(9, 9, 9), max(9, 9, 9);
        mesh.GetBoundingBox(min, max);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
}

TEST(MeshGeometry, TransformAppliesInnerPositionMatrixThenPosition)
{
    ModelMesh mesh(0.0f);
    *mesh.GetVerticesVecPtr() = {V(0, 0, 0), V(1, 2, 3), V(7, 7, 7)};
    mesh.SetVertexNum(2); // only the counted vertices move
    mesh.Transform(Matrix4<double>(), V(1, 0, 0), V(0, 0, 1));
    EXPECT_EQ((*mesh.GetVerticesVecPtr())[0], V(1, 0, 1));
    EXPECT_EQ((*mesh.GetVerticesVecPtr())[1], V(2, 2, 4));
    EXPECT_EQ((*mesh.GetVerticesVecPtr())[2], V(7, 7, 7));

    Matrix4<double> m; // scale x by 2, swap nothing, translate z by 10
    // Element 0 scales x and element 11 moves z, so the matrix is stored by rows with the
    // translation in the last column.
    m.m[0] = 2;
    m.m[11] = 10;
    ModelMesh scaled(0.0f);
    *scaled.GetVerticesVecPtr() = {V(1, 1, 1)};
    scaled.SetVertexNum(1);
    scaled.Transform(m, V(0, 0.5f, 0), V(1, 0, 0));
    // The position is added before the matrix acts: x is (1 + 0 + 1) * 2 = 4, while adding it
    // afterwards would give 3. y is 1 + 0.5 and z is 1 + 10.
    EXPECT_EQ((*scaled.GetVerticesVecPtr())[0], V(4, 1.5f, 11));

    scaled.Translate(V(-4, -1.5f, -11));
    EXPECT_EQ((*scaled.GetVerticesVecPtr())[0], V(0, 0, 0));
}

} // namespace

} // namespace mesh_copies_test
