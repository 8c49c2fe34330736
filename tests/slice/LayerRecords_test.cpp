/*
 * Checks that layer records keep their content when they are copied, moved or shifted by a growing
 * vector, and that the face-to-segment index stays sorted. The copy test changes the copy and
 * releases the original, then reads both to show that they share no storage. The index tests rely
 * on -1 as the answer for a face without an entry.
 */
#include "slice/SliceLayerData.h"

#include <gtest/gtest.h>

#include <utility>

namespace layer_records_test {

namespace {

// Both ends lie on Y = 0, so only the face and the two X values tell segments apart.
PolygonSeg segment(int face, ClipperLib::cInt x0, ClipperLib::cInt x1)
{
    PolygonSeg seg;
    seg.start = ClipperLib::IntPoint(x0, 0);
    seg.end = ClipperLib::IntPoint(x1, 0);
    seg.faceIndex = face;
    return seg;
}

// A copied layer must own its own segments: changing or releasing one side
// leaves the other intact (two owners never free the same storage).
TEST(LayerRecords, CopyOfLayerIsIndependent)
{
    LayerInfo original;
    original.z = 150;
    original.segments.push_back(segment(4, 0, 10));
    original.faceSegments.set(4, 0);
    PolyPart part;
    part.outline = {{{0, 0}, {10, 0}, {10, 10}}};
    part.thinWallClosed = {true, false};
    original.parts.push_back(part);

    LayerInfo copy = original;
    copy.segments[0].used = true;
    copy.parts[0].outline[0][0].X = 99;
    // Releasing comes after the copy was changed, so the checks below catch both a shared segment
    // list and a shared index.
    original.releaseSegments();
    original.releaseContours();

    ASSERT_EQ(copy.segments.size(), 1u);
    EXPECT_TRUE(copy.segments[0].used);
    EXPECT_EQ(copy.faceSegments.find(4), 0);
    EXPECT_TRUE(original.segments.empty());
    EXPECT_EQ(original.faceSegments.find(4), -1);
    // Still 0 although the copy was set to 99; it also shows that releaseContours keeps the part
    // and its outline.
    EXPECT_EQ(original.parts[0].outline[0][0].X, 0);
    EXPECT_EQ(copy.parts[0].thinWallClosed, (std::vector<bool>{true, false}));

    LayerInfo moved = std::move(copy);
    EXPECT_EQ(moved.z, 150);
    EXPECT_EQ(moved.segments.size(), 1u);
}

TEST(LayerRecords, LayerListGrowthKeepsContent)
{
    // Growing from 2 to 102 layers exceeds the first allocation, so the filled layer is relocated
    // at least once.
    std::vector<LayerInfo> layers(2);
    layers[1].z = 7;
    layers[1].parts.resize(3);
    for (int i = 0; i < 100; ++i)
        layers.emplace_back();
    EXPECT_EQ(layers[1].z, 7);
    EXPECT_EQ(layers[1].parts.size(), 3u);
}

TEST(FaceSegmentIndex, SetFindAndReplace)
{
    struct Step
    {
        int face;
        int segment;
    };
    // Increasing faces are appended; an earlier face is inserted in order;
    // a repeated face replaces its entry.
    const Step steps[] = {{2, 0}, {5, 1}, {9, 2}, {3, 3}, {5, 4}, {0, 5}};
    // After the six steps the faces are 0, 2, 3, 5, 9: 3 went between 2 and 5, 0 went to the
    // front, and the second 5 replaced segment 1 by 4. That leaves five entries.
    FaceSegmentIndex index;
    for (const Step &s : steps)
        index.set(s.face, s.segment);

    const struct
    {
        int face;
        int expected;
    } lookups[] = {{0, 5}, {1, -1}, {2, 0}, {3, 3}, {5, 4}, {9, 2}, {10, -1}, {-1, -1}};
    for (const auto &l : lookups)
        EXPECT_EQ(index.find(l.face), l.expected) << "face " << l.face;
    EXPECT_EQ(index.size(), 5u);
    // The strict comparison rules out a duplicate face as well as a wrong order.
    for (std::size_t i = 1; i < index.items().size(); ++i)
        EXPECT_LT(index.items()[i - 1].first, index.items()[i].first);

    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.find(2), -1);
}

} // namespace

} // namespace layer_records_test
