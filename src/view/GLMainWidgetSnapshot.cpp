// The plate snapshot the slicer asks for: every model rendered off screen,
// seen from the front in one flat colour, into the scene's snapshot buffer.
#include "model/ModelRender.h"
#include "model/PlateSnapshotFraming.h"
#include "scene/ModelManager.h"
#include "standard/TraceCategory.h"
#include "view/DrawFunctions.h"
#include "view/GLMainWidget.h"

#include <QDebug>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <cstring>

namespace {
constexpr int kSize = ModelManager::kSnapshotWidth;
static_assert(ModelManager::kSnapshotWidth == ModelManager::kSnapshotHeight, "the snapshot is square");
const Vector3D<int> kSnapshotColour(255, 14, 15);

// Front view of the models about their mean position, lit by one light fixed
// to the scene. Runs in the snapshot's own context, which holds none of the
// workspace's buffer objects: the models are drawn from client arrays.
void drawSnapshotModels(const std::vector<ModelRender *> &models, const PlateSnapshotFraming &framing)
{
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -framing.distance);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(0.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, -framing.top / 2.0f);

    const GLfloat position[] = {-0.5f, -0.5f, 1.0f, 0.0f};
    const GLfloat specular[] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);

    for (ModelRender *model : models) {
        if (!model)
            continue;
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glEnable(GL_LIGHTING);
        model->enableClipPlane();
        glPushMatrix();
        const Vector3D<float> at = model->getModelPosition();
        glTranslatef(at.x - framing.meanPosition.x, at.y - framing.meanPosition.y, at.z + 0.01f);
        glMultMatrixd(model->getOpenglStyleModelMatrixPtr());
        model->directRender(kSnapshotColour);
        glPopMatrix();
        model->disableClipPlane();
        glDisable(GL_LIGHTING);
    }
    glPopMatrix();
}
} // namespace

void GLMainWidget::GenerateModelScreenShot()
{
    // Whatever happens below, the frame goes on in the workspace's own
    // context and framebuffer.
    struct BackToWorkspace
    {
        GLMainWidget *view;
        ~BackToWorkspace() { view->makeCurrent(); }
    } back{this};

    // Nothing to frame: no picture, and the worker must not wait for one.
    const PlateSnapshotFraming framing = framePlateSnapshot(scene->models);
    if (!framing.valid) {
        scene->snapshotStatus = ModelManager::SnapshotFailed;
        return;
    }

    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    context.setFormat(surface.format());
    if (!context.create()) {
        qCDebug(lcTrace) << "can not create opengl context";
        scene->snapshotStatus = ModelManager::SnapshotFailed;
        return;
    }
    if (!context.makeCurrent(&surface)) {
        qCDebug(lcTrace) << "can not make context current";
        surface.destroy();
        scene->snapshotStatus = ModelManager::SnapshotFailed;
        return;
    }

    QImage image;
    {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setSamples(4);
        QOpenGLFramebufferObject fbo(kSize, kSize, format);
        if (!fbo.bind()) {
            qCDebug(lcTrace) << "can not bind fbo";
            context.doneCurrent();
            surface.destroy();
            scene->snapshotStatus = ModelManager::SnapshotFailed;
            return;
        }
        QOpenGLPaintDevice device(kSize, kSize);
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.beginNativePainting();

        initGLParameters();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        BeginGL(kSize, kSize, cam.distance, true); // clears with the transparent colour
        drawSnapshotModels(scene->models, framing);

        painter.endNativePainting();
        painter.end();
        fbo.release();
        // The read-back is premultiplied ARGB in native words; this gives the
        // bytes red, green, blue, alpha whatever the byte order.
        image = fbo.toImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    }
    context.doneCurrent();
    surface.destroy();

    if (image.width() != kSize || image.height() != kSize) {
        qCDebug(lcTrace) << "can not read the snapshot back";
        scene->snapshotStatus = ModelManager::SnapshotFailed;
        return;
    }
    for (int y = 0; y < kSize; ++y)
        std::memcpy(scene->snapshotBuffer + y * kSize * 4, image.constScanLine(y), kSize * 4);
    // The status is the hand-over: the worker reads the buffer only after it.
    scene->snapshotStatus = ModelManager::SnapshotReady;
}
