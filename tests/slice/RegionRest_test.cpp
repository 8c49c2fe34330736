/*
 * Checks RestsOnAtMostOneIsland, which answers true only where it is certain that a loop has at
 * most one island of the layer below under it. A false answer means no more than "not certain":
 * several loops here lie plainly inside one island and still get false. Each case builds a layer
 * from outlines, asks the question, and where the answer is true compares it with a count made by
 * real polygon intersection.
 */
#include "ClipperShapes.h"
#include "slice/RegionRest.h"
#include "standard/PolygonHelpers.h"

#include <gtest/gtest.h>

namespace region_rest_test {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

using shapes::rectPath;

namespace {

LayerInfo layerWith(const std::vector<Paths> &outlines)
{
    LayerInfo layer;
    for (const Paths &outline : outlines) {
        PolyPart part;
        part.outline = outline;
        // The part's box is computed from the same outline it is stored with, so the two cannot
        // disagree when the layer is queried.
        PolyBoundingBox(part.outline, part.boundsMin, part.boundsMax);
        layer.parts.push_back(part);
    }
    return layer;
}

bool rests(const Path &loop, const LayerInfo &below)
{
    IntPoint loopMin, loopMax;
    PolyBoundingBox(loop, loopMin, loopMax);
    return RestsOnAtMostOneIsland(loop, loopMin, loopMax, below);
}

// Whether the polygon intersection finds at most one island under the loop.
bool intersectionFindsAtMostOne(const Path &loop, const LayerInfo &below)
{
    // Outer contours are counted through their orientation and holes are left out, so a loop
    // around a hole still counts one island. Each part is intersected by itself, so two
    // overlapping parts under the loop count as two.
    int outers = 0;
    for (const PolyPart &part : below.parts)
        for (const Path &island : PolyIntersection(Paths{loop}, part.outline))
            outers += ClipperLib::Orientation(island) ? 1 : 0;
    return outers <= 1;
}

} // namespace

TEST(RegionRestTest, CertainOnlyWhereTheLoopMeetsNoOutline)
{
    const Paths big{rectPath(0, 0, 10000, 10000)};
    // The hole spans 3000 to 7000: a loop from 4000 to 6000 lies wholly in it, and one from 2000
    // to 8000 wholly holds it.
    const Paths ring{rectPath(0, 0, 10000, 10000), rectPath(3000, 3000, 7000, 7000)};
    // Two squares meeting at one corner, walked as one loop.
    const Path pinched{{1000, 1000}, {4000, 1000}, {4000, 4000}, {9000, 4000},
                       {9000, 9000}, {4000, 9000}, {4000, 4000}, {1000, 4000}};
    // A zigzag of 100 points closed by two more, 102 in all. It lies inside the big square and
    // does not cross itself, so its length alone makes the answer false.
    Path long_loop;
    for (int i = 0; i < 100; ++i)
        long_loop.push_back({1000 + i * 50, 1000 + (i % 2) * 10});
    long_loop.push_back({6000, 5000});
    long_loop.push_back({1000, 5000});
    struct Case
    {
        const char *name;
        Path loop;
        std::vector<Paths> below;
        bool certain;
    };
    // Touching counts as meeting: a shared corner or edge already gives false. A loop that holds a
    // whole island or hole crosses no outline either, so finding no crossing is not enough for
    // true.
    const Case cases[] = {
        {"inside one island", rectPath(1000, 1000, 2000, 2000), {big}, true},
        {"outside every island", rectPath(20000, 0, 21000, 1000), {big}, true},
        {"in the hole of a ring", rectPath(4000, 4000, 6000, 6000), {ring}, true},
        {"on the ring, beside its hole", rectPath(1000, 1000, 2000, 8000), {ring}, true},
        {"between two islands, touching neither",
         rectPath(2500, 0, 7500, 1000),
         {{rectPath(0, 0, 2000, 10000)}, {rectPath(8000, 0, 10000, 10000)}},
         true},
        {"crossing an island's edge", rectPath(-500, 1000, 500, 2000), {big}, false},
        {"a corner on an island's edge", {{0, 5000}, {-1000, 4000}, {-1000, 6000}}, {big}, false},
        {"an edge along an island's edge", rectPath(0, 1000, 1000, 2000), {big}, false},
        {"an island's corner on the loop's edge", {{-1000, -1000}, {1000, -1000}, {-1000, 1000}}, {big}, false},
        {"holding a whole island", rectPath(-1000, -1000, 11000, 11000), {big}, false},
        {"holding a hole of an island", rectPath(2000, 2000, 8000, 8000), {ring}, false},
        {"inside two overlapping islands",
         rectPath(1000, 1000, 2000, 2000),
         {big, {rectPath(500, 500, 3000, 3000)}},
         false},
        {"inside one of two overlapping islands",
         rectPath(5000, 5000, 6000, 6000),
         {big, {rectPath(500, 500, 3000, 3000)}},
         true},
        {"pinched at a corner", pinched, {{rectPath(0, 0, 10000, 10000)}}, false},
        {"a point twice in a row", {{1000, 1000}, {2000, 1000}, {2000, 1000}, {2000, 2000}}, {big}, false},
        {"folding back on itself", {{1000, 1000}, {3000, 1000}, {2000, 1000}, {2000, 2000}}, {big}, false},
        {"too long to check", long_loop, {big}, false},
        {"fewer than three points", {{1000, 1000}, {2000, 2000}}, {big}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LayerInfo below = layerWith(c.below);
        EXPECT_EQ(rests(c.loop, below), c.certain);
        // Where it is certain, the intersection agrees.
        if (c.certain) {
            EXPECT_TRUE(intersectionFindsAtMostOne(c.loop, below));
        }
    }
}

} // namespace region_rest_test
