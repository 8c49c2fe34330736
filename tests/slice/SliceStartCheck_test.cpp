// When the Slice command refuses to start: an empty plate, a model outside
// the build volume, one-at-a-time printing on more than one extruder.
#include "SliceRunFixtures.h"

#include "settings/PrinterInfo.h"
#include "slice/SliceStartCheck.h"

#include <gtest/gtest.h>

namespace slice_start_check_test {

using slicerun::boxOnPlate;

TEST(SliceStartCheck, RefusesWhatCannotBePrinted)
{
    // A 120 x 100 x 150 printer; boxes of 10 x 10 x height standing at (x, y)
    // with their foot at lift.
    const struct Case
    {
        const char *what;
        float x, y, height, lift;
        int secondExtruder; // -1: one model only
        int sequence;
        SliceStartProblem expected;
    } cases[] = {
        {"centred", 0, 0, 10, 0, -1, 0, SliceStartProblem::None},
        {"touching the right side", 55, 0, 10, 0, -1, 0, SliceStartProblem::None},
        {"past the right side", 55.5f, 0, 10, 0, -1, 0, SliceStartProblem::OutOfRange},
        {"touching the back", 0, 45, 10, 0, -1, 0, SliceStartProblem::None},
        {"past the front", 0, -45.5f, 10, 0, -1, 0, SliceStartProblem::OutOfRange},
        {"as tall as the volume", 0, 0, 150, 0, -1, 0, SliceStartProblem::None},
        {"taller than the volume", 0, 0, 150.5f, 0, -1, 0, SliceStartProblem::OutOfRange},
        {"partly below the plate", 0, 0, 10, -5, -1, 0, SliceStartProblem::None},
        {"one at a time, two extruders", 0, 0, 10, 0, 1, 1, SliceStartProblem::MixedExtruders},
        {"one at a time, one extruder", 0, 0, 10, 0, 0, 1, SliceStartProblem::None},
        {"all at once, two extruders", 0, 0, 10, 0, 1, 0, SliceStartProblem::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PrinterInfo printer;
        printer.machine_width = 120.0f;
        printer.machine_depth = 100.0f;
        printer.machine_height = 150.0f;
        printer.print_sequence = c.sequence;
        std::vector<std::unique_ptr<ModelRender>> owned;
        owned.push_back(boxOnPlate(c.x, c.y, 10, c.height, "/m/a.stl", c.lift));
        if (c.secondExtruder >= 0) {
            owned.push_back(boxOnPlate(-30, 0, 10, 10, "/m/b.stl"));
            owned.back()->setExtruder(c.secondExtruder);
        }
        std::vector<ModelRender *> models;
        for (auto &m : owned)
            models.push_back(m.get());
        EXPECT_EQ(sliceStartProblem(models, &printer), c.expected);
    }
    EXPECT_EQ(sliceStartProblem({}, nullptr), SliceStartProblem::EmptyPlate);
}

} // namespace slice_start_check_test
