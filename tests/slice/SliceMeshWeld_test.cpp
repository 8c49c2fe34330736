/*
 * Checks how a loose list of triangle corners becomes a mesh of shared vertices and indexed faces.
 * One table drives the bare weld function through matching, tolerance, repeat and leftover cases,
 * and a second pins the cell width derived from a threshold. The remaining tests run the weld
 * through the model record and through the slicer, and require both to reach the same counts and
 * face indices.
 */
#include "model/ModelMesh.h"
#include "slice/ModelSlicer.h"
#include "slice/SModel.h"
#include "slice/SliceMeshWeld.h"

#include <gtest/gtest.h>

namespace slice_mesh_weld_test {

namespace {

using V = Vector3D<float>;

struct WeldCase
{
    const char *name;
    float threshold;
    // Read three at a time as triangles. One or two corners left over at the end make no face but
    // still count as vertices.
    std::vector<V> corners;
    // Includes corners whose triangle was dropped: the degenerate case ends with 2 vertices and 0
    // faces.
    int vertices;
    int faces;
};

// One triangle, then a second whose first corner is moved by a small amount.
std::vector<V> pair(V moved) { return {{1, 1, 1}, {5, 1, 1}, {1, 5, 1}, moved, {5, 1, 1}, {1, 5, 2}}; }

// Tolerance goes by cell, not by distance. At 0.01, the corners 0.996 and 1.001 mm give (996 + 5)
// / 10 and (1001 + 5) / 10, both cell 100, and weld; 1.003 and 1.006 mm give cells 100 and 101 and
// stay apart although they are closer together.
const WeldCase kWeldCases[] = {
    {"exact: equal corners weld", 0.0f, pair({1, 1, 1}), 4, 2},
    {"exact: 0.0001 mm apart stay apart", 0.0f, pair({1.0001f, 1, 1}), 5, 2},
    // Cell 10 um, key (x + 5) / 10: cell 100 holds 0.995 up to 1.004 mm.
    {"tolerance 0.01: same cell, 0.004 apart, welds", 0.01f, pair({1.004f, 1, 1}), 4, 2},
    {"tolerance 0.01: same cell, 0.005 apart",
     0.01f,
     {{0.996f, 2, 2}, {5, 1, 1}, {1, 5, 1}, {1.001f, 2, 2}, {5, 1, 1}, {1, 5, 2}},
     4,
     2},
    {"tolerance 0.01: across a cell border stay apart",
     0.01f,
     {{1.003f, 1, 1}, {5, 1, 1}, {1, 5, 1}, {1.006f, 1, 1}, {5, 1, 1}, {1, 5, 2}},
     5,
     2},
    {"degenerate triangle dropped", 0.0f, {{1, 1, 1}, {1, 1, 1}, {1, 5, 1}}, 2, 0},
    {"repeat, same orientation", 0.0f, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, 3, 1},
    {"repeat, opposite orientation", 0.0f, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, 3, 1},
    {"3k + 1 corners", 0.0f, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 7, 7}}, 4, 1},
    {"3k + 2 corners", 0.0f, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 7, 7}, {8, 8, 8}}, 5, 1},
    // Under half a micrometre the bucket would be 0 um wide; it is 1 um instead.
    {"tiny threshold welds within it", 0.0004f, pair({1.0001f, 1, 1}), 4, 2},
    {"negative coordinates weld in their cell",
     0.01f,
     {{-1, -1, -1}, {5, 1, 1}, {1, 5, 1}, {-1.004f, -1, -1}, {5, 1, 1}, {1, 5, 2}},
     4,
     2},
};

TEST(SliceMeshWeld, CornerCases)
{
    for (const WeldCase &c : kWeldCases) {
        std::vector<V> vertices;
        std::vector<TriangleFace> faces;
        weldCornerList(c.threshold, c.corners, vertices, faces);
        EXPECT_EQ(static_cast<int>(vertices.size()), c.vertices) << c.name;
        EXPECT_EQ(static_cast<int>(faces.size()), c.faces) << c.name;
        for (const TriangleFace &f : faces)
            for (int i = 0; i < 3; ++i)
                EXPECT_LT(f.index[i], static_cast<int>(vertices.size())) << c.name;
    }
}

TEST(SliceMeshWeld, Cells)
{
    // Thresholds are in millimetres, cells in micrometres. Zero, a negative value or one as tiny
    // as 0.0000009 selects the exact weld, which still reports a cell of 30. 0.0125 mm is 12.5 um
    // and rounds up to 13.
    const struct
    {
        float threshold;
        bool exact;
        int cell;
    } cases[] = {{0.0f, true, 30},    {-1.0f, true, 30},  {0.0000009f, true, 30}, {0.0004f, false, 1},
                 {0.0005f, false, 1}, {0.01f, false, 10}, {0.0125f, false, 13},   {0.1f, false, 100}};
    for (const auto &c : cases) {
        const SliceWeldCell cell = sliceWeldCell(c.threshold);
        EXPECT_EQ(cell.exact, c.exact) << c.threshold;
        EXPECT_EQ(cell.cell, c.cell) << c.threshold;
        // Integer division: a cell of 13 has half 6, a cell of 1 has half 0. For the 10 um cell
        // this is the 5 added in the key (x + 5) / 10.
        EXPECT_EQ(cell.half, c.cell / 2) << c.threshold;
    }
}

TEST(SliceMeshWeld, WeldedFacesKeepCornerOrderAndIndexVertices)
{
    SModel model;
    // Three triangles over the corners of a unit square. Vertices are numbered by first
    // appearance, so the second triangle becomes 1, 3, 2. The third welds to 0, 0, 3 and is
    // dropped, so it must not be listed under vertex 0 or 3 below.
    const std::vector<V> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0},
                                    {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}};
    model.weldCorners(0.0f, corners);
    EXPECT_EQ(model.weldedVertexCount, 4);
    EXPECT_EQ(model.weldedFaceCount, 2);
    ASSERT_EQ(model.weldedFaces.size(), 2u);
    EXPECT_EQ(model.weldedFaces[1].index[0], 1);
    EXPECT_EQ(model.weldedFaces[1].index[1], 3);
    EXPECT_EQ(model.weldedFaces[1].index[2], 2);
    // Every welded face once under each of its vertices, in face order.
    const std::map<int, std::vector<int>> expected = {{0, {0}}, {1, {0, 1}}, {2, {0, 1}}, {3, {1}}};
    EXPECT_EQ(model.vertexFaces, expected);
}

} // namespace

namespace {

// The slicer's own copy of the weld gives the same mesh as the model record's.
TEST(SliceMeshWeld, SlicerCopyMatchesTheRecordWeld)
{
    // The tolerance reaches both welds through the mesh: 1.004 then joins 1.0, where an exact weld
    // would find five vertices instead of four.
    ModelMesh mesh(0.01f);
    // The last triangle is the first one reversed, so it is dropped as a repeat and two faces
    // remain.
    const std::vector<V> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.004f, 0, 0}, {1, 1, 0},
                                    {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    SModel model;
    model.PostProcess_d(&mesh, &corners);
    ModelSlicer slicer;
    slicer.PostProcess_d(&mesh, &corners);
    EXPECT_EQ(slicer.weldVertexCount, model.weldedVertexCount);
    EXPECT_EQ(slicer.weldFaceCount, model.weldedFaceCount);
    EXPECT_EQ(model.weldedVertexCount, 4);
    EXPECT_EQ(model.weldedFaceCount, 2);
    // Has to be fatal, because the loop indexes the slicer's faces up to the record's face count.
    ASSERT_EQ(slicer.weldFaces.size(), model.weldedFaces.size());
    for (std::size_t i = 0; i < model.weldedFaces.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(slicer.weldFaces[i].index[c], model.weldedFaces[i].index[c]);
}

} // namespace

} // namespace slice_mesh_weld_test
