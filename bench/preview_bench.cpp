// The print preview on a real print file, as the user meets it: the dialog
// opened on the file, the time until its layers are first drawn, the layer
// changes in the default 3-D view and in the 2-D plan view, the repaints of
// a picture that does not change, and the process's memory along the way.
// Run under a display (xvfb-run -a).
//
//   lumacast-preview-bench [--size WxH] [--idle SECONDS] PRINTFILE
#include "BenchProgramFolder.h"
#include "app/StartUp.h"
#include "dialogs/PrintPreviewForm.h"
#include "preview/GcodeModel.h"
#include "resources/Resources.h"
#include "scene/ModelManager.h"
#include "standard/ProcessPaths.h"
#include "view/GLLayerWidget.h"
#include "view/ViewSurfaceFormat.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// Counts the frames the view shows and waits for the next one; times each
// paint of the view, from its paint event to the window's swap (its own
// drawing, composing the window and swapping it), the time the window
// answers nothing else. A paint whose frame is never shown ends at the
// view's next paint event: the view's first, as it is sized, comes before
// the window is shown, whose own first frame then needs a paint of its own.
// The window's first showing, from the view's first paint event to the first
// frame, is told apart: it sets up the window's composing whatever the print.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(GLLayerWidget *view)
    {
        view->installEventFilter(this);
        QObject::connect(view, &QOpenGLWidget::frameSwapped, [this] {
            ++frames;
            if (frames == 1 && showing.isValid())
                firstShowingMs = showing.nsecsElapsed() / 1e6;
            endPaint();
        });
    }
    int frames = 0;
    double firstShowingMs = 0, longestPaintMs = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            endPaint();
            paint.start();
            if (!showing.isValid())
                showing.start();
        }
        return false;
    }

    // Milliseconds from now until a frame after now has been shown.
    double untilNextFrame()
    {
        QElapsedTimer clock;
        clock.start();
        const int before = frames;
        while (frames == before)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return clock.nsecsElapsed() / 1e6;
    }

    // Until a frame shows every layer: while the drawing threads work, the
    // view shows the pieces that are ready and paints again.
    void untilComplete(const GLLayerWidget *view)
    {
        while (view->drawingPieces())
            untilNextFrame();
    }

private:
    void endPaint()
    {
        if (paint.isValid())
            longestPaintMs = std::max(longestPaintMs, paint.nsecsElapsed() / 1e6);
        paint.invalidate();
    }

    QElapsedTimer paint;   // running from a paint event to its frame's swap
    QElapsedTimer showing; // from the view's first paint event
};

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
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);

    double readMs = -1, uploadedMs = -1;
    QObject::connect(view, &GLLayerWidget::triggerUpdateUI, [&] { uploadedMs = clock.nsecsElapsed() / 1e6; });
    while (uploadedMs < 0) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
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
    watch.untilNextFrame();
    const double shownMs = clock.nsecsElapsed() / 1e6;
    watch.untilComplete(view);
    const double firstMs = clock.nsecsElapsed() / 1e6;
    const int layers = static_cast<int>(scene->gcodeModel->parser.layers.size());
    std::printf("layers %d\n", layers);
    std::printf("read and build %.2f s, upload done %.2f s, first frame shown %.2f s, with every layer %.2f s (pieces "
                "on other threads: %lld)\n",
                readMs / 1e3, uploadedMs / 1e3, shownMs / 1e3, firstMs / 1e3,
                view->piecesDrawnElsewhere() - piecesBefore);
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
            layerBar->setValue(layer);
            view->update();
            watch.untilNextFrame();
            watch.untilComplete(view);
            std::printf("  %s layer change to %5d: %8.1f ms (pieces on other threads: %lld)\n", mode, layer,
                        change.nsecsElapsed() / 1e6, view->piecesDrawnElsewhere() - piecesBefore);
            saveShot(QString("%1_layer_%2").arg(mode).arg(layer));
        }
        std::fflush(stdout);
    };
    layerChanges("3-D");
    memoryLine("after the 3-D layer changes");

    auto idleFrames = [&](const char *mode) {
        QApplication::setActiveWindow(&form);
        const int before = watch.frames;
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < idleSeconds * 1000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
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
    return 0;
}
