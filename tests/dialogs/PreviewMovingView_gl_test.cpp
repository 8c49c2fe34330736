// The print stays on screen while the preview's view moves: the cube's
// layers drawn in pieces by the drawing threads, which the test holds back
// as a large print would keep them, while a right-button drag turns the
// view and the wheel zooms it; and the render mode switched with the combo
// box's keys, the structure drawn in pieces too.
#include "../view/TurnWatchdog.h"
#include "PreviewDialogFixture.h"
#include "WaitFor.h"
#include "view/LayerDrawPool.h"
#include "view/RendererTurns.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

namespace preview_moving_view_gl_test {

using namespace previewtest;

namespace {
// The print's pixels: neither grey (channels within 30 of each other: the
// background, plate, grid and panels) nor an axis' pure colour.
bool printPixel(const QColor &c)
{
    const int hi = std::max({c.red(), c.green(), c.blue()}), lo = std::min({c.red(), c.green(), c.blue()});
    const bool axis = lo < 8 && (c.red() > 247) + (c.green() > 247) + (c.blue() > 247) == 1 &&
                      c.red() + c.green() + c.blue() - hi < 16;
    return hi - lo > 30 && !axis;
}

int printPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += printPixel(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Of the print's pixels in `whole`, the share `shown` shows alike: each
// channel within 48.
double shownAlike(const QImage &whole, const QImage &shown)
{
    int print = 0, alike = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const QColor c = whole.pixelColor(x, y);
            if (!printPixel(c))
                continue;
            ++print;
            const QColor d = shown.pixelColor(x, y);
            alike += std::abs(c.red() - d.red()) <= 48 && std::abs(c.green() - d.green()) <= 48 &&
                             std::abs(c.blue() - d.blue()) <= 48
                         ? 1
                         : 0;
        }
    return print > 0 ? static_cast<double>(alike) / print : 0.0;
}

struct HeldDrawing
{
    HeldDrawing() { LayerDrawPool::holdDrawing(true); }
    ~HeldDrawing() { LayerDrawPool::holdDrawing(false); }
};

// While a button is held, the window system keeps the pointer on the view
// and the view hears of no leaving; other tests' windows appearing on the
// shared X server under the test's still pointer would send it one.
class NoLeaving : public QObject
{
public:
    explicit NoLeaving(QWidget *view) : view(view) { view->installEventFilter(this); }
    ~NoLeaving() override { view->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Leave; }

private:
    QWidget *view;
};

class MovingView : public PreviewDialog
{
protected:
    void TearDown() override { LayerDrawPool::holdDrawing(false); }

    // The cube's preview with every layer below the current one drawn in
    // pieces, once its whole picture is on screen.
    std::unique_ptr<PrintPreviewForm> openInPieces()
    {
        auto form = std::make_unique<PrintPreviewForm>(true);
        view = form->layerView();
        view->setPiecesThreshold(1);
        view->setPieceWorkers(2);
        form->resize(1000, 700);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_TRUE(waitLoaded(*form));
        EXPECT_TRUE(waitWhole());
        return form;
    }

    // Runs `f`, bounded: past 30 seconds the held drawing goes on and the
    // window gives way, so that a paint and the drawing threads waiting for
    // each other end, and the test fails.
    template <typename F>
    auto bounded(F f)
    {
        drawtest::TurnWatchdog watchdog(
            [] {
                LayerDrawPool::holdDrawing(false);
                RendererTurns::windowDone();
            },
            std::chrono::seconds(30));
        struct Check
        {
            drawtest::TurnWatchdog &watchdog;
            ~Check() { EXPECT_FALSE(watchdog.fired()) << "a paint and the drawing threads waited for each other"; }
        } check{watchdog};
        return f();
    }

    QImage grab()
    {
        return bounded([&] { return view->grabFramebuffer(); });
    }

    // Until a frame shows every layer, its pieces all drawn.
    bool waitWhole()
    {
        return waitFor(
            [&] {
                whole = grab();
                return !view->drawingPieces() && !view->standingIn();
            },
            60000);
    }

    // Sends a mouse event as the window system would, and waits for the
    // frame a move asked for to be shown.
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        bounded([&] {
            QSignalSpy shown(view, &QOpenGLWidget::frameSwapped);
            QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
            if (type == QEvent::MouseMove)
                EXPECT_TRUE(waitFor([&] { return shown.count() > 0; }, 10000)) << "the move asked for no frame";
            return 0;
        });
    }

    // A notch of the wheel, up, and the frame it asked for.
    void wheel()
    {
        bounded([&] {
            const QPoint at(view->width() / 2, view->height() / 2);
            QSignalSpy shown(view, &QOpenGLWidget::frameSwapped);
            QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &event);
            EXPECT_TRUE(waitFor([&] { return shown.count() > 0; }, 10000)) << "the wheel asked for no frame";
            return 0;
        });
    }

    GLLayerWidget *view = nullptr;
    QImage whole;
};
} // namespace

// Every frame of a drag shows the whole print, from the picture it had when
// the drag began, while the threads have drawn nothing for the new view;
// once the mouse rests they draw it, and that picture is the one the drag
// showed at its end, but for what the turn brought into view. From the top
// layer, and from a layer inside a chunk, whose part the threads or the
// window draw.
TEST_F(MovingView, ADragShowsTheWholePrintWhileTheThreadsHaveNotDrawnIt)
{
    for (const bool insideAChunk : {false, true}) {
        SCOPED_TRACE(insideAChunk ? "a layer inside a chunk" : "the top layer");
        auto form = openInPieces();
        if (insideAChunk) {
            auto *layers = child<QScrollBar>(*form, "scrollbar_layer");
            layers->setValue(layers->maximum() / 2 + 1);
            ASSERT_TRUE(waitWhole());
        }
        const int before = printPixels(whole);
        ASSERT_GT(before, 1000) << "the cube is in view";
        const long long drawn = view->piecesDrawnElsewhere();

        QImage last;
        {
            HeldDrawing held;
            NoLeaving grabbed(view);
            QPoint at(view->width() / 2, view->height() / 2);
            mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
            for (int move = 1; move <= 12; ++move) {
                SCOPED_TRACE(move);
                at += QPoint(10, 2);
                mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::RightButton);
                EXPECT_TRUE(view->standingIn()) << "the frame showed no stand-in";
                last = grab();
                EXPECT_GE(printPixels(last), before * 9 / 10)
                    << "the print left the screen while the view turned: " << printPixels(last) << " of " << before
                    << " pixels";
            }
            mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
            EXPECT_EQ(view->piecesDrawnElsewhere(), drawn) << "the threads drew while held";
            EXPECT_NE(view->camera().yaw, 0.0f);
        }
        ASSERT_TRUE(waitWhole());
        EXPECT_GT(view->piecesDrawnElsewhere(), drawn);
        EXPECT_GE(shownAlike(whole, last), 0.75) << "the drag's last frame showed the print elsewhere";
    }
}

// A large frame of the moving view is drawn with one sample a pixel, which
// spares it clearing and resolving every sample; a smaller one, and every
// frame at rest, with the view's four. Either way each frame shows the print,
// standing in from the picture at rest while the threads draw nothing.
TEST_F(MovingView, ALargeFrameIsDrawnWithOneSampleWhileTheViewMoves)
{
    struct Case
    {
        const char *name;
        long long oneSampleAbove; // pixels
        int samplesWhileMoving;
    } cases[] = {{"a small frame", LLONG_MAX, 4}, {"a large frame", 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = openInPieces();
        view->setOneSampleWhileMovingAbove(c.oneSampleAbove);
        const int before = printPixels(whole);
        ASSERT_GT(before, 1000) << "the cube is in view";
        EXPECT_EQ(view->lastFrameDrawnWithSamples(), 4) << "a frame at rest";
        {
            HeldDrawing held; // each frame shows the print from its picture at rest
            NoLeaving grabbed(view);
            QPoint at(view->width() / 2, view->height() / 2);
            mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
            for (int move = 1; move <= 3; ++move) {
                SCOPED_TRACE(move);
                at += QPoint(10, 2);
                mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::RightButton);
                const QImage frame = grab();
                EXPECT_TRUE(view->standingIn()) << "the frame showed no stand-in";
                EXPECT_EQ(view->lastFrameDrawnWithSamples(), c.samplesWhileMoving);
                EXPECT_GE(printPixels(frame), before * 9 / 10) << "the print left the screen while the view turned";
            }
            mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        }
        ASSERT_TRUE(waitWhole());
        EXPECT_EQ(view->lastFrameDrawnWithSamples(), 4) << "the frame at rest after the release";
        EXPECT_GE(printPixels(whole), before * 9 / 10) << "the frame at rest after the release";
    }
}

// The threads draw for the view where a drag began; its moves, and the
// wheel's notches, give that round up no more than a frame of the view the
// round is for would: it goes on to its end, what it draws standing in as
// it comes. The frame after the release, and the one after the wheel rests,
// are at rest: they give it up and draw the view where they rest.
TEST_F(MovingView, TheViewMovesOnWhileTheThreadsDrawAndGivesTheirRoundUpOnlyAtRest)
{
    auto form = openInPieces();
    HeldDrawing held;
    NoLeaving grabbed(view);
    QPoint at(view->width() / 2, view->height() / 2);
    const int before = LayerDrawPool::roundsGivenUp();
    mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    for (int move = 1; move <= 4; ++move) {
        at += QPoint(10, 2);
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::RightButton);
    }
    EXPECT_EQ(LayerDrawPool::roundsGivenUp(), before) << "a move of the drag gave up the round the threads draw";
    mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(bounded([&] { return waitFor([&] { return LayerDrawPool::roundsGivenUp() > before; }, 10000); }))
        << "the frame after the release drew on for a view of the drag";

    const int beforeWheel = LayerDrawPool::roundsGivenUp();
    for (int notch = 1; notch <= 3; ++notch)
        wheel();
    EXPECT_EQ(LayerDrawPool::roundsGivenUp(), beforeWheel) << "a notch of the wheel gave up the round the threads draw";
    EXPECT_TRUE(bounded([&] { return waitFor([&] { return LayerDrawPool::roundsGivenUp() > beforeWheel; }, 10000); }))
        << "once the wheel rested, the threads drew on for a view of its turning";
}

// Zooming in with the wheel: each frame shows the print larger, without the
// gaps its picture's pixels leave when spread over more of the screen.
TEST_F(MovingView, AWheelZoomShowsTheWholePrintWhileTheThreadsHaveNotDrawnIt)
{
    auto form = openInPieces();
    const int before = printPixels(whole);
    ASSERT_GT(before, 1000) << "the cube is in view";
    QImage last;
    {
        HeldDrawing held;
        for (int notch = 1; notch <= 8; ++notch) {
            SCOPED_TRACE(notch);
            wheel();
            EXPECT_TRUE(view->standingIn()) << "the frame showed no stand-in";
            last = grab();
        }
    }
    ASSERT_TRUE(waitWhole());
    EXPECT_GT(printPixels(whole), before * 3 / 2) << "the view did not come nearer";
    EXPECT_GE(printPixels(last), printPixels(whole) * 9 / 10)
        << "the zoomed frame left gaps: " << printPixels(last) << " of " << printPixels(whole) << " pixels";
    // Nearer, the whole picture shows lines between the layers that the
    // one from afar had no pixels for.
    EXPECT_GE(shownAlike(whole, last), 0.7) << "the zoomed frame left gaps between the picture's pixels";
}

// The structure mode comes in pieces from the threads, in its own colours;
// switching back shows the print's colours at once, from the picture it had
// (the view has not moved), while the threads draw them again.
TEST_F(MovingView, SwitchingModesDrawsTheStructureInPiecesAndShowsTheColoursAgainAtOnce)
{
    auto form = openInPieces();
    const QImage colours = whole;
    auto *combo = child<QComboBox>(*form, "combo_rendermode");
    ASSERT_TRUE(makeActive(form.get()));
    combo->setFocus();
    const long long drawn = view->piecesDrawnElsewhere();
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), "Structure");
    ASSERT_TRUE(waitWhole());
    EXPECT_GT(view->piecesDrawnElsewhere(), drawn) << "the structure was not drawn in pieces";
    EXPECT_GT(printPixels(whole), printPixels(colours) / 4) << "no structure on screen";
    EXPECT_LT(shownAlike(colours, whole), 0.5) << "the structure looks like the extruder colours";

    HeldDrawing held;
    QSignalSpy shown(view, &QOpenGLWidget::frameSwapped);
    QTest::keyClick(combo, Qt::Key_Up);
    ASSERT_EQ(combo->currentText(), "Extruder Color");
    ASSERT_TRUE(bounded([&] { return waitFor([&] { return shown.count() > 0; }, 10000); }));
    EXPECT_TRUE(view->standingIn());
    EXPECT_GE(shownAlike(colours, grab()), 0.95) << "the print's colours did not come back at once";
}

} // namespace preview_moving_view_gl_test
