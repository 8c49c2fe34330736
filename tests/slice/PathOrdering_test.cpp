#include "slice/PathOrdering.h"

#include "slice/Gcode.h"

#include "SliceTestMeshes.h"

#include <gtest/gtest.h>

namespace path_ordering_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

struct Ordered
{
    std::vector<int> starts;
    std::vector<int> order;
};

Ordered orderOf(const Paths &paths, IntPoint current, int mode = StartAtCorner,
                const std::vector<bool> *flags = nullptr, IntPoint target = IntPoint(0, 0))
{
    std::vector<const Path *> pointers;
    for (const Path &p : paths)
        pointers.push_back(&p);
    Ordered out;
    AddOptimalPolyOrder(mode, target, pointers, current, out.starts, out.order, false, flags);
    return out;
}

} // namespace

TEST(PathOrdering, ParallelLinesZigzagFromTheNearestEnd)
{
    SliceRunning running;
    // Three lines 1 mm apart; the head at the left end of the first.
    const Paths lines = {{{0, 0}, {10000, 0}}, {{0, 1000}, {10000, 1000}}, {{0, 2000}, {10000, 2000}}};
    const Ordered o = orderOf(lines, IntPoint(0, 0));
    EXPECT_EQ(o.order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(o.starts, (std::vector<int>{0, 1, 0}));
}

TEST(PathOrdering, ParallelLineWinsOverCrossingLineAtEqualDistance)
{
    SliceRunning running;
    // After the first line (ending at (10000, 0)) two lines start 1 mm away:
    // one parallel, one crossing; the crossing one comes first in the set.
    const Paths lines = {{{0, 0}, {10000, 0}}, {{11000, 0}, {11000, 8000}}, {{10000, 1000}, {0, 1000}}};
    const Ordered o = orderOf(lines, IntPoint(0, 0));
    ASSERT_EQ(o.order.size(), 3u);
    EXPECT_EQ(o.order[0], 0);
    EXPECT_EQ(o.order[1], 2);
}

TEST(PathOrdering, LoopStartsWhereTheCornerCostIsLowest)
{
    SliceRunning running;
    // A counter-clockwise square with a vertex in the middle of its bottom
    // edge; the head equally far from that vertex and from corner (0, 0).
    const Path loop = {{0, 0}, {5000, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    const IntPoint head(2500, -3000);
    const Ordered o = orderOf({loop}, head);
    EXPECT_EQ(o.starts[0], 1);

    // Modes 1 and 3: the vertex nearest the target; others keep the nearest.
    const struct
    {
        int mode;
        int start;
    } modes[] = {{1, 3}, {3, 3}, {7, 0}};
    for (const auto &m : modes)
        EXPECT_EQ(orderOf({loop}, IntPoint(0, 0), m.mode, nullptr, IntPoint(9000, 9000)).starts[0], m.start) << m.mode;
}

TEST(PathOrdering, OpenPathsStartAtTheNearerEndAndEmptyPathsAreSkipped)
{
    SliceRunning running;
    const Paths paths = {{{0, 0}, {3000, 0}, {6000, 500}}, {}, {{9000, 9000}}};
    const std::vector<bool> flags = {false, true, true};
    const Ordered o = orderOf(paths, IntPoint(7000, 0), StartAtCorner, &flags);
    EXPECT_EQ(o.order, (std::vector<int>{0, 2}));
    EXPECT_EQ(o.starts[0], 2);
    EXPECT_EQ(o.starts[1], -1);
}

TEST(PathOrdering, MakeOptimalPolysClosesLoopsAndTravelsBeforeEachPath)
{
    SliceRunning running;
    Gcode gcode;
    GcodeLogic list;
    list.gcode = &gcode;
    list.travelConfig.name = "travel";
    LineConfig wall{30, 50, "WALL-OUTER"};
    const Paths set = {{{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}}, {{10000, 10000}}};
    const IntPoint first = MakeOptimalPolys(StartAtCorner, IntPoint(0, 0), nullptr, 1, false, set, list, &wall, true,
                                            false, nullptr, nullptr);
    EXPECT_EQ(first, IntPoint(0, 0));
    ASSERT_EQ(list.lines.size(), 3u);
    EXPECT_EQ(list.lines[0].config, &list.travelConfig);
    EXPECT_EQ(list.lines[0].path, (Path{{0, 0}}));
    EXPECT_TRUE(list.lines[0].retract);
    EXPECT_EQ(list.lines[1].config, &wall);
    EXPECT_EQ(list.lines[1].path, (Path{{4000, 0}, {4000, 4000}, {0, 4000}, {0, 0}}));
    // A one-point path is reached by the travel alone.
    EXPECT_EQ(list.lines[2].path, (Path{{10000, 10000}}));
    EXPECT_EQ(list.lastPosition, IntPoint(10000, 10000));

    // Nothing while the run is stopped.
    SliceRunFlag::sliceFlag = false;
    GcodeLogic idle;
    EXPECT_EQ(MakeOptimalPolys(0, IntPoint(0, 0), nullptr, 1, false, set, idle, &wall, true, false, nullptr, nullptr),
              IntPoint(0, 0));
    EXPECT_TRUE(idle.lines.empty());
}

TEST(PathOrdering, OpenSetRunsFromTheChosenEnd)
{
    SliceRunning running;
    GcodeLogic list;
    LineConfig fill{50, 50, "FILL"};
    list.lastPosition = IntPoint(9000, 0);
    const Paths set = {{{0, 0}, {3000, 0}, {6000, 0}}};
    MakeOptimalPolys(StartAtCorner, IntPoint(0, 0), nullptr, 1, false, set, list, &fill, false, false, nullptr,
                     nullptr);
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].path, (Path{{6000, 0}}));
    EXPECT_EQ(list.lines[1].path, (Path{{3000, 0}, {0, 0}}));
}

} // namespace path_ordering_test
