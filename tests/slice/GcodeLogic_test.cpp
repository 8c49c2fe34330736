#include "slice/GcodeLogic.h"

#include "SliceTestMeshes.h"

#include <gtest/gtest.h>

namespace gcode_logic_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

TEST(GcodeLogic, TravelsAreRoutedAroundHolesOnlyWithACombRecord)
{
    SliceRunning running;
    const Paths boundary = {
        {{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}},
        {{8000, 8000}, {8000, 12000}, {12000, 12000}, {12000, 8000}},
    };
    const IntPoint from(2000, 10000), to(18000, 10000);

    GcodeLogic plain;
    plain.lastPosition = from;
    plain.AddMovePt(to);
    ASSERT_EQ(plain.lines.size(), 1u);
    EXPECT_EQ(plain.lines[0].path, (Path{to}));
    EXPECT_TRUE(plain.lines[0].retract);
    EXPECT_EQ(plain.lastPosition, to);

    GcodeLogic combed;
    combed.lastPosition = from;
    combed.combInfo.reset(new CombInfo);
    combed.combInfo->boundary = &boundary;
    combed.combInfo->resize(boundary.size());
    combed.AddMovePt(to);
    ASSERT_EQ(combed.lines.size(), 1u);
    EXPECT_EQ(combed.lines[0].path.size(), 3u); // two corners of the hole, then the target
    EXPECT_EQ(combed.lines[0].path.back(), to);
    EXPECT_FALSE(combed.lines[0].retract);

    // A forced retract skips the routing once; a following travel joins the same path.
    combed.forceRetract = true;
    combed.AddMovePt(from);
    EXPECT_TRUE(combed.lines[0].retract);
    EXPECT_FALSE(combed.forceRetract);
    EXPECT_EQ(combed.lines[0].path.back(), from);
    EXPECT_EQ(combed.lines.size(), 1u);

    // A path of another kind, or a finished one, is not appended to.
    LineConfig wall{40, 50, "WALL-OUTER"};
    GCodeLine *line = combed.GetLatestLine(&wall);
    EXPECT_EQ(combed.lines.size(), 2u);
    EXPECT_EQ(combed.GetLatestLine(&wall), line);
    line->finished = true;
    EXPECT_NE(combed.GetLatestLine(&wall), line);
    EXPECT_EQ(combed.lines.size(), 3u);
}

} // namespace gcode_logic_test
