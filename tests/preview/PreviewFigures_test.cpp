// The information panel shows the previewed file's own figures and leaves
// out what the file does not carry.
#include "preview/PreviewFigures.h"

#include <gtest/gtest.h>

namespace preview_figures_test {

// Each case fills a fresh ParserResult, has previewPanelLines turn it into text and checks four
// strings and the row count. The EXPECT checks do not end the loop, so one run reports every
// failing case.
TEST(PreviewFigures, LinesFollowTheFiguresTheFileCarries)
{
    struct Case
    {
        const char *name;
        // In seconds: 4800 reads as 1 hour, 20 min, and 65535 as 18 hours, 12 min, 15 sec. Zero
        // expects an empty time line.
        int printTime;
        bool capped;
        bool hasVolume;
        // The price is the sum of both costs, 1.25 + 2.5 = 3.75, and is left empty when both are
        // zero.
        double volume, used2, cost1, cost2;
        const char *time, *filament, *right, *price;
        // Matches the number of non-empty strings in the same case, so change them together.
        int rows;
    } cases[] = {
        {"time as carried, no four-thirds", 4800, false, true, 12.345, 0, 0, 0, "Time: 1 hours, 20 min, 0 sec",
         "Filament: 12.35 ml", "", "", 2},
        {"nothing carried", 0, false, false, 0, 0, 0, 0, "", "", "", "", 0},
        {"second extruder and a price", 59, false, true, 1, 3.5, 1.25, 2.5, "Time: 0 hours, 0 min, 59 sec",
         "Left Filament: 1.00 ml", "Right Filament: ", "Estimated Price: 3.75", 4},
        {"volume missing leaves the filament out", 3600, false, false, 0, 0, 0, 0, "Time: 1 hours, 0 min, 0 sec", "",
         "", "", 1},
        {"a time at the binary form's ceiling is a lower bound", 65535, true, false, 0, 0, 0, 0,
         "Time: at least 18 hours, 12 min, 15 sec", "", "", "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ParserResult r;
        r.printTime = c.printTime;
        r.printTimeCapped = c.capped;
        r.hasVolume = c.hasVolume;
        r.volume = c.volume;
        r.used2 = c.used2;
        r.cost1 = c.cost1;
        r.cost2 = c.cost2;
        const PreviewPanelLines lines = previewPanelLines(r);
        EXPECT_EQ(lines.time, c.time);
        EXPECT_EQ(lines.filament, c.filament);
        EXPECT_EQ(lines.rightFilament, c.right);
        EXPECT_EQ(lines.price, c.price);
        EXPECT_EQ(lines.rows(), c.rows);
    }
}

} // namespace preview_figures_test
