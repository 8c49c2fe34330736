// What any window with one OpenGL view pays on this display, whatever it
// draws: a dialog of the preview's shape (a QOpenGLWidget filling it, a label
// and a slider below) whose view only clears itself, timed as the preview
// benchmark times its paints. Run under a display (xvfb-run -a).
//
//   lumacast-preview-window-floor-bench [--size WxH] [--seconds S]
//
// Prints the window's first showing (from its show() to the first frame),
// the longest paint of that showing (from show() to the first paint event
// counts as one, as the view is set up meanwhile; then each paint event to
// its swap), and the paints of S seconds (default 3) of frames asked for
// one after another, as a drag asks for them.
#include "BenchOutput.h"
#include "FrameWatch.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QSlider>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class ClearingView : public QOpenGLWidget, protected QOpenGLFunctions
{
protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override
    {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

} // namespace

int main(int argc, char **argv)
{
    int width = 1280, height = 800;
    double seconds = 3;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 100 && height > 100) {
            ++i;
        } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: lumacast-preview-window-floor-bench [--size WxH] [--seconds S]\n");
            return 2;
        }
    }
    qInstallMessageHandler(quietDebug);
    // The program's own surface format for its windows.
    QSurfaceFormat format;
    SetDefaultSurfaceFormat(format);
    QApplication app(argc, argv);

    QDialog window;
    auto *view = new ClearingView;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(view, 1);
    layout->addWidget(new QLabel("Layer"));
    layout->addWidget(new QSlider(Qt::Horizontal));
    window.resize(width, height);
    FrameWatch watch(view);

    std::vector<double> opening, later;
    watch.recorded = &opening;
    watch.windowShows();
    window.show();
    watch.untilNextFrame();

    // Frames one after another, each asked for as the last is shown.
    watch.recorded = &later;
    QObject::connect(view, &QOpenGLWidget::frameSwapped, view, [view] { view->update(); });
    view->update();
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < seconds * 1000)
        waitForEvents(5);
    watch.recorded = nullptr;

    double sum = 0;
    for (double ms : later)
        sum += ms;
    std::printf("window %d x %d, load %s\n", width, height, qPrintable(loadAverage()));
    std::printf("the window's first showing: %.0f ms, longest paint of it %.0f ms\n", watch.firstShowingMs,
                opening.empty() ? 0.0 : *std::max_element(opening.begin(), opening.end()));
    std::printf("then %d paints in %.1f s: mean %.1f ms, longest %.1f ms\n", static_cast<int>(later.size()), seconds,
                later.empty() ? 0.0 : sum / later.size(),
                later.empty() ? 0.0 : *std::max_element(later.begin(), later.end()));
    return 0;
}
