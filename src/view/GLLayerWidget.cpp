#include "view/GLLayerWidget.h"

#include "model/GLVBO.h"
#include "preview/GcodeModel.h"
#include "preview/LayerDrawingRules.h"
#include "preview/PreviewFigures.h"
#include "preview/RenderMemory.h"
#include "scene/ModelManager.h"
#include "settings/PrinterChoice.h"
#include "standard/DisplayScale.h"
#include "standard/WidgetUtility.h"
#include "view/DrawFunctions.h"
#include "view/GLTextItem.h"
#include "view/LayerDrawPool.h"
#include "view/TextUtility.h"
#include "view/Texture2D.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QThread>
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
    ItemCount
};
} // namespace

GLLayerWidget::GLLayerWidget(QWidget *parent) : QOpenGLWidget(parent)
{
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
                                          QT_TRANSLATE_NOOP("QOpenGLWidget", "Zoom View:")};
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
    closeAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(closeAction);
    connect(closeAction, &QAction::triggered, this, &GLLayerWidget::onTriggerCloseForm);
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
    m_loading = true;
    m_dataReady = false;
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
    std::fill(std::begin(pressed), std::end(pressed), false);
    keys = HeldKeys();
    layerChunks.clear();
    framePieces = 0;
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
    drawPool.reset();
    if (gcodeModel)
        gcodeModel->parser.resetVBO();
    doneCurrent();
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
    makeCurrent();
    drawPool.reset();
    if (gcodeModel)
        gcodeModel->parser.resetVBO();
    for (auto &t : textures)
        t->deleteGLObj();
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
    // Only a picture that changes by itself is painted again here: the
    // loading bar, the sliced upload and a preset's transition. Everything
    // else (input, the dialog's controls) asks for its own paint, so a
    // finished picture is not drawn again, which for a large print would keep
    // the program busy for seconds on every tick.
    const bool uploading = m_loading && m_dataReady;
    if (uploading || (windowActive() && (m_loading || !animation.idle())))
        update();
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
    HideTextItems(textItems);
    QPainter painter(this);
    painter.beginNativePainting();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(1, 1, 1, 1);
    BeginGL(viewWidth, viewHeight, m_camera.distance, false);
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
    bool completed = false;
    bool refused = false;
    if (m_loading) {
        paintLoading();
        if (m_dataReady) {
            bool abort = false;
            if (gcodeModel->parser.generateLayersVBO(abort)) {
                m_loading = false;
                completed = true;
            }
            refused = abort;
        }
    } else {
        if (m_draw2D)
            paint2D();
        else
            paint3D();
        paintButtons();
        if (m_shortcutPanelShown)
            paintShortcutPanel();
        paintInformationPanel();
    }
    glPopAttrib();
    painter.endNativePainting();
    PaintTextItems(painter, textItems);
    if (refused) {
        // The driver could not hold the buffers: say so and close.
        QMetaObject::invokeMethod(
            this, [this] { outOfMemory(); }, Qt::QueuedConnection);
        return;
    }
    if (completed) {
        // New buffers: the chunks and their pictures are made again.
        layerChunks.clear();
        if (drawPool)
            drawPool->forgetPictures();
        // What this paint leaves on screen is the loading frame: the first
        // frame of the layers is asked for here, whatever the dialog changes
        // (a file without a printed layer changes none of its controls). The
        // threads for drawing in pieces are made outside a paint too.
        QMetaObject::invokeMethod(
            this,
            [this] {
                makeDrawPool();
                update();
            },
            Qt::QueuedConnection);
        emit triggerUpdateUI();
    }
}

// The print is cut into this many chunks of about equal vertices for drawing
// in pieces: a layer change draws one chunk, or part of one, again.
constexpr int kLayerChunks = 16;

// Three, or one fewer than the cores: with the chunks' pictures kept, a layer
// change draws a chunk at most, so the workers are for the first frame and
// frames while the camera moves. Two drawing threads leave more than half of
// an 8-core machine idle there (each thread's vertex work is the bound, its
// rasterizer threads wait), and three workers take the first frame's drawing
// on the large bench print from 2.0-2.7 s to about 1.3 s. Each extra context
// keeps 50 to 80 MB of the renderer's own, so fewer are made where the system
// has no room for them.
int GLLayerWidget::defaultPieceWorkers() { return std::max(0, std::min(3, QThread::idealThreadCount() - 1)); }

void GLLayerWidget::makeDrawPool()
{
    if (drawPool || m_pieceWorkers <= 0 || !gcodeModel || !context())
        return;
    const GcodeParser &parser = gcodeModel->parser;
    long long vertices = 0;
    for (int i = 0; i < static_cast<int>(parser.layers.size()); ++i)
        vertices += parser.layerTubeVertices(i);
    if (vertices < m_piecesThreshold)
        return;
    // The arrays are in place by now: a worker's context only where the
    // system still has room for it, so the pieces never cost the program.
    const int workers = drawContextsWithin(m_pieceWorkers, renderMemoryAvailable());
    if (workers <= 0)
        return;
    drawPool = std::make_unique<LayerDrawPool>(context(), workers);
    update();
}

int GLLayerWidget::pieceWorkersMade() const { return drawPool ? drawPool->workerCount() : 0; }

// The layers 0..current in pieces, when there are enough of them and the
// threads exist; false leaves them to drawLayers.
bool GLLayerWidget::drawLayersInPieces(int current)
{
    const GcodeParser &parser = gcodeModel->parser;
    if (!drawPool || drawPool->workerCount() == 0 || parser.renderMode != kRenderExtruderColours)
        return false;
    long long vertices = 0;
    for (int i = 0; i <= current; ++i)
        vertices += parser.layerTubeVertices(i);
    if (vertices < m_piecesThreshold)
        return false;
    const int layerCount = static_cast<int>(parser.layers.size());
    if (layerChunks.empty() || layerChunks.back() != layerCount) {
        std::vector<long long> weights;
        for (int i = 0; i < layerCount; ++i)
            weights.push_back(parser.layerTubeVertices(i));
        layerChunks = layerRangesByWeight(weights, kLayerChunks);
    }
    // Besides the state the pool reads itself, the tubes' colours.
    std::string content;
    for (const Vector3D<float> &c : parser.extruderColors)
        content.append(reinterpret_cast<const char *>(&c), sizeof c);
    framePieces = drawPool->draw(layerChunks, current + 1, content,
                                 [&parser](int first, int end) { parser.drawLayerTubes(first, end); });
    parser.drawLayerMoves(current, m_hideTravel, m_showRetraction);
    return true;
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
    glDisable(GL_LIGHTING);
    drawGrid(m_plateWidth, m_plateDepth, m_plateHeight, 15);
    glEnable(GL_DEPTH_TEST);
    drawAxis(m_plateWidth, m_plateDepth, 50);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glLineWidth(1);
    glPushMatrix();
    glTranslatef(-m_plateWidth / 2, -m_plateDepth / 2, 0);
    framePieces = 0;
    if (!m_onlyCurrentLayer && m_currentLayer > 0 && !drawLayersInPieces(m_currentLayer - 1))
        gcodeModel->parser.drawLayers(m_currentLayer - 1, false, m_hideTravel, m_showRetraction);
    gcodeModel->parser.drawLayerAnimation(m_currentLayer, m_animationStep, false, m_hideTravel, m_showRetraction);
    glPopMatrix();
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawBox(m_plateWidth, m_plateDepth, m_plateHeight);
    glPopMatrix();
}

bool GLLayerWidget::hovered(const Texture2D &texture) const
{
    return windowActive() && lastX >= 0 && texture.hitTest(lastX, viewHeight - lastY);
}

void GLLayerWidget::paintButtons()
{
    pushWindowPixels(float(viewWidth), float(viewHeight));
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const float ix = static_cast<float>(32 * DPIX * MacDPIX), iy = static_cast<float>(32 * DPIY * MacDPIY);
    const float W = static_cast<float>(viewWidth), H = static_cast<float>(viewHeight);
    struct Place
    {
        int texture;
        float x, y;
        bool dimIn2D;
    } places[] = {{TexHome, W - 3 * ix, H - 2 * iy, false},
                  {TexLeft, W - 4 * ix, H - 2 * iy, true},
                  {TexRight, W - 2 * ix, H - 2 * iy, true},
                  {TexTop, W - 3 * ix, H - iy, true},
                  {m_draw2D ? Tex2D : Tex3D, W - 3 * ix, H - 3.5f * iy, false}};
    for (const Place &p : places) {
        Texture2D &t = *textures[p.texture];
        t.setLocation(p.x, p.y);
        t.setRenderSize(static_cast<int>(ix), static_cast<int>(iy));
        if (p.texture == Tex2D || p.texture == Tex3D) {
            // Both images share one place, so clicks test either.
            textures[Tex3D]->setLocation(p.x, p.y);
            textures[Tex3D]->setRenderSize(static_cast<int>(ix), static_cast<int>(iy));
        }
        const bool lit = hovered(t) && !(m_draw2D && p.dimIn2D);
        t.render(0, 0, lit ? 0.95f : 0.4f);
    }
    glEnable(GL_DEPTH_TEST);
    popWindowPixels();
}

void GLLayerWidget::paintShortcutPanel()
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
    const double w = widest + 2 * 20 * DPIX - 10 * DPIX;
    const int hTitle = textUtility->GetTextHeight(title->text, device);
    const int hLine = textUtility->GetTextHeight(pan->text, device);
    double h = hTitle + 10 * DPIY + hLine + hLine + 2 * 6 * DPIY + 10 * DPIY;
    if (!m_draw2D)
        h += hLine + 6 * DPIY;
    drawPanel(static_cast<int>(10 * DPIX * MacDPIX), static_cast<int>(viewHeight - h * MacDPIY - 10 * DPIY * MacDPIY),
              static_cast<int>(w * MacDPIX), static_cast<int>(h * MacDPIY), viewWidth, viewHeight, 0.3f);
    const int x = static_cast<int>(20 * DPIX);
    double y = height() - h;
    title->inRect = false;
    title->pos = QPoint(x, static_cast<int>(y + hTitle));
    title->visible = true;
    y += hTitle + 6 * DPIY;
    std::vector<GLTextItem *> lines;
    if (!m_draw2D)
        lines.push_back(rotate);
    lines.push_back(pan);
    for (GLTextItem *line : lines) {
        line->inRect = false;
        line->pos = QPoint(x, static_cast<int>(y + hLine));
        line->visible = true;
        y += hLine + 6 * DPIY;
    }
    zoom->inRect = false;
    zoom->pos = QPoint(x, static_cast<int>(y + hLine));
    zoom->visible = true;

    // The close button in the panel's upper-right corner.
    pushWindowPixels(float(viewWidth), float(viewHeight));
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const float bw = static_cast<float>(12 * DPIX * MacDPIX), bh = static_cast<float>(12 * DPIY * MacDPIY);
    const float inset = static_cast<float>(10 * DPIX * MacDPIX);
    const float panelRight = static_cast<float>(10 * DPIX * MacDPIX + w * MacDPIX);
    const float panelTop = static_cast<float>(10 * DPIY * MacDPIY + h * MacDPIY);
    for (int t : {TexCloseHover, TexClose}) {
        textures[t]->setLocation(panelRight - inset - bw, panelTop - inset - bh);
        textures[t]->setRenderSize(static_cast<int>(bw), static_cast<int>(bh));
    }
    if (hovered(*textures[TexCloseHover]))
        textures[TexCloseHover]->render(0, 0, 0.95f);
    else
        textures[TexClose]->render(0, 0, 0.6f);
    glEnable(GL_DEPTH_TEST);
    popWindowPixels();
}

void GLLayerWidget::paintInformationPanel()
{
    const PreviewPanelLines lines = previewPanelLines(m_figures);
    const std::pair<int, const QString *> rows[] = {{ItemTime, &lines.time},
                                                    {ItemFilament, &lines.filament},
                                                    {ItemRightFilament, &lines.rightFilament},
                                                    {ItemPrice, &lines.price}};
    if (lines.rows() == 0)
        return;
    int widest = 0;
    for (const auto &row : rows)
        if (!row.second->isEmpty())
            widest = std::max(widest, textUtility->GetTextWidth(*row.second, this));
    const double rowHeight = 32.5 * DPIY;
    const double w = widest + 2 * 20 * DPIX - 10 * DPIX;
    const double h = lines.rows() * rowHeight;
    drawPanel(static_cast<int>(10 * DPIX * MacDPIX), static_cast<int>(10 * DPIY * MacDPIY),
              static_cast<int>(w * MacDPIX), static_cast<int>(h * MacDPIY), viewWidth, viewHeight, 0.3f);
    double top = 10 * DPIY;
    for (const auto &row : rows) {
        if (row.second->isEmpty())
            continue;
        GLTextItem *item = textItems[static_cast<std::size_t>(row.first)];
        item->text = *row.second;
        item->inRect = true;
        item->alignment = Qt::AlignLeft | Qt::AlignVCenter;
        const int x = static_cast<int>(20 * DPIX);
        item->rect = QRect(x, static_cast<int>(top), static_cast<int>(w), static_cast<int>(rowHeight));
        item->visible = true;
        top += rowHeight;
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
