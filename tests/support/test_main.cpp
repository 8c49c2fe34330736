// One QApplication for the whole test program: message boxes, worker threads
// with queued signals and OpenGL contexts all need it. Without a display the
// minimal platform is used. The compiled-in icons and style sheet are
// registered as in the program.
#include "resources/Resources.h"

#include <QApplication>
#include <QtGlobal>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The minimal platform (with fonts) rather than the offscreen one: the
    // offscreen plugin never frees its screen, and matching that leak against
    // the suppressions made LeakSanitizer read the debug information at every
    // test's exit, most of a short test's time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    InitializeResources();
    return RUN_ALL_TESTS();
}
