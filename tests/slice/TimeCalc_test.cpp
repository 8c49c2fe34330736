/*
 * Checks how long TimeCalc says a move takes. A Calc call times the stretch from the last point to
 * the new one, so each test first places the calculator and then reads the result of the next
 * call. Travel and print moves come out as distance over speed, while Z moves include speeding up
 * and slowing down. CalcTrapezoid is tested by itself on a TimeElement.
 */
#include "slice/TimeCalc.h"

#include <cmath>
#include <gtest/gtest.h>

namespace time_calc_test {

TEST(TimeCalc, MoveDurations)
{
    struct Case
    {
        const char *what;
        Vector3D<double> from, to;
        double speed;
        TimeCalc::TimeCalcType type;
        double seconds;
    };
    // For the 10 mm Z move, 0.05 s reaches speed 5 at acceleration 100 over 0.125 mm; with as much
    // kept for the end, 9.75 mm at 5 mm/s take 1.95 s.
    const Case cases[] = {
        {"travel 30 mm along X", {0, 0, 0}, {30, 0, 0}, 150, TimeCalc::TravelMove, 0.2},
        {"print 3-4-5 diagonal ignores Z", {1, 1, 0}, {4, 5, 7}, 10, TimeCalc::PrintMove, 0.5},
        {"Z 10 mm at full speed", {0, 0, 0.1}, {0, 0, 10.1}, 5, TimeCalc::ZMove, 0.05 + 1.95 + std::sqrt(50.0) / 100},
        {"Z 0.1 mm short of full speed",
         {0, 0, 0},
         {0, 0, 0.1},
         5,
         TimeCalc::ZMove,
         std::sqrt(10.0) / 100 + std::sqrt(200 * 0.05 + 25) / 100},
        {"Z of length 0", {3, 3, 2}, {3, 3, 2}, 5, TimeCalc::ZMove, 0.05},
        {"zero speed is not timed", {0, 0, 0}, {30, 0, 0}, 0, TimeCalc::TravelMove, 0.0},
        {"negative speed is not timed", {0, 0, 0}, {0, 0, 10}, -5, TimeCalc::ZMove, 0.0},
    };
    for (const Case &c : cases) {
        TimeCalc calc;
        // Only places the calculator at the start point; its time is not looked at.
        calc.Calc(c.from, 1.0, TimeCalc::TravelMove);
        EXPECT_NEAR(calc.Calc(c.to, c.speed, c.type), c.seconds, 1e-9) << c.what;
        EXPECT_EQ(calc.lastPoint(), c.to) << c.what;
    }
}

TEST(TimeCalc, LayerChangeAtDefaultsCostsTwoZMoves)
{
    // The travel sets Z to the layer height; the lift and lowering are two
    // 10 mm Z moves of about 2.0707 s each.
    TimeCalc calc;
    calc.Calc({0, 0, 0.15}, 150, TimeCalc::TravelMove);
    const double lift = calc.Calc({0, 0, 10.15}, 5, TimeCalc::ZMove);
    const double lower = calc.Calc({0, 0, 0.15}, 5, TimeCalc::ZMove);
    EXPECT_NEAR(lift, 2.0707, 1e-4);
    EXPECT_NEAR(lower, 2.0707, 1e-4);
    // Calc hands the time to its caller and adds nothing to this total.
    EXPECT_EQ(calc.GetTime(), 0.0);
}

TEST(TimeCalc, FirstMoveIsTimedFromThePlateCorner)
{
    TimeCalc calc;
    EXPECT_NEAR(calc.Calc({3, 4, 0}, 5, TimeCalc::PrintMove), 1.0, 1e-12);
}

TEST(TimeCalc, TrapezoidOfAnElement)
{
    TimeElement e;
    e.acceleration = 100;
    e.nominalSpeed = 10;
    e.length = 10;
    // Reaching 10 at acceleration 100 takes 10 * 10 / 200 = 0.5 of length, and stopping takes the
    // same.
    TimeCalc::CalcTrapezoid(e, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(e.accelerateUntil, 0.5);
    EXPECT_DOUBLE_EQ(e.decelerateAfter, 9.5);

    // Too short to reach the nominal speed: meet in the middle.
    e.length = 0.5;
    TimeCalc::CalcTrapezoid(e, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(e.accelerateUntil, 0.25);
    EXPECT_DOUBLE_EQ(e.decelerateAfter, 0.25);
}

} // namespace time_calc_test
