#pragma once
// The 3-D workspace: the current printer's plate and build volume, the
// scene's models, the edit handles, four view icons and, while a job runs,
// a progress bar with the job's text. It turns mouse, wheel and key input
// into camera moves, clicks and handle drags. It repaints when something it
// draws changed (its own input, the camera, the scene's digest, the window's
// activity) and every 16 ms while a camera blend or a job's bar runs; an idle
// workspace draws nothing (on a software renderer a frame costs a core).
//
// The steps built in their own files: picking and hand-placed pillars
// (GLMainWidgetPicking.cpp), handles and their drags
// (GLMainWidgetHandles.cpp), the plate snapshot (GLMainWidgetSnapshot.cpp)
// and drops (GLMainWidgetDrop.cpp).
#include "model/PillarSupportManager.h"
#include "scene/HoverCast.h"
#include "settings/MouseBindings.h"
#include "standard/Matrix4.h"
#include "standard/Vector2D.h"
#include "standard/Vector3D.h"
#include "standard/Vector4D.h"
#include "view/GLTextItem.h"
#include "view/TextUtility.h"
#include "view/Texture2D.h"
#include "view/WorkspaceCamera.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFont>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QString>
#include <cstdint>
#include <vector>

class ModelManager;
class ModelRender;
class QMimeData;
namespace manualpillar {
struct Ray;
}
class QPainter;

class GLMainWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    // parent: the owning window; its font sizes the overlay texts and its
    // activity decides whether the view icons react.
    explicit GLMainWidget(QWidget *parent);
    ~GLMainWidget() override;

    // Set by the main window while the modal print preview is open: the
    // models' GL buffers are released and neither models nor handles drawn.
    bool previewOpen = false;

    // ---- camera ----
    void SetViewFront();
    void SetViewLeft();
    void SetViewBack();
    void SetViewRight();
    void SetViewTop();
    void SetViewNormal();
    void processRotateView(float dx, float dy);
    void processPanView(float dx, float dy);
    void processZoomView(float dx, float dy);
    // Applies the first mouse binding that matches; false when none does.
    bool processShortcus(int button, float dx, float dy);
    const WorkspaceCamera &camera() const { return cam; }

    // ---- text functions ----
    static QString convertModifierToTr(int modifier);
    static QString convertMouseKeyToTr(int button);
    static QString convertShortcutToTr(int modifier, int button, int except);
    QString getFitText(const QString &text, int width, QPainter *painter, bool &elided);

    // ---- overlay state, read by tests and the main window ----
    const GLTextItem &statusTextItem() const { return *statusText; }
    const GLTextItem &angleTextItem() const { return *angleText; }
    int viewWidth() const { return width_; }
    // The widget pixel (top-left origin) of a world point with the last
    // frame's camera matrices.
    QPoint widgetPointOf(const Vector3D<float> &world) const;
    // Rays cast by the pillar sub-modes so far (frames that reused the last
    // cast do not count).
    long hoverCasts() const { return hoverCaster.casts(); }
    int viewHeight() const { return height_; }

signals:
    void clickAddModel();
    void clickSliceConfig();
    void clickSavePrintFile(bool needOpen);
    void clickViewHome();
    void clickViewLeft();
    void clickViewRight();
    void clickViewTop();
    void clickOperate();
    void clickList();
    void clickUpload();
    void clickTipClose();
    void signalSetModifyTitle(bool modified);
    void signalCheckLayerViewToggle(bool checkEnabled, bool enabled);
    void signalLayerViewToggle(int param);
    void signalUpdateMenuUndoRedo();
    void triggerDropFiles(const QMimeData *mimeData = nullptr);
    // A print file was dropped; the window opens it in the preview (the view
    // does not reach the window's class).
    void triggerDropPrintFile(const QString &path);
    void signalSelection(int modelIndex);
    void signalSetModelListInfo(bool list_flag);
    void signalZSeamPosInfo(bool result, Vector3Df Pos);
    void signalDeleteModels();
    void signalRotateModelByRotMatrix(QString modelName, int modelIndex, int faceIndex, Matrix4Dd mat);
    void signalSupportPillarSelection(int modelIndex, int pillarIndex, float z, float height);
    void signalSelectedPillarInfoChanged(int modelIndex, int pillarIndex, float oldZ, float oldHeight,
                                         Vector3Df oldBottomCenter);
    void signalSupportPillarAdd(int modelIndex, int pillarIndex);
    void signalSupportPillarRemove(PillarSupportManager::PillarSupportItem item, int modelIndex, int pillarIndex);
    // A click in the add-pillar sub-mode could not make its pillar; sent
    // after the frame so that the receiver may open a message box.
    void signalSupportPillarRefused(QString reason);

public slots:
    void onUILinkViewPerspective();
    void onUILinkViewOrthographic();
    void onUILinkViewHome();
    void onUILinkViewLeft();
    void onUILinkViewRight();
    void onUILinkViewTop();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // GLMainWidgetDrop.cpp
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    void initGLParameters();
    void RenderGLMain(bool idle, QPainter *painter);
    void RenderModels();

    // ---- picking and hand-placed pillars (GLMainWidgetPicking.cpp) ----
    // Click rule step 3: raises the request the click asks for.
    void RaiseClickRequest();
    // Frame step 5: resolves pending click requests and the pillar sub-modes.
    void ResolveClickRequests();
    // After the model loop in the add-pillar sub-mode: the pillar preview.
    void RenderPillarPreview();
    int Selection(bool &hit, Vector3D<float> &contact, Vector3D<float> &knee, float &trunk, int &model, float &distance,
                  int &pillarModel, int &pillar, int mode, int sub);
    // The mouse ray of the last frame's matrices; false when it cannot be made.
    bool PickRay(manualpillar::Ray &ray) const;
    void AddPillarStep();
    void PillarPickStep(int sub);

    // ---- handles and their drags (GLMainWidgetHandles.cpp) ----
    // Frame step 10: the handle of the edit mode.
    void RenderHandles();
    // A left drag in the move mode or above, not busy, no binding matched.
    void HandleDrag(float dx, float dy);
    // End of a drag on release of the left button; on leaving the widget.
    void EndHandleDrag();
    void LeaveHandles();
    void FinishDrag();
    void RenderMoveHandle();
    void RenderRotateRings();
    void RenderScaleHandle();
    void RenderCutPlaneHandle();
    bool DrawHandleArrow(const Vector2D<double> &origin, const Vector2D<double> &direction,
                         const Vector4D<float> &colour, bool hoverTest);
    // Window pixel (y up) of a world point, and the unit screen direction of
    // a world axis at a point, with the last frame's matrices.
    Vector2D<double> ProjectToWindow(const Vector3D<float> &p) const;
    Vector2D<double> ScreenDirection(const Vector3D<float> &at, const Vector3D<float> &axis) const;
    bool fineHeld() const;
    ModelRender *firstSelectedModel() const;

    // ---- plate snapshot (GLMainWidgetSnapshot.cpp) ----
    void GenerateModelScreenShot();

    // Frame helpers.
    void SetCamera();
    void ReadBackMatrices();
    void RenderProgress(bool slicing);
    void RenderViewIcons();
    bool windowActive() const;
    void resetDragState();
    // Whether the picture may differ from the last frame's.
    bool frameOutdated() const;

    ModelManager *scene = nullptr;
    QWidget *owner = nullptr;

    // Size in device pixels.
    int width_ = 1024;
    int height_ = 768;

    WorkspaceCamera cam;
    QElapsedTimer animationClock; // monotonic

    double modelviewMatrix[16] = {};
    double projectionMatrix[16] = {};
    int viewport[4] = {};
    float screenAxisX[3] = {};
    float screenAxisY[3] = {};
    float screenAxisZ[3] = {};
    double centreAxisPoints[3][3] = {}; // (cx,0,0), (0,cy,0), (0,0,cz) on screen

    // Handle anchors of the frame.
    bool hasSelectionCentre = false;
    Vector3D<float> selectionCentre;
    int cutPlaneModel = -1;

    // Mouse and keys.
    int mouseX = -1;
    int mouseY = -1;
    int pressX = 0;
    int pressY = 0;
    bool leftHeld = false;
    bool rightHeld = false;
    bool middleHeld = false;
    bool rotateDrag = false;
    bool clipDrag = false;
    // Unit screen directions (y up) of world X, Y, Z at the handle centre,
    // as the last frame drew the move and scale arrows.
    Vector2D<double> handleDirections[3];
    float snapRemainder = 0.0f;
    HeldKeys heldKeys;

    // View icons: home, left, right, top.
    Texture2D iconHome;
    Texture2D iconLeft;
    Texture2D iconRight;
    Texture2D iconTop;
    bool homePressed = false;
    bool leftPressed = false;
    bool rightPressed = false;
    bool topPressed = false;

    // One-shot click requests, consumed by the next frame.
    bool selectionRequest = false;
    bool addPillarRequest = false;
    bool removePillarRequest = false;
    bool selectPillarRequest = false;

    // Pillars: the selected one and the one under the pointer.
    int selectedPillarModel = -1;
    int selectedPillar = -1;
    int hoverPillarModel = -1;
    int hoverPillar = -1;
    // The pillar the add sub-mode would make.
    bool pickHit = false;
    Vector3D<float> pickContact;
    Vector3D<float> pickKnee;
    float pickTrunk = 0.0f;
    int pickModel = -1;
    bool pillarAddedThisFrame = false;
    // The pillar sub-modes' casts, repeated only when the pointer, the camera
    // or the scene changed.
    manualpillar::HoverCaster hoverCaster;

    bool supportWireframe = false;
    bool defectColoring = true;

    QFont font25;
    QFont font11;
    TextUtility textUtility;
    GLTextItem *angleText = nullptr;
    GLTextItem *statusText = nullptr;
    std::vector<GLTextItem *> textItems;

    // Checks every 16 ms whether a frame is due and paints only then; after
    // half a second without a frame every 50 ms, until the next frame (input
    // asks for its frame at once). Each check wakes the thread.
    QBasicTimer frameTimer;
    int quietChecks = 0;
    bool glReady = false;
    // What the last frame drew from; 0 scene digest after a busy frame, so
    // the first idle tick paints.
    struct PaintedFrom
    {
        std::uint64_t scene = 0;
        std::uint64_t camera = 0;
        bool active = false;
        bool previewOpen = false;
    } paintedFrom;
};
