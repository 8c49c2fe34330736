// Laying pieces drawn on other contexts together by depth (no context needed).
#include "view/ChunkPictures.h"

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
    constexpr std::uint32_t F = kFarthestDepth;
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
    // the frame and is left out.
    const std::vector<ChunkPicture> pictures = {picture(0, 3, {10, 20, 30}, 100), picture(2, 2, {40, 5}, 101),
                                                picture(1, 2, {20, 25}, 102), picture(4, 2, {1, 1}, 103)};
    auto pointsOf = [&](const std::vector<int> &order) {
        MergedPictures merged;
        merged.reset(5, 1);
        for (int chunk : order)
            merged.add(chunk, pictures[static_cast<std::size_t>(chunk)]);
        return std::make_pair(merged.points(), merged.pointColours());
    };
    std::vector<int> order = {0, 1, 2, 3};
    const auto inLayerOrder = pointsOf(order);
    EXPECT_EQ(inLayerOrder.second, (std::vector<std::uint32_t>{100, 102, 102, 101}));
    ASSERT_EQ(inLayerOrder.first.size(), 12u);
    EXPECT_FLOAT_EQ(inLayerOrder.first[0], -0.8f); // pixel 0's centre
    EXPECT_FLOAT_EQ(inLayerOrder.first[2], static_cast<float>(2.0 * 10 / F - 1));
    while (std::next_permutation(order.begin(), order.end())) {
        SCOPED_TRACE(::testing::PrintToString(order));
        EXPECT_EQ(pointsOf(order), inLayerOrder);
    }
}

} // namespace layer_pieces_test
