// The current printer is the one select_item names, or none when it names
// nothing in the list.
#include "settings/PrinterChoice.h"

#include <climits>
#include <gtest/gtest.h>

namespace current_printer_test {

TEST(CurrentPrinter, NamedByTheIndexOrNone)
{
    struct Case
    {
        int printers;
        int selected;
        int expected; // -1: none
    };
    const Case cases[] = {
        {2, 0, 0}, {2, 1, 1}, {2, 2, -1}, {2, -1, -1}, {2, INT_MIN, -1}, {2, INT_MAX, -1}, {0, 0, -1},
    };
    for (const Case &c : cases) {
        Config config;
        config.printers.resize(static_cast<std::size_t>(c.printers));
        config.select_item = c.selected;
        const Config &constConfig = config;
        const PrinterInfo *expected = c.expected < 0 ? nullptr : &config.printers[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(currentPrinter(constConfig), expected) << c.printers << " printers, select " << c.selected;
        EXPECT_EQ(currentPrinter(config), expected) << c.printers << " printers, select " << c.selected;
    }
}

} // namespace current_printer_test
