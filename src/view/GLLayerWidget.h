#pragma once
// The print preview's OpenGL view: the loaded print file's layers on the
// printer's plate in 3-D, or the current layer in a 2-D plan view, with view
// buttons, a panel of the file's figures and a panel of mouse shortcuts.
// While the loader works it shows a progress box, then uploads the layers'
// buffers a slice per paint and tells the dialog when it is done.
#include "preview/LayerCamera.h"
#include "preview/ParserResult.h"

#include <QBasicTimer>
#include <QFont>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <memory>
#include <vector>

class GcodeModel;
struct GLTextItem;
class LayerDrawPool;
class QAction;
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

    // Display options, written by the preview dialog.
    bool draw2D = false;
    bool onlyCurrentLayer = false;
    bool hideTravel = true;
    bool showRetraction = false;
    int currentLayer = 0;
    int animationStep = 0;

    // Lifecycle.
    bool loading = true;      // layers not yet uploaded: the progress box shows
    bool dataReady = false;   // the loader's arrays may be uploaded
    bool closeRequest = false; // the dialog asks the view to close
    float loadingProgress = 0.0f;
    bool shortcutPanelShown = true;

    // The print figures: preview parameters and the file's statistics.
    ParserResult figures;
    float plateWidth = 0.0f, plateDepth = 0.0f, plateHeight = 0.0f;

    // A 3-D frame (extruder colours) with at least this many vertices below
    // the current layer draws them in pieces on this many extra threads,
    // each with a context of its own; see LayerDrawPool. Read when the
    // upload ends, which makes the threads for the dialog's life.
    long long piecesThreshold = 4000000;
    int pieceWorkers = defaultPieceWorkers();
    static int defaultPieceWorkers();
    // Chunks other threads drew in the last 3-D frame (0: one context, or
    // every chunk's picture kept from an earlier frame).
    int lastFramePieces() const { return framePieces; }
    // Threads with a context of their own drawing chunks (0: none made).
    int pieceWorkersMade() const;

    LayerCamera3D camera;
    LayerView2D view2D;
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
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintLoading();
    void paint2D();
    void paint3D();
    void paintButtons();
    void paintShortcutPanel();
    void paintInformationPanel();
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
    void makeDrawPool();
    bool drawLayersInPieces(int current);

    int viewWidth = 0;
    int viewHeight = 0;
    QFont largeFont;
    QFont smallFont;
    std::unique_ptr<TextUtility> textUtility;
    std::unique_ptr<Texture2D> textures[9];
    std::vector<GLTextItem *> textItems;
    LayerPresetAnimation animation;
    int lastX = 0, lastY = 0;
    int pressX = 0, pressY = 0;
    bool leftHeld = false, rightHeld = false, middleHeld = false;
    bool pressed[ButtonCount] = {};
    HeldKeys keys;
    GcodeModel *gcodeModel = nullptr;
    QBasicTimer timer;
    QAction *closeAction = nullptr;
    bool uploadCompleted = false;
    std::unique_ptr<LayerDrawPool> drawPool;
    std::vector<int> layerChunks; // fixed bounds the pool keeps pictures of
    int framePieces = 0;
};
