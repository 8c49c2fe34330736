// The memory of a session that previews the same print file again and
// again: the main window's "Preview" command opened and closed ROUNDS times,
// each time once the layers have been drawn, with the process's resident
// memory printed after every round. Run under a display (xvfb-run -a).
//
//   lumacast-preview-reopen-bench [--rounds N] PRINTFILE
#include "BenchProgramFolder.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "dialogs/PrintPreviewForm.h"
#include "preview/GcodeModel.h"
#include "resources/Resources.h"
#include "scene/ModelManager.h"
#include "standard/ProcessPaths.h"
#include "view/GLLayerWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double residentMiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// Closes the preview once its layers are shown (a frame has been shown
// whose paint began after the upload had ended).
class CloseWhenShown : public QObject
{
public:
    bool shown = false;
    CloseWhenShown()
    {
        connect(&poll, &QTimer::timeout, this, [this] {
            auto *form = qobject_cast<PrintPreviewForm *>(QApplication::activeModalWidget());
            if (!form)
                return;
            if (!view) {
                view = form->layerView();
                view->installEventFilter(this);
                connect(view, &QOpenGLWidget::frameSwapped, this,
                        [this] { layersShown = layersShown || layersPainted; });
            }
            if (!layersShown)
                return;
            shown = true;
            // As a window manager's close button does: the native window
            // goes too.
            form->windowHandle()->close();
        });
        poll.start(20);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !view->loading())
            layersPainted = true;
        return false;
    }

private:
    QTimer poll;
    GLLayerWidget *view = nullptr;
    bool layersPainted = false;
    bool layersShown = false;
};

} // namespace

int main(int argc, char **argv)
{
    int rounds = 30;
    QString file;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            file = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    }
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        std::fprintf(stderr, "usage: lumacast-preview-reopen-bench [--rounds N] PRINTFILE\n");
        return 2;
    }

    QApplication app(argc, argv);
    const BenchProgramFolder programFolder;
    InitializeProcessPaths(nullptr);
    InitializeResources();
    ModelManager *scene = ModelManager::GetInstance();
    scene->InitializeSlicer();
    QSurfaceFormat format;
    SetDefaultSurfaceFormat(format); // the program's: views of four samples

    std::vector<double> resident;
    {
        MainWindow window;
        window.showMaximized();
        std::printf("%s: %.1f MB; %d rounds of the Preview command\n", qPrintable(file), QFileInfo(file).size() / 1e6,
                    rounds);
        std::printf("before the first round: %.1f MiB resident\n", residentMiB());
        std::fflush(stdout);
        for (int round = 1; round <= rounds; ++round) {
            scene->printFilePath = file;
            scene->gcodeModel->reload = true;
            CloseWhenShown closer;
            QElapsedTimer clock;
            clock.start();
            window.onPrintPreview();
            if (!closer.shown) {
                std::printf("round %d: the preview closed without showing the file\n", round);
                return 1;
            }
            // What the closed dialog left to be deleted goes first.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            resident.push_back(residentMiB());
            std::printf("round %2d: %.2f s, %.1f MiB resident\n", round, clock.nsecsElapsed() / 1e9, resident.back());
            std::fflush(stdout);
        }
    }
    if (resident.size() > 2) {
        const double perRound = (resident.back() - resident[1]) / double(resident.size() - 2);
        std::printf("after round 2: %+.2f MiB per round over %d rounds (round 2 %.1f MiB, round %d %.1f MiB)\n",
                    perRound, int(resident.size() - 2), resident[1], int(resident.size()), resident.back());
    }
    RemoveProcessTempFolder();
    return 0;
}
