// The pictures the drawing threads drew of one view, without a context: a
// replaced picture leaves the merged pictures whole, and the pictures of
// chunks the frame does not show are given up, the highest first, once the
// pictures hold more than their share of the frame's pixels.
#include "preview/LayerDrawingRules.h"
#include "view/PictureSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace picture_set_test {

namespace {
FixedFunctionState viewOf(int w, int h)
{
    FixedFunctionState state;
    state.viewport[2] = w;
    state.viewport[3] = h;
    return state;
}

// A picture covering `width` pixels of row 0 from x on, at depth 10.
ChunkPicture row(int x, int width, int height = 1)
{
    ChunkPicture p;
    p.x = x;
    p.width = width;
    p.height = height;
    p.depth.assign(static_cast<std::size_t>(width * height), 10);
    p.colour.assign(p.depth.size(), 0xFF0000FFu);
    return p;
}

std::vector<bool> coveredRow(const MergedPictures &merged)
{
    std::vector<bool> covered;
    for (int x = 0; x < merged.width(); ++x)
        covered.push_back(merged.covers(x, 0));
    return covered;
}
} // namespace

// Chunk 0's picture is drawn again for a new key, covering less: the merged
// pictures lose what only the old one covered.
TEST(PictureSet, APictureDrawnAgainLeavesNothingOfTheOldOneMerged)
{
    PictureSet set;
    set.reset(viewOf(4, 1), "view", {0, 1, 2});
    set.setKeys({"a", "a"});
    ASSERT_TRUE(set.take(0, row(0, 3), "a"));
    set.shows(2, std::string(), "content");
    EXPECT_EQ(coveredRow(set.merge(2)), (std::vector<bool>{true, true, true, false}));
    set.setKeys({"b", "a"});
    EXPECT_FALSE(set.kept(0));
    EXPECT_TRUE(set.shown(0)) << "the old picture stands in until the new one comes";
    ASSERT_TRUE(set.take(0, row(0, 1), "b"));
    EXPECT_EQ(coveredRow(set.merge(2)), (std::vector<bool>{true, false, false, false}))
        << "the replaced picture's pixels stayed in the merged pictures";
}

// A frame of 10 x 10 pixels allows the pictures 32 bytes a pixel: four of
// 10 x 10 (800 bytes each). The frame shows chunks 0 and 1; of the others,
// the highest are given up first.
TEST(PictureSet, PicturesTheFrameDoesNotShowAreGivenUpBeyondTheirShareOfMemory)
{
    ASSERT_EQ(kChunkPictureBytesPerPixel, 32u);
    PictureSet set;
    set.reset(viewOf(10, 10), "view", {0, 1, 2, 3, 4, 5, 6});
    set.setKeys(std::vector<std::string>(6));
    set.shows(2, std::string(), "content");
    for (std::size_t c = 0; c < 6; ++c)
        set.take(c, row(0, 10, 10), "");
    EXPECT_EQ(set.pictureBytes(), 3200u);
    for (std::size_t c = 0; c < 6; ++c)
        EXPECT_EQ(set.kept(c), c < 4) << "chunk " << c;
    // The frame's own pictures are never given up.
    set.shows(6, std::string(), "content");
    set.take(5, row(0, 10, 10), "");
    EXPECT_TRUE(set.kept(5));
    EXPECT_EQ(set.pictureBytes(), 4000u);
}

} // namespace picture_set_test
