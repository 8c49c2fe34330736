#pragma once
// The print preview's OpenGL view: the loaded print file's layers on the
// printer's plate in 3-D, or the current layer in a 2-D plan view, with view
// buttons, a panel of the file's figures and a panel of mouse shortcuts.
// While the loader works it shows a progress box, then uploads the layers'
// buffers (LayerUpload) and tells the dialog when it is done. A large
// print's layers are drawn in pieces on several threads (LayerPieceDrawer),
// and while the view moves its last whole picture stands in for them;
// the overlays go where LayerViewLayout puts them.
#include "preview/LayerCamera.h"
#include "preview/ParserResult.h"
#include "settings/MouseBindings.h"
#include "view/LayerPieceDrawer.h"
#include "view/LayerUpload.h"
#include "view/Renderbuffers.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFont>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <memory>
#include <vector>

class GcodeModel;
struct GLTextItem;
class LayerViewLayout;
class QAction;
class RenderbufferMaker;
class TextUtility;
class Texture2D;

class GLLayerWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    explicit GLLayerWidget(QWidget *parent = nullptr);
    ~GLLayerWidget() override;

    // A view shown again for another print file: every option, the camera
    // and the lifecycle as a new view has them. Its context, textures and
    // framebuffer are kept.
    void beginPreview();
    // The preview closed: the layers' buffers given back with the context
    // current, the drawing threads ended, no more ticks.
    void endPreview();

    // Display options, set by the preview dialog; each setter repaints.
    void setDraw2D(bool on);
    void setOnlyCurrentLayer(bool on);
    void setHideTravel(bool on);
    void setShowRetraction(bool on);
    void setCurrentLayer(int layer);
    void setAnimationStep(int step);
    void setShortcutPanelShown(bool shown);
    // The parser's kRenderStructure or kRenderExtruderColours; the drawing
    // threads stop reading the layers first.
    void setRenderMode(int mode);
    bool draw2D() const { return m_draw2D; }
    bool onlyCurrentLayer() const { return m_onlyCurrentLayer; }
    bool hideTravel() const { return m_hideTravel; }
    bool showRetraction() const { return m_showRetraction; }
    int currentLayer() const { return m_currentLayer; }
    int animationStep() const { return m_animationStep; }
    bool shortcutPanelShown() const { return m_shortcutPanelShown; }

    // The print figures: preview parameters and the file's statistics, and
    // the plate they are drawn on. Both repaint.
    void setFigures(const ParserResult &figures);
    void setPlate(float width, float depth, float height);
    const ParserResult &figures() const { return m_figures; }
    float plateWidth() const { return m_plateWidth; }
    float plateDepth() const { return m_plateDepth; }
    float plateHeight() const { return m_plateHeight; }

    // Lifecycle. The timer acts on these, so the setters do not repaint.
    // Loading: the layers are not yet uploaded and the progress box shows.
    bool loading() const { return upload.loading(); }
    // The loader's arrays may be uploaded.
    // The layers are built (or not): the upload may start. The threads for
    // drawing in pieces are made now, outside a paint, so that the upload's
    // end goes straight to the first frame of the layers.
    void setDataReady(bool ready);
    bool dataReady() const { return upload.dataReady(); }
    // The dialog asks the view to close.
    void setCloseRequest(bool close) { m_closeRequest = close; }

    // A 3-D frame with at least this many vertices below the current layer
    // (tube or line vertices, by the mode) draws them in pieces on this many
    // extra threads, each with a context of its own; see LayerPieceDrawer.
    // The workers are read when the layers are ready, which makes the
    // threads for the dialog's life.
    void setPiecesThreshold(long long vertices) { pieces.setThreshold(vertices); }
    void setCurrentLayerPiecesThreshold(long long vertices) { pieces.setCurrentLayerThreshold(vertices); }
    void setPieceWorkers(int workers) { pieces.setWorkers(workers); }
    static int defaultPieceWorkers() { return LayerPieceDrawer::defaultWorkers(); }
    // Chunks other threads have drawn for this view's frames.
    long long piecesDrawnElsewhere() const { return pieces.piecesDrawnElsewhere(); }
    // The last frame is not the whole picture yet: it showed the layers in
    // pieces as far as they were drawn, or had one sample a pixel while the
    // renderbuffers of the view's samples were being made. The view paints
    // again until every piece is in, and once those are made.
    bool drawingPieces() const { return pieces.drawing() || sampledFrameComing(); }
    // The last frame showed the last whole picture of the print, from its
    // own camera, in place of pieces not yet drawn for the new one.
    bool standingIn() const { return pieces.standingIn(); }
    // Threads with a context of their own drawing chunks (0: none made).
    int pieceWorkersMade() const { return pieces.workersMade(); }
    // A frame of more pixels than this is drawn with one sample a pixel
    // while the view moves (see sampledFrame).
    void setOneSampleWhileMovingAbove(long long pixels) { oneSampleWhileMovingAbove = pixels; }
    // Samples a pixel of the last frame was drawn with, as the driver gave
    // them (0: one).
    int lastFrameDrawnWithSamples() const { return lastFrameSamples; }

    // The 3-D camera (repaints) and the 2-D plan view.
    void setCamera(const LayerCamera3D &camera);
    const LayerCamera3D &camera() const { return m_camera; }
    const LayerView2D &view2D() const { return m_view2D; }
    const LayerPresetAnimation &presetAnimation() const { return animation; }

    // Start the transition to a preset (ignored unless idle).
    void SetViewNormal();
    void SetViewTop();
    void SetViewFront();
    void SetViewBack();
    void SetViewRight();
    void SetViewLeft();

    void processRotateView(float dx, float dy);
    void processPanView(float dx, float dy);
    void processZoomView(float dx, float dy);
    bool processShortcus(int button, float dx, float dy);

    // Where the view buttons were placed in the last frame (window pixels,
    // lower-left corners) and their size; tests click on them.
    QPoint buttonCentre(int button) const;
    enum ViewButton
    {
        ButtonHome = 0,
        ButtonLeft,
        ButtonRight,
        ButtonTop,
        Button2D,
        ButtonClose,
        ButtonCount
    };

signals:
    void triggerUpdateUI();
    // The view's context exists: what the driver offers is known.
    void glInitialized();
    void triggerViewMode(bool isDraw2D);
    void triggerLayerChangeDelta(int delta);
    void triggerAnimationChangeDelta(int delta);
    void triggerCloseForm();
    void clickViewHome();
    void clickViewLeft();
    void clickViewRight();
    void clickViewTop();
    void clickView2DMode();

public slots:
    void onUILinkViewHome();
    void onUILinkViewLeft();
    void onUILinkViewRight();
    void onUILinkViewTop();
    void onUILinkView2D();
    void onTriggerCloseForm();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Input, in GLLayerWidgetInput.cpp.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The textures' slots: the view buttons, the plate picture and the
    // shortcut panel's close button.
    enum TextureIndex
    {
        TexHome,
        TexLeft,
        TexRight,
        TexTop,
        Tex3D,
        Tex2D,
        TexPlate,
        TexCloseHover,
        TexClose,
        TextureCount
    };

    void paintLoading();
    void paint2D();
    void paint3D();
    // The print's layers in 3-D: those below the current one, then it, in
    // the state layerState() sets. A large print's go into the frame first
    // (see LayerPieceDrawer).
    void paintLayers();
    void layerState();
    void paintButtons(const LayerViewLayout &layout);
    void paintShortcutPanel(const LayerViewLayout &layout);
    void paintInformationPanel(const LayerViewLayout &layout);
    void uploadEnded();
    // Outside a paint, the context made: the threads for drawing in pieces.
    void makePieceWorkers();
    LayerViewLayout overlayLayout() const;
    void updateViewSize();
    void takeCurrentPlate();
    void takeCameraFromSettings();
    bool windowActive() const;
    bool hovered(const Texture2D &texture) const;
    int hoveredButtons() const;
    MouseScale mouseScale() const;
    QPoint devicePosition(const QPointF &pos) const;
    void startPreset(int preset);
    void outOfMemory();
    // A drag, the wheel or a preset's transition moves the camera now.
    bool viewMoving() const;
    // Binds sampledFrame for the frame to come; false where that is drawn
    // into the view's own framebuffer.
    bool beginSampledFrame();
    // Whether sampledFrame holds the view's frame, and binds it then; the
    // renderbuffers made for it meanwhile are taken first.
    bool sampledFrameFits();
    // Has those of the view's size made, unless it holds them (see
    // RenderbufferMaker): once the window has shown, and as it resizes.
    void askForSampledFrame();
    bool sampledFrameComing() const;
    // A frame of the moving view, now or once it is due (see timerEvent).
    void movingFrame();
    bool movingFrameDue() const;

    bool m_draw2D = false;
    bool m_onlyCurrentLayer = false;
    bool m_hideTravel = true;
    bool m_showRetraction = false;
    int m_currentLayer = 0;
    int m_animationStep = 0;
    bool m_shortcutPanelShown = true;
    ParserResult m_figures;
    float m_plateWidth = 0.0f, m_plateDepth = 0.0f, m_plateHeight = 0.0f;
    LayerUpload upload;
    bool m_closeRequest = false;
    float loadingProgress = 0.0f; // where the progress bar stands, 0..1
    LayerPieceDrawer pieces;
    // The view's framebuffer has one sample a pixel. A frame is drawn with
    // frameSamples into sampledFrame and resolved into it, but a large frame
    // of the moving view goes straight into it: that spares it clearing
    // every sample and the resolve, a third of a moved frame of 3840 x 2160
    // on a software renderer, for a picture that is about to change and
    // whose pixels are small. A smaller frame keeps its samples, which
    // smooth the lines the window draws itself as the frames at rest do.
    int frameSamples = 0;
    long long oneSampleWhileMovingAbove = 3000000;
    Renderbuffers sampledFrame;
    // Makes sampledFrame's renderbuffers on a thread of its own: the frames
    // have one sample until they come.
    std::unique_ptr<RenderbufferMaker> sampledFrameMaker;
    bool shownOnce = false; // a frame was swapped
    int lastFrameSamples = 0;
    LayerCamera3D m_camera;
    LayerView2D m_view2D;

    int viewWidth = 0;
    int viewHeight = 0;
    QFont largeFont;
    QFont smallFont;
    std::unique_ptr<TextUtility> textUtility;
    std::unique_ptr<Texture2D> textures[TextureCount];
    std::vector<GLTextItem *> textItems;
    LayerPresetAnimation animation;
    int lastX = 0, lastY = 0;
    int pressX = 0, pressY = 0;
    bool leftHeld = false, rightHeld = false, middleHeld = false;
    bool dragged = false; // a held button moved the camera since its press
    // The wheel moved the camera this long ago or less: it still moves.
    static constexpr qint64 kWheelRestMs = 250;
    QElapsedTimer wheelClock;
    bool wheelTurning = false;
    // The last frame: how long from its paint to its swap, and since then.
    static constexpr qint64 kMovingFrameGapMs = 50;
    QElapsedTimer frameClock, sinceSwap;
    qint64 lastFrameMs = 0;
    bool movingFramePending = false; // a frame of the moving view waits to be due
    bool pressed[ButtonCount] = {};
    HeldKeys keys;
    GcodeModel *gcodeModel = nullptr;
    QBasicTimer timer;
    QAction *closeAction = nullptr;
};
