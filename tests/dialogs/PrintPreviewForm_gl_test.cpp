// The print preview on a 20 mm cube sliced by the engine at the plate
// centre, driven through its real widgets: loading, the controls, the key
// steps, the 2-D plan view, the top preset and closing during a load.
#include "dialogs/PrintPreviewForm.h"
#include "dialogs/PrintPreviewOpener.h"
#include "preview/GcodeModel.h"
#include "scene/ModelManager.h"
#include "settings/MaterialInfo.h"
#include "view/GLLayerWidget.h"
#include "view/GLMainWidget.h"

#include "PreviewDialogFixture.h"
#include "WaitFor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "../preview/MemoryLimitGuard.h"
#include "model/GLVBO.h"
#include "preview/RenderMemoryAhead.h"

namespace print_preview_form_gl_test {

using namespace previewtest;

TEST_F(PreviewDialog, LoadsEnablesTheControlsOnceAndStepsWithKeys)
{
    auto form = openDialog();
    GLLayerWidget *view = form->layerView();
    QSignalSpy updates(view, &GLLayerWidget::triggerUpdateUI);
    QSignalSpy layerKeys(view, &GLLayerWidget::triggerLayerChangeDelta);
    auto *layerBar = child<QScrollBar>(*form, "scrollbar_layer");
    auto *stepBar = child<QScrollBar>(*form, "scrollbar_animation");
    auto *combo = child<QComboBox>(*form, "combo_rendermode");
    EXPECT_FALSE(layerBar->isEnabled());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(*form, "check_move")->isEnabled());
    EXPECT_EQ(combo->currentText(), "Extruder Color");

    // While loading: the red bar, and the arrow keys do nothing.
    const QImage loadingFrame = frame(view);
    const int W = loadingFrame.width(), H = loadingFrame.height();
    const QColor barStart = loadingFrame.pixelColor(int(0.1 * W + 0.05 * 0.8 * W) + 2, H / 2);
    EXPECT_TRUE(reddish(barStart)) << barStart.name().toStdString();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(layerKeys.count(), 0);

    ASSERT_TRUE(waitLoaded(*form));
    frame(view); // a further paint, and what it queued, gives no second update
    deliverPostedEvents();
    EXPECT_EQ(updates.count(), 1);
    const int layers = static_cast<int>(scene->gcodeModel->parser.layers.size());
    ASSERT_GT(layers, 100); // 20 mm at 0.1 mm
    EXPECT_EQ(layerBar->minimum(), 0);
    EXPECT_EQ(layerBar->maximum(), layers - 1);
    EXPECT_EQ(layerBar->value(), layers - 1);
    EXPECT_EQ(child<QLabel>(*form, "label_layers")->text(), QString::number(layers - 1));
    EXPECT_EQ(child<QLabel>(*form, "label_current_layer")->text(), QString::number(layers - 1));
    const int steps = scene->gcodeModel->parser.layers.back()->stepCount;
    EXPECT_EQ(stepBar->maximum(), steps - 1);
    EXPECT_EQ(stepBar->value(), steps - 1);
    EXPECT_FALSE(scene->gcodeModel->reload);

    // Up at the top layer is out of range and ignored; Down steps.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(layerBar->value(), layers - 1);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(layerBar->value(), layers - 2);
    EXPECT_EQ(view->currentLayer(), layers - 2);
    EXPECT_EQ(child<QLabel>(*form, "label_current_layer")->text(), QString::number(layers - 2));
    const int steps2 = scene->gcodeModel->parser.layers[static_cast<std::size_t>(layers - 2)]->stepCount;
    EXPECT_EQ(stepBar->value(), steps2 - 1);
    QTest::keyClick(view, Qt::Key_Right); // at the last step: ignored
    EXPECT_EQ(stepBar->value(), steps2 - 1);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(stepBar->value(), steps2 - 2);
    EXPECT_EQ(view->animationStep(), steps2 - 2);

    // The switches reach the view.
    QTest::mouseClick(child<QCheckBox>(*form, "check_move"), Qt::LeftButton);
    EXPECT_FALSE(view->hideTravel());
    combo->setCurrentIndex(PrintPreviewForm::kStructureRow);
    EXPECT_EQ(scene->gcodeModel->parser.renderMode, kRenderStructure);
}

// The layer bar is drawn with the top layer at its top: its arrows, its
// groove and the wheel move the layer the way the bar moves.
TEST_F(PreviewDialog, LayerBarMovesTheWayItIsClicked)
{
    auto form = openDialog();
    ASSERT_TRUE(waitLoaded(*form));
    auto *bar = child<QScrollBar>(*form, "scrollbar_layer");
    const int middle = (bar->minimum() + bar->maximum()) / 2;
    const int x = bar->width() / 2;
    struct Case
    {
        const char *what;
        QPoint at;
        int change;
    };
    const Case cases[] = {
        {"top arrow", QPoint(x, 3), bar->singleStep()},
        {"bottom arrow", QPoint(x, bar->height() - 4), -bar->singleStep()},
        {"groove above the handle", QPoint(x, bar->height() / 5), bar->pageStep()},
        {"groove below the handle", QPoint(x, bar->height() * 4 / 5), -bar->pageStep()},
    };
    for (const Case &c : cases) {
        bar->setValue(middle);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(bar->value(), middle + c.change) << c.what;
        EXPECT_EQ(form->layerView()->currentLayer(), bar->value()) << c.what;
    }

    bar->setValue(middle);
    const QPoint centre(x, bar->height() / 2);
    QWheelEvent wheelUp(centre, bar->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheelUp);
    EXPECT_EQ(bar->value(), middle + QApplication::wheelScrollLines() * bar->singleStep())
        << "wheel turned away from the user";
    EXPECT_EQ(form->layerView()->currentLayer(), bar->value());

    // The arrow keys on the view are unchanged: Up is the layer above.
    form->layerView()->setFocus();
    QTest::keyClick(form->layerView(), Qt::Key_Up);
    EXPECT_EQ(bar->value(), middle + QApplication::wheelScrollLines() * bar->singleStep() + 1);
}

TEST_F(PreviewDialog, PlanViewShowsTheSquareWhereTheScaleSaysAndTopPresetShowsTheColour)
{
    auto form = openDialog();
    GLLayerWidget *view = form->layerView();
    ASSERT_TRUE(waitLoaded(*form));

    // Top preset, at its own distance: the cube's top in the hue of the
    // material, wherever the tubes are thinner than a pixel.
    view->SetViewTop();
    ASSERT_TRUE(transitionEnds(*form));
    QImage top = frame(view);
    const std::vector<Vector3D<int>> colours = scene->config.getExtruderColors();
    ASSERT_FALSE(colours.empty());
    const QColor material(colours[0].x, colours[0].y, colours[0].z);
    ASSERT_GE(material.hue(), 0);
    int inHue = 0, printed = 0;
    QColor worst = material;
    for (int y = top.height() / 2 - 10; y <= top.height() / 2 + 10; ++y)
        for (int x = top.width() / 2 - 10; x <= top.width() / 2 + 10; ++x) {
            const QColor c = top.pixelColor(x, y);
            if (c == QColor(255, 255, 255))
                continue;
            ++printed;
            if (c.hue() >= 0 && std::abs(c.hue() - material.hue()) <= 12 && c.saturation() > 128)
                ++inHue;
            else
                worst = c;
        }
    EXPECT_GT(printed, 400) << "the cube's top fills the middle of the view";
    EXPECT_GE(inHue, printed * 95 / 100) << worst.name().toStdString() << " vs " << material.name().toStdString();

    // The 2-D button.
    QSignalSpy modes(view, &GLLayerWidget::triggerViewMode);
    const QPoint button = view->buttonCentre(GLLayerWidget::Button2D);
    // The button answers only in the active window, and another gl test's
    // window on the same X server can take the activation between ours and
    // the click: then the click is made again.
    for (int attempt = 0; attempt < 5 && modes.count() == 0; ++attempt) {
        ASSERT_TRUE(makeActive(form.get()));
        QTest::mouseMove(view, button);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, button);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, button);
    }
    ASSERT_EQ(modes.count(), 1);
    EXPECT_TRUE(view->draw2D());
    EXPECT_TRUE(form->windowTitle().contains(" (2D) - "));

    const QImage plan = frame(view);
    const int W = plan.width(), H = plan.height();
    const double s2 = std::min((H - 20.0) / kPlate, (W - 20.0) / kPlate);
    // The cube spans 50..70 mm of the plate; the plan view centres the plate.
    const double left = W / 2.0 + (50.0 - kPlate / 2) * s2, right = W / 2.0 + (70.0 - kPlate / 2) * s2;
    const double bottom = H / 2.0 + (50.0 - kPlate / 2) * s2, topEdge = H / 2.0 + (70.0 - kPlate / 2) * s2;
    auto pixel = [&](double x, double yUp) { return plan.pixelColor(int(x), H - 1 - int(yUp)); };
    // Paths are red (walls) or blue (travel); the grid is grey and the axes
    // cross the plate's middle, so the row a quarter up the square is used.
    auto bluish = [](const QColor &c) { return c.blue() > c.red() + 60 && c.blue() > c.green() + 60; };
    auto isPath = [&](const QColor &c) { return reddish(c) || bluish(c); };
    const double midY = bottom + (topEdge - bottom) / 4;
    int firstLeft = -1;
    for (int x = int(left) - 15; x < int(left) + 15; ++x)
        if (isPath(pixel(x, midY))) {
            firstLeft = x;
            break;
        }
    EXPECT_NEAR(firstLeft, left, 2.0);
    int lastRight = -1;
    for (int x = int(right) + 15; x > int(right) - 15; --x)
        if (isPath(pixel(x, midY))) {
            lastRight = x;
            break;
        }
    EXPECT_NEAR(lastRight, right, 2.0);
    EXPECT_TRUE(isPath(pixel(left + 3, midY))) << pixel(left + 3, midY).name().toStdString();
    EXPECT_FALSE(isPath(pixel(left - 6, midY)));
    EXPECT_FALSE(isPath(pixel(right + 6, midY)));
    EXPECT_FALSE(isPath(pixel(left + (right - left) / 4, topEdge + 6)));
}

namespace {
// Counts what other gl tests on the same X server can send to a window:
// activation changes, the pointer crossing or moving over it, and exposure
// when their windows (all placed at the same corner) close over it.
class Disturbances : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ActivationChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::MouseMove:
        case QEvent::Expose: // another test's window closing over this one
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

// Frames the view shows in half a second of an active window with nothing
// changing; a wait that another test disturbed is taken again. -1 when no
// undisturbed half second came.
int framesWhileIdle(PrintPreviewForm &form, int &frames)
{
    Disturbances disturbances;
    form.installEventFilter(&disturbances);
    form.layerView()->installEventFilter(&disturbances);
    form.windowHandle()->installEventFilter(&disturbances);
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!makeActive(&form))
            continue;
        // Paints asked for before (the activation, a transition's last
        // step) may land late on a loaded machine: wait for a quiet spell.
        // A view that keeps painting never gets one and fails below.
        for (int last = -1, i = 0; i < 50 && frames != last; ++i) {
            last = frames;
            QTest::qWait(200);
        }
        frames = 0;
        disturbances.count = 0;
        QTest::qWait(500);
        if (disturbances.count == 0 && form.isActiveWindow())
            return frames;
    }
    return -1;
}

} // namespace

TEST_F(PreviewDialog, AFinishedPictureIsNotPaintedAgain)
{
    auto form = openDialog();
    GLLayerWidget *view = form->layerView();
    ASSERT_TRUE(waitLoaded(*form));
    int frames = 0;
    QObject::connect(view, &QOpenGLWidget::frameSwapped, [&] { ++frames; });
    auto idleFrames = [&] { return framesWhileIdle(*form, frames); };
    EXPECT_EQ(idleFrames(), 0);

    // A layer step is painted.
    frames = 0;
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > 0; }, 60000));

    // A preset's transition paints itself to its end, then painting stops.
    ASSERT_TRUE(makeActive(form.get()));
    frames = 0;
    view->SetViewTop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->presetAnimation().idle(); }, 60000));
    // On a slow machine one frame may already reach the transition's end.
    EXPECT_GE(frames, 1);
    EXPECT_EQ(idleFrames(), 0);
}

namespace {
// The view's paints, told apart by what they drew: a paint while loading
// draws the loading frame, any other the layers (or the empty plate).
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(GLLayerWidget *view) : view(view) { view->installEventFilter(this); }
    int loadingPaints = 0;
    int readyPaints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++(view->loading() ? loadingPaints : readyPaints);
        return false;
    }

private:
    GLLayerWidget *view;
};

} // namespace

// The dialog leaves the repaint to the view: every control that changes what
// the view draws reaches it and has it painted.
TEST_F(PreviewDialog, EachControlReachesTheViewAndRepaintsIt)
{
    auto form = openDialog();
    GLLayerWidget *view = form->layerView();
    ASSERT_TRUE(waitLoaded(*form));
    int frames = 0;
    QObject::connect(view, &QOpenGLWidget::frameSwapped, [&] { ++frames; });
    ASSERT_EQ(framesWhileIdle(*form, frames), 0);
    // Paint events, not frames: the window shows a new frame for the check
    // box's own repaint too.
    PaintWatch paints(view);
    auto *layerBar = child<QScrollBar>(*form, "scrollbar_layer");
    auto *stepBar = child<QScrollBar>(*form, "scrollbar_animation");
    // Clicked without the mouse, whose crossing out of the view repaints it.
    auto click = [&](const char *name) { child<QCheckBox>(*form, name)->click(); };
    struct Case
    {
        const char *what;
        std::function<void()> change;
        std::function<bool()> reached;
    } cases[] = {
        {"show travel", [&] { click("check_move"); }, [&] { return !view->hideTravel(); }},
        {"retraction", [&] { click("check_retraction"); }, [&] { return view->showRetraction(); }},
        {"only the current layer", [&] { click("check_showcurrentlayer"); }, [&] { return view->onlyCurrentLayer(); }},
        {"layer bar", [&] { layerBar->setValue(layerBar->value() - 3); },
         [&] { return view->currentLayer() == layerBar->maximum() - 3; }},
        {"step bar", [&] { stepBar->setValue(stepBar->value() - 2); },
         [&] { return view->animationStep() == stepBar->maximum() - 2; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        paints.readyPaints = 0;
        c.change();
        EXPECT_TRUE(c.reached());
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.readyPaints > 0; }, 10000)) << "the view is not painted";
    }
}

// A file that leaves no printed layer: the load ends with -1 in both labels,
// the view leaves its loading frame for the empty plate by itself (none of
// the dialog's bars changes) and then stays idle.
TEST_F(PreviewDialog, AFileWithoutAPrintedLayerShowsAnIdleEmptyPlate)
{
    const QByteArray header = ";ModelSnapshot begin\n;Laser Turn Off\nM718 L0\nM712 N50\nG28 Z0\n";
    struct Case
    {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"header only", header},
        {"travel only", header + ";LAYER:0\nG0 X10 Y10 Z0.1\nG0 X30 Y10\n;LAYER:1\nG0 X30 Y30 Z0.2\n"},
        {"extrusion of no length", header + ";LAYER:0\nG0 X10 Y10 Z0.1\nG1 X10 Y10 E2\nG1 E3\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir->filePath(QString("no-layer-%1.lcp").arg(&c - cases));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        scene->printFilePath = path;
        scene->gcodeModel->reload = true;

        auto form = openDialog();
        GLLayerWidget *view = form->layerView();
        PaintWatch paints(view);
        int frames = 0;
        QObject::connect(view, &QOpenGLWidget::frameSwapped, [&] { ++frames; });
        ASSERT_TRUE(waitLoaded(*form));
        EXPECT_TRUE(scene->gcodeModel->parser.layers.empty());
        EXPECT_EQ(child<QLabel>(*form, "label_layers")->text(), "-1");
        EXPECT_EQ(child<QLabel>(*form, "label_current_layer")->text(), "-1");
        EXPECT_EQ(view->currentLayer(), -1);

        ASSERT_TRUE(QTest::qWaitFor([&] { return paints.readyPaints > 0; }, 10000))
            << "the loading frame stays on screen";
        EXPECT_EQ(framesWhileIdle(*form, frames), 0);

        // The picture: no loading bar, nothing printed on the white plate.
        const QImage picture = view->grabFramebuffer();
        const int W = picture.width(), H = picture.height();
        const QColor barStart = picture.pixelColor(int(0.1 * W + 0.05 * 0.8 * W) + 2, H / 2);
        EXPECT_FALSE(reddish(barStart)) << barStart.name().toStdString();
        EXPECT_FALSE(view->loading());
    }
}

TEST_F(PreviewDialog, ClosingDuringALoadReturnsAndClearsTheData)
{
    QElapsedTimer clock;
    {
        auto form = openDialog();
        // The loader pauses before it reads: close while it runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->loadWorker().isRunning(); }, 20000));
        clock.start();
        form->close();
    }
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(scene->gcodeModel->parser.layers.empty());
    EXPECT_TRUE(scene->gcodeModel->reload);

    // A complete load and close gives every buffer back and asks for a reload.
    {
        auto form = openDialog();
        ASSERT_TRUE(waitLoaded(*form));
        EXPECT_FALSE(scene->gcodeModel->parser.layers.front()->blockVBOs.empty());
    }
    EXPECT_TRUE(scene->gcodeModel->parser.layers.empty());
    EXPECT_TRUE(scene->gcodeModel->reload);
}

TEST_F(PreviewDialog, AMissingOrUnreadableFileClosesTheDialogWithAMessage)
{
    const QString fifo = dir->filePath("pipe.gcode");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case
    {
        QString path;
        const char *message;
    } cases[] = {{dir->filePath("gone.gcode"), "File not exist."},
                 {fifo, "Cannot open print file: Access is denied."},
                 {dir->path(), "Cannot open print file: Access is denied."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        scene->printFilePath = c.path;
        scene->gcodeModel->reload = true;
        BoxCloser closer;
        auto form = openDialog();
        EXPECT_TRUE(waitFor([&] { return !form->isVisible(); }));
        EXPECT_EQ(closer.texts, QStringList{c.message});
    }
}

// The close keys close the preview wherever its focus is: on the view, on
// each control Tab reaches from it ("Extruder Color" first), and on "Only
// Current Layer" after a click on it.
TEST_F(PreviewDialog, CloseKeysCloseItWhereverTheFocusIs)
{
    const struct Key
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Ctrl+W", Qt::Key_W, Qt::ControlModifier},
                {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier},
                {"Esc", Qt::Key_Escape, Qt::NoModifier}};
    // Where the focus is after `tabs` presses of Tab from the view, or after
    // a click on "Only Current Layer" (tabs -1).
    auto moveFocus = [](PrintPreviewForm &form, int tabs) {
        form.layerView()->setFocus();
        if (tabs < 0)
            QTest::mouseClick(child<QCheckBox>(form, "check_showcurrentlayer"), Qt::LeftButton);
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
        return form.focusWidget();
    };
    // The controls that take the focus, in the order Tab reaches them.
    std::vector<QString> chain;
    {
        auto form = openDialog();
        ASSERT_TRUE(waitLoaded(*form));
        ASSERT_TRUE(makeActive(form.get()));
        for (int tabs = 1; tabs < 20; ++tabs) {
            QWidget *focus = moveFocus(*form, tabs);
            if (!focus || focus == form->layerView())
                break;
            chain.push_back(focus->objectName());
        }
        form->close();
    }
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front(), "combo_rendermode");
    EXPECT_NE(std::find(chain.begin(), chain.end(), "check_showcurrentlayer"), chain.end());

    struct Case
    {
        int tabs;
        const Key &key;
    };
    std::vector<Case> cases;
    for (int tabs = 0; tabs <= static_cast<int>(chain.size()); ++tabs)
        cases.push_back({tabs, keys[tabs % 3]});
    for (const Key &key : keys)
        cases.push_back({-1, key});
    for (const Case &c : cases) {
        auto form = openDialog();
        ASSERT_TRUE(waitLoaded(*form));
        QWidget *focus = moveFocus(*form, c.tabs);
        ASSERT_TRUE(focus);
        SCOPED_TRACE(c.key.name + std::string(" on ") + focus->objectName().toStdString());
        if (c.tabs < 0) {
            EXPECT_EQ(focus->objectName(), "check_showcurrentlayer");
        }
        // Again when another test's window took the input focus and the key
        // did not reach ours.
        for (int tries = 0; tries < 10 && form->isVisible(); ++tries) {
            makeActive(form.get());
            QTest::keyClick(form->focusWidget(), c.key.key, c.key.modifiers);
            if (waitFor([&] { return !form->isVisible(); }, 1000))
                break;
        }
        EXPECT_FALSE(form->isVisible()) << "the preview stayed open";
    }
}

// Esc on the render mode's open list closes the list and leaves the preview
// open; the next Esc closes the preview. The list opens with a click and the
// keys come the way the window system brings a user's: the open list's window
// gets the first ones, the preview's window the last.
TEST_F(PreviewDialog, EscOnTheOpenListClosesOnlyTheList)
{
    auto form = openDialog();
    ASSERT_TRUE(waitLoaded(*form));
    ASSERT_TRUE(makeActive(form.get()));
    auto *combo = child<QComboBox>(*form, "combo_rendermode");
    ASSERT_EQ(combo->currentIndex(), PrintPreviewForm::kColourRow);
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() && combo->view()->isVisible(); }))
        << "the click did not open the list";
    QWindow *list = QApplication::activePopupWidget()->windowHandle();
    ASSERT_TRUE(list);
    // Down to the other row first: Esc must not choose it either.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !QApplication::activePopupWidget() && !combo->view()->isVisible(); }))
        << "Esc left the list open";
    deliverPostedEvents();
    EXPECT_TRUE(form->isVisible()) << "Esc on the open list closed the preview too";
    EXPECT_EQ(combo->currentIndex(), PrintPreviewForm::kColourRow) << "Esc on the list chose a render mode";

    // Again when another test's window took the input focus and the key did
    // not reach ours.
    for (int tries = 0; tries < 10 && form->isVisible(); ++tries) {
        makeActive(form.get());
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        if (waitFor([&] { return !form->isVisible(); }, 1000))
            break;
    }
    EXPECT_FALSE(form->isVisible()) << "Esc with the list closed left the preview open";
}

TEST_F(PreviewDialog, OpenerRunsTheDialogModallyWhileTheWorkspaceDrawsNoModels)
{
    QWidget window;
    GLMainWidget workspace(&window);
    for (bool minimumSize : {true, false}) {
        SCOPED_TRACE(minimumSize);
        scene->gcodeModel->reload = true;
        bool seenOpen = false, maximizable = false;
        QSize minimum;
        // Once the modal dialog has loaded: look at it, then close it with Esc
        // (again on the next tick when another test's window took the focus
        // and the shortcut did not reach ours).
        QTimer poll;
        bool looked = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *form = qobject_cast<PrintPreviewForm *>(QApplication::activeModalWidget());
            if (!form || !child<QScrollBar>(*form, "scrollbar_animation")->isEnabled())
                return;
            if (!looked) {
                looked = true;
                seenOpen = workspace.previewOpen;
                maximizable = form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
                minimum = form->minimumSize();
            }
            form->activateWindow();
            QApplication::setActiveWindow(form);
            form->layerView()->setFocus();
            QTest::keyClick(form->layerView(), Qt::Key_Escape);
        });
        poll.start(50);
        openPrintPreview({&window, &workspace, minimumSize});
        EXPECT_TRUE(seenOpen);
        EXPECT_TRUE(maximizable);
        if (minimumSize)
            EXPECT_EQ(minimum, QSize(1024, 600));
        else
            EXPECT_LT(minimum.width(), 1024);
        EXPECT_FALSE(workspace.previewOpen);
        EXPECT_TRUE(scene->gcodeModel->parser.layers.empty());
        EXPECT_TRUE(scene->gcodeModel->reload);
    }

    // A test's opener takes the dialog's place until an empty one is set.
    const PrintPreviewRequest *seen = nullptr;
    PrintPreviewRequest asked{&window, &workspace, true};
    EXPECT_FALSE(setPrintPreviewOpener([&](const PrintPreviewRequest &r) { seen = &r; }));
    openPrintPreview(asked);
    EXPECT_EQ(seen, &asked);
    EXPECT_TRUE(setPrintPreviewOpener(nullptr));
}

namespace {
// What a loaded preview shows and holds, one "name=value" per item: the
// window, the controls, the view's options and camera, the preview data.
std::vector<std::string> shownState(PrintPreviewForm &form)
{
    std::vector<std::string> items;
    auto add = [&](const char *name, const QVariant &value) {
        items.push_back(std::string(name) + "=" + value.toString().toStdString());
    };
    auto bar = [&](const char *name, const QScrollBar *b) {
        add(name, QString("%1..%2 at %3, %4")
                      .arg(b->minimum())
                      .arg(b->maximum())
                      .arg(b->value())
                      .arg(b->isEnabled() ? "enabled" : "disabled"));
    };
    auto box = [&](const char *name, const QCheckBox *b) {
        add(name, QString("%1, %2")
                      .arg(b->isChecked() ? "checked" : "unchecked")
                      .arg(b->isEnabled() ? "enabled" : "disabled"));
    };
    add("title", form.windowTitle());
    add("size", QString("%1 x %2").arg(form.width()).arg(form.height()));
    add("minimum size", QString("%1 x %2").arg(form.minimumWidth()).arg(form.minimumHeight()));
    add("window state", int(form.windowState()));
    bar("layer bar", form.findChild<QScrollBar *>("scrollbar_layer"));
    bar("step bar", form.findChild<QScrollBar *>("scrollbar_animation"));
    add("layers label", form.findChild<QLabel *>("label_layers")->text());
    add("current layer label", form.findChild<QLabel *>("label_current_layer")->text());
    box("only current layer", form.findChild<QCheckBox *>("check_showcurrentlayer"));
    box("retraction", form.findChild<QCheckBox *>("check_retraction"));
    box("travel", form.findChild<QCheckBox *>("check_move"));
    const auto *combo = form.findChild<QComboBox *>("combo_rendermode");
    add("render mode", QString("%1, %2").arg(combo->currentText()).arg(combo->isEnabled() ? "enabled" : "disabled"));
    const GLLayerWidget *view = form.layerView();
    add("view visible", view->isVisible());
    add("2-D", view->draw2D());
    add("view: only current", view->onlyCurrentLayer());
    add("view: hide travel", view->hideTravel());
    add("view: retraction", view->showRetraction());
    add("view: layer", view->currentLayer());
    add("view: step", view->animationStep());
    add("view: loading", view->loading());
    add("shortcut panel", view->shortcutPanelShown());
    add("camera", QString("%1 %2 %3 %4 %5")
                      .arg(view->camera().distance)
                      .arg(view->camera().pitch)
                      .arg(view->camera().yaw)
                      .arg(view->camera().panX)
                      .arg(view->camera().panY));
    add("plan view", QString("%1 %2 %3").arg(view->view2D().panX).arg(view->view2D().panY).arg(view->view2D().scale));
    add("preset", QString("%1, %2").arg(view->presetAnimation().preset()).arg(view->presetAnimation().idle()));
    add("plate", QString("%1 %2 %3").arg(view->plateWidth()).arg(view->plateDepth()).arg(view->plateHeight()));
    add("figures: time", view->figures().printTime);
    const GcodeParser &parser = ModelManager::GetInstance()->gcodeModel->parser;
    add("parser: render mode", parser.renderMode);
    add("parser: layers", int(parser.layers.size()));
    return items;
}

// Share of pixels in which two pictures differ by more than 3 in a channel.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 3 || std::abs(p.green() - q.green()) > 3 ||
                std::abs(p.blue() - q.blue()) > 3)
                ++differing;
        }
    return double(differing) / (a.width() * a.height());
}

// Runs a preview through the opener; once its layers are there, `loaded`
// sees the dialog, then the dialog is closed.
void runPreview(const PrintPreviewRequest &request, const std::function<void(PrintPreviewForm &)> &loaded)
{
    QTimer poll;
    bool done = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *form = qobject_cast<PrintPreviewForm *>(QApplication::activeModalWidget());
        if (!form || !form->findChild<QScrollBar *>("scrollbar_animation")->isEnabled())
            return;
        if (!done) {
            done = true;
            loaded(*form);
        }
        form->close();
    });
    poll.start(50);
    openPrintPreview(request);
    EXPECT_TRUE(done) << "the preview closed before its layers were there";
}
} // namespace

// The window keeps one preview dialog. Shown again for another print file
// it is what a first opening is, whatever the last showing left: a layer
// stepped down, the switches, the render mode, the plan view, the camera
// zoomed, the window maximized.
TEST_F(PreviewDialog, ASecondOpeningShowsTheNewFileAsAFirstOpeningWould)
{
    const QString boxFile = dir->filePath("small-box.gcode");
    {
        SliceGeneratorNew generator;
        generator.AttachGeneralConfig(&scene->config);
        auto box = boxOnPlate(10, -10, 8, 3, "small-box.stl");
        FakeWindow sliceWindow;
        ASSERT_TRUE(runOnWorker(generator, {box.get()}, boxFile, sliceWindow));
    }
    QWidget window;
    GLMainWidget workspace(&window);

    PrintPreviewForm *kept = nullptr;
    int cubeLayers = 0;
    runPreview({&window, &workspace, true}, [&](PrintPreviewForm &form) {
        kept = &form;
        cubeLayers = int(scene->gcodeModel->parser.layers.size());
        GLLayerWidget *view = form.layerView();
        ASSERT_TRUE(makeActive(&form));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
        for (const char *name : {"check_showcurrentlayer", "check_retraction", "check_move"})
            QTest::mouseClick(child<QCheckBox>(form, name), Qt::LeftButton);
        child<QComboBox>(form, "combo_rendermode")->setCurrentIndex(PrintPreviewForm::kStructureRow);
        const QPoint centre = view->rect().center();
        QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        view->onUILinkView2D();
        form.showMaximized();
        EXPECT_TRUE(view->draw2D());
        EXPECT_EQ(scene->gcodeModel->parser.renderMode, kRenderStructure);
    });
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(scene->gcodeModel->parser.layers.empty());
    EXPECT_TRUE(scene->gcodeModel->reload);

    scene->printFilePath = boxFile;
    scene->gcodeModel->reload = true;
    std::vector<std::string> again, first;
    QImage againFrame, firstFrame;
    PrintPreviewForm *shown = nullptr;
    runPreview({&window, &workspace, true}, [&](PrintPreviewForm &form) {
        shown = &form;
        again = shownState(form);
        againFrame = form.layerView()->grabFramebuffer();
    });
    EXPECT_EQ(shown, kept) << "the window keeps its dialog";
    EXPECT_FALSE(workspace.previewOpen);

    // A first opening of the same file, in a dialog of its own.
    scene->gcodeModel->reload = true;
    runPreview({nullptr, &workspace, true}, [&](PrintPreviewForm &form) {
        EXPECT_NE(&form, kept);
        first = shownState(form);
        firstFrame = form.layerView()->grabFramebuffer();
    });
    EXPECT_EQ(again, first);
    EXPECT_LE(differingShare(againFrame, firstFrame), 0.01);
    // The new file's layers, not the cube's.
    const auto layersItem = std::find_if(again.begin(), again.end(),
                                         [](const std::string &i) { return i.rfind("parser: layers=", 0) == 0; });
    ASSERT_NE(layersItem, again.end());
    const int boxLayers = std::stoi(layersItem->substr(std::string("parser: layers=").size()));
    EXPECT_GT(boxLayers, 10);
    EXPECT_LT(boxLayers, cubeLayers);
}

TEST_F(PreviewDialog, OnlyAReadableRegularFileIsReadyForThePreview)
{
    const QString fifo = dir->filePath("ready-pipe.gcode");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case
    {
        QString path;
        bool ready;
        QString message;
    } cases[] = {{cubeFile, true, QString()},
                 {dir->filePath("gone.gcode"), false, "Print file not exists!"},
                 {fifo, false, "Cannot open print file: Access is denied."},
                 {dir->path(), false, "Cannot open print file: Access is denied."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        BoxCloser closer;
        EXPECT_EQ(printFileReadyForPreview(nullptr, c.path), c.ready);
        EXPECT_EQ(closer.texts, c.ready ? QStringList() : QStringList{c.message});
    }
}

// Closing stops the loader. Each later opening makes its load's memory
// ready all the same, and the read leaves to it only what is really being
// made: with everything made before the read, the read may use the whole
// limit, and the memory made ready joins it for the drawing.
TEST_F(PreviewDialog, EachOpeningMakesItsLoadsMemoryReady)
{
    constexpr std::size_t kLimit = std::size_t(2) << 30;
    const MemoryLimitGuard limit(kLimit);
    // Moves only, enough of them for one block made ready (15 bytes of
    // arrays for each byte of moves).
    const QString movesFile = dir->filePath("moves.gcode");
    {
        QByteArray moves;
        for (int m = 0; moves.size() < int(RenderMemoryAhead::kBlockBytes / 15) + 65536; ++m)
            moves += "G1 X" + QByteArray::number(m % 97) + " Y" + QByteArray::number(m % 89) + " E" +
                     QByteArray::number(m) + "\n";
        QFile out(movesFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(moves), moves.size());
    }
    scene->printFilePath = movesFile;
    const GcodeParser &parser = scene->gcodeModel->parser;
    auto form = openDialog();
    ASSERT_TRUE(waitLoaded(*form));
    if (!GLVBO::isPinnedMemorySupported())
        GTEST_SKIP() << "this driver makes no buffers over the caller's memory";
    EXPECT_FALSE(parser.layers.empty());
    // The first read may leave to the render arrays what is still being made
    // ready for them: one block at most.
    EXPECT_GE(parser.readMemory.startLimit() + RenderMemoryAhead::kBlockBytes, kLimit)
        << "the read held back more than the memory being made ready";

    for (int opening = 2; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        form->close();
        form->finish(); // as the opener does once the dialog has run
        EXPECT_TRUE(parser.layers.empty());
        EXPECT_TRUE(scene->gcodeModel->reload);
        form->reopen(); // the view has its context: the memory is made ready now
        // No event is handled while waiting, so the load cannot start yet.
        bool made = false;
        for (int wait = 0; wait < 2000 && !made; ++wait) {
            made = form->loadWorker().preparedBytes() >= RenderMemoryAhead::kBlockBytes;
            if (!made)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(made) << "nothing made ready for the load";
        form->show();
        ASSERT_TRUE(waitLoaded(*form));
        EXPECT_FALSE(parser.layers.empty());
        EXPECT_EQ(parser.readMemory.startLimit(), kLimit)
            << "the read held memory back for the render arrays, though all of it was made before the read";
        EXPECT_EQ(parser.readMemory.limit(), kLimit + RenderMemoryAhead::kBlockBytes)
            << "the load's limit did not take in the block made ready before the read";
    }
}

} // namespace print_preview_form_gl_test
