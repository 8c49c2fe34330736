// One QApplication for the whole test program: message boxes, worker threads
// with queued signals and OpenGL contexts all need it. Without a display the
// offscreen platform is used. The compiled-in icons and style sheet are
// registered as in the program.
#include "resources/Resources.h"

#include <QApplication>
#include <QtGlobal>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    InitializeResources();
    return RUN_ALL_TESTS();
}
