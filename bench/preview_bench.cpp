// The print preview on a real print file, as the user meets it: the dialog
// opened on the file, the time until its layers are first drawn, the layer
// changes in the default 3-D view and in the 2-D plan view, the switch
// between the render modes, a drag that turns the view in each, the
// repaints of a picture that does not change, and the process's memory
// along the way. Run under a display (xvfb-run -a).
//
//   lumacast-preview-bench [--size WxH] [--idle SECONDS] PRINTFILE
#include "BenchProgramFolder.h"
#include "FrameWatch.h"
#include "app/StartUp.h"
#include "dialogs/PrintPreviewForm.h"
#include "preview/GcodeModel.h"
#include "resources/Resources.h"
#include "scene/ModelManager.h"
#include "standard/ProcessPaths.h"
#include "view/GLLayerWidget.h"
#include "view/ViewSurfaceFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSurfaceFormat>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Resident and peak resident memory of this process, MiB.
double statusMiB(const char *field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ":";
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

void memoryLine(const char *when)
{
    std::printf("  memory %-28s rss %8.1f MiB, peak %8.1f MiB\n", when, statusMiB("VmRSS"), statusMiB("VmHWM"));
    std::fflush(stdout);
}

// What the X server shows of the view now: the frame last swapped.
QImage shownFrame(const QWidget &form, const GLLayerWidget *view)
{
    const QPoint at = view->mapTo(&form, QPoint(0, 0));
    return form.screen()->grabWindow(form.winId(), at.x(), at.y(), view->width(), view->height()).toImage();
}

// The share of the print's pixels in `whole` that `shown` shows alike
// (each channel within 48 of 255). The print's pixels are those neither
// grey (channels within 30 of each other: background, plate, grid,
// overlays) nor one of the axes' pure colours.
double shownAlike(const QImage &whole, const QImage &shown)
{
    if (whole.size() != shown.size())
        return 0;
    long long model = 0, alike = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const QColor c = whole.pixelColor(x, y);
            const int hi = std::max({c.red(), c.green(), c.blue()}), lo = std::min({c.red(), c.green(), c.blue()});
            const bool axis = (c.red() > 247 || c.green() > 247 || c.blue() > 247) && lo < 8 &&
                              (c.red() > 247) + (c.green() > 247) + (c.blue() > 247) == 1 &&
                              c.red() + c.green() + c.blue() - hi < 16;
            if (hi - lo <= 30 || axis)
                continue;
            ++model;
            const QColor d = shown.pixelColor(x, y);
            if (std::abs(c.red() - d.red()) <= 48 && std::abs(c.green() - d.green()) <= 48 &&
                std::abs(c.blue() - d.blue()) <= 48)
                ++alike;
        }
    return model > 0 ? static_cast<double>(alike) / static_cast<double>(model) : 0;
}

bool parseSize(const char *text, int &w, int &h)
{
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 100 && h > 100;
}

} // namespace

int main(int argc, char **argv)
{
    int width = 1280, height = 800;
    double idleSeconds = 3;
    int workers = -1;
    int samples = 0;
    QString file, shots;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc && parseSize(argv[i + 1], width, height))
            ++i;
        else if (!std::strcmp(argv[i], "--idle") && i + 1 < argc)
            idleSeconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--workers") && i + 1 < argc)
            workers = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            samples = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc)
            shots = QString::fromLocal8Bit(argv[++i]);
        else
            file = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    }
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: lumacast-preview-bench [--size WxH] [--idle SECONDS] [--workers N] [--samples N] "
                             "[--shots DIR] PRINTFILE\n");
        return 2;
    }

    // The program's own surface format; --samples 4 is what its views ask for.
    QSurfaceFormat format;
    SetDefaultSurfaceFormat(format);
    ViewSurfaceFormat::setViewSamples(samples);
    QApplication app(argc, argv);
    InitializeResources();

    const BenchProgramFolder programFolder;
    ModelManager *scene = ModelManager::GetInstance();
    scene->printFilePath = file;
    scene->gcodeModel->reload = true;

    std::printf("%s: %.1f MB, view %d x %d, %d samples\n", qPrintable(file), QFileInfo(file).size() / 1e6, width,
                height, samples);
    memoryLine("before the dialog");

    QElapsedTimer clock;
    clock.start();
    PrintPreviewForm form(true);
    GLLayerWidget *view = form.layerView();
    FrameWatch watch(view);
    if (workers >= 0)
        view->setPieceWorkers(workers);
    form.resize(width, height);
    watch.windowShows();
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);

    double readMs = -1, uploadedMs = -1;
    QObject::connect(view, &GLLayerWidget::triggerUpdateUI, [&] { uploadedMs = clock.nsecsElapsed() / 1e6; });
    while (uploadedMs < 0) {
        waitForEvents(5);
        if (readMs < 0 && view->dataReady())
            readMs = clock.nsecsElapsed() / 1e6;
        if (!form.isVisible()) {
            std::printf("the preview closed without showing the file\n");
            return 1;
        }
    }
    memoryLine("after the upload");
    std::printf("  the load's own count                %8.1f MiB\n",
                static_cast<double>(scene->gcodeModel->parser.readMemory.held()) / (1 << 20));
    view->update();
    long long piecesBefore = view->piecesDrawnElsewhere();
    std::vector<double> openingPaints;
    watch.recorded = &openingPaints;
    watch.untilNextFrame();
    const double shownMs = clock.nsecsElapsed() / 1e6;
    watch.untilComplete(view);
    watch.recorded = nullptr;
    const double firstMs = clock.nsecsElapsed() / 1e6;
    const int layers = static_cast<int>(scene->gcodeModel->parser.layers.size());
    std::printf("layers %d\n", layers);
    std::printf("read and build %.2f s, upload done %.2f s, first frame shown %.2f s, with every layer %.2f s (pieces "
                "on other threads: %lld), longest paint of the layers %.1f ms\n",
                readMs / 1e3, uploadedMs / 1e3, shownMs / 1e3, firstMs / 1e3,
                view->piecesDrawnElsewhere() - piecesBefore,
                openingPaints.empty() ? 0.0 : *std::max_element(openingPaints.begin(), openingPaints.end()));
    memoryLine("first frame");

    // The frame just measured, saved as it is on screen (after the timing).
    auto saveShot = [&](const QString &name) {
        if (!shots.isEmpty())
            view->grabFramebuffer().save(QDir(shots).filePath(name + ".png"));
    };
    saveShot("first");

    auto *layerBar = form.findChild<QScrollBar *>("scrollbar_layer");
    // On a print of a few layers some picks are the same layer, which asks
    // for no paint: every change asks for a frame of its own.
    const int picks[] = {layers / 2, layers * 9 / 10, layers - 1, std::max(0, layers / 2 - 1)};
    auto layerChanges = [&](const char *mode) {
        for (int layer : picks) {
            QElapsedTimer change;
            change.start();
            piecesBefore = view->piecesDrawnElsewhere();
            std::vector<double> paints;
            watch.recorded = &paints;
            layerBar->setValue(layer);
            view->update();
            watch.untilNextFrame();
            watch.untilComplete(view);
            watch.recorded = nullptr;
            std::printf("  %s layer change to %5d: %8.1f ms (pieces on other threads: %lld), longest paint %.1f ms\n",
                        mode, layer, change.nsecsElapsed() / 1e6, view->piecesDrawnElsewhere() - piecesBefore,
                        paints.empty() ? 0.0 : *std::max_element(paints.begin(), paints.end()));
            saveShot(QString("%1_layer_%2").arg(mode).arg(layer));
        }
        std::fflush(stdout);
    };
    layerChanges("3-D");
    memoryLine("after the 3-D layer changes");

    auto *modes = form.findChild<QComboBox *>("combo_rendermode");
    const char *const modeNames[] = {"Extruder Color", "Structure"};
    // A right-button drag from the view's centre, `moves` moves 33 ms apart
    // of 10 pixels across and 2 down (30 moves turn the view 30 degrees in
    // a second, as a hand does): each paint during it, the share of the
    // print the last frame shows alike against the whole picture at the
    // same camera, and the time from the release to that picture. From the
    // top layer; or, with `afterAStep`, begun 0.2 s after a step down from
    // the middle layer (the layer then falls inside a chunk).
    auto drag = [&](const char *mode, int moves, bool afterAStep) {
        const int layer = afterAStep ? layers / 2 : layers - 1;
        layerBar->setValue(layer);
        view->update();
        watch.untilNextFrame();
        watch.untilComplete(view);
        if (afterAStep) {
            layerBar->setValue(layer - 1);
            QElapsedTimer step;
            step.start();
            while (step.elapsed() < 200)
                waitForEvents(5);
        }
        const LayerCamera3D before = view->camera();
        QPoint at(view->width() / 2, view->height() / 2);
        auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        };
        std::vector<double> paints;
        watch.recorded = &paints;
        const long long piecesBefore = view->piecesDrawnElsewhere();
        send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
        QElapsedTimer clock;
        clock.start();
        for (int move = 1; move <= moves; ++move) {
            while (clock.elapsed() < 33 * move)
                waitForEvents(5);
            at += QPoint(10, 2);
            send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton);
        }
        watch.untilNextFrame();
        const double dragMs = clock.nsecsElapsed() / 1e6;
        const long long piecesDuring = view->piecesDrawnElsewhere() - piecesBefore;
        watch.recorded = nullptr;
        const bool standIn = view->standingIn();
        const QImage last = shownFrame(form, view);
        QElapsedTimer release;
        release.start();
        send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
        watch.untilComplete(view);
        const double wholeMs = release.nsecsElapsed() / 1e6;
        const QImage whole = shownFrame(form, view);
        double longest = 0, sum = 0;
        for (double ms : paints) {
            longest = std::max(longest, ms);
            sum += ms;
        }
        std::printf("  %s drag%s (yaw %.0f to %.0f, pitch %.0f to %.0f): %d paints in %.0f ms, mean %.1f ms, "
                    "longest %.1f ms, pieces drawn during it %lld; last frame %s, shows %.3f of the whole picture "
                    "alike; the whole picture %.0f ms after the release\n",
                    mode, afterAStep ? " after a layer step" : "", before.yaw, view->camera().yaw, before.pitch,
                    view->camera().pitch, static_cast<int>(paints.size()), dragMs,
                    paints.empty() ? 0.0 : sum / paints.size(), longest, piecesDuring, standIn ? "a stand-in" : "whole",
                    shownAlike(whole, last), wholeMs);
        std::fflush(stdout);
        if (!shots.isEmpty()) {
            const QString name = QString("%1_drag_%2%3").arg(mode).arg(moves).arg(afterAStep ? "_after_step" : "");
            last.save(QDir(shots).filePath(name + "_last.png"));
            whole.save(QDir(shots).filePath(name + "_whole.png"));
        }
        // Back where the drag began, every layer drawn.
        view->setCamera(before);
        watch.untilNextFrame();
        watch.untilComplete(view);
    };
    // The drags of each mode: a second, three and five seconds from the top
    // layer, and three seconds after a layer step.
    auto drags = [&](const char *mode) {
        for (int moves : {30, 90, 150})
            drag(mode, moves, false);
        drag(mode, 90, true);
    };
    // The switch to the other render mode, to its whole picture, with the
    // longest paint on the way.
    auto switchMode = [&](int row) {
        std::vector<double> paints;
        watch.recorded = &paints;
        QElapsedTimer change;
        change.start();
        modes->setCurrentIndex(row);
        view->update();
        watch.untilNextFrame();
        watch.untilComplete(view);
        watch.recorded = nullptr;
        std::printf("  switch to %s: %8.1f ms to the whole picture, %d paints, longest %.1f ms\n", modeNames[row],
                    change.nsecsElapsed() / 1e6, static_cast<int>(paints.size()),
                    paints.empty() ? 0.0 : *std::max_element(paints.begin(), paints.end()));
        std::fflush(stdout);
    };
    drags(modeNames[0]);
    switchMode(1);
    layerChanges("Structure");
    drags(modeNames[1]);
    switchMode(0);
    memoryLine("after the modes");

    auto idleFrames = [&](const char *mode) {
        QApplication::setActiveWindow(&form);
        const int before = watch.frames;
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < idleSeconds * 1000)
            waitForEvents(20);
        std::printf("  %s frames shown in %.0f s without a change: %d\n", mode, idleSeconds, watch.frames - before);
        std::fflush(stdout);
    };
    idleFrames("3-D");

    view->onUILinkView2D();
    watch.untilNextFrame();
    layerChanges("2-D");
    idleFrames("2-D");
    std::printf("the window's first showing: %.0f ms\n", watch.firstShowingMs);
    std::printf("longest paint: %.0f ms\n", watch.longestPaintMs);
    memoryLine("at the end");

    // A close during a Structure layer change's round, as a window
    // manager's close ends the dialog: from the close to the end of its
    // showing (its loader stopped, the drawing threads' round given up, the
    // print let go).
    view->onUILinkView2D();
    watch.untilNextFrame();
    modes->setCurrentIndex(1);
    view->update();
    watch.untilNextFrame();
    watch.untilComplete(view);
    layerBar->setValue(picks[1]);
    view->update();
    watch.untilNextFrame();
    const bool drawing = view->drawingPieces();
    QElapsedTimer closing;
    closing.start();
    form.close();
    QApplication::processEvents();
    form.finish();
    std::printf("close during a Structure round: %.0f ms (%s)\n", closing.nsecsElapsed() / 1e6,
                drawing ? "the threads were drawing" : "the round had ended");
    return 0;
}
