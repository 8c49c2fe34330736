#include "slice/LayerContours.h"
#include "standard/PolygonMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace layer_contours_test {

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
Path openU(ClipperLib::cInt gap) { return {{gap, 0}, {gap, 20000}, {0, 20000}, {0, 0}}; }

TEST(LayerJoining, GapsClosedOrDropped)
{
    const struct
    {
        const char *name;
        ClipperLib::cInt gap;
        bool closes;
    } cases[] = {
        {"15 um gap, joined", 15, true}, {"19 um gap, joined", 19, true},        {"5 mm gap, nearest join", 5000, true},
        {"9.99 mm gap", 9999, true},     {"10 mm gap stays open", 10000, false}, {"11 mm gap stays open", 11000, false},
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

// A layer whose chaining found no neighbours at all (every segment its own
// piece, listed out of order) is still put together by the joins.
TEST(LayerJoining, ScrambledPiecesOfOneLoop)
{
    const int n = 4000;
    std::vector<IntPoint> ring;
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        ring.emplace_back(static_cast<ClipperLib::cInt>(50000 + 40000 * std::cos(a)),
                          static_cast<ClipperLib::cInt>(50000 + 40000 * std::sin(a)));
    }
    Paths open;
    for (int k = 0; k < n; ++k) {
        const int i = (k * 7) % n; // 7 and 4000 share no factor: every piece once
        open.push_back({ring[static_cast<std::size_t>(i)], ring[static_cast<std::size_t>((i + 1) % n)]});
    }
    Paths closed;
    std::atomic<bool> running(true);
    const JoinResult r = joinOpenPolylines(closed, open, running);
    EXPECT_FALSE(r.limited);
    EXPECT_TRUE(open.empty());
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_NEAR(std::fabs(ClipperLib::Area(closed[0])), 3.14159 * 40000.0 * 40000.0, 1.0e7);
}

// The joins written out the plain way, pair by pair, to check the indexed
// and early-stopping search against.
void referenceJoin(Paths &polygons, Paths &open)
{
    auto sq = [](const IntPoint &a, const IntPoint &b) {
        const int64_t dx = a.X - b.X, dy = a.Y - b.Y;
        return dx * dx + dy * dy;
    };
    for (std::size_t a = 0; a < open.size(); ++a)
        for (std::size_t b = 0; b < open.size(); ++b) {
            if (open[a].empty())
                break;
            if (open[b].empty() || sq(open[a].back(), open[b].front()) > 399)
                continue;
            if (a == b) {
                if (open[a].size() >= 3) {
                    polygons.push_back(open[a]);
                    open[a].clear();
                    break;
                }
                continue;
            }
            const bool same = open[a].back() == open[b].front();
            open[a].insert(open[a].end(), open[b].begin() + (same ? 1 : 0), open[b].end());
            open[b].clear();
        }
    open.erase(std::remove_if(open.begin(), open.end(), [](const Path &p) { return p.empty(); }), open.end());
    for (;;) {
        int64_t best = 100000000;
        std::size_t bestA = 0, bestB = 0;
        bool found = false, endToEnd = false;
        for (std::size_t a = 0; a < open.size(); ++a)
            for (std::size_t b = 0; b < open.size(); ++b) {
                if (sq(open[a].back(), open[b].front()) < best) {
                    best = sq(open[a].back(), open[b].front());
                    bestA = a, bestB = b, endToEnd = false, found = true;
                }
                if (a != b && sq(open[a].back(), open[b].back()) < best) {
                    best = sq(open[a].back(), open[b].back());
                    bestA = a, bestB = b, endToEnd = true, found = true;
                }
            }
        if (!found)
            return;
        if (bestA == bestB) {
            polygons.push_back(open[bestA]);
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(bestA));
            continue;
        }
        std::size_t keep = bestA, gone = bestB;
        if (endToEnd) {
            if (PolyPerimeter(open[bestA]) <= PolyPerimeter(open[bestB]))
                std::swap(keep, gone);
            std::reverse(open[gone].begin(), open[gone].end());
        }
        open[keep].insert(open[keep].end(), open[gone].begin(), open[gone].end());
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(gone));
    }
}

TEST(LayerJoining, SameResultAsThePlainPairSearch)
{
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<ClipperLib::cInt>((seed >> 8) % static_cast<uint32_t>(range)) - range / 2;
    };
    for (int round = 0; round < 40; ++round) {
        // Short pieces whose ends crowd a small area, so many ends lie within
        // 20 um and many pairs tie.
        Paths open;
        const int pieces = 5 + round * 3;
        const int spread = round % 2 ? 60 : 4000;
        for (int i = 0; i < pieces; ++i) {
            Path piece;
            const int points = 2 + static_cast<int>((seed >> 4) % 3);
            for (int p = 0; p < points; ++p)
                piece.emplace_back(next(spread), next(spread));
            open.push_back(piece);
        }
        Paths expectedClosed, expectedOpen = open;
        referenceJoin(expectedClosed, expectedOpen);
        Paths closed;
        std::atomic<bool> running(true);
        const JoinResult r = joinOpenPolylines(closed, open, running);
        ASSERT_FALSE(r.limited);
        EXPECT_EQ(closed, expectedClosed) << "round " << round;
        EXPECT_EQ(open, expectedOpen) << "round " << round;
    }
}

} // namespace

} // namespace layer_contours_test
