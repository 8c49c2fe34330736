// Drawing sequences, overhang points, volume, part extraction and mesh edits.
#include "MeshFixtures.h"
#include "model/MeshPolygonConversions.h"

#include <gtest/gtest.h>

namespace mesh_sequences_test {

using namespace meshfixtures;

namespace {

// Checks the data a mesh hands out as flat point lists, its volume, and the edits that add, split,
// merge or re-weld triangles, together with the polygon conversions. Most tests build a small
// indexed mesh, call one operation and compare exact arrays, so vertex order and face order are
// part of what is fixed here. Output vectors are often passed in already filled, which shows that
// a call replaces their content instead of appending to it.
std::vector<V> mirroredZ(const std::vector<V> &vertices)
{
    std::vector<V> out;
    for (const V &v : vertices)
        out.emplace_back(v.x, v.y, -v.z);
    return out;
}

// Goes together with mirroredZ: a mirror image turns outward faces inward, and swapping two
// corners of each triangle turns them outward again.
std::vector<TriangleFace> allReversed(const std::vector<TriangleFace> &faces)
{
    std::vector<TriangleFace> out;
    for (const TriangleFace &f : faces)
        out.push_back(reversed(f));
    return out;
}

TEST(MeshSequences, VerticesAndNormalsFollowTheTriangles)
{
    auto mesh = indexedMesh(cubeVertices(), cubeFaces());
    std::vector<V> positions(5), normals(5);
    EXPECT_EQ(mesh->GetMeshVerticesAndNormalsSequence(positions, normals), 12);
    // Twelve triangles give three entries each, with no sharing of corners, and the five entries
    // present before the call are gone.
    ASSERT_EQ(positions.size(), 36u);
    ASSERT_EQ(normals.size(), 36u);
    // Face 0 is {0, 2, 1}, so its corners come out in that order and not by vertex number.
    EXPECT_EQ(positions[0], V(0, 0, 0));
    EXPECT_EQ(positions[1], V(1, 1, 0));
    EXPECT_EQ(positions[2], V(1, 0, 0));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(normals[static_cast<std::size_t>(k)], V(0, 0, -1));
        // Entries 6 to 8 belong to face 2, the first top triangle; each corner carries the flat
        // normal of its face.
        EXPECT_EQ(normals[static_cast<std::size_t>(6 + k)], V(0, 0, 1));
    }
    std::vector<V> positions2, normals2;
    mesh->GetMeshVerticesSequence(positions2);
    mesh->GetMeshNormalsSequence(normals2);
    EXPECT_EQ(positions2, positions);
    EXPECT_EQ(normals2, normals);

    ModelMesh empty(0.0f);
    EXPECT_EQ(empty.GetMeshVerticesAndNormalsSequence(positions, normals), 0);
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(normals.empty());
    empty.GetMeshVerticesSequence(positions);
    EXPECT_TRUE(positions.empty());
}

TEST(MeshSequences, EdgeLineAndBorderSequencesArePairs)
{
    auto faces = cubeFaces();
    faces.erase(faces.begin() + 2, faces.begin() + 4); // open top
    auto mesh = indexedMesh(cubeVertices(), faces);
    std::vector<V> lines, borders;
    mesh->GetMeshEdgeLinesSequence(lines);
    mesh->GetMeshBorderEdgesSequence(borders);
    // Twelve lines of two points each: the open top edges still count as lines although only one
    // triangle is left on them. The four of them make the eight border points.
    EXPECT_EQ(lines.size(), 24u);
    ASSERT_EQ(borders.size(), 8u);
    for (const V &p : borders)
        EXPECT_EQ(p.z, 1.0f);
    EXPECT_EQ(borders[0], V(0, 0, 1)); // edge 4-5 comes first
    EXPECT_EQ(borders[1], V(1, 0, 1));
}

TEST(MeshSequences, OverhangPoints)
{
    // The stray point must be gone after the first call.
    std::vector<V> out = {V(9, 9, 9)};
    auto onCorner = indexedMesh(tetraOnCornerVertices(), tetraOnCornerFaces());
    onCorner->GetMeshOverHangSequence(out, Matrix4<double>());
    EXPECT_EQ(out, std::vector<V>{V(0, 0, 0)});

    auto onFace = indexedMesh(mirroredZ(tetraOnCornerVertices()), allReversed(tetraOnCornerFaces()));
    onFace->GetMeshOverHangSequence(out, Matrix4<double>());
    EXPECT_TRUE(out.empty());

    // Turned upside down by the model matrix the corner tetrahedron rests on its face,
    // and the face tetrahedron hangs on its corner (reported in model space).
    Matrix4<double> flip;
    // Negating y and z together is a half turn about x, which keeps the faces outward. Negating z
    // alone would mirror the mesh and turn them inward.
    flip.m[5] = -1;
    flip.m[10] = -1;
    onCorner->GetMeshOverHangSequence(out, flip);
    EXPECT_TRUE(out.empty());
    onFace->GetMeshOverHangSequence(out, flip);
    EXPECT_EQ(out, std::vector<V>{V(0, 0, 0)});

    // A copy has no vertex-to-face index and so no overhang points.
    std::unique_ptr<ModelMesh> copy(onCorner->Clone());
    copy->GetMeshOverHangSequence(out, Matrix4<double>());
    EXPECT_TRUE(out.empty());

    // Released positions with the index kept (the slicer's copies) give none either.
    onCorner->CleanVertices();
    // The index still names vertices whose positions no longer exist, so a result here must not
    // depend on the index alone.
    onCorner->GetMeshOverHangSequence(out, Matrix4<double>());
    EXPECT_TRUE(out.empty());
}

TEST(MeshVolume, UnitCubeInMillilitres)
{
    const std::vector<V> soup = soupOf(cubeVertices(), cubeFaces());
    const std::vector<V> reversedSoup = soupOf(cubeVertices(), allReversed(cubeFaces()));
    std::vector<V> shifted;
    for (const V &v : soup)
        shifted.push_back(v + V(-3, 7, 2));

    // One mesh for each soup, because volume() adds to a total held in the mesh and a shared one
    // would carry the earlier results along.
    ModelMesh a(0.0f), b(0.0f), c(0.0f);
    EXPECT_NEAR(a.volume(soup), 0.001, 1e-9);
    // The inward-facing soup gives the same positive value, so the sign of the winding does not
    // reach the result.
    EXPECT_NEAR(b.volume(reversedSoup), 0.001, 1e-9);
    EXPECT_NEAR(c.volume(shifted), 0.001, 1e-6);
    EXPECT_NEAR(a.volume(soup), 0.002, 1e-9); // accumulates
    // volume1() reports its own soup only; continuing the total of 0.002 would give 0.003.
    EXPECT_NEAR(a.volume1(reversedSoup), 0.001, 1e-9);
    EXPECT_EQ(a.volume1({}), 0.0);
}

TEST(MeshParts, ClonePartMeshRenumbersByFirstUse)
{
    auto mesh = indexedMesh({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 0)}, {{0, 1, 2}, {2, 1, 3}});
    // Face 1 is {2, 1, 3}: old vertex 2 becomes 0, 1 stays 1 and 3 becomes 2. The triangle
    // therefore reads {0, 1, 2} and keeps its winding.
    std::unique_ptr<ModelMesh> part(mesh->ClonePartMesh({1}));
    EXPECT_EQ(part->GetVertexNum(), 3);
    EXPECT_EQ(*part->GetVerticesVecPtr(), (std::vector<V>{V(0, 1, 0), V(1, 0, 0), V(1, 1, 0)}));
    ASSERT_EQ(part->GetFaceNum(), 1);
    const TriangleFace &f = (*part->GetFacesVecPtr())[0];
    EXPECT_EQ(std::vector<int>(f.index, f.index + 3), (std::vector<int>{0, 1, 2}));
    // Edge 1-2 was shared with the triangle left behind and is now open too, so the defect counts
    // are those of the part and not of its source.
    EXPECT_EQ(part->GetBorderEdgeNum(), 3);
    EXPECT_EQ(part->GetNonManifoldEdgeNum(), 3);
    EXPECT_EQ(part->GetErrorOrientationFaceNum(), 0);
    EXPECT_EQ(part->GetEdgeNum(), 3);
    EXPECT_TRUE(part->GetVertexFaceIndexPtr()->empty());
}

TEST(MeshEdits, AddFaceSplitAndAppends)
{
    auto mesh = indexedMesh({V(0, 0, 0), V(3, 0, 0), V(0, 3, 0)}, {{0, 1, 2}}, false);
    std::vector<int> out = {7};
    // The new point becomes vertex 3. Face 0 is overwritten with the first of the three triangles
    // and the other two are appended, so the numbers of other faces would stay valid.
    mesh->AddFaceSplit(0, V(1, 1, 0), out);
    EXPECT_EQ(out, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(mesh->GetVertexNum(), 4);
    EXPECT_EQ(mesh->GetFaceNum(), 3);
    const auto &faces = *mesh->GetFacesVecPtr();
    const int expected[3][3] = {{0, 1, 3}, {3, 1, 2}, {3, 2, 0}};
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(std::vector<int>(faces[f].index, faces[f].index + 3), std::vector<int>(expected[f], expected[f] + 3));

    // The return value is the index of the new face, 3 after faces 0 to 2. The same corners as the
    // triangle split above are accepted.
    EXPECT_EQ(mesh->AddFaceWithExistingVertex(TriangleFace(0, 1, 2)), 3);
    EXPECT_EQ(mesh->GetFaceNum(), 4);
    // Four vertices exist, so the added one lands at index 4, the number the added face uses for
    // it.
    mesh->Add({V(5, 5, 5)}, {{0, 4, 1}});
    EXPECT_EQ(mesh->GetVertexNum(), 5);
    EXPECT_EQ(mesh->GetFaceNum(), 5);
    EXPECT_EQ((*mesh->GetVerticesVecPtr())[4], V(5, 5, 5));
}

TEST(MeshEdits, MergeAppendsWithOffsetIndices)
{
    auto a = indexedMesh({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, {{0, 1, 2}});
    auto b = indexedMesh({V(5, 0, 0), V(6, 0, 0), V(5, 1, 0)}, {{0, 1, 2}});
    // The vertices of b move up by 3 and its face by 1: triangle {0, 1, 2} becomes {3, 4, 5}, and
    // edge 3-4 must list face 1, not face 0.
    a->Merge(b.get());
    EXPECT_EQ(a->GetVertexNum(), 6);
    EXPECT_EQ(a->GetFaceNum(), 2);
    EXPECT_EQ(a->GetEdgeNum(), 6);
    EXPECT_EQ(a->GetBorderEdgeNum(), 6);
    EXPECT_EQ(a->GetNonManifoldEdgeNum(), 6);
    const TriangleFace &f = (*a->GetFacesVecPtr())[1];
    EXPECT_EQ(std::vector<int>(f.index, f.index + 3), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(a->GetEdgeMapPtr()->edgeHashSet.size(), 6u);
    EXPECT_EQ(a->GetEdgeMapPtr()->edgeHashSet.at((3ull << 32) | 4).faces, std::vector<int>{1});
    // The three border edges of a fill entries 0 to 5, so the first edge of b starts at entry 6.
    EXPECT_EQ((*a->GetBorderEdgesIndexPtr())[6], 3);
    EXPECT_EQ((*a->GetEdgeLinesIndexPtr())[11], 5);
}

TEST(MeshEdits, SecondArrayWeld)
{
    auto mesh = indexedMesh(cubeVertices(), cubeFaces());
    // The second triangle uses the same three positions in reverse order; after welding it repeats
    // the first one and only one face remains.
    const std::vector<V> soup = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 1, 0), V(1, 0, 0), V(0, 0, 0)};
    mesh->PostProcess_d(&soup, nullptr, nullptr);
    EXPECT_EQ(mesh->GetVerticesVecPtr2()->size(), 3u);
    EXPECT_EQ(mesh->GetFacesVecPtr2()->size(), 1u);
    // The counts and the vertex-to-face index now describe the second arrays, so they no longer
    // fit the eight vertices in the first.
    EXPECT_EQ(mesh->GetVertexNum(), 3);
    EXPECT_EQ(mesh->GetFaceNum(), 1);
    EXPECT_EQ(mesh->GetVertexFaceIndexPtr()->size(), 3u);
    EXPECT_EQ(mesh->GetVerticesVecPtr()->size(), 8u); // the first arrays stay
}

TEST(MeshPolygons, ContainPointAndScaling)
{
    const ClipperLib::Path square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PolygonContainPt(square, ClipperLib::IntPoint(5, 5)));
    EXPECT_FALSE(PolygonContainPt(square, ClipperLib::IntPoint(15, 5)));
    EXPECT_FALSE(PolygonContainPt({}, ClipperLib::IntPoint(5, 5)));
    // Coordinates are multiplied by 100000 and z is dropped: -2.25 becomes -225000.
    const ClipperLib::IntPoint p = GetScaledIntPt(V(0.000015f, -2.25f, 7));
    EXPECT_EQ(p.X, 1); // 1.4999... truncated
    EXPECT_EQ(p.Y, -225000);
    // The scaled value lies far beyond a 64-bit integer, where a plain cast has no defined result;
    // only the sign is required to survive.
    const ClipperLib::IntPoint huge = GetScaledIntPt(V(1e30f, -1e30f, 0));
    EXPECT_GT(huge.X, 0);
    EXPECT_LT(huge.Y, 0);
}

TEST(MeshPolygons, PolyTreeToPolygonsWithHoles)
{
    // A square with a hole holding an island.
    ClipperLib::Clipper clipper;
    clipper.AddPath({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, ClipperLib::ptSubject, true);
    clipper.AddPath({{10, 10}, {10, 90}, {90, 90}, {90, 10}}, ClipperLib::ptSubject, true);
    clipper.AddPath({{40, 40}, {60, 40}, {60, 60}, {40, 60}}, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    // With the even-odd rule nesting alone decides, whatever the winding: one contour deep is
    // filled, two is a hole, three is filled again.
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    std::vector<PolygonWithHoles> out(3);
    PolyTreeToPolyWithHoles(tree, out);
    // The island becomes an entry of its own instead of staying nested under the hole, and the
    // three entries passed in are replaced.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].outline.size(), 4u);
    EXPECT_EQ(out[0].holes.size(), 1u);
    // The island measures 20 by 20. Area() is signed by winding, hence the absolute value.
    EXPECT_EQ(std::abs(ClipperLib::Area(out[1].outline)), 400.0);
    EXPECT_TRUE(out[1].holes.empty());
}

} // namespace

} // namespace mesh_sequences_test
