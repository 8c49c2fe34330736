#include "view/GLLayerWidget.h"

#include "model/GLVBO.h"
#include "preview/GcodeModel.h"
#include "preview/PreviewFigures.h"
#include "scene/ModelManager.h"
#include "settings/PrinterChoice.h"
#include "standard/DisplayScale.h"
#include "standard/WidgetUtility.h"
#include "view/DrawFunctions.h"
#include "view/GLTextItem.h"
#include "view/LayerViewLayout.h"
#include "view/RenderbufferMaker.h"
#include "view/RendererTurns.h"
#include "view/TextUtility.h"
#include "view/Texture2D.h"
#include "view/ViewSurfaceFormat.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <string>

namespace {
enum TextItemIndex
{
    ItemTime,
    ItemFilament,
    ItemRightFilament,
    ItemPreparing,
    ItemPrice,
    ItemShortcuts,
    ItemRotate,
    ItemPan,
    ItemZoom,
    ItemDrawing,
    ItemCount
};
} // namespace

GLLayerWidget::GLLayerWidget(QWidget *parent) : QOpenGLWidget(parent)
{
    QSurfaceFormat format = ViewSurfaceFormat::forViews();
    frameSamples = std::max(format.samples(), 0);
    format.setSamples(0);
    setFormat(format);
    if (parent)
        setFont(parent->font());
    largeFont = font();
    largeFont.setPointSize(25);
    smallFont = font();
    smallFont.setPointSize(11);
    textUtility = std::make_unique<TextUtility>();
    for (auto &t : textures)
        t = std::make_unique<Texture2D>();
    ModelManager *scene = ModelManager::GetInstance();
    gcodeModel = scene->gcodeModel;
    m_shortcutPanelShown = scene->config.show_tips;
    takeCurrentPlate();
    const char *const texts[ItemCount] = {QT_TRANSLATE_NOOP("QOpenGLWidget", "Time: "),
                                          QT_TRANSLATE_NOOP("QOpenGLWidget", "Filament: "),
                                          QT_TRANSLATE_NOOP("QOpenGLWidget", "Right Filament: "),
                                          QT_TRANSLATE_NOOP("QOpenGLWidget", "Preparing Slice Preview..."),
                                          QT_TRANSLATE_NOOP("QOpenGLWidget", "Estimated Price: "),
                                          QT_TRANSLATE_NOOP("QOpenGLWidget", "Shortcuts"),
                                          QT_TRANSLATE_NOOP("QOpenGLWidget", "Rotate View:"),
                                          QT_TRANSLATE_NOOP("QOpenGLWidget", "Pan View:"),
                                          QT_TRANSLATE_NOOP("QOpenGLWidget", "Zoom View:"),
                                          QT_TRANSLATE_NOOP("QOpenGLWidget", "Drawing the layers... %1%")};
    for (int i = 0; i < ItemCount; ++i) {
        auto *item = new GLTextItem;
        item->font = i == ItemPreparing ? &largeFont : &smallFont;
        item->color = QColor(255, 255, 255, 255);
        item->text = QCoreApplication::translate("QOpenGLWidget", texts[i]);
        textItems.push_back(item);
    }
    connect(this, &GLLayerWidget::clickViewHome, this, &GLLayerWidget::onUILinkViewHome);
    connect(this, &GLLayerWidget::clickViewLeft, this, &GLLayerWidget::onUILinkViewLeft);
    connect(this, &GLLayerWidget::clickViewRight, this, &GLLayerWidget::onUILinkViewRight);
    connect(this, &GLLayerWidget::clickViewTop, this, &GLLayerWidget::onUILinkViewTop);
    connect(this, &GLLayerWidget::clickView2DMode, this, &GLLayerWidget::onUILinkView2D);
    closeAction = new QAction(this);
    closeAction->setObjectName("action_gllayer_close");
    closeAction->setShortcuts({QKeySequence("Ctrl+W"), QKeySequence("Ctrl+Q"), QKeySequence("Esc")});
    // The keys close the preview wherever its focus is, on a toolbar control
    // too; the main window is another window, whose own keys stay its own.
    closeAction->setShortcutContext(Qt::WindowShortcut);
    addAction(closeAction);
    connect(closeAction, &QAction::triggered, this, &GLLayerWidget::onTriggerCloseForm);
    RendererTurns::follow(this);
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
        lastFrameMs = frameClock.isValid() ? frameClock.elapsed() : 0;
        if (!shownOnce) {
            shownOnce = true;
            askForSampledFrame();
        }
        sinceSwap.start();
    });
}

void GLLayerWidget::takeCurrentPlate()
{
    const Config &config = ModelManager::GetInstance()->config;
    if (const PrinterInfo *printer = currentPrinter(config)) {
        m_plateWidth = printer->machine_width;
        m_plateDepth = printer->machine_depth;
        m_plateHeight = printer->machine_height;
    }
}

void GLLayerWidget::takeCameraFromSettings()
{
    const Config &config = ModelManager::GetInstance()->config;
    m_camera.distance = config.preview_distance;
    m_camera.panX = config.preview_pan_x;
    m_camera.panY = config.preview_pan_y;
    m_camera.pitch = config.preview_pitch;
    m_camera.yaw = config.preview_yaw;
}

void GLLayerWidget::beginPreview()
{
    m_draw2D = false;
    m_onlyCurrentLayer = false;
    m_hideTravel = true;
    m_showRetraction = false;
    m_currentLayer = 0;
    m_animationStep = 0;
    upload.begin();
    m_closeRequest = false;
    loadingProgress = 0.0f;
    m_shortcutPanelShown = ModelManager::GetInstance()->config.show_tips;
    m_figures = ParserResult();
    takeCurrentPlate();
    m_camera = LayerCamera3D();
    m_view2D = LayerView2D();
    animation = LayerPresetAnimation();
    lastX = lastY = pressX = pressY = 0;
    leftHeld = rightHeld = middleHeld = false;
    dragged = wheelTurning = false;
    std::fill(std::begin(pressed), std::end(pressed), false);
    keys = HeldKeys();
    pieces.buffersChanged();
    pieces.beginFrame();
    // A close request of the last showing closed the view itself.
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))
        setVisible(true);
    // A view shown before keeps its context: what its first showing set up
    // from the settings is set again, and its timer runs again.
    if (isValid()) {
        takeCameraFromSettings();
        timer.start(16, this);
    }
    update();
}

void GLLayerWidget::endPreview()
{
    timer.stop();
    // A first frame asked for after the upload belongs to this showing.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    if (!isValid())
        return;
    makeCurrent();
    pieces.release();
    if (gcodeModel)
        gcodeModel->parser.resetVBO();
    doneCurrent();
}

void GLLayerWidget::setDataReady(bool ready)
{
    upload.setDataReady(ready);
    if (ready)
        makePieceWorkers();
}

void GLLayerWidget::makePieceWorkers()
{
    if (!gcodeModel || !context())
        return;
    // The pictures' memory is counted for the largest frame the view may
    // have: its screen's, should the window be made as large.
    QSize largest(viewWidth, viewHeight);
    if (const QScreen *where = screen())
        largest = largest.expandedTo(where->size() * where->devicePixelRatio());
    pieces.makeWorkers(context(), gcodeModel->parser, largest.width(), largest.height(), frameSamples);
}

void GLLayerWidget::setDraw2D(bool on)
{
    m_draw2D = on;
    update();
}

void GLLayerWidget::setOnlyCurrentLayer(bool on)
{
    m_onlyCurrentLayer = on;
    update();
}

void GLLayerWidget::setHideTravel(bool on)
{
    m_hideTravel = on;
    update();
}

void GLLayerWidget::setShowRetraction(bool on)
{
    m_showRetraction = on;
    update();
}

void GLLayerWidget::setCurrentLayer(int layer)
{
    m_currentLayer = layer;
    update();
}

void GLLayerWidget::setAnimationStep(int step)
{
    m_animationStep = step;
    update();
}

void GLLayerWidget::setShortcutPanelShown(bool shown)
{
    m_shortcutPanelShown = shown;
    update();
}

void GLLayerWidget::setRenderMode(int mode)
{
    if (gcodeModel) {
        pieces.stopDrawing();
        gcodeModel->parser.renderMode = mode;
    }
    update();
}

void GLLayerWidget::setFigures(const ParserResult &figures)
{
    m_figures = figures;
    update();
}

void GLLayerWidget::setPlate(float width, float depth, float height)
{
    m_plateWidth = width;
    m_plateDepth = depth;
    m_plateHeight = height;
    update();
}

void GLLayerWidget::setCamera(const LayerCamera3D &camera)
{
    m_camera = camera;
    update();
}

GLLayerWidget::~GLLayerWidget()
{
    sampledFrameMaker.reset();
    makeCurrent();
    pieces.release();
    if (gcodeModel)
        gcodeModel->parser.resetVBO();
    for (auto &t : textures)
        t->deleteGLObj();
    sampledFrame.destroy();
    doneCurrent();
    for (GLTextItem *item : textItems)
        delete item;
    timer.stop();
}

void GLLayerWidget::updateViewSize()
{
    viewWidth = static_cast<int>(width() * MacDPIX);
    viewHeight = static_cast<int>(height() * MacDPIY);
}

void GLLayerWidget::initializeGL()
{
    initializeOpenGLFunctions();
    GLVBO::InitVBO();
    updateViewSize();
    takeCameraFromSettings();
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    const GLfloat ambient[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    sampledFrameMaker.reset();
    if (frameSamples > 0) {
        sampledFrameMaker = std::make_unique<RenderbufferMaker>(context());
        connect(sampledFrameMaker.get(), &RenderbufferMaker::made, this, [this] { update(); });
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(1, 1, 1, 1);
    textUtility->Init(font(), 11, 50);
    static const char *const paths[TextureCount] = {
        ":/ui/res/ui/home.png",         ":/ui/res/ui/zuo.png",   ":/ui/res/ui/you.png",
        ":/ui/res/ui/shang.png",        ":/ui/res/ui/3d.png",    ":/ui/res/ui/2d.png",
        ":/ui/Quorvel-transparent.png", ":/ui/upload-close.png", ":/ui/upload-close2.png"};
    for (int i = 0; i < TextureCount; ++i)
        textures[i]->loadResource(QString::fromLatin1(paths[i]));
    timer.start(16, this);
    emit glInitialized();
}

void GLLayerWidget::resizeGL(int w, int h)
{
    viewWidth = static_cast<int>(w * MacDPIX);
    viewHeight = static_cast<int>(h * MacDPIY);
    setViewport(viewWidth, viewHeight, 1, 10000, m_camera.distance, false);
    askForSampledFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

bool GLLayerWidget::sampledFrameFits()
{
    if (!sampledFrameMaker || !sampledFrameMaker->works())
        return sampledFrame.fit(viewWidth, viewHeight, frameSamples);
    RenderbufferMaker::Made made;
    if (sampledFrameMaker->take(made) &&
        !sampledFrame.adopt(made.colour, made.depth, made.width, made.height, made.samples))
        sampledFrameMaker->refuse(made);
    return sampledFrame.bindFor(viewWidth, viewHeight, frameSamples);
}

// Once the window has shown its first frame: made meanwhile, the frame's
// memory would be cleared while the window's first composing clears its
// own, each slowing the other down.
void GLLayerWidget::askForSampledFrame()
{
    if (frameSamples <= 0 || !shownOnce || !sampledFrameMaker || !sampledFrameMaker->works() ||
        sampledFrame.holds(viewWidth, viewHeight, frameSamples))
        return;
    int w = 0, h = 0;
    sampledFrame.sizeFor(viewWidth, viewHeight, frameSamples, w, h);
    sampledFrameMaker->make(w, h, frameSamples);
}

bool GLLayerWidget::sampledFrameComing() const { return sampledFrameMaker && sampledFrameMaker->busy(); }

bool GLLayerWidget::beginSampledFrame()
{
    const bool large = static_cast<long long>(viewWidth) * viewHeight > oneSampleWhileMovingAbove;
    if (frameSamples > 0 && !(large && viewMoving()) && sampledFrameFits()) {
        // Depth cleared without the stencil beside it is written sample by
        // sample, keeping the stencil's bits; cleared together, the clear
        // after this one takes no time of its own.
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    return false;
}

void GLLayerWidget::resizeEvent(QResizeEvent *event)
{
    QOpenGLWidget::resizeEvent(event);
    updateViewSize();
    update();
}

void GLLayerWidget::closeEvent(QCloseEvent *event) { event->accept(); }

bool GLLayerWidget::windowActive() const { return window() && window()->isActiveWindow(); }

void GLLayerWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timer.timerId()) {
        QOpenGLWidget::timerEvent(event);
        return;
    }
    if (m_closeRequest) {
        close();
        return;
    }
    // The wheel has rested: the next frame is the one the drawing threads
    // draw the view of.
    if (wheelTurning && wheelClock.elapsed() >= kWheelRestMs) {
        wheelTurning = false;
        update();
    }
    // Only a picture that changes by itself is painted again here: the
    // loading bar, the sliced upload, the layers coming in from the drawing
    // threads and a preset's transition. Everything else (input, the
    // dialog's controls) asks for its own paint, so a finished picture is not
    // drawn again, which for a large print would keep the program busy for
    // seconds on every tick.
    if (movingFramePending && movingFrameDue()) {
        movingFramePending = false;
        update();
    }
    if (windowActive() && !animation.idle())
        movingFrame();
    if (upload.uploading() || pieces.wantsFrame() || (windowActive() && upload.loading()))
        update();
}

// While the view moves and the drawing threads draw for it, a frame
// follows the last one's swap after twice as long as that frame took, or
// kMovingFrameGapMs: the window keeps the renderer from them a third of the
// time or a little more, however fast the mouse moves, and their pictures
// keep coming in to stand in, each chunk's newer as the view turns on.
bool GLLayerWidget::movingFrameDue() const
{
    return !pieces.drawing() || !sinceSwap.isValid() ||
           sinceSwap.elapsed() >= std::min(2 * lastFrameMs, kMovingFrameGapMs);
}

void GLLayerWidget::movingFrame()
{
    if (movingFrameDue())
        update();
    else
        movingFramePending = true;
}

void GLLayerWidget::changeEvent(QEvent *event)
{
    // The buttons light up only while the window is active.
    if (event->type() == QEvent::ActivationChange)
        update();
    QOpenGLWidget::changeEvent(event);
}

void GLLayerWidget::outOfMemory()
{
    gcodeModel->parser.resetVBO();
    gcodeModel->parser.clear();
    m_closeRequest = true;
    WidgetUtility::MessageWarning(this, QCoreApplication::translate("QOpenGLWidget", "Quorvel"),
                                  QCoreApplication::translate("QOpenGLWidget", "Memory not enough!"), QMessageBox::Ok);
    emit triggerCloseForm();
}

void GLLayerWidget::paintGL()
{
    frameClock.start();
    RendererTurns::windowDraws(); // a grabbed frame comes without a paint event
    HideTextItems(textItems);
    QPainter painter(this);
    painter.beginNativePainting();
    const bool sampled = beginSampledFrame();
    glGetIntegerv(GL_SAMPLES, &lastFrameSamples);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // BeginGL clears the frame (white), and leaves the workspace's colour to
    // clear to after; the pieces' pictures write white where they cover
    // nothing. One clear of a large multisampled frame takes milliseconds.
    glClearColor(1, 1, 1, 1);
    BeginGL(viewWidth, viewHeight, m_camera.distance, false);
    glClearColor(1, 1, 1, 1);
    const GLfloat light0[4] = {-0.5f, -0.5f, 1.0f, 0.0f};
    const GLfloat light2[4] = {0.0f, 0.5f, 0.5f, 0.0f};
    const GLfloat specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light0);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT2, GL_POSITION, light2);
    glLightfv(GL_LIGHT2, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT2);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glCullFace(GL_BACK);
    LayerUpload::Step uploaded = LayerUpload::Step::Waiting;
    pieces.beginFrame();
    if (upload.loading()) {
        paintLoading();
        uploaded = upload.step(gcodeModel->parser);
    } else {
        if (m_draw2D)
            paint2D();
        else
            paint3D();
        const LayerViewLayout layout = overlayLayout();
        paintButtons(layout);
        if (m_shortcutPanelShown)
            paintShortcutPanel(layout);
        paintInformationPanel(layout);
    }
    pieces.endFrame();
    if (sampled)
        resolveColour(sampledFrame, defaultFramebufferObject(), viewWidth, viewHeight);
    glPopAttrib();
    painter.endNativePainting();
    PaintTextItems(painter, textItems);
    if (uploaded == LayerUpload::Step::Refused) {
        // The driver could not hold the buffers: say so and close.
        QMetaObject::invokeMethod(
            this, [this] { outOfMemory(); }, Qt::QueuedConnection);
        return;
    }
    if (uploaded == LayerUpload::Step::Done)
        uploadEnded();
}

void GLLayerWidget::uploadEnded()
{
    pieces.buffersChanged();
    // What the last upload's paint leaves on screen is the loading frame: the
    // first frame of the layers is asked for here, whatever the dialog
    // changes (a file without a printed layer changes none of its controls).
    // The threads for drawing in pieces are made outside a paint too, where
    // the view had no context yet when the layers were ready.
    QMetaObject::invokeMethod(
        this,
        [this] {
            makePieceWorkers();
            update();
        },
        Qt::QueuedConnection);
    emit triggerUpdateUI();
}

void GLLayerWidget::paintLoading()
{
    glDisable(GL_LIGHTING);
    loadingProgress += 0.01f;
    if (loadingProgress > 1.0f)
        loadingProgress -= 1.0f;
    const float boxW = 0.8f * viewWidth, boxH = 0.2f * viewHeight;
    const float boxX = (viewWidth - boxW) / 2.0f, boxY = (viewHeight - boxH) / 2.0f;
    glEnable(GL_BLEND);
    drawProgressView(loadingProgress, viewWidth, viewHeight, boxX, boxY, boxW, boxH);
    glDisable(GL_BLEND);
    GLTextItem *item = textItems[ItemPreparing];
    item->text = QCoreApplication::translate("QOpenGLWidget", "Preparing Print Preview...");
    item->inRect = true;
    item->alignment = Qt::AlignCenter;
    item->rect =
        QRect(QPoint(int(boxX), int(boxY)), QPoint(int(boxX) + int(boxW) - 1, int(boxY) + int(0.4f * boxH) - 1));
    item->visible = true;
}

void GLLayerWidget::paint2D()
{
    animation.stop();
    pushWindowPixels(float(viewWidth), float(viewHeight));
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTranslatef(static_cast<float>(viewWidth / 2), static_cast<float>(viewHeight / 2), 0);
    glPushMatrix();
    glScalef(m_view2D.scale, m_view2D.scale, 1);
    glTranslatef(m_view2D.panX, m_view2D.panY, 0);
    drawBed2D(m_plateWidth, m_plateDepth, *textures[TexPlate], viewWidth, viewHeight);
    drawBox2D(m_plateWidth, m_plateDepth, viewWidth, viewHeight);
    drawGrid2D(m_plateWidth, m_plateDepth, 15, viewWidth, viewHeight);
    glEnable(GL_COLOR_MATERIAL);
    glLineWidth(1);
    const float margin = static_cast<float>(10 * DPIX * MacDPIX);
    if (m_plateWidth > 0 && m_plateDepth > 0) {
        const float s2 = std::min((viewHeight - 2 * margin) / m_plateDepth, (viewWidth - 2 * margin) / m_plateWidth);
        glTranslatef(-m_plateWidth * s2 / 2, -m_plateDepth * s2 / 2, 0);
        glScalef(s2, s2, s2);
        gcodeModel->parser.drawLayerAnimation(m_currentLayer, m_animationStep, true, m_hideTravel, m_showRetraction);
    }
    glPopMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    popWindowPixels();
}

void GLLayerWidget::paint3D()
{
    float matrix[16];
    glPushMatrix();
    if (!animation.idle() && animation.apply(m_camera, matrix)) {
        glMultMatrixf(matrix);
    } else {
        glTranslatef(m_camera.panX, m_camera.panY, -m_camera.distance);
        glRotatef(m_camera.pitch, 1, 0, 0);
        glRotatef(m_camera.yaw, 0, 0, 1);
    }
    // The layers first: a large print's pictures from the drawing threads
    // are written into the frame whole (see LayerDrawPool), and the plate's
    // grid and axes are depth-tested against them after.
    glPushMatrix();
    glTranslatef(-m_plateWidth / 2, -m_plateDepth / 2, 0);
    paintLayers();
    glPopMatrix();
    glDisable(GL_LIGHTING);
    drawGrid(m_plateWidth, m_plateDepth, m_plateHeight, 15);
    glEnable(GL_DEPTH_TEST);
    drawAxis(m_plateWidth, m_plateDepth, 50);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawBox(m_plateWidth, m_plateDepth, m_plateHeight);
    glPopMatrix();
}

// The state the layers are drawn in, on this thread and the drawing
// threads alike: lit, opaque, the colour setting the material, lines a
// pixel wide and smoothed.
void GLLayerWidget::layerState()
{
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1, 1, 1, 1);
    glLineWidth(1);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glPointSize(1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

void GLLayerWidget::paintLayers()
{
    const GcodeParser &parser = gcodeModel->parser;
    layerState();
    const bool below = !m_onlyCurrentLayer && m_currentLayer > 0;
    // A heavy current layer, shown whole, goes to the pieces with the layers
    // below it; in the extruder-colour mode the window's thread draws its
    // fill and lines. Where the layer ends a chunk (the top layer, or any
    // layer of a print of 65 layers or fewer, one chunk each) a drawing
    // thread draws the rest of it. Elsewhere the window's thread draws the
    // range from its chunk's start to it, the layer included, once every
    // chunk below is in (until then the frame shows only the layer's fill
    // and lines), and the drawing threads keep a picture of that range once
    // the frames rest.
    const bool currentInPieces =
        !m_onlyCurrentLayer && pieces.currentLayerInPieces(parser, m_currentLayer, m_animationStep);
    const bool inPieces = (below || currentInPieces) &&
                          pieces.draw(parser, m_currentLayer, currentInPieces, m_showRetraction, viewMoving());
    // In the structure mode the pieces hold the moves, and a current layer
    // in them all of it; these draw nothing there.
    if (inPieces && below)
        parser.drawLayerMoves(m_currentLayer - 1, m_hideTravel, m_showRetraction);
    else if (below)
        parser.drawLayers(m_currentLayer - 1, false, m_hideTravel, m_showRetraction);
    if (inPieces && currentInPieces) {
        parser.drawLayerFillTubes(m_currentLayer);
        parser.drawLayerStepLines(m_currentLayer, m_animationStep, m_hideTravel, m_showRetraction);
    } else {
        // What a heavy layer costs this thread tells whether the next goes
        // to the pieces: timed to the end of its drawing.
        const bool timed = pieces.timesCurrentLayer(parser, m_currentLayer, m_animationStep);
        QElapsedTimer drawing;
        if (timed) {
            glFinish();
            drawing.start();
        }
        parser.drawLayerAnimation(m_currentLayer, m_animationStep, false, m_hideTravel, m_showRetraction);
        if (timed) {
            glFinish();
            pieces.windowDrewCurrentLayer(parser, m_currentLayer, static_cast<double>(drawing.nsecsElapsed()) / 1e6);
        }
    }
}

bool GLLayerWidget::hovered(const Texture2D &texture) const
{
    return windowActive() && lastX >= 0 && texture.hitTest(lastX, viewHeight - lastY);
}

LayerViewLayout GLLayerWidget::overlayLayout() const
{
    return LayerViewLayout(viewWidth, viewHeight, height(), {DPIX, DPIY, MacDPIX, MacDPIY});
}

void GLLayerWidget::paintButtons(const LayerViewLayout &layout)
{
    pushWindowPixels(float(viewWidth), float(viewHeight));
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const auto places = layout.buttons();
    const struct
    {
        int texture;
        bool dimIn2D;
    } buttons[LayerViewLayout::ButtonCount] = {
        {TexHome, false}, {TexLeft, true}, {TexRight, true}, {TexTop, true}, {m_draw2D ? Tex2D : Tex3D, false}};
    auto placeAt = [](Texture2D &t, const LayerViewLayout::Place &p) {
        t.setLocation(p.x, p.y);
        t.setRenderSize(p.width, p.height);
    };
    for (int b = 0; b < LayerViewLayout::ButtonCount; ++b) {
        const LayerViewLayout::Place &p = places[static_cast<std::size_t>(b)];
        Texture2D &t = *textures[buttons[b].texture];
        placeAt(t, p);
        // The 2-D and 3-D pictures share one place, so clicks test either.
        if (b == LayerViewLayout::Mode)
            placeAt(*textures[Tex3D], p);
        const bool lit = hovered(t) && !(m_draw2D && buttons[b].dimIn2D);
        t.render(0, 0, lit ? 0.95f : 0.4f);
    }
    glEnable(GL_DEPTH_TEST);
    popWindowPixels();
}

void GLLayerWidget::paintShortcutPanel(const LayerViewLayout &layout)
{
    const Config &config = ModelManager::GetInstance()->config;
    GLTextItem *rotate = textItems[ItemRotate], *pan = textItems[ItemPan], *zoom = textItems[ItemZoom];
    GLTextItem *title = textItems[ItemShortcuts];
    rotate->text = QCoreApplication::translate("QOpenGLWidget", "Rotate View:") + " " +
                   bindingText(config.rotate_modifier, config.rotate_button, kSuppressNothing);
    pan->text = QCoreApplication::translate("QOpenGLWidget", "Pan View:") + " " +
                bindingText(config.pan_modifier, config.pan_button, kSuppressNothing);
    zoom->text = QCoreApplication::translate("QOpenGLWidget", "Zoom View: Wheel") + " / " +
                 bindingText(config.zoom_modifier, config.zoom_button, kSuppressNothing);
    QPaintDevice *device = this;
    const int widest =
        std::max({textUtility->GetTextWidth(pan->text, device), textUtility->GetTextWidth(rotate->text, device),
                  textUtility->GetTextWidth(zoom->text, device)});
    const LayerViewLayout::ShortcutPanel places =
        layout.shortcutPanel(widest, textUtility->GetTextHeight(title->text, device),
                             textUtility->GetTextHeight(pan->text, device), !m_draw2D);
    const LayerViewLayout::Panel &panel = places.panel;
    drawPanel(panel.x, panel.top, panel.width, panel.height, viewWidth, viewHeight, 0.3f);
    title->inRect = false;
    title->pos = places.title;
    title->visible = true;
    std::vector<GLTextItem *> lines;
    if (!m_draw2D)
        lines.push_back(rotate);
    lines.push_back(pan);
    lines.push_back(zoom);
    for (std::size_t i = 0; i < lines.size() && i < places.lines.size(); ++i) {
        lines[i]->inRect = false;
        lines[i]->pos = places.lines[i];
        lines[i]->visible = true;
    }

    // The close button in the panel's upper-right corner.
    pushWindowPixels(float(viewWidth), float(viewHeight));
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    for (int t : {TexCloseHover, TexClose}) {
        textures[t]->setLocation(places.close.x, places.close.y);
        textures[t]->setRenderSize(places.close.width, places.close.height);
    }
    if (hovered(*textures[TexCloseHover]))
        textures[TexCloseHover]->render(0, 0, 0.95f);
    else
        textures[TexClose]->render(0, 0, 0.6f);
    glEnable(GL_DEPTH_TEST);
    popWindowPixels();
}

void GLLayerWidget::paintInformationPanel(const LayerViewLayout &layout)
{
    const PreviewPanelLines lines = previewPanelLines(m_figures);
    // While the drawing threads work, a row tells how far the layers are in.
    QString drawing;
    if (pieces.drawing())
        drawing = QCoreApplication::translate("QOpenGLWidget", "Drawing the layers... %1%")
                      .arg(static_cast<int>(pieces.drawnShare() * 100));
    const std::pair<int, const QString *> rows[] = {{ItemTime, &lines.time},
                                                    {ItemFilament, &lines.filament},
                                                    {ItemRightFilament, &lines.rightFilament},
                                                    {ItemPrice, &lines.price},
                                                    {ItemDrawing, &drawing}};
    const int rowCount = lines.rows() + (drawing.isEmpty() ? 0 : 1);
    if (rowCount == 0)
        return;
    int widest = 0;
    for (const auto &row : rows)
        if (!row.second->isEmpty())
            widest = std::max(widest, textUtility->GetTextWidth(*row.second, this));
    const LayerViewLayout::FiguresPanel places = layout.figuresPanel(widest, rowCount);
    const LayerViewLayout::Panel &panel = places.panel;
    drawPanel(panel.x, panel.top, panel.width, panel.height, viewWidth, viewHeight, 0.3f);
    std::size_t shown = 0;
    for (const auto &row : rows) {
        if (row.second->isEmpty() || shown >= places.rows.size())
            continue;
        GLTextItem *item = textItems[static_cast<std::size_t>(row.first)];
        item->text = *row.second;
        item->inRect = true;
        item->alignment = Qt::AlignLeft | Qt::AlignVCenter;
        item->rect = places.rows[shown++];
        item->visible = true;
    }
}

QPoint GLLayerWidget::buttonCentre(int button) const
{
    static const int textureOf[ButtonCount] = {TexHome, TexLeft, TexRight, TexTop, Tex3D, TexCloseHover};
    const Texture2D &t = *textures[textureOf[button]];
    const QPointF corner = t.getPos();
    const QSize size = t.getSize();
    const double wx = corner.x() + size.width() / 2.0;
    const double wy = corner.y() + size.height() / 2.0;
    return QPoint(static_cast<int>(wx / MacDPIX), static_cast<int>((viewHeight - wy) / MacDPIY));
}
