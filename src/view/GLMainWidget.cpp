/*
 * Draws the 3-D workspace on demand: a timer tick compares digests of the scene and camera with
 * those the last frame stored, and asks for a repaint when they differ. paintGL stores the
 * digests, saves the OpenGL state, runs RenderGLMain and then lets QPainter write the texts on
 * top. Within a frame the order matters, because the camera must be set before its matrices are
 * read back, and picking and handles use those matrices. Camera commands just change the shared
 * camera state and restart the animation clock; the next frames play the blend. While a job is
 * running, pending clicks are dropped and models are read only in the slicing states.
 */
#include "view/GLMainWidget.h"

#include "model/BuildVolume.h"
#include "model/GLVBO.h"
#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "settings/PrinterChoice.h"
#include "standard/DisplayScale.h"
#include "standard/TraceCategory.h"
#include "view/DrawFunctions.h"
#include "view/RendererTurns.h"
#include "view/ViewSurfaceFormat.h"
#include "view/WorkspaceFrameRules.h"
#include "view/WorkspaceSceneDigest.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QOpenGLContext>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>
#include <cmath>

namespace {
constexpr int kFrameMs = 16;
constexpr int kQuietCheckMs = 50;
constexpr int kQuietChecks = 30; // half a second of 16 ms checks

// Frees a model's or the release list's buffer records without OpenGL, for a
// workspace whose context never existed (its buffer ids are all 0).
void dropBufferRecords(std::vector<GLVBO *> buffers)
{
    // The vector is passed by value, so the caller's own container still holds the freed pointers
    // afterwards. Each caller therefore has to clear or null its list at once, as the destructor
    // does.
    for (GLVBO *buffer : buffers)
        delete buffer;
}
} // namespace

GLMainWidget::GLMainWidget(QWidget *parent) : QOpenGLWidget(parent), scene(ModelManager::GetInstance()), owner(parent)
{
    // The format has to be set before the widget is first shown, since the OpenGL context is
    // created with it.
    setFormat(ViewSurfaceFormat::forViews());
    setAcceptDrops(true);
    // Delivers move events with no button held, which the hover effects depend on.
    setAttribute(Qt::WA_MouseTracking, true);
    cam.orthographic = !scene->config.perspective_view;
    supportWireframe = scene->config.support_wireframe;
    defectColoring = scene->config.defect_coloring;

    const QFont base = parent ? parent->font() : font();
    font25 = base;
    font25.setPointSize(25);
    font11 = base;
    font11.setPointSize(11);
    angleText = new GLTextItem;
    angleText->color = QColor(255, 255, 255, 204);
    // The item keeps a pointer to the member font, so font11 and font25 must live as long as the
    // text items. The items are deleted in the destructor body, before the members go.
    angleText->font = &font11;
    angleText->text = QStringLiteral("0");
    statusText = new GLTextItem;
    statusText->color = QColor(255, 255, 255, 204);
    statusText->font = &font25;
    statusText->text = tr("Loading...");
    // These are borrowed pointers for hiding and painting the texts together; ownership stays with
    // angleText and statusText.
    textItems = {angleText, statusText};

    initPreData();
    // The view signals loop back into the widget's own slots, so whoever emits one gets the same
    // camera move as a direct slot call.
    connect(this, &GLMainWidget::clickViewHome, this, &GLMainWidget::onUILinkViewHome);
    connect(this, &GLMainWidget::clickViewLeft, this, &GLMainWidget::onUILinkViewLeft);
    connect(this, &GLMainWidget::clickViewRight, this, &GLMainWidget::onUILinkViewRight);
    connect(this, &GLMainWidget::clickViewTop, this, &GLMainWidget::onUILinkViewTop);
    // The preview's drawing threads never draw while this view paints or its
    // window composes.
    RendererTurns::follow(this);
}

GLMainWidget::~GLMainWidget()
{
    frameTimer.stop();
    // OpenGL objects can be deleted only with their context current, so this branch needs both a
    // finished initializeGL and a context that is still valid.
    if (glReady && context() && context()->isValid()) {
        makeCurrent();
        for (Texture2D *icon : {&iconHome, &iconLeft, &iconRight, &iconTop})
            icon->deleteGLObj();
        scene->CleanGL();
        doneCurrent();
    } else {
        // Never shown: no buffer object was made, so the records go without
        // any OpenGL call.
        for (std::vector<GLVBO *> &entry : scene->releaseList)
            dropBufferRecords(entry);
        scene->releaseList.clear();
        for (ModelRender *model : scene->models) {
            dropBufferRecords(model->getVBOs());
            // The records were just deleted, so the model must forget them before CleanNormal runs
            // below.
            model->setVBONull();
        }
    }
    scene->CleanNormal();
    delete angleText;
    delete statusText;
}

void GLMainWidget::initializeGL()
{
    // Resolves the OpenGL entry points for this context; openGLFeatures and the other inherited gl
    // functions must not be used before it.
    initializeOpenGLFunctions();
    qCDebug(lcTrace) << "opengl features:" << openGLFeatures();
    width_ = int(geometry().width() * MacDPIX);
    height_ = int(geometry().height() * MacDPIY);
    initGLParameters();
    GLVBO::InitVBO();
    textUtility.Init(font(), 11, 50);
    iconHome.loadResource(QStringLiteral(":/ui/res/ui/home.png"));
    iconLeft.loadResource(QStringLiteral(":/ui/res/ui/zuo.png"));
    iconRight.loadResource(QStringLiteral(":/ui/res/ui/you.png"));
    iconTop.loadResource(QStringLiteral(":/ui/res/ui/shang.png"));
    // From here on the destructor takes its OpenGL branch. The timer starts here too, so no frame
    // check runs before the buffers, text and icons are set up.
    glReady = true;
    frameTimer.start(kFrameMs, this);
}

void GLMainWidget::initGLParameters()
{
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void GLMainWidget::resizeGL(int w, int h)
{
    width_ = w;
    height_ = h;
    setViewport(w, h, 1.0f, 10000.0f, cam.distance, false);
}

void GLMainWidget::resizeEvent(QResizeEvent *event)
{
    width_ = int(geometry().width() * MacDPIX);
    height_ = int(geometry().height() * MacDPIY);
    update();
    QOpenGLWidget::resizeEvent(event);
}

void GLMainWidget::timerEvent(QTimerEvent *event)
{
    // A timer id that is not the frame timer's belongs to the base class.
    if (event->timerId() != frameTimer.timerId())
        return QOpenGLWidget::timerEvent(event);
    if (frameOutdated())
        update();
    else if (++quietChecks == kQuietChecks)
        frameTimer.start(kQuietCheckMs, this);
}

bool GLMainWidget::frameOutdated() const
{
    // The camera blend and the job's bar advance with every frame.
    if (!cam.settled || scene->busy || scene->snapshotRequest)
        return true;
    // Any single difference is enough. Window activity counts because the view icons light up only
    // in an active window.
    return paintedFrom.scene != WorkspaceSceneDigest(*scene) || paintedFrom.camera != WorkspaceCameraDigest(cam) ||
           paintedFrom.active != windowActive() || paintedFrom.previewOpen != previewOpen;
}

bool GLMainWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Leave:
        // The pointer, the buttons and the modifier keys decide the hovers,
        // handles and clicks of the next frame.
        update();
        break;
    default:
        break;
    }
    return QOpenGLWidget::event(event);
}

void GLMainWidget::closeEvent(QCloseEvent *event) { event->accept(); }

bool GLMainWidget::windowActive() const
{
    const QWidget *top = owner ? owner->window() : window();
    return top && top->isActiveWindow();
}

// ---------------------------------------------------------------- frame

void GLMainWidget::paintGL()
{
    RendererTurns::windowDraws(); // a grabbed frame comes without a paint event
    // The exchange reads and clears the request in one step, so each request gives one snapshot,
    // and one raised while this one is being made survives for the next frame. It runs before the
    // painter below is opened.
    if (scene->snapshotRequest.exchange(false))
        GenerateModelScreenShot();
    width_ = int(geometry().width() * MacDPIX);
    height_ = int(geometry().height() * MacDPIY);

    // The counter may have run well past 30, hence the >= test. A painted frame brings back the 16
    // ms interval, and the reset below starts a new quiet period.
    if (quietChecks >= kQuietChecks)
        frameTimer.start(kFrameMs, this);
    quietChecks = 0;
    // Taken before drawing: a buffer the frame rebuilds changes the digest
    // once more, and the next tick paints that too.
    paintedFrom.scene = scene->busy ? 0 : WorkspaceSceneDigest(*scene);
    paintedFrom.camera = WorkspaceCameraDigest(cam);
    paintedFrom.active = windowActive();
    paintedFrom.previewOpen = previewOpen;

    QPainter painter(this);
    painter.beginNativePainting();
    // Freeing buffers queued for release needs a current context, which paintGL has.
    scene->DeleteGLObjects(true);
    // Every frame starts with its texts hidden; a step that wants one, such as RenderProgress,
    // makes it visible again.
    HideTextItems(textItems);
    // Saves the attribute state that the scene changes, so that the painter finds it as it was
    // after glPopAttrib. Matrix stacks are not covered by this and must be balanced by the drawing
    // code itself.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    initGLParameters();
    if (scene->busy) {
        const int state = scene->operationState;
        scene->sliceProgress = AdvanceProgress(state, scene->sliceProgress);
        RenderGLMain(false, &painter);
    } else {
        RenderGLMain(true, &painter);
    }
    glPopAttrib();
    painter.endNativePainting();
    // The texts use ordinary QPainter calls, so they have to wait until native painting has ended;
    // they land on top of the scene.
    PaintTextItems(painter, textItems);
}

void GLMainWidget::RenderGLMain(bool idle, QPainter *)
{
    const int state = scene->operationState;
    const bool slicing = IsSlicingState(state);
    const bool busy = !idle;
    // A loading, copying or cutting worker may change the model list while
    // busy outside the slicing states: the frame then leaves the models alone.
    const bool modelsReadable = idle || slicing;
    const int mode = scene->editMode;

    // 1. Handle anchors.
    hasSelectionCentre = false;
    cutPlaneModel = -1;
    if (modelsReadable) {
        if (mode == ViewModeMove || mode == ViewModeScale) {
            Vector3D<float> sum(0.0f, 0.0f, 0.0f);
            int selected = 0;
            for (const ModelRender *model : scene->models) {
                if (!model->isSelected())
                    continue;
                sum = sum + model->getModelPosition();
                ++selected;
            }
            if (selected > 0) {
                // The anchor is the plain mean of the selected models' positions: models at (0, 0,
                // 0) and (10, 20, 0) give (5, 10, 0). Their sizes play no part.
                selectionCentre = sum / float(selected);
                hasSelectionCentre = true;
            }
        } else if (mode == ViewModeScissor) {
            // The cut plane belongs to one model, so the search stops at the first selected one in
            // list order.
            for (int i = 0; i < int(scene->models.size()); ++i)
                if (scene->models[i]->isSelected()) {
                    cutPlaneModel = i;
                    break;
                }
        }
    }

    // 2. Camera; 3. light 1, fixed in the scene.
    SetCamera();
    const GLfloat light1Position[] = {-0.5f, -0.5f, 1.0f, 0.0f};
    const GLfloat light1Diffuse[] = {0.4f, 0.4f, 0.4f, 1.0f};
    const GLfloat light1Specular[] = {0.2f, 0.2f, 0.2f, 1.0f};
    // OpenGL transforms a light position by the modelview matrix current at this call, so it must
    // follow SetCamera for the light to stay fixed in the scene. The fourth component, 0, makes it
    // a directional light.
    glLightfv(GL_LIGHT1, GL_POSITION, light1Position);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light1Diffuse);
    glLightfv(GL_LIGHT1, GL_SPECULAR, light1Specular);

    // 4. Matrices for picking and handles.
    ReadBackMatrices();

    // 5. Clicks and the pillar sub-modes, only while no job runs.
    if (idle)
        ResolveClickRequests();
    else
        selectionRequest = addPillarRequest = removePillarRequest = selectPillarRequest = false;

    // 6. Plate and build volume.
    glDisable(GL_LIGHTING);
    if (const PrinterInfo *printer = currentPrinter(scene->config)) {
        const float height = EffectiveBuildHeight(*printer);
        drawGrid(printer->machine_width, printer->machine_depth, height, cam.distance);
        drawBox(printer->machine_width, printer->machine_depth, height);
    }

    // 7, 8. Models.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (modelsReadable && !scene->models.empty()) {
        // The release happens inside the frame because the context is current here.
        if (previewOpen) {
            for (ModelRender *model : scene->models)
                model->releaseGLObj();
        } else {
            RenderModels();
        }
    }
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    // Balances the push in SetCamera, whichever of its two paths was taken. What follows no longer
    // has the camera transform.
    glPopMatrix();

    // 9. Slicing states: the bar at the bottom while busy, nothing else.
    if (slicing) {
        // In a slicing state without a running job, neither bar, handles nor icons are drawn.
        if (busy)
            RenderProgress(true);
        return;
    }
    // 10. Handles.
    if (!previewOpen && !busy)
        RenderHandles();
    // 11. Icons when idle, the centred bar while a job runs.
    if (idle)
        RenderViewIcons();
    else
        RenderProgress(false);
}

// Both paths push exactly one modelview matrix, and RenderGLMain relies on that for its single
// pop.
void GLMainWidget::SetCamera()
{
    if (!cam.settled) {
        const CameraFrame frame = AdvanceCameraFrame(cam, animationClock.elapsed());
        if (frame.blended) {
            BeginGL(width_, height_, cam.distance, cam.orthographic);
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            // During a blend this one matrix takes the place of the pan, distance and angle steps
            // below.
            glMultMatrixd(frame.matrix);
            return;
        }
        animationClock.restart(); // the animation ended in this frame
    }
    BeginGL(width_, height_, cam.distance, cam.orthographic);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // OpenGL applies the last call to a point first: yaw turns it about the world Z axis, pitch
    // then tilts it about X, and the translation comes last. The world origin is therefore not
    // moved by the angles and lands at (panX, panY, -distance).
    glTranslatef(cam.panX, cam.panY, -cam.distance);
    glRotatef(cam.pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(0.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(cam.yaw, 0.0f, 0.0f, 1.0f);
}

void GLMainWidget::ReadBackMatrices()
{
    glGetDoublev(GL_MODELVIEW_MATRIX, modelviewMatrix);
    glGetDoublev(GL_PROJECTION_MATRIX, projectionMatrix);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double ox, oy, oz;
    gluProject(0.0, 0.0, 0.0, modelviewMatrix, projectionMatrix, viewport, &ox, &oy, &oz);
    float *axes[3] = {screenAxisX, screenAxisY, screenAxisZ};
    for (int i = 0; i < 3; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        p[i] = 1.0;
        double wx, wy, wz;
        gluProject(p[0], p[1], p[2], modelviewMatrix, projectionMatrix, viewport, &wx, &wy, &wz);
        // gluProject counts y upwards, so y is negated to give a direction with y down. An origin
        // at (400, 300) and an X tip at (430, 260), at equal depth, give (30, 40, 0), which
        // becomes (0.6, 0.8, 0) after scaling.
        double v[3] = {wx - ox, -(wy - oy), wz - oz};
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // When the two points nearly coincide, the tiny vector is kept unscaled, which avoids a
        // division by zero.
        if (length > 1e-6)
            for (double &c : v)
                c /= length;
        for (int k = 0; k < 3; ++k)
            axes[i][k] = float(v[k]);
    }
    // These points are computed even without a selection, from whatever centre was stored last, so
    // readers must check hasSelectionCentre.
    const double centre[3] = {selectionCentre.x, selectionCentre.y, selectionCentre.z};
    for (int i = 0; i < 3; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        p[i] = centre[i];
        gluProject(p[0], p[1], p[2], modelviewMatrix, projectionMatrix, viewport, &centreAxisPoints[i][0],
                   &centreAxisPoints[i][1], &centreAxisPoints[i][2]);
    }
}

void GLMainWidget::RenderModels()
{
    const Config &config = scene->config;
    const PrinterInfo *printer = currentPrinter(config);
    const float buildHeight = printer ? EffectiveBuildHeight(*printer) : 0.0f;
    const int mode = scene->editMode;
    const int sub = scene->supportMode;
    const bool addPillarMode = mode == ViewModeSupport && sub == SupportModeAddPillar;
    const bool pickPillarMode =
        mode == ViewModeSupport && (sub == SupportModeRemovePillar || sub == SupportModeSelectPillar);

    for (int i = 0; i < int(scene->models.size()); ++i) {
        ModelRender *model = scene->models[i];
        // While a pillar is being added, unselected models are left out of the picture.
        if (addPillarMode && !model->isSelected())
            continue;
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glEnable(GL_LIGHTING);
        // The clip plane stays enabled until after the supports are drawn, so it covers the
        // model's body and its supports alike.
        model->enableClipPlane();
        glPushMatrix();
        const Vector3D<float> position = model->getModelPosition();
        // The matrix on the next line acts on the vertices first, so the model is turned and
        // scaled about its own origin and then moved to its position.
        glTranslatef(position.x, position.y, position.z);
        glMultMatrixd(model->getOpenglStyleModelMatrixPtr());

        // Without a printer there is no volume to compare with, and no model counts as outside.
        const bool outside = printer && IsOutsideBuildVolume(*model->getBoundingBox(), printer->machine_width,
                                                             printer->machine_depth, buildHeight);
        const Vector3D<int> colour = ModelColour(config, model->getExtruder());
        model->render(colour, outside, mode == ViewModeInert ? true : supportWireframe, false, addPillarMode,
                      !pickPillarMode, defectColoring, -1);

        glPushMatrix();
        const Vector3D<float> inner = model->getModelInnerPosition();
        // This offset is applied inside the model's matrix, so the supports follow every turn and
        // scaling of their model.
        glTranslatef(inner.x, inner.y, inner.z);
        // -1 means no pillar. With selectedPillarModel 2 and selectedPillar 5, model 2 gets 5 and
        // the others get -1; outside the two picking sub-modes all of them get -1.
        const int selected = pickPillarMode && selectedPillarModel == i ? selectedPillar : -1;
        const int hovered = pickPillarMode && hoverPillarModel == i ? hoverPillar : -1;
        model->renderSupport(Vector3D<int>(215, 217, 0), supportWireframe, selected, hovered);
        glPopMatrix();

        glPopMatrix();
        model->disableClipPlane();
        glDisable(GL_LIGHTING);
    }
    if (addPillarMode)
        RenderPillarPreview();
}

void GLMainWidget::RenderProgress(bool slicing)
{
    const float progress = scene->sliceProgress;
    const float boxW = float(0.8 * width_);
    const float boxH = float(0.2 * height_);
    const float left = (float(width_) - boxW) * 0.5f;
    // Measured from the lower edge. In a 1000 by 500 view the box is 800 by 100 with left 100, and
    // bottom is 0 for slicing and 200 for other jobs.
    const float bottom = slicing ? 0.0f : (float(height_) - boxH) * 0.5f;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawProgressView(ShownProgress(progress), float(width_), float(height_), left, bottom, boxW, boxH);
    glColor4f(0.9f, 0.9f, 0.9f, 1.0f);

    const char *text = StatusSourceText(scene->operationState, progress);
    // Without a text the bar still shows, and the status item stays hidden as paintGL left it.
    if (!text)
        return;
    // The same box measured from the upper edge, since QPainter's y runs downwards: for the 1000
    // by 500 view, 400 when slicing and 200 otherwise.
    const float top = slicing ? float(height_) - boxH : (float(height_) - boxH) * 0.5f;
    statusText->text = QCoreApplication::translate("GLMainWidget", text);
    statusText->inRect = true;
    statusText->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    // QRect takes its second corner as inclusive, hence the -1 terms. In the slicing example the
    // corners are (100, 400) and (899, 439), an 800 by 40 strip along the upper part of the box.
    statusText->rect =
        QRect(QPoint(int(left), int(top)), QPoint(int(left + boxW - 1.0f), int(top) + int(0.4f * boxH) - 1));
    statusText->visible = true;
}

void GLMainWidget::RenderViewIcons()
{
    const float sx = float(32.0 * DPIX * MacDPIX);
    const float sy = float(32.0 * DPIY * MacDPIY);
    const float row = float(height_) - float(62.0 * DPIY * MacDPIY);
    const float w = float(width_);

    // Switches to window pixel coordinates and must be matched by popWindowPixels at the end.
    pushWindowPixels(float(width_), float(height_));
    glDisable(GL_LIGHTING);
    // An overlay: the models never hide it.
    glDisable(GL_DEPTH_TEST);

    const bool active = windowActive();
    struct Placement
    {
        Texture2D *icon;
        float x;
        float y;
    };
    // The icons form a cross with y counted upwards. With all scale factors 1 and a 1000 by 800
    // view, left, home and right sit at x 872, 904 and 936 in the row at y 738, and top sits above
    // home at y 770.
    const Placement placements[4] = {{&iconHome, w - 3 * sx, row},
                                     {&iconLeft, w - 4 * sx, row},
                                     {&iconRight, w - 2 * sx, row},
                                     {&iconTop, w - 3 * sx, row + sy}};
    for (const Placement &p : placements) {
        p.icon->setLocation(p.x, p.y);
        p.icon->setRenderSize(int(sx), int(sy));
        // The stored mouse y counts from the top, so it is flipped to match the icons: 50 in a
        // view 800 high becomes 750. In an inactive window no icon reacts.
        const bool hover = active && p.icon->hitTest(mouseX, height_ - mouseY);
        p.icon->render(sx, sy, hover ? 0.95f : 0.4f);
    }

    glEnable(GL_DEPTH_TEST);
    popWindowPixels();
}

// ---------------------------------------------------------------- camera

void GLMainWidget::SetViewFront()
{
    // The clock restarts only when an animation was really started; otherwise its elapsed time is
    // left alone. No repaint is requested here, because the next timer tick finds the camera
    // unsettled and asks for one.
    if (StartPresetAnimation(cam, PresetFront))
        animationClock.restart();
}

void GLMainWidget::SetViewLeft()
{
    if (StartPresetAnimation(cam, PresetLeft))
        animationClock.restart();
}

void GLMainWidget::SetViewBack()
{
    if (StartPresetAnimation(cam, PresetBack))
        animationClock.restart();
}

void GLMainWidget::SetViewRight()
{
    if (StartPresetAnimation(cam, PresetRight))
        animationClock.restart();
}

void GLMainWidget::SetViewTop()
{
    if (StartPresetAnimation(cam, PresetTop))
        animationClock.restart();
}

void GLMainWidget::SetViewNormal()
{
    if (StartPresetAnimation(cam, PresetHome))
        animationClock.restart();
}

// Changes the projection from the next frame's SetCamera on, without a blend. The setting in
// scene->config is not written.
void GLMainWidget::onUILinkViewPerspective() { cam.orthographic = false; }

void GLMainWidget::onUILinkViewOrthographic() { cam.orthographic = true; }

void GLMainWidget::onUILinkViewHome() { SetViewNormal(); }

void GLMainWidget::onUILinkViewTop() { SetViewTop(); }

void GLMainWidget::onUILinkViewLeft()
{
    // Moves relative to the preset the camera is at, unlike SetViewLeft, which always heads for
    // the same one.
    if (StartPresetAnimation(cam, LeftPresetOf(cam.presetIndex)))
        animationClock.restart();
}

void GLMainWidget::onUILinkViewRight()
{
    if (StartPresetAnimation(cam, RightPresetOf(cam.presetIndex)))
        animationClock.restart();
}

void GLMainWidget::processRotateView(float dx, float dy) { RotateStep(cam, dx, dy); }

void GLMainWidget::processPanView(float dx, float dy) { PanStep(cam, dx, dy); }

void GLMainWidget::processZoomView(float, float dy) { ZoomStep(cam, dy); }

bool GLMainWidget::processShortcus(int button, float dx, float dy)
{
    // At most one action results from a drag step. The bindings come from scene->config on every
    // call, so a changed setting applies to the next movement.
    switch (matchBinding(button, heldKeys, scene->config)) {
    case DragAction::Rotate:
        processRotateView(dx, dy);
        return true;
    case DragAction::Pan:
        processPanView(dx, dy);
        return true;
    case DragAction::Zoom:
        processZoomView(dx, dy);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- texts

QString GLMainWidget::convertModifierToTr(int modifier) { return modifierText(modifier); }

QString GLMainWidget::convertMouseKeyToTr(int button) { return buttonText(button); }

QString GLMainWidget::convertShortcutToTr(int modifier, int button, int except)
{
    return bindingText(modifier, button, except);
}

QString GLMainWidget::getFitText(const QString &text, int width, QPainter *painter, bool &elided)
{
    // Text width depends on the device's resolution, so the painter's device is preferred and this
    // widget serves when there is no painter.
    QPaintDevice *device = painter ? painter->device() : this;
    if (textUtility.GetTextWidth(text, device) < width)
        return text;
    // The flag is only ever set, never cleared, so the caller must initialise it to false.
    elided = true;
    // Starts three characters short to make room for the dots: "Workspace" is first tried as
    // "Worksp...", then loses one character at a time.
    for (int n = text.length() - 3; n >= 1; --n) {
        const QString candidate = text.left(n) + "...";
        if (textUtility.GetTextWidth(candidate, device) < width)
            return candidate;
    }
    // Reached when not even one character with dots fits, or when the text has three characters or
    // fewer. The full text comes back although elided is true.
    return text;
}
