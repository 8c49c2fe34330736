// Building a layer's render arrays: tube faces, joints, caps, centre lines,
// travel, retractions, print order and extruder runs.
#include "PreviewLayerBuilders.h"
#include "preview/GcodeParser.h"
#include "preview/RenderBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <omp.h>

namespace render_buffers_test {

namespace {
using V = Vector3D<float>;

// Builds one layer from path specs into the layer's own arrays. It returns a value, so it can only
// use EXPECT; a failed build is reported, but the caller still gets the layer.
std::unique_ptr<GcodeLayer> built(std::initializer_list<PathSpec> paths)
{
    std::unique_ptr<GcodeLayer> layer(makeLayer(paths));
    bool outOfMemory = false;
    EXPECT_TRUE(prepareLayersBlocks(layer.get(), 0.2, outOfMemory, nullptr));
    EXPECT_FALSE(outOfMemory);
    return layer;
}

// Travel steps have type -1 and retractions -2, so four travel vertices read as -1000 + 4 = -996.
// Plain numbers let a whole step list be compared, and printed on failure, in one line.
std::vector<int> counts(const std::vector<VBOIndice> &order)
{
    std::vector<int> out;
    for (const VBOIndice &s : order)
        out.push_back(s.type * 1000 + s.count); // type and count in one number
    return out;
}

// Turns the runs into pairs of first vertex and count, which can be compared and printed directly.
std::vector<std::pair<int, int>> runs(const std::vector<VBOOffsetIndice> &list)
{
    std::vector<std::pair<int, int>> out;
    for (const VBOOffsetIndice &r : list)
        out.push_back({r.first, r.count});
    return out;
}

// The quads' corners in order, read from their triangles (a b c, a c d of
// the quad a b c d): what the quads draw.
std::vector<V> quadCorners(const std::vector<V> &corners, const std::vector<TubeIndex> &indices)
{
    std::vector<V> out;
    // Two triangles of three indices make a quad. On an error the result is empty, so the callers'
    // checks on the size fail too.
    if (indices.size() % 6 != 0) {
        ADD_FAILURE() << indices.size() << " indices are not whole quads";
        return {};
    }
    for (std::size_t k = 0; k < indices.size(); k += 6) {
        const TubeIndex *t = &indices[k];
        // Of the six indices a b c a c d, the fourth has to repeat a and the fifth c. The
        // remaining four, at 0, 1, 2 and 5, are the corners in order: 0 1 2 0 2 3 gives 0, 1, 2,
        // 3.
        if (t[3] != t[0] || t[4] != t[2]) {
            ADD_FAILURE() << "the triangles at " << k << " do not share the quad's first diagonal";
            return {};
        }
        for (TubeIndex i : {t[0], t[1], t[2], t[5]}) {
            if (i >= corners.size()) {
                ADD_FAILURE() << "index " << i << " past " << corners.size() << " corners";
                return {};
            }
            out.push_back(corners[i]);
        }
    }
    return out;
}

// Undoes the sharing of corners: the 10 stored corners of a straight tube come out as 48, four for
// each of its 12 quads. The tests can therefore address a face by its position. It needs a layer
// built into its own arrays, not into a store.
std::vector<V> tubeVertices(const GcodeLayer &layer, int type)
{
    return quadCorners(layer.ownArrays->blockVertices[type], layer.ownArrays->blockIndices[type]);
}

// Normals are stored per corner and read through the same indices, so entry k here belongs to
// entry k of tubeVertices().
std::vector<V> tubeNormals(const GcodeLayer &layer, int type)
{
    return quadCorners(layer.ownArrays->blockNormals[type], layer.ownArrays->blockIndices[type]);
}

void expectNear(const V &a, const V &b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

// An int, so that it can serve both in the sums of expected step codes and as an index into the
// arrays per type.
const int W = PathWallOuter;
} // namespace

TEST(RenderBuffers, EdgeCasesGiveTheirStepsAndRuns)
{
    struct Case
    {
        const char *name;
        std::initializer_list<PathSpec> paths;
        // A straight tube counts 48 vertices: 16 for the start cap, 16 for the four sides and 16
        // for the end cap. A mitred corner drops the two caps that would meet there, leaving 32 +
        // 32. Travel has two vertices per segment, so three points give 4, and a travel of one
        // point still takes a step with count 0.
        std::vector<int> blockOrder; // type * 1000 + count
        // Runs hold the first vertex and the count, and merge only when steps of the same type and
        // list follow each other directly. With an inner wall in between, the two outer walls stay
        // {0, 48} and {48, 48}, although they touch in the buffer.
        std::vector<std::pair<int, int>> outerRuns0;
        // Only extruder 1 goes to this list. In the alternation case its path is the third of
        // five, so it starts at vertex 96 and splits the other list into {0, 96} and {144, 96}.
        std::vector<std::pair<int, int>> outerRuns1;
    } cases[] = {
        {"straight", {{MoveExtrude, PathWallOuter, {{0, 0, 1}, {10, 0, 1}}}}, {W * 1000 + 48}, {{0, 48}}, {}},
        {"u-turn is sharp",
         {{MoveExtrude, PathWallOuter, {{0, 0, 1}, {10, 0, 1}, {0, 0, 1}}}},
         {W * 1000 + 36, W * 1000 + 48},
         {{0, 84}},
         {}},
        {"right angle is mitred",
         {{MoveExtrude, PathWallOuter, {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}}}},
         {W * 1000 + 32, W * 1000 + 32},
         {{0, 64}},
         {}},
        {"repeated point inside joins with the next real segment",
         {{MoveExtrude, PathWallOuter, {{0, 0, 1}, {10, 0, 1}, {10, 0, 1}, {10, 10, 1}}}},
         {W * 1000 + 32, W * 1000 + 32},
         {{0, 64}},
         {}},
        {"repeated points at both ends",
         {{MoveExtrude, PathWallOuter, {{0, 0, 1}, {0, 0, 1}, {10, 0, 1}, {10, 0, 1}}}},
         {W * 1000 + 48},
         {{0, 48}},
         {}},
        {"single point extrudes nothing", {{MoveExtrude, PathWallOuter, {{0, 0, 1}}}}, {}, {}, {}},
        {"travel of three points and a retraction",
         {{MoveTravel, PathNone, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}}, {MoveRetract, PathNone, {{1, 1, 1}}}},
         {-1000 + 4, -2000 + 4},
         {},
         {}},
        {"travel of one point is an empty step", {{MoveTravel, PathNone, {{0, 0, 1}}}}, {-1000 + 0}, {}, {}},
        {"retraction without points adds nothing", {{MoveRetract, PathNone, {}}}, {}, {}, {}},
        {"extruders 0, 2 and 3 share a list, 1 has its own; alternation splits runs",
         {{MoveExtrude, PathWallOuter, {{0, 0, 1}, {1, 0, 1}}, 0},
          {MoveExtrude, PathWallOuter, {{0, 1, 1}, {1, 1, 1}}, 2},
          {MoveExtrude, PathWallOuter, {{0, 2, 1}, {1, 2, 1}}, 1},
          {MoveExtrude, PathWallOuter, {{0, 3, 1}, {1, 3, 1}}, 3},
          {MoveExtrude, PathWallOuter, {{0, 4, 1}, {1, 4, 1}}, 3}},
         {W * 1000 + 48, W * 1000 + 48, W * 1000 + 48, W * 1000 + 48, W * 1000 + 48},
         {{0, 96}, {144, 96}},
         {{96, 48}}},
        {"another type between breaks the run",
         {{MoveExtrude, PathWallOuter, {{0, 0, 1}, {1, 0, 1}}},
          {MoveExtrude, PathWallInner, {{0, 1, 1}, {1, 1, 1}}},
          {MoveExtrude, PathWallOuter, {{0, 2, 1}, {1, 2, 1}}}},
         {W * 1000 + 48, PathWallInner * 1000 + 48, W * 1000 + 48},
         {{0, 48}, {48, 48}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = built(c.paths);
        EXPECT_EQ(counts(layer->blockOrder), c.blockOrder);
        EXPECT_EQ(runs(layer->extruder0Runs[W]), c.outerRuns0);
        EXPECT_EQ(runs(layer->extruder1Runs[W]), c.outerRuns1);
        // Paths that yield nothing, such as an extrusion of one point, must not count as steps.
        // Tube and line orders have the same length, so one step number serves both.
        EXPECT_EQ(layer->stepCount, static_cast<int>(c.blockOrder.size()));
        EXPECT_EQ(layer->lineOrder.size(), layer->blockOrder.size());
        // The build uses up its input: once the arrays exist, the layer no longer holds its paths
        // and points.
        EXPECT_TRUE(layer->paths.empty());
        EXPECT_TRUE(layer->points.empty());
    }
}

TEST(RenderBuffers, StraightTubeHasItsCornersCapsAndCentreLine)
{
    // Width 0.4 and height 0.1 put the sides 0.2 from the centre line and the bottom at z 0.9. The
    // nozzle's z of 1 is the top of the tube, not its middle.
    auto layer = built({{MoveExtrude, PathWallOuter, {{0, 0, 1}, {10, 0, 1}}, 0, 0.4f, 0.1f}});
    // Each corner kept once: four at each end and the two cap apexes.
    EXPECT_EQ(layer->ownArrays->blockVertices[W].size(), 10u);
    EXPECT_EQ(layer->ownArrays->blockNormals[W].size(), 10u);
    EXPECT_EQ(layer->blockCornerCounts[W], 10);
    // Order of the 48 corners: start cap 0 to 15, body 16 to 31, end cap 32 to 47. The body's
    // third face therefore starts at 16 + 8 = 24, and the first apex of the end cap is at 32 + 2 =
    // 34.
    const auto v = tubeVertices(*layer, W);
    const auto n = tubeNormals(*layer, W);
    ASSERT_EQ(v.size(), 48u);
    ASSERT_EQ(n.size(), 48u);
    EXPECT_EQ(layer->blockCounts[W], 48);
    // Start cap's first face: At, Am, Ac, Ac.
    expectNear(v[0], V(0, 0, 1.0f));
    expectNear(v[1], V(0, 0.2f, 0.95f));
    expectNear(v[2], V(-0.2f, 0, 0.95f));
    // Normals point straight out from the corner they belong to, up at the top and along the line
    // at the apex, and not square to a face. Faces that meet at a corner can share it for that
    // reason.
    expectNear(n[0], V(0, 0, 1));
    expectNear(n[1], V(0, 1, 0));
    expectNear(n[2], V(-1, 0, 0));
    // Body's third face: Bp, Ap, Ab, Bb.
    expectNear(v[24], V(10, -0.2f, 0.95f));
    expectNear(v[25], V(0, -0.2f, 0.95f));
    expectNear(v[26], V(0, 0, 0.9f));
    expectNear(v[27], V(10, 0, 0.9f));
    expectNear(n[24], V(0, -1, 0));
    expectNear(n[26], V(0, 0, -1));
    // End cap apex.
    expectNear(v[34], V(10.2f, 0, 0.95f));
    expectNear(n[34], V(1, 0, 0));
    const auto &lines = layer->ownArrays->lineVertices[W];
    ASSERT_EQ(lines.size(), 2u);
    // The centre line runs half the height below the nozzle, at 1 - 0.05 = 0.95.
    expectNear(lines[0], V(0, 0, 0.95f));
    expectNear(lines[1], V(10, 0, 0.95f));
}

TEST(RenderBuffers, WidthZeroDrawsPointFourAndHeightZeroIsFlat)
{
    // Both zeros are replaced or taken differently: width 0 falls back to 0.4, while height 0
    // stays zero and puts top and bottom in one plane.
    auto layer = built({{MoveExtrude, PathFill, {{0, 0, 1}, {10, 0, 1}}, 0, 0.0f, 0.0f}});
    const auto v = tubeVertices(*layer, PathFill);
    ASSERT_EQ(v.size(), 48u);
    // Starting the extremes far outside makes the first vertex replace both.
    float minY = 1e9f, maxY = -1e9f;
    for (const V &p : v) {
        EXPECT_FLOAT_EQ(p.z, 1.0f);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_FLOAT_EQ(minY, -0.2f);
    EXPECT_FLOAT_EQ(maxY, 0.2f);
}

TEST(RenderBuffers, MitredCornersAreSharedAndRepeatedPointsDoNotPinch)
{
    // A repeated corner point has no direction of its own. Taken as a segment it would spoil the
    // mitre, so both forms must give the same corners.
    for (bool repeated : {false, true}) {
        SCOPED_TRACE(repeated ? "with a repeated corner point" : "plain");
        auto layer = repeated ? built({{MoveExtrude, PathWallOuter, {{0, 0, 1}, {10, 0, 1}, {10, 0, 1}, {10, 10, 1}}}})
                              : built({{MoveExtrude, PathWallOuter, {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}}}});
        const auto v = tubeVertices(*layer, W);
        ASSERT_EQ(v.size(), 64u);
        // First segment's body: Bm at 16, Bp at 16 + 7; second segment's
        // body (no start cap): Am at 32 + 1, Ap at 32 + 6.
        const V Bm = v[16], Bp = v[23];
        // The second body begins exactly where the first one ends, which leaves neither a gap nor
        // an overlap at the turn.
        expectNear(v[33], Bm);
        expectNear(v[38], Bp);
        // Mitre length hw / cos 45 degrees from the corner.
        const V corner(10, 0, 0.95f);
        // With a half width of 0.2 this is 0.2 / 0.7071 = 0.2828, the length of the offset (0.2,
        // -0.2) checked below.
        EXPECT_NEAR((Bp - corner).Length(), 0.2f / std::cos(M_PI / 4), 1e-5);
        EXPECT_NEAR((Bm - corner).Length(), 0.2f / std::cos(M_PI / 4), 1e-5);
        expectNear(Bp, V(10.2f, -0.2f, 0.95f));
        // The second segment's top and bottom corners are the first's; its
        // sides are its own (their normals turn with it).
        EXPECT_EQ(layer->blockCornerCounts[W], 16);
        const auto n = tubeNormals(*layer, W);
        // Same place, different normals: the side of the first segment faces +y, and that of the
        // second, which runs along +y, faces -x. One stored corner could not carry both.
        expectNear(n[16], V(0, 1, 0));
        expectNear(n[33], V(-1, 0, 0));
    }
}

// A corner is kept once only where both segments give it to the bit: a
// point within the length threshold of the previous one starts the next
// segment a little apart, and that segment's corners stay where it puts them.
TEST(RenderBuffers, NearlyRepeatedPointKeepsItsOwnCorners)
{
    // Small enough to count as the same point when the segments are chosen, yet still different
    // from 0 as a float.
    const float y = 0.0000005f;
    auto layer = built({{MoveExtrude, PathWallOuter, {{0, 0, 1}, {10, 0, 1}, {10, y, 1}, {10, 10, 1}}}});
    const auto v = tubeVertices(*layer, W);
    const auto n = tubeNormals(*layer, W);
    ASSERT_EQ(v.size(), 64u);
    // Two more than the 16 of a plain mitre, as the second segment keeps its own top and bottom
    // corners too.
    EXPECT_EQ(layer->blockCornerCounts[W], 18);
    // Second segment's body, first face Bm, Am, At, Bt: At at 32 + 2 lies on
    // its own start point, the first segment's Bt (16 + 3) on the corner.
    EXPECT_EQ(v[34].y, y);
    EXPECT_EQ(v[19].y, 0.0f);
    expectNear(n[34], V(0, 0, 1));
}

TEST(RenderBuffers, FilterDropsLayersWithoutExtrusionAndBuildsTheRest)
{
    // Only the fourth layer has an extrusion with a real length. In the second, the points repeat
    // or lie 0.0000005 apart, which gives no segment, so it is dropped like the layers with only
    // travel, only a retraction or nothing.
    GcodeParser parser;
    parser.layers.push_back(makeLayer({{MoveTravel, PathNone, {{0, 0, 1}, {5, 5, 1}}}}));
    parser.layers.push_back(makeLayer({{MoveExtrude, PathFill, {{0, 0, 1}, {0, 0, 1}, {0.0000005f, 0, 1}}}}));
    parser.layers.push_back(makeLayer({}));
    parser.layers.push_back(makeLayer({{MoveExtrude, PathFill, {{0, 0, 1}, {1, 0, 1}}}}));
    parser.layers.push_back(makeLayer({{MoveRetract, PathNone, {{0, 0, 1}}}}));
    ASSERT_TRUE(parser.prepareLayersVBO(1.75f, 0.4f, nullptr));
    ASSERT_EQ(parser.layers.size(), 1u);
    EXPECT_EQ(parser.layers[0]->blockCounts[PathFill], 48);
}

TEST(RenderBuffers, GeneratedPrintKeepsCountsRunsAndStepPrefixes)
{
    GcodeParser parser;
    const int kLayers = 120;
    for (int i = 0; i < kLayers; ++i)
        parser.layers.push_back(makeGeneratedLayer(i));
    ASSERT_TRUE(parser.prepareLayersVBO(1.75f, 0.4f, nullptr));
    ASSERT_EQ(parser.layers.size(), static_cast<std::size_t>(kLayers));
    for (int i = 0; i < kLayers; ++i) {
        SCOPED_TRACE(i);
        const GcodeLayer &layer = *parser.layers[i];
        EXPECT_TRUE(layer.paths.empty());
        EXPECT_TRUE(layer.points.empty());
        // The steps are added up per kind and compared with the layer's totals below, so a step
        // with a wrong count shows even if the arrays themselves are right.
        int blockSums[kPathTypeCount] = {}, lineSums[kPathTypeCount] = {}, travel = 0, retract = 0;
        ASSERT_EQ(layer.blockOrder.size(), layer.lineOrder.size());
        EXPECT_EQ(layer.stepCount, static_cast<int>(layer.blockOrder.size()));
        for (std::size_t s = 0; s < layer.blockOrder.size(); ++s) {
            const VBOIndice b = layer.blockOrder[s], l = layer.lineOrder[s];
            ASSERT_EQ(b.type, l.type);
            if (b.type >= 0) {
                blockSums[b.type] += b.count;
                lineSums[l.type] += l.count;
            } else if (b.type == -1) {
                // Travel is drawn alike in both views, so its step has the same count in the tube
                // order and in the line order.
                ASSERT_EQ(b.count, l.count);
                travel += b.count;
            } else {
                retract += b.count;
            }
        }
        EXPECT_EQ(travel, layer.travelCount);
        EXPECT_EQ(retract, layer.retractCount);
        EXPECT_EQ(layer.travelCount, static_cast<int>(layer.ownArrays->travelVertices.size()));
        EXPECT_EQ(layer.retractCount, static_cast<int>(layer.ownArrays->retractVertices.size()));
        // The layer's box holds every vertex it draws, and is no larger: the
        // preview reads back only what that box covers on screen.
        ASSERT_FALSE(layer.box.empty);
        // A second box, grown from the vertices that are really drawn. The comparison after the
        // loops then shows that the layer's box is not too large, while the check inside the
        // lambda shows that it is not too small.
        LayerBox drawn;
        auto inBox = [&](const std::vector<Vector3D<float>> &vertices) {
            for (const Vector3D<float> &v : vertices) {
                drawn.add(v);
                const float c[3] = {v.x, v.y, v.z};
                for (int k = 0; k < 3; ++k)
                    if (c[k] < layer.box.min[k] || c[k] > layer.box.max[k])
                        return false;
            }
            return true;
        };
        EXPECT_TRUE(inBox(layer.ownArrays->travelVertices));
        EXPECT_TRUE(inBox(layer.ownArrays->retractVertices));
        for (int t = 0; t < kPathTypeCount; ++t) {
            EXPECT_TRUE(inBox(layer.ownArrays->blockVertices[t])) << "tubes of type " << t;
            EXPECT_TRUE(inBox(layer.ownArrays->lineVertices[t])) << "lines of type " << t;
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(drawn.min[k], layer.box.min[k]);
            EXPECT_EQ(drawn.max[k], layer.box.max[k]);
        }
        for (int t = 0; t < kPathTypeCount; ++t) {
            // Counts are kept in quad corners, four to a quad, while the index array holds six: 48
            // corners make 72 indices.
            EXPECT_EQ(tubeIndicesOf(layer.blockCounts[t]), static_cast<int>(layer.ownArrays->blockIndices[t].size()));
            EXPECT_EQ(layer.blockCornerCounts[t], static_cast<int>(layer.ownArrays->blockVertices[t].size()));
            EXPECT_EQ(layer.blockCornerCounts[t], static_cast<int>(layer.ownArrays->blockNormals[t].size()));
            EXPECT_EQ(static_cast<int>(tubeVertices(layer, t).size()), layer.blockCounts[t]); // indices in range
            EXPECT_EQ(layer.lineCounts[t], static_cast<int>(layer.ownArrays->lineVertices[t].size()));
            EXPECT_EQ(blockSums[t], layer.blockCounts[t]);
            EXPECT_EQ(lineSums[t], layer.lineCounts[t]);
            // Exact sizes: nothing held beyond what is drawn.
            EXPECT_EQ(layer.ownArrays->blockVertices[t].capacity(), layer.ownArrays->blockVertices[t].size());
            EXPECT_EQ(layer.ownArrays->blockIndices[t].capacity(), layer.ownArrays->blockIndices[t].size());
            // Runs of both lists cover every vertex once, each list in order.
            std::vector<int> cover(static_cast<std::size_t>(layer.blockCounts[t]), 0);
            for (const auto *list : {&layer.extruder0Runs[t], &layer.extruder1Runs[t]}) {
                // Restarts for each list, since the lists interleave: {0, 96} and {144, 96} are in
                // order by themselves, with {96, 48} of the other list between them.
                int end = 0;
                for (const VBOOffsetIndice &r : *list) {
                    EXPECT_GE(r.first, end);
                    end = r.first + r.count;
                    // Fatal, so that the loop below does not write past the end of the counters.
                    ASSERT_LE(end, layer.blockCounts[t]);
                    for (int k = r.first; k < end; ++k)
                        ++cover[static_cast<std::size_t>(k)];
                }
            }
            EXPECT_TRUE(std::all_of(cover.begin(), cover.end(), [](int c) { return c == 1; }));
        }
    }
    // Every step prefix fills its buffers from the start: each extrude path
    // built alone gives exactly the next slice of the layer's quads.
    for (int i : {0, 1, 57, kLayers - 1}) {
        SCOPED_TRACE(i);
        // The layers in the parser have given up their paths, so the source is generated again
        // from the same index.
        std::unique_ptr<GcodeLayer> source(makeGeneratedLayer(i));
        std::vector<V> joined[kPathTypeCount];
        for (const GcodePath &path : source->paths) {
            if (path.moveType != MoveExtrude)
                continue;
            // A path in a layer of its own has no neighbours, so equality with the joined result
            // shows that its faces do not depend on what is printed before or after it.
            GcodeLayer alone;
            alone.addPath(path.moveType, path.pathType, path.width, path.height, path.extruder);
            for (const NozzleInfo &p : source->pointsOf(path))
                alone.addPoint(p);
            bool oom = false;
            ASSERT_TRUE(prepareLayersBlocks(&alone, 0.2, oom, nullptr));
            const auto v = tubeVertices(alone, path.pathType);
            // Appended in path order per type. Drawing the first steps of a layer then means
            // drawing the first part of each type's buffer, without gaps.
            joined[path.pathType].insert(joined[path.pathType].end(), v.begin(), v.end());
        }
        for (int t = 0; t < kPathTypeCount; ++t)
            EXPECT_TRUE(joined[t] == tubeVertices(*parser.layers[i], t)) << "type " << t;
    }
}

TEST(RenderBuffers, SizesCountedBeforeBuildingMatchTheBuild)
{
    std::unique_ptr<GcodeLayer> layer(makeGeneratedLayer(4));
    // The sizes have to be taken first: they are counted from the paths, and the build empties
    // those.
    const RenderArraySizes sizes = renderArraySizes(*layer);
    bool oom = false;
    ASSERT_TRUE(prepareLayersBlocks(layer.get(), 0.2, oom, nullptr));
    for (int t = 0; t < kPathTypeCount; ++t) {
        EXPECT_EQ(sizes.blockVertices[t], layer->ownArrays->blockVertices[t].size());
        EXPECT_EQ(sizes.blockIndices[t], layer->ownArrays->blockIndices[t].size());
        EXPECT_EQ(sizes.lineVertices[t], layer->ownArrays->lineVertices[t].size());
    }
    EXPECT_EQ(sizes.travelVertices, layer->ownArrays->travelVertices.size());
    EXPECT_EQ(sizes.retractVertices, layer->ownArrays->retractVertices.size());
    // Steps are compared too, as they take memory of their own beside the vertex arrays.
    EXPECT_EQ(sizes.steps, layer->blockOrder.size());
}

TEST(RenderBuffers, TheBuildIsTheSameAtAnyThreadCount)
{
    auto build = [](int threads) {
        auto parser = std::make_unique<GcodeParser>();
        for (int i = 0; i < 60; ++i)
            parser->layers.push_back(makeGeneratedLayer(i));
        // The thread count is an OpenMP setting that outlasts the call, so the old value is put
        // back for the tests that follow.
        const int before = omp_get_max_threads();
        omp_set_num_threads(threads);
        EXPECT_TRUE(parser->prepareLayersVBO(1.75f, 0.4f, nullptr));
        omp_set_num_threads(before);
        return parser;
    };
    const auto one = build(1), many = build(6);
    // Fatal, because the loop indexes both parsers with the same number.
    ASSERT_EQ(one->layers.size(), many->layers.size());
    for (std::size_t l = 0; l < one->layers.size(); ++l) {
        const GcodeLayer &a = *one->layers[l], &b = *many->layers[l];
        for (int t = 0; t < kPathTypeCount; ++t) {
            // Equality without a tolerance: which thread builds a layer may not change a single
            // vertex, nor the order of the runs and steps.
            EXPECT_TRUE(a.ownArrays->blockVertices[t] == b.ownArrays->blockVertices[t]);
            EXPECT_TRUE(a.ownArrays->blockNormals[t] == b.ownArrays->blockNormals[t]);
            EXPECT_TRUE(a.ownArrays->blockIndices[t] == b.ownArrays->blockIndices[t]);
            EXPECT_TRUE(a.ownArrays->lineVertices[t] == b.ownArrays->lineVertices[t]);
            EXPECT_EQ(runs(a.extruder0Runs[t]), runs(b.extruder0Runs[t]));
            EXPECT_EQ(runs(a.extruder1Runs[t]), runs(b.extruder1Runs[t]));
        }
        EXPECT_EQ(counts(a.blockOrder), counts(b.blockOrder));
        EXPECT_TRUE(a.ownArrays->travelVertices == b.ownArrays->travelVertices);
        EXPECT_TRUE(a.ownArrays->retractVertices == b.ownArrays->retractVertices);
    }
}

TEST(RenderBuffers, BuildingIntoTheStoreWritesTheSameArraysThereAndLeavesTheLayersOwnEmpty)
{
    // One slot of arrays per layer; layer i is built into slot i.
    RenderStore store(12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // The same index gives two equal layers. One is built into its own arrays as the
        // reference, the other into the store.
        std::unique_ptr<GcodeLayer> own(makeGeneratedLayer(i)), stored(makeGeneratedLayer(i));
        bool oom = false;
        ASSERT_TRUE(prepareLayersBlocks(own.get(), 0.2, oom, nullptr));
        // Counted while the paths are still there, because the build into the store is handed the
        // sizes beforehand.
        const RenderArraySizes sizes = renderArraySizes(*stored);
        RenderStore::LayerArrays &arrays = store.layers[static_cast<std::size_t>(i)];
        ASSERT_TRUE(buildLayerIntoStore(stored.get(), sizes, store, arrays, oom, nullptr));
        EXPECT_FALSE(oom);
        EXPECT_TRUE(stored->paths.empty());
        // A region is a bare pointer without a length, so the layer's count stands in for it. The
        // test for zero comes before the comparison because a type without vertices has a null
        // region.
        auto same = [](const auto &expected, const auto *region, int count) {
            return static_cast<int>(expected.size()) == count &&
                   (count == 0 || std::equal(expected.begin(), expected.end(), region));
        };
        for (int t = 0; t < kPathTypeCount; ++t) {
            EXPECT_EQ(stored->blockCounts[t], own->blockCounts[t]);
            EXPECT_EQ(stored->blockCornerCounts[t], own->blockCornerCounts[t]);
            EXPECT_EQ(stored->lineCounts[t], own->lineCounts[t]);
            EXPECT_TRUE(same(own->ownArrays->blockVertices[t], arrays.blockVertices[t], stored->blockCornerCounts[t]))
                << t;
            EXPECT_TRUE(same(own->ownArrays->blockNormals[t], arrays.blockNormals[t], stored->blockCornerCounts[t]))
                << t;
            EXPECT_TRUE(
                same(own->ownArrays->blockIndices[t], arrays.blockIndices[t], tubeIndicesOf(stored->blockCounts[t])))
                << t;
            EXPECT_TRUE(same(own->ownArrays->lineVertices[t], arrays.lineVertices[t], stored->lineCounts[t])) << t;
            // Null goes together with a count of zero in both directions: an unused type gets no
            // region, and a used one always has one.
            EXPECT_EQ(arrays.blockVertices[t] == nullptr, own->blockCounts[t] == 0);
            EXPECT_EQ(runs(stored->extruder0Runs[t]), runs(own->extruder0Runs[t]));
            EXPECT_EQ(runs(stored->extruder1Runs[t]), runs(own->extruder1Runs[t]));
        }
        EXPECT_TRUE(same(own->ownArrays->travelVertices, arrays.travelVertices, stored->travelCount));
        EXPECT_TRUE(same(own->ownArrays->retractVertices, arrays.retractVertices, stored->retractCount));
        EXPECT_FALSE(stored->ownArrays) << "the store holds the arrays";
        EXPECT_EQ(counts(stored->blockOrder), counts(own->blockOrder));
        EXPECT_EQ(stored->stepCount, own->stepCount);
    }
}

TEST(RenderStore, RegionsAreAlignedApartAndOutsizedOnesGetTheirOwnBlock)
{
    // No layer slots are needed, as only allocate() is under test.
    RenderStore store(0);
    std::vector<std::pair<V *, std::size_t>> regions;
    // Small, odd and one larger than any block (6 million vertices, 72 MB).
    for (std::size_t count :
         {std::size_t(1), std::size_t(3), std::size_t(1000), std::size_t(6000000), std::size_t(5)}) {
        V *region = store.allocate(count);
        ASSERT_NE(region, nullptr);
        // Each region starts on a 64 byte boundary, whatever the size of the one before; after 1
        // or 3 vertices this takes padding.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(region) % 64, 0u);
        region[0] = V(1, 2, 3); // writable at both ends
        region[count - 1] = V(4, 5, 6);
        // Kept with their counts for the overlap check. The small request after the outsized one
        // shows that normal allocation goes on afterwards.
        regions.push_back({region, count});
    }
    // Each pair is looked at once. Two regions are apart if one ends at or before the start of the
    // other, and touching ends are allowed because the end pointer lies one past the last vertex.
    for (std::size_t a = 0; a < regions.size(); ++a)
        for (std::size_t b = a + 1; b < regions.size(); ++b) {
            const V *aEnd = regions[a].first + regions[a].second, *bEnd = regions[b].first + regions[b].second;
            EXPECT_TRUE(aEnd <= regions[b].first || bEnd <= regions[a].first) << a << " and " << b;
        }
}

} // namespace render_buffers_test
