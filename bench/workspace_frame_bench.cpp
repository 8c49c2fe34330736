// Cost of the workspace frame beside the bare cost of drawing the same model:
// the ~100,000-triangle benchmark model in the workspace's home view, timed
// as whole frames (plate, box, model, icons, text pass) and as a bare draw
// of the same GL buffers, in the same context and at the same size.
// Run under a display (xvfb-run -a); prints the mean milliseconds per frame
// of each and their ratio.
#include "BenchModels.h"
#include "BenchProgramFolder.h"

#include "model/GLVBO.h"
#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "standard/ProcessPaths.h"
#include "view/GLMainWidget.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class TimedWorkspace : public GLMainWidget
{
public:
    using GLMainWidget::GLMainWidget;

    // One whole frame into the widget's framebuffer, finished on the GPU.
    double frameMs()
    {
        makeCurrent();
        QElapsedTimer clock;
        clock.start();
        paintGL();
        glFinish();
        const double ms = clock.nsecsElapsed() / 1e6;
        doneCurrent();
        return ms;
    }

    // The same model's buffers drawn with the same camera and nothing else.
    double bareMs(ModelRender *model)
    {
        makeCurrent();
        QElapsedTimer clock;
        clock.start();
        glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, double(kWidth) / kHeight, 0.1, 10000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.0f, -20.0f, -330.0f);
        glRotatef(310.0f, 1.0f, 0.0f, 0.0f);
        model->getVBOs()[0]->render(GL_TRIANGLES, 0, -1);
        glFinish();
        const double ms = clock.nsecsElapsed() / 1e6;
        doneCurrent();
        return ms;
    }
};

double mean(const std::vector<double> &v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0.0 : sum / double(v.size());
}
} // namespace

int main(int argc, char **argv)
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    const BenchProgramFolder programFolder;
    ModelManager *scene = ModelManager::GetInstance();

    const benchmodels::Mesh source = benchmodels::noisySphere();
    std::vector<Vector3D<float>> soup;
    soup.reserve(source.faces.size() * 3);
    for (const TriangleFace &f : source.faces)
        for (int c = 0; c < 3; ++c)
            soup.push_back(source.vertices[std::size_t(f.index[c])]);
    ModelMesh mesh(0.0f);
    mesh.PostProcess(&soup, true, false, true, true, nullptr, nullptr);
    auto *model = new ModelRender;
    model->loadModelFromMesh(nullptr, mesh, nullptr);
    scene->ReCalcBoundingBox(model);
    scene->models.push_back(model);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new TimedWorkspace(&window);
    layout->addWidget(view);
    window.resize(kWidth, kHeight);
    window.show();
    while (!view->isValid())
        app.processEvents();
    app.processEvents();

    for (int i = 0; i < 10; ++i) // buffers built, caches warm
    {
        view->frameMs();
        view->bareMs(model);
    }
    // Alternating blocks, so that a busy moment of the machine hits both.
    std::vector<double> frames, bare;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 20; ++i)
            frames.push_back(view->frameMs());
        for (int i = 0; i < 20; ++i)
            bare.push_back(view->bareMs(model));
    }
    std::printf("triangles %zu, view %d x %d, %zu frames each\n", source.faces.size(), kWidth, kHeight, frames.size());
    std::printf("workspace frame  mean %.3f ms\n", mean(frames));
    std::printf("bare model draw  mean %.3f ms\n", mean(bare));
    std::printf("ratio %.3f\n", mean(frames) / mean(bare));
    return 0;
}
