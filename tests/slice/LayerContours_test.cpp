#include "slice/LayerContours.h"

#include <gtest/gtest.h>

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// A square of four faces, each face's segment running to the next corner;
// face i's neighbours hold face i + 1 unless that link is broken.
struct SquareLayer
{
    std::vector<PolygonSeg> segments;
    FaceSegmentIndex faceSegments;
    std::vector<NeighbourTriangleFace> neighbours;

    explicit SquareLayer(int brokenLink = -1, IntPoint jitter = IntPoint(0, 0))
    {
        const IntPoint corners[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
        neighbours.resize(4);
        // Segments listed out of walking order, as faces come in mesh order.
        const int order[] = {2, 0, 3, 1};
        for (int face : order) {
            PolygonSeg seg;
            seg.start = corners[face];
            seg.end = corners[(face + 1) % 4];
            if (face == 1)
                seg.start = IntPoint(seg.start.X + jitter.X, seg.start.Y + jitter.Y);
            seg.faceIndex = face;
            segments.push_back(seg);
            faceSegments.set(face, static_cast<int32_t>(segments.size() - 1));
            neighbours[static_cast<std::size_t>(face)].face[0] = (face + 3) % 4;
            neighbours[static_cast<std::size_t>(face)].face[1] = -1;
            neighbours[static_cast<std::size_t>(face)].face[2] = face == brokenLink ? -1 : (face + 1) % 4;
        }
    }
};

TEST(LayerChaining, ClosedLoopThroughNeighbourFaces)
{
    const struct
    {
        const char *name;
        int brokenLink;
        IntPoint jitter;
        std::size_t closed, open;
    } cases[] = {
        {"manifold", -1, {0, 0}, 1, 0},
        {"ends 10 um apart still meet", -1, {6, 8}, 1, 0},
        {"ends 11 um apart do not", -1, {11, 0}, 0, 2},
        {"missing neighbour", 0, {0, 0}, 0, 2},
    };
    for (const auto &c : cases) {
        SquareLayer layer(c.brokenLink, c.jitter);
        Paths closed, open;
        std::atomic<bool> running(true);
        makePolygonsFromSegments(layer.segments, closed, open, layer.faceSegments, layer.neighbours, running);
        EXPECT_EQ(closed.size(), c.closed) << c.name;
        EXPECT_EQ(open.size(), c.open) << c.name;
        for (const PolygonSeg &seg : layer.segments)
            EXPECT_TRUE(seg.used) << c.name;
    }

    SquareLayer layer;
    Paths closed, open;
    std::atomic<bool> running(true);
    makePolygonsFromSegments(layer.segments, closed, open, layer.faceSegments, layer.neighbours, running);
    ASSERT_EQ(closed.size(), 1u);
    // Starts at the first listed segment's start and walks end to start.
    const Path expected = {{1000, 1000}, {0, 1000}, {0, 0}, {1000, 0}, {1000, 1000}};
    EXPECT_EQ(closed[0], expected);
}

TEST(LayerChaining, StoppedRunChainsNothing)
{
    SquareLayer layer;
    Paths closed, open;
    std::atomic<bool> stopped(false);
    makePolygonsFromSegments(layer.segments, closed, open, layer.faceSegments, layer.neighbours, stopped);
    EXPECT_TRUE(closed.empty());
    EXPECT_TRUE(open.empty());
    EXPECT_FALSE(layer.segments[0].used);
}

// An open U of three sides of a square whose fourth side is missing, gap wide.
Path openU(ClipperLib::cInt gap)
{
    return {{gap, 0}, {gap, 20000}, {0, 20000}, {0, 0}};
}

TEST(LayerJoining, GapsClosedOrDropped)
{
    const struct
    {
        const char *name;
        ClipperLib::cInt gap;
        bool closes;
    } cases[] = {
        {"15 um gap, joined", 15, true},
        {"19 um gap, joined", 19, true},
        {"5 mm gap, nearest join", 5000, true},
        {"9.99 mm gap", 9999, true},
        {"10 mm gap stays open", 10000, false},
        {"11 mm gap stays open", 11000, false},
    };
    for (const auto &c : cases) {
        Paths closed;
        Paths open = {openU(c.gap)};
        std::atomic<bool> running(true);
        const JoinResult r = joinOpenPolylines(closed, open, running);
        EXPECT_FALSE(r.limited) << c.name;
        EXPECT_EQ(closed.size(), c.closes ? 1u : 0u) << c.name;
        EXPECT_EQ(open.size(), c.closes ? 0u : 1u) << c.name;
    }
}

TEST(LayerJoining, PiecesMeetingUnderTwentyMicrometresJoinInOrder)
{
    // Three pieces of one loop, listed out of order, each 12 um short of the next.
    Paths open = {
        {{10000, 12}, {10000, 10000}, {0, 10000}},
        {{0, 0}, {10000, 0}},
        {{0, 9988}, {0, 12}},
    };
    Paths closed;
    std::atomic<bool> running(true);
    joinOpenPolylines(closed, open, running);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE(open.empty());
    EXPECT_EQ(closed[0].size(), 7u);
    EXPECT_EQ(closed[0].front(), IntPoint(0, 0));
}

TEST(LayerJoining, EndToEndJoinReversesTheShorterPiece)
{
    // Both pieces run towards the meeting point near (10000, 0).
    const Path longPiece = {{0, 0}, {10000, 0}};
    const Path shortPiece = {{10000, 3000}, {10000, 50}};
    for (bool longFirst : {true, false}) {
        Paths open = longFirst ? Paths{longPiece, shortPiece} : Paths{shortPiece, longPiece};
        Paths closed;
        std::atomic<bool> running(true);
        joinOpenPolylines(closed, open, running);
        ASSERT_EQ(open.size(), 1u) << longFirst;
        const Path expected = {{0, 0}, {10000, 0}, {10000, 50}, {10000, 3000}};
        EXPECT_EQ(open[0], expected) << longFirst;
        EXPECT_TRUE(closed.empty());
    }
}

// Many pieces of a broken layer: the joins stop at their work limit instead
// of running for a cubic number of steps; what is left stays open.
TEST(LayerJoining, WorkIsBounded)
{
    Paths open;
    // Pieces 11 mm long (too long to close on themselves), 1 mm apart.
    for (int i = 0; i < 1000; ++i)
        open.push_back({{i * 12000, 0}, {i * 12000 + 11000, 0}});
    Paths closed;
    std::atomic<bool> running(true);
    const int64_t limit = 2000000;
    const JoinResult r = joinOpenPolylines(closed, open, running, limit);
    EXPECT_TRUE(r.limited);
    EXPECT_LE(r.work, limit + 1);
    EXPECT_TRUE(closed.empty());

    // A few such pieces all join into one line within the limit.
    Paths few;
    for (int i = 0; i < 20; ++i)
        few.push_back({{i * 12000, 0}, {i * 12000 + 11000, 0}});
    const JoinResult small = joinOpenPolylines(closed, few, running);
    EXPECT_FALSE(small.limited);
    ASSERT_EQ(few.size(), 1u);
    EXPECT_EQ(few[0].size(), 40u);
    EXPECT_EQ(few[0].back(), IntPoint(239000, 0));
}

} // namespace
