// Slicing benchmark: loads models as the program does, places them on the
// plate, slices them through the front end with the current printer and
// writes the print file, timing every stage.
//
//   lumacast-slice-bench [--config DIR] [--out FILE] [--repeat N] [--threads N,M,...] [--binary] MODEL...
//
// --binary writes the print file in the binary form instead of the text form.
// Each thread count (default: 1 and the settings' slice thread count) gets
// its own runs; the print files of all of them are compared byte for byte.
#include "BenchOutput.h"
#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "settings/Config.h"
#include "settings/PrinterChoice.h"
#include "settings/SettingsFolders.h"
#include "slice/ICodeEncoder.h"
#include "slice/ModelSliceThread.h"
#include "slice/SliceGeneratorNew.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

// Answers for the user: every message is printed and kept, every question
// gets its default button.
class DefaultUser : public QObject
{
public:
    QStringList messages;

    void attach(ModelSliceThread &worker)
    {
        connect(
            &worker, &ModelSliceThread::triggerMessageBox, this,
            [this, &worker](QString text, QString info, QMessageBox::StandardButtons) {
                messages << (info.isEmpty() ? text : text + " " + info);
                worker.setProperty("messageRet", static_cast<int>(QMessageBox::Ok));
            },
            Qt::DirectConnection);
        connect(
            &worker, &ModelSliceThread::triggerMessageBoxBlock, this,
            [this, &worker](QString text, QString, QMessageBox::StandardButtons,
                            QMessageBox::StandardButton defaultButton) {
                std::printf("question: %s -> default answer\n", qPrintable(text));
                worker.setProperty("messageRet", static_cast<int>(defaultButton));
            },
            Qt::DirectConnection);
    }
};

int usage()
{
    std::fprintf(stderr,
                 "usage: lumacast-slice-bench [--config DIR] [--out FILE] [--repeat N] [--threads N,M,...] [--binary] "
                 "MODEL...\n");
    return 2;
}

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// User and system time of every thread of the process so far.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    QString configDir = QCoreApplication::applicationDirPath() + "/config";
    QString out = QDir::temp().filePath("lumacast-slice-bench.lcp");
    int repeat = 1;
    QString threadList;
    QStringList files;
    bool binary = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if ((a == "--config" || a == "--out" || a == "--repeat" || a == "--threads") && i + 1 < args.size()) {
            const QString value = args[++i];
            if (a == "--config")
                configDir = value;
            else if (a == "--out")
                out = value;
            else if (a == "--threads")
                threadList = value;
            else
                repeat = value.toInt();
        } else if (a == "--binary") {
            binary = true;
        } else if (a.startsWith("--")) {
            return usage();
        } else {
            files << a;
        }
    }
    if (files.isEmpty() || repeat < 1)
        return usage();

    // The settings of DIR only; missing files are written from the defaults
    // there, as at the program's first start.
    QDir().mkpath(configDir);
    Config config;
    config.setSettingsFolders(SettingsFolders(QDir(configDir).absolutePath(), QString()));
    // Files that exist but cannot be read keep the defaults; say which.
    for (const SettingsFileProblem &problem : config.loadFile())
        std::printf("%s\n", qPrintable(problem.message()));
    const PrinterInfo *current = currentPrinter(config);
    if (!current) {
        std::fprintf(stderr, "no printer selected in %s\n", qPrintable(configDir));
        return 1;
    }
    const PrinterInfo &printer = *current;
    std::printf("printer: %s (%.0f x %.0f x %.0f mm, layer %.3f mm)\n", printer.name.c_str(),
                static_cast<double>(printer.machine_width), static_cast<double>(printer.machine_depth),
                static_cast<double>(printer.machine_height), static_cast<double>(printer.layer_height));

    // Load and place as a load does: onto the plate, then beside the others.
    ModelManager *scene = ModelManager::GetInstance();
    const Vector3D<float> volume(printer.machine_width, printer.machine_depth, printer.machine_height);
    std::vector<std::unique_ptr<ModelRender>> owned;
    std::vector<ModelRender *> models;
    QElapsedTimer loadTimer;
    loadTimer.start();
    for (const QString &file : files) {
        auto model = std::make_unique<ModelRender>();
        if (!model->loadModel(file, volume, false, nullptr)) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(file));
            return 1;
        }
        scene->ValidateModel(model.get());
        ModelManager::PutModelInValidPosition(models, model.get());
        model->resetClipPlane();
        std::printf("model: %s, %d triangles\n", qPrintable(QFileInfo(file).fileName()),
                    model->getRawMesh()->GetFaceNum());
        models.push_back(model.get());
        owned.push_back(std::move(model));
    }
    std::printf("load and place: %.3f s\n", loadTimer.nsecsElapsed() / 1e9);

    SliceGeneratorNew generator;
    generator.AttachGeneralConfig(&config);
    if (binary)
        generator.writerFactory = [] { return new ICodeEncoder; };
    // Stage name, wall clock and the process's CPU time (all threads) at its start.
    struct Mark
    {
        std::string stage;
        qint64 wall;
        double cpu;
        long peakKiB;
    };
    std::vector<Mark> marks;
    QElapsedTimer clock;
    generator.stageObserver = [&](const char *stage) {
        marks.push_back({stage, clock.nsecsElapsed(), cpuSeconds(), peakMemoryKiB()});
    };
    ModelSliceThread worker;
    DefaultUser user;
    user.attach(worker);

    std::vector<int> threadCounts;
    for (const QString &part : threadList.split(',', Qt::SkipEmptyParts)) {
        const int count = part.toInt();
        if (count < 1)
            return usage();
        threadCounts.push_back(count);
    }
    if (threadCounts.empty())
        threadCounts = {1, std::max(1, config.slice_thread_count)};
    QByteArray firstDigest;
    bool sameBytes = true;
    for (const int threads : threadCounts) {
        config.slice_thread_count = threads;
        for (int run = 1; run <= repeat; ++run) {
            marks.clear();
            clock.start();
            const bool ok = generator.RunSlicer(models, out.toUtf8().toStdString(), &worker);
            const qint64 total = clock.nsecsElapsed();
            if (!ok) {
                for (const QString &message : user.messages)
                    std::fprintf(stderr, "%s\n", qPrintable(message));
                std::fprintf(stderr, "slicing failed\n");
                return 1;
            }
            std::printf("threads %d run %d:", threads, run);
            for (std::size_t i = 0; i + 1 < marks.size(); ++i)
                std::printf(" %s %.3f s (cpu %.3f, peak %.1f MiB),", marks[i].stage.c_str(),
                            (marks[i + 1].wall - marks[i].wall) / 1e9, marks[i + 1].cpu - marks[i].cpu,
                            marks[i + 1].peakKiB / 1024.0);
            std::printf(" total %.3f s\n", total / 1e9);
            if (threadCounts.size() * static_cast<std::size_t>(repeat) < 2)
                continue; // a single run: nothing to compare with
            QFile written(out);
            QCryptographicHash digest(QCryptographicHash::Sha256);
            if (!written.open(QIODevice::ReadOnly) || !digest.addData(&written)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(out));
                return 1;
            }
            if (firstDigest.isEmpty())
                firstDigest = digest.result();
            else if (digest.result() != firstDigest)
                sameBytes = false;
        }
    }
    if (threadCounts.size() * static_cast<std::size_t>(repeat) > 1)
        std::printf("print files of every run and thread count identical: %s\n", sameBytes ? "yes" : "NO");
    std::printf("print file: %s (%lld bytes), print time %d s, volume %.2f ml\n", qPrintable(out),
                static_cast<long long>(QFileInfo(out).size()), generator.printSeconds,
                static_cast<double>(generator.modelVolume));
    std::printf("peak memory: %.1f MiB\n", peakMemoryKiB() / 1024.0);
    return sameBytes ? 0 : 1;
}
