// One QApplication for the whole test program: message boxes, worker threads
// with queued signals and OpenGL contexts all need it. Without a display the
// minimal platform is used. The compiled-in icons and style sheet are
// registered as in the program.
#include "resources/Resources.h"

#include <GL/gl.h>
#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QtGlobal>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Mesa's driver keeps blocks for the process from its first start and its
// first draw (on some processors, e.g. a table of each L3 cache's cores),
// and it unloads itself when the display closes at the program's end, before
// the leak check: by then their frames name no module, so no suppression can
// match them. The driver starts here once with the leak checker paused, and
// stays loaded for the process so that the suppressions can name what it
// keeps later.
void startGlDriver()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    {
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (context.create() && context.makeCurrent(&surface)) {
            QOpenGLFramebufferObject fbo(4, 4);
            fbo.bind();
            glBegin(GL_POINTS);
            glVertex2f(0, 0);
            glEnd();
            glFinish();
            fbo.release();
            context.doneCurrent();
        }
    }
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

} // namespace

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
    startGlDriver();
    return RUN_ALL_TESTS();
}
