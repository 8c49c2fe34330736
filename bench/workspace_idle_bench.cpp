// What the program costs while nothing happens: the main window with a model
// open, left alone for a while, and the share of one core the process used
// meanwhile (its CPU time from /proc/self/stat over the wall time), with the
// frames the workspace painted. Run under a display (xvfb-run -a).
//
//   lumacast-workspace-idle-bench [--seconds N] [--keep FILE] [MODEL]
//
// Without MODEL the benchmark writes its own binary STL of 1,002,528
// triangles (the lumpy torus of the load benchmark) into a temporary folder,
// or to FILE.
#include "BenchModels.h"
#include "BenchOutput.h"
#include "BenchProgramFolder.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "model/ModelRender.h"
#include "resources/Resources.h"
#include "scene/ModelManager.h"
#include "standard/ProcessPaths.h"
#include "view/GLMainWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSurfaceFormat>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// User plus system time of this process, in seconds (fields 14 and 15).
double cpuSeconds()
{
    QFile file("/proc/self/stat");
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The command name may hold blanks: count the fields after its ')'.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

int usage()
{
    std::fprintf(stderr, "usage: lumacast-workspace-idle-bench [--seconds N] [--keep FILE] [MODEL]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    int seconds = 10;
    QString model, keep;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if ((args[i] == "--seconds" || args[i] == "--keep") && i + 1 < args.size()) {
            if (args[i] == "--seconds")
                seconds = args[++i].toInt();
            else
                keep = args[++i];
        } else if (args[i].startsWith("--") || !model.isEmpty()) {
            return usage();
        } else {
            model = QFileInfo(args[i]).absoluteFilePath();
        }
    }
    if (seconds < 1)
        return usage();

    const BenchProgramFolder programFolder;
    if (model.isEmpty()) {
        model = keep.isEmpty() ? programFolder.filePath("torus_1m.stl") : keep;
        if (!benchmodels::writeBinaryStl(benchmodels::lumpyTorus(), model)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(model));
            return 1;
        }
    }
    InitializeProcessPaths(nullptr);
    InitializeResources();
    ModelManager *scene = ModelManager::GetInstance();
    scene->InitializeSlicer();
    QSurfaceFormat format;
    SetDefaultSurfaceFormat(format); // the program's

    int result = 0;
    {
        MainWindow window;
        window.showMaximized();
        auto *workspace = window.findChild<GLMainWidget *>();
        if (!workspace || !QTest::qWaitForWindowExposed(&window)) {
            std::fprintf(stderr, "the main window was not shown\n");
            return 1;
        }
        long frames = 0;
        QObject::connect(workspace, &QOpenGLWidget::frameSwapped, [&] { ++frames; });

        window.OpenFile(model);
        if (!QTest::qWaitFor([&] { return scene->models.size() == 1 && !scene->busy; }, 120000)) {
            std::fprintf(stderr, "%s was not loaded\n", qPrintable(model));
            return 1;
        }
        // The frames the new model asks for (buffers built, the selection
        // shown) come first: until 3 s pass without one.
        for (int quiet = 0; quiet < 20; ++quiet) {
            const long before = frames;
            QTest::qWait(3000);
            if (frames == before)
                break;
        }
        std::printf("model: %s, %d triangles; window %d x %d\n", qPrintable(model),
                    scene->models.front()->getModelFaceCount(), workspace->width(), workspace->height());
        std::printf("load average before: %s\n", qPrintable(loadAverage()));

        const long framesBefore = frames;
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(seconds * 1000);
        const double wall = clock.nsecsElapsed() / 1e9;
        const double cpu = cpuSeconds() - cpuBefore;
        std::printf("idle %.1f s: CPU %.3f s, %.2f %% of a core; %ld workspace frames; load average %s\n", wall, cpu,
                    100.0 * cpu / wall, frames - framesBefore, qPrintable(loadAverage()));
        result = 100.0 * cpu / wall <= 3.0 ? 0 : 3;
    }
    RemoveProcessTempFolder();
    return result;
}
