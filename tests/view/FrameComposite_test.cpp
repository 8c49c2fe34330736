// A frame's pictures put together before they go into it: pictures laid in
// by depth, points splatted where they are nearer, and the gaps a turned
// view opens between solid points closed while those a picture showed stay.
#include "view/FrameComposite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace frame_composite_test {

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kFar = 0xFFFFFFFFu;

// Points a pixel apart on a w x h frame, one at each pixel `at` says, in
// colour 0xFF000000 + the pixel's index.
template <typename At>
void splatGrid(FrameComposite &composite, int w, int h, bool solid, At at)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y))
                composite.splat(x + 0.5, y + 0.5, 1000, 0xFF000000u + static_cast<std::uint32_t>(y * w + x), 1.0f,
                                solid);
}

int covered(const FrameComposite &c)
{
    int count = 0;
    for (int i = 0; i < c.area().width * c.area().height; ++i)
        count += c.colours()[i] != kWhite ? 1 : 0;
    return count;
}
} // namespace

// A point of size s covers the s x s pixels around it, where it is nearer;
// the cleared pixels keep the clear colour and depth, and what is laid in
// is the rectangle covered.
TEST(FrameComposite, PointsCoverTheirPixelsWhereTheyAreNearer)
{
    FrameComposite c;
    c.reset(8, 8, ScreenRect(), kWhite, kFar);
    EXPECT_TRUE(c.empty());
    c.splat(2.5, 2.5, 500, 1, 1.0f, true);
    c.splat(5.0, 5.0, 500, 2, 2.0f, true); // pixels 4 and 5 in x and y
    c.splat(2.5, 2.5, 700, 3, 3.0f, true); // behind the first at (2, 2)
    EXPECT_EQ(c.colours()[2 * 8 + 2], 1u);
    EXPECT_EQ(c.colours()[1 * 8 + 1], 3u);
    EXPECT_EQ(c.colours()[3 * 8 + 3], 3u);
    for (int at : {4 * 8 + 4, 4 * 8 + 5, 5 * 8 + 4, 5 * 8 + 5})
        EXPECT_EQ(c.colours()[at], 2u) << at;
    EXPECT_EQ(c.colours()[6 * 8 + 6], kWhite);
    EXPECT_EQ(c.depths()[0], kFar & 0xFFFFFF00u) << "depths keep the 24 bits of a depth buffer";
    EXPECT_EQ(c.left(), 1);
    EXPECT_EQ(c.bottom(), 1);
    EXPECT_EQ(c.right(), 6);
    EXPECT_EQ(c.top(), 6);
    // The next frame starts clear.
    c.reset(8, 8, ScreenRect(), kWhite, kFar);
    EXPECT_EQ(covered(c), 0);
}

// A composite of part of the frame keeps only what lies in that part, in
// the frame's own coordinates; the next frame of the same shape starts clear.
TEST(FrameComposite, AnAreaKeepsWhatLiesInsideIt)
{
    FrameComposite c;
    const ScreenRect area{2, 3, 4, 2}; // x 2-5, y 3-4
    c.reset(8, 8, area, kWhite, kFar);
    c.splat(1.5, 3.5, 500, 1, 1.0f, true);      // left of it
    c.splat(4.5, 6.5, 500, 2, 1.0f, true);      // above it
    c.splat(5.0, 4.0, 500 << 8, 3, 2.0f, true); // pixels 4-5 x 3-4: inside
    c.splat(6.0, 4.0, 400 << 8, 4, 2.0f, true); // pixels 5-6 x 3-4, nearer: half inside
    EXPECT_EQ(covered(c), 4);
    EXPECT_EQ(c.colourAt(4, 3), 3u);
    EXPECT_EQ(c.colourAt(5, 4), 4u);
    EXPECT_EQ(c.colourAt(2, 3), kWhite);
    EXPECT_EQ(c.left(), 4);
    EXPECT_EQ(c.right(), 6) << "what is laid in is clipped to the area";
    c.reset(8, 8, area, kWhite, kFar);
    EXPECT_EQ(covered(c), 0);
    // An area reaching past the frame is clipped to it.
    c.reset(8, 8, ScreenRect{6, -2, 5, 4}, kWhite, kFar);
    EXPECT_EQ(c.area().x, 6);
    EXPECT_EQ(c.area().y, 0);
    EXPECT_EQ(c.area().width, 2);
    EXPECT_EQ(c.area().height, 2);
}

// A surface of solid points with holes a pixel wide (as a turned view
// leaves them) is closed; a sparse layer's points at edges keep their gaps,
// and a gap beside a surface's edge stays.
TEST(FrameComposite, GapsBetweenSolidPointsCloseAndThoseOfASparseLayerStay)
{
    constexpr int w = 12, h = 12;
    const struct
    {
        const char *name;
        bool solid;
        bool (*at)(int x, int y);
        int before, after;
    } cases[] = {
        // Of its 13 holes, the one at the corner (2, 9) has too few neighbours.
        {"a surface with every fifth pixel of each row missing", true,
         [](int x, int y) { return x >= 2 && x < 10 && y >= 2 && y < 10 && (x + 2 * y) % 5 != 0; }, 51, 63},
        {"a sparse layer's points at edges", false, [](int x, int y) { return (x + y) % 2 == 0; }, 72, 72},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FrameComposite composite;
        composite.reset(w, h, ScreenRect(), kWhite, kFar);
        splatGrid(composite, w, h, c.solid, c.at);
        EXPECT_EQ(covered(composite), c.before);
        composite.closeGaps();
        EXPECT_EQ(covered(composite), c.after);
    }
}

// As a drag turns the view, the area the print covers grows frame by frame.
// The composite's and the merged pictures' arrays grew a little each time,
// made anew on small pages, and at 3840 x 2160 the faults of their first
// writes held the window 50-100 ms. Growing inside one frame, an area keeps
// its arrays, which start on a large page, and starts clear.
TEST(FrameArrays, AnAreaGrowingInsideItsFrameKeepsItsArraysOnALargePage)
{
    constexpr int w = 1000, h = 800;
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    const ScreenRect small{450, 350, 100, 100}, large{50, 50, 900, 700};
    FrameComposite composite;
    MergedPictures merged;
    composite.reset(w, h, small, kWhite, kFar);
    merged.reset(w, h, small);
    composite.splat(500.5, 400.5, 500, 1, 1.0f, true);
    const std::uint32_t *compositeColours = composite.colours(), *mergedDepths = merged.depths();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(compositeColours) % kLargePage, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mergedDepths) % kLargePage, 0u);
    composite.reset(w, h, large, kWhite, kFar);
    merged.reset(w, h, large);
    EXPECT_EQ(composite.colours(), compositeColours) << "the composite's colours were made anew";
    EXPECT_EQ(merged.depths(), mergedDepths) << "the merged depths were made anew";
    EXPECT_EQ(covered(composite), 0);
    EXPECT_FALSE(merged.covers(500, 400));
}

} // namespace frame_composite_test
