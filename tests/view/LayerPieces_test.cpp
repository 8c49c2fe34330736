// Laying pieces drawn on other contexts together by depth (no context needed).
#include "view/LayerDrawPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace layer_pieces_test {

TEST(LayerPieces, KeepNearerTakesTheNearerDepthAndTiesGoToTheLaterPiece)
{
    std::uint32_t depth[] = {100, 100, 0xFFFFFFFFu, 50};
    std::uint32_t colour[] = {1, 2, 3, 4};
    const std::uint32_t otherDepth[] = {90, 100, 0xFFFFFFFFu, 60};
    const std::uint32_t otherColour[] = {11, 12, 13, 14};
    keepNearer(depth, colour, otherDepth, otherColour, 4);
    EXPECT_EQ(std::vector<std::uint32_t>(depth, depth + 4), (std::vector<std::uint32_t>{90, 100, 0xFFFFFFFFu, 50}));
    EXPECT_EQ(std::vector<std::uint32_t>(colour, colour + 4), (std::vector<std::uint32_t>{11, 12, 3, 4}));
}

} // namespace layer_pieces_test
