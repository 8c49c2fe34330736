/*
 * Checks which segments UsableVoronoiSegments lets through to the Voronoi builder. Each case names
 * the survivors by their index, and the result must hold them in input order. Going by the cases,
 * segments may share end points but not cross, overlap or touch another's middle, and the earlier
 * one of a clashing pair stays.
 */
#include "slice/VoronoiInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace voronoi_input_test {

namespace {

using Segment2D = boost::polygon::segment_data<long long>;
using Point2D = boost::polygon::point_data<long long>;

Segment2D seg(long long x0, long long y0, long long x1, long long y1)
{
    return Segment2D(Point2D(x0, y0), Point2D(x1, y1));
}

struct InputCase
{
    const char *name;
    std::vector<Segment2D> input;
    std::vector<size_t> kept; // indices into input
};

TEST(VoronoiInput, KeepsOnlySegmentsTheBuilderCanTake)
{
    // One more than the largest signed 32-bit value; -big - 1 in the table lies just below the
    // smallest.
    const long long big = 1LL << 31;
    // A dropped segment no longer blocks later ones: in the chain, the third clashes only with the
    // second, which is already gone.
    const InputCase cases[] = {
        {"closed square", {seg(0, 0, 10, 0), seg(10, 0, 10, 10), seg(10, 10, 0, 10), seg(0, 10, 0, 0)}, {0, 1, 2, 3}},
        {"zero length", {seg(0, 0, 10, 0), seg(10, 0, 10, 0), seg(10, 0, 0, 5)}, {0, 2}},
        {"proper crossing drops the later", {seg(0, 0, 10, 10), seg(0, 10, 10, 0), seg(20, 0, 30, 0)}, {0, 2}},
        {"end on the other's middle", {seg(0, 0, 10, 0), seg(5, 0, 5, 10)}, {0}},
        {"shared end point", {seg(0, 0, 10, 0), seg(10, 0, 20, 7), seg(10, 0, 3, 9)}, {0, 1, 2}},
        {"collinear overlap", {seg(0, 0, 10, 0), seg(5, 0, 15, 0)}, {0}},
        {"same segment reversed", {seg(0, 0, 10, 0), seg(10, 0, 0, 0)}, {0}},
        {"collinear touching at an end", {seg(0, 0, 10, 0), seg(10, 0, 20, 0)}, {0, 1}},
        {"outside 32 bits", {seg(0, 0, big, 0), seg(0, 1, 10, 1), seg(-big - 1, 5, 0, 5)}, {1}},
        // A crosses B, B crosses C, A and C apart: dropping B keeps C.
        {"chain of crossings", {seg(0, 0, 10, 0), seg(5, -5, 5, 5), seg(0, 3, 10, 3)}, {0, 2}},
        {"empty", {}, {}},
    };
    for (const InputCase &c : cases) {
        // Adds the case name to a failure, since the compared segments alone would not tell which
        // row broke.
        SCOPED_TRACE(c.name);
        std::vector<Segment2D> expected;
        for (size_t i : c.kept)
            expected.push_back(c.input[i]);
        EXPECT_EQ(UsableVoronoiSegments(c.input), expected);
    }
}

} // namespace

} // namespace voronoi_input_test
