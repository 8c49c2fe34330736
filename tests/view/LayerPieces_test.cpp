// Laying pieces drawn on other contexts together by depth (no context needed).
#include "view/ChunkPictures.h"
#include "view/FixedFunctionState.h"
#include "view/FrameComposite.h"
#include "view/StandInPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace layer_pieces_test {

TEST(LayerPieces, KeepNearerTakesTheNearerDepthAndTiesGoToTheLaterPiece)
{
    constexpr std::uint32_t F = kFarthestDepth;
    struct Case
    {
        const char *name;
        std::int32_t otherChunk;
        std::vector<std::uint32_t> depth, colour;
        std::vector<std::int32_t> owner;
    } cases[] = {
        // Pixels: nearer, tie, uncovered in both, farther.
        {"a later chunk", 3, {90, 100, F, 50}, {11, 12, 3, 4}, {3, 3, -1, 2}},
        {"an earlier chunk", 1, {90, 100, F, 50}, {11, 2, 3, 4}, {1, 2, -1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t depth[] = {100, 100, F, 50};
        std::uint32_t colour[] = {1, 2, 3, 4};
        std::int32_t owner[] = {2, 2, -1, 2};
        const std::uint32_t otherDepth[] = {90, 100, F, 60};
        const std::uint32_t otherColour[] = {11, 12, 13, 14};
        keepNearer(depth, colour, owner, otherDepth, otherColour, c.otherChunk, 4);
        EXPECT_EQ(std::vector<std::uint32_t>(depth, depth + 4), c.depth);
        EXPECT_EQ(std::vector<std::uint32_t>(colour, colour + 4), c.colour);
        EXPECT_EQ(std::vector<std::int32_t>(owner, owner + 4), c.owner);
    }
}

// Pictures come in whatever order the threads finish them: every order
// gives the picture of the chunks merged in layer order.
TEST(LayerPieces, MergedPicturesDoNotDependOnTheOrderTheyCameIn)
{
    auto picture = [](int x, int width, std::vector<std::uint32_t> depth, std::uint32_t colour) {
        ChunkPicture p;
        p.x = x;
        p.width = width;
        p.height = 1;
        p.depth = std::move(depth);
        p.colour.assign(p.depth.size(), colour);
        return p;
    };
    // On a frame of 5 x 1: chunk 2 ties chunk 0 at pixel 1 and is nearer at
    // pixel 2; chunk 1 is nearest at pixel 3; the last lies partly outside
    // the frame, which keeps its part inside.
    const std::vector<ChunkPicture> pictures = {picture(0, 3, {10, 20, 30}, 100), picture(2, 2, {40, 5}, 101),
                                                picture(1, 2, {20, 25}, 102), picture(4, 2, {1, 1}, 103)};
    auto mergedIn = [&](const std::vector<int> &order) {
        MergedPictures merged;
        merged.reset(5, 1);
        for (int chunk : order)
            merged.add(chunk, pictures[static_cast<std::size_t>(chunk)]);
        return std::make_pair(std::vector<std::uint32_t>(merged.depths(), merged.depths() + 5),
                              std::vector<std::uint32_t>(merged.colours(), merged.colours() + 5));
    };
    std::vector<int> order = {0, 1, 2, 3};
    const auto inLayerOrder = mergedIn(order);
    EXPECT_EQ(inLayerOrder.first, (std::vector<std::uint32_t>{10, 20, 25, 5, 1}));
    EXPECT_EQ(inLayerOrder.second, (std::vector<std::uint32_t>{100, 102, 102, 101, 103}));
    while (std::next_permutation(order.begin(), order.end())) {
        SCOPED_TRACE(::testing::PrintToString(order));
        EXPECT_EQ(mergedIn(order), inLayerOrder);
    }
    // Of an area of the frame, only the pixels inside it are kept.
    MergedPictures inArea;
    inArea.reset(5, 1, ScreenRect{1, 0, 3, 1});
    for (int chunk : {0, 1, 2, 3})
        inArea.add(chunk, pictures[static_cast<std::size_t>(chunk)]);
    EXPECT_EQ(std::vector<std::uint32_t>(inArea.depths(), inArea.depths() + 3),
              (std::vector<std::uint32_t>{20, 25, 5}));
    EXPECT_FALSE(inArea.covers(0, 0));
    EXPECT_FALSE(inArea.covers(4, 0));
    EXPECT_EQ(inArea.left(), 1);
    EXPECT_EQ(inArea.right(), 4);
}

// The stand-in lays the pixels of each chunk apart, so that chunks drawn
// anew for the view can be left out of it: a point for each pixel the
// merged picture covers, under the chunk it was kept from.
TEST(LayerPieces, PointsByChunkAreTheMergedPointsGroupedByTheirChunk)
{
    auto picture = [](int x, std::vector<std::uint32_t> depth, std::uint32_t colour) {
        ChunkPicture p;
        p.x = x;
        p.width = static_cast<int>(depth.size());
        p.height = 1;
        p.depth = std::move(depth);
        p.colour.assign(p.depth.size(), colour);
        return p;
    };
    constexpr std::uint32_t F = kFarthestDepth;
    MergedPictures merged;
    merged.reset(6, 1);
    // Chunk 0 at pixels 0-2, chunk 2 nearer at pixel 2 and alone at 4; no
    // chunk covers pixel 5 (chunk 1 covers nothing).
    merged.add(0, picture(0, {10, 20, 30}, 100));
    merged.add(1, picture(3, {F}, 101));
    merged.add(2, picture(2, {5, F, 7}, 102));
    const PicturePoints byChunk = merged.pointsByChunk(4);
    EXPECT_EQ(byChunk.starts, (std::vector<std::size_t>{0, 2, 2, 4, 4}));
    EXPECT_EQ(byChunk.solid, (std::vector<std::size_t>{0, 0, 0, 0})) << "a row of one pixel has no inside";
    EXPECT_EQ(byChunk.colours, (std::vector<std::uint32_t>{100, 100, 102, 102}));
    // Pixel 2 went to chunk 2: its place is the third point.
    ASSERT_EQ(byChunk.places.size(), 12u);
    EXPECT_FLOAT_EQ(byChunk.places[6], 2.0f * 2.5f / 6.0f - 1.0f);
    EXPECT_FLOAT_EQ(byChunk.places[8], static_cast<float>(2.0 * 5 / F - 1));
}

// A point is solid where every pixel around it is covered, whatever chunk
// covers it: inside what the pictures cover, not at its edge, beside a gap
// or anywhere in a sparse pattern. Solid points come first in their group.
TEST(LayerPieces, PointsInsideWhatIsCoveredAreSolid)
{
    constexpr std::uint32_t F = kFarthestDepth;
    auto picture = [](int x, int width, int height, std::uint32_t depth) {
        ChunkPicture p;
        p.x = x;
        p.width = width;
        p.height = height;
        p.depth.assign(static_cast<std::size_t>(width * height), depth);
        p.colour.assign(p.depth.size(), 100);
        return p;
    };
    // A frame of 5 x 4: chunk 0 covers columns 0-2, chunk 1 columns 3-4 but
    // for a gap at (4, 1).
    MergedPictures merged;
    merged.reset(5, 4);
    merged.add(0, picture(0, 3, 4, 10));
    ChunkPicture right = picture(3, 2, 4, 20);
    right.depth[1 * 2 + 1] = F;
    merged.add(1, right);
    const PicturePoints byChunk = merged.pointsByChunk(2);
    EXPECT_EQ(byChunk.starts, (std::vector<std::size_t>{0, 12, 19}));
    // Pixels (1, 1), (2, 1), (1, 2) and (2, 2); (3, 1) and (3, 2) are next
    // to the gap.
    EXPECT_EQ(byChunk.solid, (std::vector<std::size_t>{4, 0}));
    for (std::size_t i = 0; i < 4; ++i) {
        const float x = byChunk.places[3 * i];
        EXPECT_TRUE(x == 2.0f * 1.5f / 5 - 1 || x == 2.0f * 2.5f / 5 - 1) << "point " << i << " at " << x;
    }
    // Of chunk 0 alone: as solid as before, chunk 1 covering its neighbours.
    const PicturePoints chunk0 = merged.pointsByChunk(2, [](std::size_t c) { return c == 0; });
    EXPECT_EQ(chunk0.starts, (std::vector<std::size_t>{0, 12, 12}));
    EXPECT_EQ(chunk0.solid, (std::vector<std::size_t>{4, 0}));

    // One picture: filled, its inside; a checkerboard, nothing.
    EXPECT_EQ(picturePoints(picture(0, 4, 4, 10), 4, 4).solid, (std::vector<std::size_t>{4}));
    ChunkPicture checkerboard = picture(0, 4, 4, 10);
    for (std::size_t i = 0; i < 16; ++i)
        if ((i / 4 + i % 4) % 2 == 1)
            checkerboard.depth[i] = F;
    const PicturePoints sparse = picturePoints(checkerboard, 4, 4);
    EXPECT_EQ(sparse.starts, (std::vector<std::size_t>{0, 8}));
    EXPECT_EQ(sparse.solid, (std::vector<std::size_t>{0}));
}

// While the view moves, the points of a chunk or two are taken at a time,
// from their own rectangles only. They must be those the whole merge gives
// for them, blocks of 4 x 4 of a 3840 x 2160 frame and all, also for a
// chunk merged twice in two places.
TEST(LayerPieces, PointsOfSomeChunksAreThoseTheWholeMergeGivesThem)
{
    auto picture = [](int x, int y, int width, int height, std::uint32_t depth) {
        ChunkPicture p;
        p.x = x;
        p.y = y;
        p.width = width;
        p.height = height;
        for (int i = 0; i < width * height; ++i) {
            // Holes here and there, and a colour for each pixel.
            p.depth.push_back(i % 37 == 0 ? kFarthestDepth : depth + static_cast<std::uint32_t>(i % 5));
            p.colour.push_back(0xFF000000u + static_cast<std::uint32_t>(i) * 7u + depth);
        }
        return p;
    };
    MergedPictures merged;
    merged.reset(3840, 2160, ScreenRect{0, 0, 200, 120});
    merged.add(0, picture(13, 7, 77, 53, 100 << 8));
    merged.add(1, picture(50, 30, 121, 71, 60 << 8));
    merged.add(2, picture(5, 70, 35, 41, 80 << 8));
    merged.add(2, picture(121, 5, 69, 35, 90 << 8));
    const PicturePoints whole = merged.pointsByChunk(3);
    const struct
    {
        const char *name;
        std::vector<bool> wanted;
    } cases[] = {
        {"chunk 0", {true, false, false}},
        {"chunk 1", {false, true, false}},
        {"chunk 2, merged twice", {false, false, true}},
        {"chunks 0 and 2", {true, false, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PicturePoints some = merged.pointsByChunk(3, [&](std::size_t g) { return c.wanted[g]; });
        ASSERT_EQ(some.groups(), 3u);
        for (std::size_t g = 0; g < 3; ++g) {
            const std::size_t count = some.starts[g + 1] - some.starts[g];
            if (!c.wanted[g]) {
                EXPECT_EQ(count, 0u) << "group " << g;
                continue;
            }
            const std::size_t from = whole.starts[g], wholeCount = whole.starts[g + 1] - from;
            ASSERT_EQ(count, wholeCount) << "group " << g;
            EXPECT_EQ(some.solid[g], whole.solid[g]);
            EXPECT_EQ(some.blocks[g], whole.blocks[g]);
            EXPECT_EQ(some.largeBlocks[g], whole.largeBlocks[g]);
            EXPECT_TRUE(std::equal(some.colours.begin() + static_cast<std::ptrdiff_t>(some.starts[g]),
                                   some.colours.begin() + static_cast<std::ptrdiff_t>(some.starts[g + 1]),
                                   whole.colours.begin() + static_cast<std::ptrdiff_t>(from)))
                << "group " << g;
            EXPECT_TRUE(std::equal(some.places.begin() + static_cast<std::ptrdiff_t>(3 * some.starts[g]),
                                   some.places.begin() + static_cast<std::ptrdiff_t>(3 * some.starts[g + 1]),
                                   whole.places.begin() + static_cast<std::ptrdiff_t>(3 * from)))
                << "group " << g;
        }
    }
    ASSERT_GT(whole.largeBlocks[0], 0u) << "no blocks of 4 x 4 to look at";
}

// Each point of the old picture covers its own pixel when drawn from the old
// view again, and from a view about as near (the gaps a turn opens between
// solid points are closed after). A view much nearer spreads the points
// apart: a solid point (inside what the picture covered) covers more than
// its pixel does; one at an edge or beside a gap covers only what its own
// pixel spreads over, so a sparse layer's gaps stay.
TEST(LayerPieces, StandInPointsGrowAsTheViewComesNearerAndKeepTheGaps)
{
    const struct
    {
        double magnification;
        bool oldView;
        float solid, edge;
    } cases[] = {{1.0, true, 1, 1},  {1.0, false, 1, 1}, {0.5, false, 1, 1},   {1.4, false, 3, 1}, {1.5, false, 3, 2},
                 {2.0, false, 3, 2}, {4.0, false, 6, 4}, {100.0, false, 8, 8}, {0.0, false, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.magnification);
        EXPECT_EQ(StandInPicture::pointSize(c.magnification, c.oldView, true), c.solid);
        EXPECT_EQ(StandInPicture::pointSize(c.magnification, c.oldView, false), c.edge);
    }
    // Perspective: twice as far, half the pixels a unit.
    const float projection[16] = {1.8f, 0, 0, 0, 0, 2.4f, 0, 0, 0, 0, -1.0f, -1.0f, 0, 0, -0.2f, 0};
    const float near[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -100, 1};
    const float far[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -200, 1};
    const float origin[3] = {0, 0, 0};
    EXPECT_NEAR(pixelScaleAt(projection, near, 800, origin), 2.4 / 100 * 400, 1e-6);
    EXPECT_NEAR(pixelScaleAt(projection, far, 800, origin) * 2, pixelScaleAt(projection, near, 800, origin), 1e-6);
}

// A 4K frame's print covers millions of pixels, each a point the stand-in
// splats in every frame of a drag. On a large frame, four solid pixels of a
// block of 2 x 2 are one point; on a larger one, sixteen of a block of 4 x 4,
// and where a gap breaks one, its blocks of 2 x 2. Drawn from the old view
// again, the points cover what the picture covered, no more (the gaps stay)
// and no less.
TEST(LayerPieces, OnALargeFrameSolidBlocksAreOnePointAndCoverTheirPixelsAgain)
{
    constexpr std::uint32_t F = kFarthestDepth, grey = 0xFF808080u;
    constexpr int pw = 20, ph = 16;
    ChunkPicture p;
    p.x = 101;
    p.y = 50;
    p.width = pw;
    p.height = ph;
    p.depth.assign(pw * ph, 0x40000000u);
    p.colour.assign(pw * ph, grey);
    p.depth[3 * pw + 4] = F;   // a gap, at (105, 53)
    p.depth[10 * pw + 14] = F; // another, at (115, 60)
    auto coveredInPicture = [&](int x, int y) {
        const int px = x - p.x, py = y - p.y;
        return px >= 0 && py >= 0 && px < p.width && py < p.height && p.depth[py * pw + px] != F;
    };
    const struct
    {
        int w, h;
        int blockSide;
    } frames[] = {{1600, 1000, 1}, {4000, 1000, 2}, {8000, 1000, 4}};
    std::size_t lastCount = pw * ph - 2;
    for (const auto &frame : frames) {
        SCOPED_TRACE(frame.w);
        const PicturePoints points = picturePoints(p, frame.w, frame.h);
        const std::size_t count = points.colours.size();
        EXPECT_EQ(points.largeBlocks[0] > 0, frame.blockSide == 4);
        EXPECT_EQ(points.blocks[0] > points.largeBlocks[0], frame.blockSide >= 2)
            << "blocks of 2 x 2, also where one of 4 x 4 is broken";
        if (frame.blockSide == 1)
            EXPECT_EQ(count, lastCount);
        else
            EXPECT_LT(count, lastCount);
        lastCount = count;
        FixedFunctionState view;
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::copy(identity, identity + 16, view.projection);
        std::copy(identity, identity + 16, view.modelview);
        const int viewport[4] = {0, 0, frame.w, frame.h};
        std::copy(viewport, viewport + 4, view.viewport);
        StandInPicture standIn;
        standIn.take(
            "print", view, points, 1, [](std::size_t) { return true; }, nullptr, "");
        FrameComposite composite;
        composite.reset(frame.w, frame.h, ScreenRect{90, 40, 40, 40}, 0, F);
        EXPECT_EQ(standIn.splat(composite, view, 1, nullptr, false), static_cast<long long>(count));
        for (int y = 40; y < 80; ++y)
            for (int x = 90; x < 130; ++x)
                ASSERT_EQ(composite.colourAt(x, y), coveredInPicture(x, y) ? grey : 0u) << x << ", " << y;
    }
}

// One sample a pixel of a print of thin tubes is a speckle of lit tops and
// dark undersides; smoothed for a multisampled frame, the covered pixels
// take the weighted mean of their covered neighbours (uncovered ones count
// for nothing and stay as they are), as the frame's samples average them.
TEST(LayerPieces, SmoothingEvensASpeckledPictureAndLeavesTheUncoveredOut)
{
    constexpr std::uint32_t F = kFarthestDepth;
    auto grey = [](unsigned v) { return v | v << 8 | v << 16 | 255u << 24; };
    ChunkPicture p;
    p.width = 3;
    p.height = 3;
    // A checkerboard of 200 and 40, the lower-right pixel uncovered.
    for (int i = 0; i < 9; ++i) {
        p.colour.push_back(grey(i % 2 == 0 ? 200 : 40));
        p.depth.push_back(i == 8 ? F : 100);
    }
    p.colour[8] = grey(7);
    smoothPicture(p);
    auto value = [&](int i) { return p.colour[static_cast<std::size_t>(i)] & 0xFF; };
    // The centre: 4 x 200 + 4 x 40 on the edges (weight 2) and 3 x 200 on
    // the covered corners (weight 1) of 15.
    EXPECT_EQ(value(4), (4 * 200 + 2 * 4 * 40 + 3 * 200 + 15 / 2) / 15);
    // A corner: itself (4), two edges (2 each), the centre (1).
    EXPECT_EQ(value(0), (4 * 200 + 2 * 2 * 40 + 200 + 9 / 2) / 9);
    EXPECT_EQ(value(8), 7u) << "an uncovered pixel changed";
    EXPECT_EQ(p.colour[4] >> 24, 255u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_GT(value(i), 60u) << i;
        EXPECT_LT(value(i), 180u) << i;
    }
}

// Samples resolved over nothing hold the colour times its share, and the
// share as alpha: divided out, the colour the samples had.
TEST(LayerPieces, UnpremultiplyGivesTheCoveredSamplesColour)
{
    auto rgba = [](unsigned r, unsigned g, unsigned b, unsigned a) { return r | g << 8 | b << 16 | a << 24; };
    std::vector<std::uint32_t> colours = {rgba(100, 50, 0, 128), rgba(200, 100, 10, 255), rgba(0, 0, 0, 0),
                                          rgba(64, 64, 64, 64)};
    unpremultiply(colours);
    EXPECT_EQ(colours[0], rgba(199, 100, 0, 255));
    EXPECT_EQ(colours[1], rgba(200, 100, 10, 255));
    EXPECT_EQ(colours[2], rgba(0, 0, 0, 0)) << "nothing covered stays nothing";
    EXPECT_EQ(colours[3], rgba(255, 255, 255, 255));
}

} // namespace layer_pieces_test
