// Loading a large STL: the load job (worker thread, the hand-over to the
// scene and loadResult on the GUI thread) against a plain read of the same
// file by STLFile::LoadFile, the longest stall of the GUI thread while the job
// runs (a 1 ms timer on it: the largest gap between two ticks) and, when
// prusa-slicer is on the PATH, `prusa-slicer --info` on the same file. The
// three are measured alternately, round after round.
//
//   lumacast-load-job-bench [--rounds N] [--keep FILE] [STL]
//
// Without STL the benchmark writes its own binary STL of 1,002,528 triangles
// (a lumpy torus, 80 x 80 x 24 mm) into a temporary folder, or to FILE.
#include "BenchModels.h"
#include "BenchOutput.h"
#include "BenchProgramFolder.h"
#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "model/STLFile.h"
#include "scene/ModelLoadThread.h"
#include "scene/ModelManager.h"
#include "standard/ProcessPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Both timed runs start with the heap given back to the system. Without it
// the plain read on this thread reuses pages the last round left mapped,
// while the job's fresh thread heap maps all of its own: a comparison of
// warm against cold memory rather than of the two loads.
void giveHeapBack() { malloc_trim(0); }

struct Run
{
    double seconds = 0;
    double stallMs = 0;    // the load job only
    double handOverMs = 0; // the load job: the GUI thread's gap that ends with loadResult (the hand-over)
    long peakKiB = 0;      // prusa-slicer only
    long pageFaults = 0;   // our two runs: minor faults of the whole process
    bool ok = false;
};

Run plainRead(const QString &path, float weld)
{
    Run run;
    giveHeapBack();
    const long faults = minorFaults();
    QElapsedTimer clock;
    clock.start();
    {
        ModelMesh mesh(weld);
        run.ok = STLFile::LoadFile(path, mesh, false);
    }
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.pageFaults = minorFaults() - faults;
    return run;
}

// One load job, started as the window starts it, timed on the GUI thread until its
// loadResult arrives; a 1 ms timer measures how long the thread stays away.
Run loadJob(ModelLoadThread &worker, const QString &path)
{
    ModelManager *scene = ModelManager::GetInstance();
    Run run;
    giveHeapBack();
    const long faults = minorFaults();
    QEventLoop loop;
    QElapsedTimer clock, sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    auto done = QObject::connect(&worker, &ModelLoadThread::loadResult, [&](int count, int) {
        run.seconds = clock.nsecsElapsed() / 1e9;
        run.pageFaults = minorFaults() - faults;
        run.handOverMs = sinceTick.nsecsElapsed() / 1e6;
        run.ok = count == 1;
        loop.quit();
    });
    clock.start();
    sinceTick.start();
    ticker.start();
    worker.StartLoading({path}); // as the window starts a load
    loop.exec();
    ticker.stop();
    QObject::disconnect(done);
    longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
    run.stallMs = longestGap / 1e6;
    // Empty the scene for the next round.
    {
        QMutexLocker locker(&scene->releaseListLock);
        scene->undoRedo.resetAll(scene->releaseList);
    }
    scene->CleanNormal();
    return run;
}

// The worker's steps one by one on this thread: reading into a placed model
// (ModelRender::loadModel), the drop onto the plate, the placement.
void steps(const QString &path, const ModelLoadThread::LoadSettings &settings)
{
    ModelManager *scene = ModelManager::GetInstance();
    QElapsedTimer clock;
    clock.start();
    ModelRender model;
    if (!model.loadModel(path, settings.volume, false, nullptr, settings.weld))
        return;
    const qint64 read = clock.nsecsElapsed();
    scene->ValidateModel(&model);
    const qint64 dropped = clock.nsecsElapsed();
    std::vector<ModelRender *> none;
    ModelManager::PutModelInValidPosition(none, &model);
    model.resetClipPlane();
    const qint64 placed = clock.nsecsElapsed();
    std::printf("  steps: loadModel %.3f s, drop onto the plate %.3f s, placement %.3f s\n", read / 1e9,
                (dropped - read) / 1e9, (placed - dropped) / 1e9);
}

// The longest gap of the same 1 ms timer while nothing else runs on the GUI
// thread: what the machine's load alone does to it.
double idleGapMs(int milliseconds)
{
    QEventLoop loop;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    sinceTick.start();
    ticker.start();
    loop.exec();
    return longestGap / 1e6;
}

// `prusa-slicer --info FILE`, its output thrown away; wall time and the
// child's peak memory.
Run prusaInfo(const QString &program, const QString &path)
{
    Run run;
    const QByteArray exe = QFile::encodeName(program), file = QFile::encodeName(path);
    char *argv[] = {const_cast<char *>(exe.constData()), const_cast<char *>("--info"),
                    const_cast<char *>(file.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, exe.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

int usage()
{
    std::fprintf(stderr, "usage: lumacast-load-job-bench [--rounds N] [--keep FILE] [STL]\n");
    return 2;
}

void printRange(const char *name, std::vector<double> values, const char *unit)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    std::printf("%-26s min %.3f  median %.3f  max %.3f %s\n", name, values.front(), values[values.size() / 2],
                values.back(), unit);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    int rounds = 3;
    QString stl, keep;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if ((args[i] == "--rounds" || args[i] == "--keep") && i + 1 < args.size()) {
            if (args[i] == "--rounds")
                rounds = args[++i].toInt();
            else
                keep = args[++i];
        } else if (args[i].startsWith("--") || !stl.isEmpty()) {
            return usage();
        } else {
            stl = args[i];
        }
    }
    if (rounds < 1)
        return usage();

    // The scene's settings live in a folder of their own (defaults written
    // there), as at a first start.
    const BenchProgramFolder programFolder;

    if (stl.isEmpty()) {
        stl = keep.isEmpty() ? programFolder.filePath("torus_1m.stl") : keep;
        QElapsedTimer clock;
        clock.start();
        if (!benchmodels::writeBinaryStl(benchmodels::lumpyTorus(), stl)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(stl));
            return 1;
        }
        std::printf("wrote %s in %.2f s\n", qPrintable(stl), clock.nsecsElapsed() / 1e9);
    }
    std::printf("file: %s, %.1f MB\n", qPrintable(stl), QFileInfo(stl).size() / 1e6);

    ModelManager *scene = ModelManager::GetInstance();
    const ModelLoadThread::LoadSettings settings = ModelLoadThread::SettingsFrom(scene->config);
    std::printf("weld threshold %.4f, build volume %.0f x %.0f x %.0f mm\n", static_cast<double>(settings.weld),
                static_cast<double>(settings.volume.x), static_cast<double>(settings.volume.y),
                static_cast<double>(settings.volume.z));
    {
        ModelMesh mesh(settings.weld);
        if (!STLFile::LoadFile(stl, mesh, false)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(stl));
            return 1;
        }
        std::printf("triangles: %d\n", mesh.GetFaceNum());
    }
    const QString prusa = QStandardPaths::findExecutable("prusa-slicer");
    std::printf("prusa-slicer: %s\n", prusa.isEmpty() ? "not found, left out" : qPrintable(prusa));

    ModelLoadThread worker;
    std::vector<double> plain, job, stall, handOver, idle, other;
    std::printf("load average at start: %s\n", qPrintable(loadAverage()));
    for (int round = 1; round <= rounds; ++round) {
        const Run p = plainRead(stl, settings.weld);
        const double idleMs = idleGapMs(1000);
        const Run j = loadJob(worker, stl);
        if (!p.ok || !j.ok) {
            std::fprintf(stderr, "round %d: a read failed\n", round);
            return 1;
        }
        plain.push_back(p.seconds);
        job.push_back(j.seconds);
        stall.push_back(j.stallMs);
        handOver.push_back(j.handOverMs);
        idle.push_back(idleMs);
        std::printf("round %d: plain read %.3f s, load job %.3f s (%.2f x; page faults %ld and %ld), longest "
                    "GUI-thread gap %.1f ms (idle for 1 s before: %.1f ms; the gap ending with loadResult %.1f ms)",
                    round, p.seconds, j.seconds, j.seconds / p.seconds, p.pageFaults, j.pageFaults, j.stallMs, idleMs,
                    j.handOverMs);
        if (!prusa.isEmpty()) {
            const Run o = prusaInfo(prusa, stl);
            if (o.ok) {
                other.push_back(o.seconds);
                std::printf(", prusa-slicer --info %.3f s (%.0f MiB; load job %.2f of it)", o.seconds,
                            o.peakKiB / 1024.0, j.seconds / o.seconds);
            } else {
                std::printf(", prusa-slicer --info failed");
            }
        }
        std::printf(", load %s\n", qPrintable(loadAverage()));
        steps(stl, settings);
    }
    printRange("plain read", plain, "s");
    printRange("load job", job, "s");
    printRange("longest GUI-thread gap", stall, "ms");
    printRange("idle gap", idle, "ms");
    printRange("gap ending with loadResult", handOver, "ms");
    printRange("prusa-slicer --info", other, "s");
    std::printf("peak memory of this process: %.0f MiB\n", peakMemoryKiB() / 1024.0);
    return 0;
}
