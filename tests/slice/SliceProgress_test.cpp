/*
 * Follows a progress report from the stage table to the values on display. Stage weights turn a
 * count within a stage into one overall fraction, an event carries that record, and the receiver
 * turns the event's subtype into a state and, for progress reports only, the record into display
 * values. The fractions run to 1.95 rather than 1, and the display adds a further 0.04.
 */
#include "slice/SliceProgressEvent.h"
#include "slice/SliceProgressInfo.h"

#include <gtest/gtest.h>

namespace slice_progress_test {

TEST(SliceProgress, StageTableAndCumulativeWeights)
{
    const char *names[] = {"optimized", "support", "inset", "skin", "export"};
    // Running sums of the weights below, each taken at the end of its stage: 0.24 + 0.16 = 0.40,
    // then + 0.28 = 0.68.
    const double cumulative[] = {0.24, 0.40, 0.68, 0.96, 1.95};
    const double weights[] = {0.24, 0.16, 0.28, 0.28, 0.99};
    for (int s = 0; s < 5; ++s) {
        EXPECT_STREQ(ProcedureString[s], names[s]);
        EXPECT_NEAR(SliceProgressInfo::GetStateProgress(s), cumulative[s], 1e-12) << s;
        EXPECT_NEAR(SliceProgressInfo::GetTimeFactor(s), weights[s], 1e-12) << s;
    }
    EXPECT_EQ(SliceProgressInfo::GetStateProgress(-1), 0.0);
    // Past the last stage the total is 2.0, not the 1.95 that the weights add up to.
    EXPECT_EQ(SliceProgressInfo::GetStateProgress(5), 2.0);
    EXPECT_EQ(SliceProgressInfo::GetTimeFactor(-1), 0.0);
    EXPECT_EQ(SliceProgressInfo::GetTimeFactor(5), 0.0);
}

TEST(SliceProgress, FractionsOfTheRunsReports)
{
    struct Case
    {
        int current, total, stage;
        double fraction;
    };
    // The fraction is the sum of the stages before plus this stage's weight times current / total.
    // For 5 of 10 in stage 4 that is 0.96 + 0.99 * 0.5 = 1.455; for 1 of 4 in stage 2 it is 0.40 +
    // 0.28 * 0.25 = 0.47.
    const Case cases[] = {
        {0, 600, 0, 0.0},  {0, 10, 2, 0.40},  {0, 10, 3, 0.68}, {0, 10, 4, 0.96},
        {5, 10, 4, 1.455}, {10, 10, 4, 1.95}, {1, 4, 2, 0.47},
    };
    for (const Case &c : cases) {
        SliceProgressInfo info;
        info.UpdateNewInfo(c.current, c.total, c.stage, "x...");
        EXPECT_NEAR(info.fraction, c.fraction, 1e-12) << c.current << "/" << c.total << " stage " << c.stage;
        EXPECT_EQ(info.stageName, ProcedureString[c.stage]);
        EXPECT_FALSE(info.notUpdated);
    }
}

TEST(SliceProgress, NewEventCarriesTypeAndEmptyRecord)
{
    SliceProgressEvent event;
    // Has to stay within Qt's range for user events, 1000 to 65535.
    EXPECT_EQ(static_cast<int>(event.type()), 3050);
    EXPECT_EQ(event.subtype, 0);
    EXPECT_EQ(event.info.stage, -1);
    EXPECT_TRUE(event.info.notUpdated);
    EXPECT_FALSE(event.info.stageProgressValid);

    SliceProgressInfo info;
    // Set before the update, which must leave it as it is; the event's copy is checked for it
    // below.
    info.stageProgressValid = true;
    info.UpdateNewInfo(3, 6, 2, "inset...");
    event.SetProgressInfo(SliceProgressEvent::Progress, info);
    EXPECT_EQ(event.subtype, SliceProgressEvent::Progress);
    EXPECT_EQ(event.info.message, "inset...");
    EXPECT_EQ(event.info.current, 3);
    EXPECT_TRUE(event.info.stageProgressValid);
    EXPECT_DOUBLE_EQ(event.info.fraction, info.fraction);
}

TEST(SliceProgress, ReceiverAppliesStateAndShiftedProgress)
{
    SliceProgressInfo startExport;
    startExport.stageProgressValid = true;
    startExport.UpdateNewInfo(0, 8, 4, "export...");

    SliceProgressEvent report;
    report.SetProgressInfo(SliceProgressEvent::Progress, startExport);
    SliceProgressDisplay display;
    ApplySliceProgressEvent(report, display);
    EXPECT_EQ(display.operationState, kStateSlicing);
    EXPECT_TRUE(display.stageFlag);
    // The start of export is at 0.96 and is shown 0.04 higher. The stage value is the end of the
    // stage, 1.95, with the same shift.
    EXPECT_FLOAT_EQ(display.sliceProgress, 1.0f);
    EXPECT_FLOAT_EQ(display.stageProgress, 1.99f);

    // While stopping the state stays, the values still move.
    SliceProgressInfo layer = startExport;
    layer.stageProgressValid = false;
    layer.UpdateNewInfo(8, 8, 4, "export...");
    report.SetProgressInfo(SliceProgressEvent::Progress, layer);
    // A report already queued when the user stops can arrive afterwards; it must not switch the
    // state back to slicing.
    display.operationState = kStateStoppingSlicing;
    ApplySliceProgressEvent(report, display);
    EXPECT_EQ(display.operationState, kStateStoppingSlicing);
    EXPECT_FALSE(display.stageFlag);
    EXPECT_FLOAT_EQ(display.sliceProgress, 1.99f);
    EXPECT_FLOAT_EQ(display.stageProgress, 1.99f);

    // A record never updated changes only the state.
    SliceProgressEvent fresh;
    fresh.SetProgressInfo(SliceProgressEvent::Progress, SliceProgressInfo());
    SliceProgressDisplay untouched;
    // Differs from the default of 0, so that an overwrite by the empty record would show.
    untouched.sliceProgress = 0.5f;
    ApplySliceProgressEvent(fresh, untouched);
    EXPECT_EQ(untouched.operationState, kStateSlicing);
    EXPECT_FLOAT_EQ(untouched.sliceProgress, 0.5f);

    const struct
    {
        int subtype;
        int state;
    } others[] = {{SliceProgressEvent::Postprocessing, kStatePostprocessing},
                  {SliceProgressEvent::Saved, kStateSliceSaved},
                  {7, kStateExported}}; // a subtype nobody posts leaves the state
    for (const auto &o : others) {
        SliceProgressEvent e;
        // The record holds a real fraction of 0.96, so a display left at 0 shows that these
        // subtypes ignore it.
        e.SetProgressInfo(o.subtype, startExport);
        SliceProgressDisplay d;
        // Starting from a state other than the default makes the unknown subtype's case
        // meaningful: a reset would be noticed.
        d.operationState = kStateExported;
        ApplySliceProgressEvent(e, d);
        EXPECT_EQ(d.operationState, o.state) << o.subtype;
        EXPECT_FLOAT_EQ(d.sliceProgress, 0.0f);
    }
}

} // namespace slice_progress_test
