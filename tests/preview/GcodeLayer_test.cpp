// A layer keeps all its paths' points in one array: each path owns the run
// that was added after it started, and building gives both arrays back.
#include "preview/GcodeLayer.h"
#include "preview/MemoryPrefault.h"
#include "preview/RenderBuffers.h"

#include <gtest/gtest.h>

#include <vector>

namespace gcode_layer_test {

namespace {
NozzleInfo at(float x, float e = 0.0f)
{
    NozzleInfo p;
    // Y follows from x, so one number identifies a point and the tests can rebuild the expected
    // position from it.
    p.position = Vector3D<float>(x, 2 * x, 0.1f);
    p.e = e;
    return p;
}
} // namespace

// x runs on across the paths, so a point that lands in the wrong run is noticed. With {2, 0, 4}
// the first path holds 0 and 1, the second nothing and the third 2 to 5.
TEST(GcodeLayerPoints, EachPathOwnsTheRunAddedAfterIt)
{
    struct Case
    {
        const char *name;
        std::vector<int> pointsPerPath;
    };
    const Case cases[] = {
        {"one path of one point", {1}},
        {"paths of several points", {2, 5, 3}},
        {"a path without points between two", {2, 0, 4}},
        {"many short paths", std::vector<int>(1000, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeLayer layer;
        float x = 0.0f;
        for (std::size_t i = 0; i < c.pointsPerPath.size(); ++i) {
            const GcodePath &path =
                layer.addPath(i % 2 ? MoveExtrude : MoveTravel, PathFill, 0.4f, 0.1f, static_cast<int>(i % 3));
            // A new path owns nothing until a point is added, even when earlier paths have already
            // filled the shared array.
            EXPECT_EQ(path.pointCount, 0u);
            for (int k = 0; k < c.pointsPerPath[i]; ++k)
                layer.addPoint(at(x++));
        }
        ASSERT_EQ(layer.paths.size(), c.pointsPerPath.size());
        float expected = 0.0f;
        for (std::size_t i = 0; i < layer.paths.size(); ++i) {
            const GcodePath &path = layer.paths[i];
            EXPECT_EQ(path.extruder, static_cast<int>(i % 3));
            const PathPoints points = layer.pointsOf(path);
            ASSERT_EQ(points.size(), static_cast<std::size_t>(c.pointsPerPath[i]));
            for (const NozzleInfo &p : points)
                EXPECT_EQ(p.position, at(expected++).position);
        }
        // After the last path expected equals the number of points added, so no point lies outside
        // the runs.
        EXPECT_EQ(layer.points.size(), static_cast<std::size_t>(expected));
    }
}

TEST(GcodeLayerPoints, BuildingGivesThePathsBack)
{
    GcodeLayer layer;
    layer.addPath(MoveExtrude, PathWallOuter, 0.4f, 0.1f, 0);
    // 10 comes twice, so the build also meets two neighbouring points at the same place.
    for (float x : {0.0f, 10.0f, 10.0f, 20.0f})
        layer.addPoint(at(x));
    bool outOfMemory = false;
    ASSERT_TRUE(prepareLayersBlocks(&layer, 0.2, outOfMemory, nullptr));
    EXPECT_FALSE(outOfMemory);
    ASSERT_TRUE(layer.ownArrays);
    EXPECT_FALSE(layer.ownArrays->blockVertices[PathWallOuter].empty());
    // Capacity is checked rather than size: an array that was merely cleared would be empty and
    // still hold its memory.
    EXPECT_EQ(layer.paths.capacity(), 0u);
    EXPECT_EQ(layer.points.capacity(), 0u);
}

TEST(MemoryPrefault, ArraysKeepTheirContents)
{
    for (std::size_t count : {std::size_t(0), std::size_t(10), std::size_t(100000)}) {
        SCOPED_TRACE(count);
        std::vector<NozzleInfo> points;
        for (std::size_t i = 0; i < count; ++i)
            points.push_back(at(static_cast<float>(i), 1.0f));
        // Leaves at least 50,000 unused elements behind the contents, even for a count of 0, so
        // there is spare room to prefault.
        points.reserve(count * 2 + 50000);
        prefaultCapacity(points);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(points[i].position, at(static_cast<float>(i)).position);
        // Growing to the capacity writes the whole spare room without a reallocation, so the
        // prefaulted memory itself is used.
        points.resize(points.capacity(), at(7.0f));
        EXPECT_EQ(points.back().position, at(7.0f).position);
    }
    prefaultForWriting(nullptr, 1 << 20); // nothing to map
}

} // namespace gcode_layer_test
