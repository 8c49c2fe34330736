#pragma once
// The workspace in a plain window over a test scene: the scene singleton in
// a private program folder, a printer with a known plate and material, cube
// models, and a probe subclass that reads what the frame computed.
#include "TestScene.h"
#include "WaitFor.h"
#include "model/GLVBO.h"
#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "standard/ProcessPaths.h"
#include "view/GLMainWidget.h"

#include <GL/glu.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace viewtest {
using V = Vector3D<float>;

// The material colour of the test printer's only extruder.
const QColor kMaterial(40, 200, 60);

// An empty, idle scene whose current printer has a 120 x 120 x 150 plate
// and one extruder of the test material.
inline ModelManager *idleScene()
{
    ModelManager *s = scenetest::emptyScene();
    Config &c = s->config;
    c.printers.resize(1);
    c.select_item = 0;
    PrinterInfo &p = c.printers[0];
    p.machine_width = 120.0f;
    p.machine_depth = 120.0f;
    p.machine_height = 150.0f;
    p.print_sequence = 0;
    p.gantry_height = 999999.0f;
    p.extruders.resize(1);
    p.extruders[0].material = 0;
    if (c.materials.empty())
        c.materials.resize(1);
    c.materials[0].red = kMaterial.red();
    c.materials[0].green = kMaterial.green();
    c.materials[0].blue = kMaterial.blue();
    return s;
}

// Twelve outward triangles of the box lo..hi, welded into a model whose
// mesh coordinates are its world coordinates.
inline ModelRender *addBox(ModelManager *s, const V &lo, const V &hi)
{
    const V p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                    {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int tri[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<V> soup;
    for (const auto &t : tri)
        for (int k : t)
            soup.push_back(p[k]);
    ModelMesh mesh(0.0f);
    mesh.PostProcess(&soup, true, false, true, true, nullptr, nullptr);
    auto *model = new ModelRender;
    model->loadModelFromMesh(nullptr, mesh, nullptr);
    s->ReCalcBoundingBox(model);
    s->models.push_back(model);
    return model;
}

// Reads what the frame computed, and can put solid colours in place of the
// view icons so that tests see where and how they are drawn.
class ProbeWorkspace : public GLMainWidget
{
public:
    using GLMainWidget::GLMainWidget;

    // Frames painted by the widget itself (grabFramebuffer paints too).
    int framesPainted = 0;
    void paintGL() override
    {
        ++framesPainted;
        GLMainWidget::paintGL();
    }

    WorkspaceCamera &cameraValues() { return cam; }
    bool ctrl() const { return heldKeys.ctrl; }
    bool shift() const { return heldKeys.shift; }
    bool alt() const { return heldKeys.alt; }
    QPoint mouse() const { return QPoint(mouseX, mouseY); }
    bool anyIconPressed() const { return homePressed || leftPressed || rightPressed || topPressed; }

    // The widget pixel (top-left origin) of a world point in the last frame.
    QPoint project(const V &p) const
    {
        double x, y, z;
        gluProject(p.x, p.y, p.z, modelviewMatrix, projectionMatrix, viewport, &x, &y, &z);
        return QPoint(int(std::lround(x)), height_ - 1 - int(std::lround(y)));
    }

    // The centre of an icon (0 home, 1 left, 2 right, 3 top) in widget pixels.
    QPoint iconCentre(int which) const
    {
        const Texture2D *icons[4] = {&iconHome, &iconLeft, &iconRight, &iconTop};
        const QPointF p = icons[which]->getPos();
        const QSize s = icons[which]->getSize();
        return QPoint(int(p.x() + s.width() / 2.0), height_ - int(p.y() + s.height() / 2.0));
    }

    void paintIcons(const QColor &colour)
    {
        makeCurrent();
        QImage solid(32, 32, QImage::Format_ARGB32);
        solid.fill(colour);
        for (Texture2D *icon : {&iconHome, &iconLeft, &iconRight, &iconTop}) {
            icon->deleteGLObj();
            icon->loadResource(solid);
        }
        doneCurrent();
    }
};

// The workspace filling a plain 480 x 360 window.
class WorkspaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSurfaceFormat format;
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        QSurfaceFormat::setDefaultFormat(format);
        s = idleScene();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new ProbeWorkspace(window.get());
        layout->addWidget(view);
        window->resize(480, 360);
        window->show();
        const bool exposed = QTest::qWaitForWindowExposed(window.get());
        window->activateWindow();
        activeAtStart = QTest::qWaitForWindowActive(window.get());
        if (exposed)
            frame(); // initializeGL has run
        ASSERT_TRUE(exposed);
        view->paintIcons(QColor(0, 0, 255));
    }

    void TearDown() override
    {
        window.reset(); // the workspace frees the scene's models
        s->busy = false;
        s->operationState = kStateNone;
    }

    QImage frame() { return view->grabFramebuffer(); }

    ModelManager *s = nullptr;
    bool activeAtStart = false;
    std::unique_ptr<QWidget> window;
    ProbeWorkspace *view = nullptr;
};

inline int dominant(const QColor &c)
{
    if (c.red() > c.green() + 40 && c.red() > c.blue() + 40)
        return 0;
    if (c.green() > c.red() + 40 && c.green() > c.blue() + 40)
        return 1;
    if (c.blue() > c.red() + 40 && c.blue() > c.green() + 40)
        return 2;
    return -1;
}

} // namespace viewtest
