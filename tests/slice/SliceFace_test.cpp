/*
 * Checks sliceFace, which cuts one triangle with a horizontal plane and adds a segment to the
 * layer only where the plane separates its corners. The table runs each face on a fresh layer and
 * covers every corner alone on either side, corners lying on the plane, and the integer
 * arithmetic. The last test puts several faces into one layer, where segments are appended in call
 * order and faceSegments leads from a face number to its segment, or to -1.
 */
#include "slice/SliceFace.h"

#include <gtest/gtest.h>

namespace slice_face_test {

namespace {

using ClipperLib::IntPoint;

struct FaceCase
{
    const char *name;
    Vector3D<int> p0, p1, p2;
    int z;
    // When this is false, start and end are not looked at, and the layer must stay without a
    // segment or an index entry.
    bool crosses;
    // Direction matters. With one corner below the plane, the segment runs from the edge to the
    // previous corner to the edge to the next one; with one corner above, it runs the other way.
    // For p0 alone below, that is from (0, 100) on p0-p2 to (100, 0) on p0-p1.
    IntPoint start, end;
};

// The plane is z = 100 throughout.
const FaceCase kFaceCases[] = {
    {"p0 alone below", {0, 0, 0}, {200, 0, 200}, {0, 200, 200}, 100, true, {0, 100}, {100, 0}},
    {"p0 alone above", {0, 0, 200}, {200, 0, 0}, {0, 200, 0}, 100, true, {100, 0}, {0, 100}},
    {"p1 alone below", {200, 0, 200}, {0, 0, 0}, {0, 200, 200}, 100, true, {100, 0}, {0, 100}},
    {"p1 alone above", {200, 0, 0}, {0, 0, 200}, {0, 200, 0}, 100, true, {0, 100}, {100, 0}},
    {"p2 alone below", {200, 0, 200}, {0, 200, 200}, {0, 0, 0}, 100, true, {0, 100}, {100, 0}},
    {"p2 alone above", {200, 0, 0}, {0, 200, 0}, {0, 0, 200}, 100, true, {100, 0}, {0, 100}},
    // A corner on the plane with the other two on opposite sides: that corner is an end.
    {"corner on plane, others across", {50, 50, 100}, {0, 0, 0}, {200, 0, 200}, 100, true, {50, 50}, {100, 0}},
    {"corner on plane, others above", {50, 50, 100}, {0, 0, 200}, {200, 0, 200}, 100, false, {}, {}},
    {"corner on plane, others below", {50, 50, 100}, {0, 0, 0}, {200, 0, 0}, 100, false, {}, {}},
    {"edge on plane, third above", {0, 0, 100}, {200, 0, 100}, {0, 200, 300}, 100, false, {}, {}},
    {"face in plane", {0, 0, 100}, {200, 0, 100}, {0, 200, 100}, 100, false, {}, {}},
    {"all below", {0, 0, 0}, {200, 0, 10}, {0, 200, 99}, 100, false, {}, {}},
    // Truncating integer interpolation: 7 * (100 - 0) / 300 = 2.33 -> 2.
    {"truncation", {0, 0, 0}, {7, 0, 300}, {0, 7, 300}, 100, true, {0, 2}, {2, 0}},
    // Far from the origin the 64-bit product must not overflow.
    {"far coordinates",
     {2000000000, 0, 0},
     {-2000000000, 0, 1000000},
     {2000000000, 5, 1000000},
     500000,
     true,
     {2000000000, 2},
     {0, 0}},
};

// In the far case x goes from 2000000000 to -2000000000, a difference that does not fit 32 bits
// even before it is multiplied by 500000. Half way up gives x = 0, and y is 5 * 500000 / 1000000 =
// 2.5, cut to 2.
TEST(SliceFace, CasesFromTheTriangleTable)
{
    for (const FaceCase &c : kFaceCases) {
        LayerInfo layer;
        const bool made = sliceFace(7, &c.p0, &c.p1, &c.p2, c.z, &layer);
        EXPECT_EQ(made, c.crosses) << c.name;
        if (!c.crosses) {
            EXPECT_TRUE(layer.segments.empty()) << c.name;
            EXPECT_EQ(layer.faceSegments.find(7), -1) << c.name;
            continue;
        }
        ASSERT_EQ(layer.segments.size(), 1u) << c.name;
        const PolygonSeg &seg = layer.segments[0];
        EXPECT_EQ(seg.start, c.start) << c.name;
        EXPECT_EQ(seg.end, c.end) << c.name;
        EXPECT_EQ(seg.faceIndex, 7) << c.name;
        EXPECT_FALSE(seg.used) << c.name;
        EXPECT_EQ(seg.kind, kSegmentCrossing) << c.name;
        EXPECT_EQ(seg.startVertex, -1) << c.name;
        // The index is the position in segments, here 0, and not the face number 7.
        EXPECT_EQ(layer.faceSegments.find(7), 0) << c.name;
    }
}

TEST(SliceFace, SegmentsOfSeveralFacesAreIndexedByFace)
{
    LayerInfo layer;
    const Vector3D<int> a(0, 0, 0), b(200, 0, 200), c(0, 200, 200);
    EXPECT_TRUE(sliceFace(3, &a, &b, &c, 100, &layer));
    // Three equal corners at height 0 never meet the plane at 100. The face takes no slot, which
    // is why face 9 gets index 1 and not 2.
    EXPECT_FALSE(sliceFace(4, &a, &a, &a, 100, &layer));
    EXPECT_TRUE(sliceFace(9, &c, &a, &b, 50, &layer));
    ASSERT_EQ(layer.segments.size(), 2u);
    EXPECT_EQ(layer.faceSegments.find(3), 0);
    EXPECT_EQ(layer.faceSegments.find(4), -1);
    EXPECT_EQ(layer.faceSegments.find(9), 1);
}

} // namespace

} // namespace slice_face_test
