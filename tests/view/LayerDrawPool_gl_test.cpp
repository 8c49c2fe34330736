// The preview's 3-D frame drawn in pieces on worker contexts equals the frame
// drawn on one context: a generated many-layer print in a real layer view,
// both frames grabbed and compared pixel by pixel, with and without
// multisampling, and the next frame in pieces too (the workers' contexts keep
// their state, the current colour among it, from frame to frame). A heavy
// current layer goes into the pieces too: the top one to a worker. Where the
// system has room for fewer contexts, fewer are made; when the workers'
// contexts or framebuffers cannot be made, the frame is drawn on one context.
// A round the workers cannot finish (a worker held in its chunk) leaves the
// paints free: they show the chunks as they come, and giving the round up
// ends the held chunk. A round given up while a worker draws a heavy layer
// ends that worker's drawing at its next batch, whether the window has the
// renderer then or not.
#include "../preview/PreviewLayerBuilders.h"
#include "DrawingGate.h"
#include "GLTestContext.h"
#include "HeldRoundFixture.h"
#include "TestScene.h"
#include "TurnWatchdog.h"
#include "WaitFor.h"
#include "model/GLVBO.h"
#include "preview/GcodeModel.h"
#include "preview/LayerDrawingRules.h"
#include "preview/RenderMemory.h"
#include "scene/ModelManager.h"
#include "view/GLLayerWidget.h"
#include "view/LayerDrawPool.h"
#include "view/RendererTurns.h"
#include "view/ViewSurfaceFormat.h"

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLWidget>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <GL/gl.h>

namespace layer_draw_pool_gl_test {

using namespace heldround;

namespace {
constexpr int kLayers = 90;

// One view of the print drawn both ways, and the chunks the workers drew for
// the frame in pieces.
struct Step
{
    const char *name;
    QImage oneContext;
    QImage inPieces;
    int piecesDrawn = -1;
};

struct Frames
{
    std::vector<Step> steps;
    int workersMade = -1;
};

struct Difference
{
    int differing = 0; // of the print's pixels, those with a channel more than 3 apart
    int print = 0;     // pixels either image shows the print in
};

// Of the pixels either image shows the print in (`isPrint`), those that
// differ: a limit on them holds whatever share of the frame the print
// covers.
template <typename IsPrint>
Difference compare(const QImage &a, const QImage &b, IsPrint isPrint, int tolerance = 3)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (!isPrint(p) && !isPrint(q))
                continue;
            ++d.print;
            if (std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance ||
                std::abs(p.blue() - q.blue()) > tolerance)
                ++d.differing;
        }
    return d;
}

// The colour of extruder 0's runs (orange, lit: red well above blue).
bool orange(const QColor &c) { return c.red() > c.blue() + 60 && c.green() > c.blue() + 20; }

int orangePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += orange(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

class LayerPieces : public ::testing::Test
{
protected:
    void SetUp() override { scenetest::emptyScene(); }
    void TearDown() override
    {
        LayerDrawPool::refuseContexts(false);
        LayerDrawPool::refuseFramebuffers(false);
        setRenderMemoryLimit(0);
        parser().clear();
    }

    static GcodeParser &parser() { return ModelManager::GetInstance()->gcodeModel->parser; }

    // A view of the generated print whose upload has ended; the layers below
    // are drawn in pieces whenever there are any (threshold 1), and with them
    // a current layer of `currentLayerThreshold` vertices or more.
    Frames drawBothWays(int samples, int workers, long long currentLayerThreshold, int mode = kRenderExtruderColours)
    {
        Frames frames;
        GcodeParser &p = parser();
        p.clear();
        for (int i = 0; i < kLayers; ++i)
            p.layers.push_back(makeGeneratedLayer(i));
        p.renderMode = mode;
        p.setExtruderColors({{255, 128, 0}}); // one extruder, as the default printer has
        if (!p.prepareLayersVBO(1.75f, 0.4f, nullptr))
            return frames;
        // The view's frames at rest take the samples of the views made now.
        ViewSurfaceFormat::setViewSamples(samples);
        GLLayerWidget view;
        ViewSurfaceFormat::setViewSamples(-1);
        view.setPiecesThreshold(1);
        view.setCurrentLayerPiecesThreshold(currentLayerThreshold);
        view.setPieceWorkers(workers);
        view.resize(320, 240);
        view.show();
        const bool exposed = QTest::qWaitForWindowExposed(&view);
        if (!exposed)
            return frames;
        // Seen from low in front: the plate's far edge, drawn before the
        // layers, and the build box's, drawn after them, run behind the print.
        view.setPlate(44, 30, 40);
        LayerCamera3D camera = view.camera();
        camera.distance = 70;
        camera.panX = 0;
        camera.panY = 0;
        camera.pitch = 285;
        camera.yaw = 20;
        view.setCamera(camera);
        view.setShortcutPanelShown(false);
        view.setDataReady(true);
        if (!QTest::qWaitFor([&] { return !view.loading(); }, 20000))
            return frames;
        // The threads are made by a call the frame that ended the upload queued.
        deliverPostedEvents();
        frames.workersMade = view.pieceWorkersMade();
        view.setAnimationStep(1000);
        auto grabBoth = [&](const char *name) {
            Step step{name, {}, {}, -1};
            const long long before = view.piecesDrawnElsewhere();
            view.setPiecesThreshold(LLONG_MAX);
            step.oneContext = view.grabFramebuffer();
            EXPECT_EQ(view.piecesDrawnElsewhere(), before);
            EXPECT_FALSE(view.drawingPieces());
            view.setPiecesThreshold(1);
            view.grabFramebuffer();
            // What the workers have not drawn within the frame comes in over
            // the view's own paints.
            EXPECT_TRUE(waitFor([&] { return !view.drawingPieces(); }, 60000));
            step.inPieces = view.grabFramebuffer();
            EXPECT_FALSE(view.drawingPieces());
            step.piecesDrawn = static_cast<int>(view.piecesDrawnElsewhere() - before);
            frames.steps.push_back(step);
        };
        view.setCurrentLayer(kLayers * 2 / 3);
        grabBoth("first frame");
        grabBoth("same frame again: pictures kept");
        view.setCurrentLayer(kLayers / 3);
        grabBoth("a lower layer: pictures kept");
        // Every picture drawn again, by contexts that have drawn before.
        camera.yaw = 25;
        view.setCamera(camera);
        grabBoth("camera turned");
        // Every picture again, the top layer's chunk among them when it is
        // drawn in pieces.
        camera.yaw = 30;
        view.setCamera(camera);
        view.setCurrentLayer(kLayers - 1);
        grabBoth("the top layer, camera turned again");
        // The structure mode's pictures near the current layer are drawn
        // again for each layer, and for the retraction marks.
        view.setCurrentLayer(kLayers - 2);
        grabBoth("one layer down");
        view.setShowRetraction(true);
        grabBoth("retraction marks shown");
        return frames;
    }
};
} // namespace

// Memory for one drawing context with its framebuffers and the window's
// pictures, for frames as large as the screen (one sample).
std::size_t roomForOneWorker()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen->size() * screen->devicePixelRatio();
    const PieceMemory memory = pieceMemory(static_cast<long long>(size.width()) * size.height(), 0);
    return kDrawContextBytes + memory.perWorker + memory.shared + 1;
}

TEST_F(LayerPieces, PiecesDrawnElsewhereGiveTheOneContextFrame)
{
    constexpr std::size_t kPlenty = std::size_t(64) << 30;
    constexpr std::size_t kRoomForOne = 1;
    struct Case
    {
        const char *name;
        int samples, workers;
        std::size_t available; // memory the system reports available
        bool refuseContexts, refuseFramebuffers;
        bool currentLayerInPieces;
        int workersMade;
        bool workersDraw;
        double differing; // largest share of the print's pixels allowed to differ by more than `apart`
        int apart;
        int tolerance; // per channel at the chosen places
    } cases[] = {
        // Offscreen framebuffers have one sample: in a multisampled frame
        // the edges of the tubes drawn there are smoothed otherwise than
        // the frame's samples do (the print's thin layer edges are most of
        // its pixels at this size).
        {"three workers", 0, 3, kPlenty, false, false, false, 3, true, 0.002, 3, 3},
        {"three workers, the current layer too", 0, 3, kPlenty, false, false, true, 3, true, 0.002, 3, 3},
        {"three workers, four samples", 4, 3, kPlenty, false, false, false, 3, true, 0.3, 48, 32},
        {"three workers, four samples, the current layer too", 4, 3, kPlenty, false, false, true, 3, true, 0.3, 48, 32},
        {"two workers, four samples", 4, 2, kPlenty, false, false, false, 2, true, 0.3, 48, 32},
        {"room for one worker", 0, 3, kRoomForOne, false, false, false, 1, true, 0.002, 3, 3},
        {"no worker contexts", 0, 3, kPlenty, true, false, true, 0, false, 0.0, 3, 0},
        {"no offscreen framebuffers", 0, 3, kPlenty, false, true, false, 3, false, 0.0, 3, 0},
    };
    // Chunks drawn elsewhere for the top layer's frame, by whether the
    // current layer went with them.
    std::map<bool, int> topLayerPieces;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setRenderMemoryLimit(c.available == kRoomForOne ? roomForOneWorker() : c.available);
        LayerDrawPool::refuseContexts(c.refuseContexts);
        LayerDrawPool::refuseFramebuffers(c.refuseFramebuffers);
        const Frames frames = drawBothWays(c.samples, c.workers, c.currentLayerInPieces ? 1 : LLONG_MAX);
        ASSERT_EQ(frames.steps.size(), 7u);
        EXPECT_EQ(frames.workersMade, c.workersMade);
        for (const Step &step : frames.steps) {
            SCOPED_TRACE(step.name);
            ASSERT_FALSE(step.oneContext.isNull());
            ASSERT_EQ(step.oneContext.size(), step.inPieces.size());
            const int printPixels = orangePixels(step.oneContext);
            EXPECT_GT(printPixels, 2000) << "the print is in view";
            const Difference d = compare(step.oneContext, step.inPieces, orange, c.apart);
            EXPECT_LE(d.differing, static_cast<int>(c.differing * d.print)) << d.differing << " of " << d.print;
            // A piece in another colour would turn its pixels from orange
            // (unsmoothed edges move a few per cent of them in or out).
            const int keptPercent = c.samples > 0 ? 90 : 97;
            EXPECT_GE(orangePixels(step.inPieces), printPixels * keptPercent / 100);
            // A corner of the background is the same either way.
            const QColor one = step.oneContext.pixelColor(5, 5), pieces = step.inPieces.pixelColor(5, 5);
            EXPECT_NEAR(one.red(), pieces.red(), c.tolerance);
            EXPECT_NEAR(one.green(), pieces.green(), c.tolerance);
            EXPECT_NEAR(one.blue(), pieces.blue(), c.tolerance);
        }
        // Kept pictures are laid in without drawing their layers again.
        EXPECT_EQ(frames.steps[0].piecesDrawn > 0, c.workersDraw);
        EXPECT_EQ(frames.steps[1].piecesDrawn, 0);
        EXPECT_EQ(frames.steps[2].piecesDrawn, 0);
        EXPECT_EQ(frames.steps[3].piecesDrawn > 0, c.workersDraw);
        EXPECT_EQ(frames.steps[4].piecesDrawn > 0, c.workersDraw);
        if (c.samples == 0 && c.workers == 3 && c.workersMade == 3 && c.workersDraw)
            topLayerPieces[c.currentLayerInPieces] = frames.steps[4].piecesDrawn;
        // Places on the print's front walls (layers drawn offscreen), one of
        // them where the far edges run behind, are the walls' colour either
        // way (what is drawn after the pieces is tested against their depth).
        const Step &first = frames.steps[0];
        for (const QPoint &place : {QPoint(100, 110), QPoint(130, 110), QPoint(100, 125)}) {
            const QColor one = first.oneContext.pixelColor(place), pieces = first.inPieces.pixelColor(place);
            EXPECT_GT(one.red(), one.blue() + 60) << "walls at " << place.x() << ", " << place.y();
            EXPECT_GT(pieces.red(), pieces.blue() + 60) << "walls at " << place.x() << ", " << place.y();
            EXPECT_NEAR(one.red(), pieces.red(), c.tolerance);
            EXPECT_NEAR(one.green(), pieces.green(), c.tolerance);
            EXPECT_NEAR(one.blue(), pieces.blue(), c.tolerance);
        }
    }
    // The top layer is a chunk of its own: with every picture drawn again,
    // it is one more when it goes to a worker than when the window's thread
    // draws it into the frame.
    ASSERT_EQ(topLayerPieces.size(), 2u);
    EXPECT_EQ(topLayerPieces[true], topLayerPieces[false] + 1);
}

// The structure mode's colours: neither grey nor white.
bool coloured(const QColor &c)
{
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 30;
}

int colouredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += coloured(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// The structure mode in pieces draws the frame one context draws: the
// centre lines faded by their distance from the current layer, the moves of
// the layer below it, and a heavy current layer with its own moves. The
// chunks far enough below the current layer are drawn at the fade's floor
// whatever that layer is, so a layer change draws again only those nearer,
// as a step of one layer and the retraction marks shown do.
TEST_F(LayerPieces, StructurePiecesGiveTheOneContextFrameAndKeepTheFadedChunks)
{
    struct Case
    {
        const char *name;
        int samples;
        bool currentLayerInPieces;
        double differing; // largest share of the print's pixels allowed to differ by more than `apart`
        int apart;
    } cases[] = {
        // With one sample the lines are the same pixels either way, but for
        // one or two at a smoothed line's fringe. With four, the pictures of
        // the chunks far below are of one sample, smoothed, and those in
        // the fading band of four samples, resolved: most of the print's
        // pixels come out alike.
        {"one sample", 0, false, 0.002, 3},
        {"one sample, the current layer too", 0, true, 0.002, 3},
        {"four samples", 4, false, 0.135, 16},
        {"four samples, the current layer too", 4, true, 0.135, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Frames frames = drawBothWays(c.samples, 3, c.currentLayerInPieces ? 1 : LLONG_MAX, kRenderStructure);
        ASSERT_EQ(frames.steps.size(), 7u);
        EXPECT_EQ(frames.workersMade, 3);
        for (const Step &step : frames.steps) {
            SCOPED_TRACE(step.name);
            ASSERT_EQ(step.oneContext.size(), step.inPieces.size());
            const int printPixels = colouredPixels(step.oneContext);
            EXPECT_GT(printPixels, 2000) << "the print is in view";
            const Difference d = compare(step.oneContext, step.inPieces, coloured, c.apart);
            EXPECT_LE(d.differing, static_cast<int>(c.differing * d.print)) << d.differing << " of " << d.print;
            EXPECT_GE(colouredPixels(step.inPieces), printPixels * 95 / 100);
        }
        EXPECT_GT(frames.steps[0].piecesDrawn, 0);
        EXPECT_EQ(frames.steps[1].piecesDrawn, 0);
        // A third of the print down: the chunks below the fading band keep
        // their pictures, those in it are drawn again.
        EXPECT_GT(frames.steps[2].piecesDrawn, 0);
        EXPECT_LT(frames.steps[2].piecesDrawn, frames.steps[0].piecesDrawn / 2);
        EXPECT_GT(frames.steps[3].piecesDrawn, 0);
        EXPECT_GT(frames.steps[4].piecesDrawn, 0);
        EXPECT_GT(frames.steps[5].piecesDrawn, 0) << "a layer down drew none of the chunks in the fading band again";
        EXPECT_GT(frames.steps[6].piecesDrawn, 0) << "the retraction marks drew none of the chunks in the band again";
    }
}

// The frame's paint returns while a worker is held in the last chunk; the
// frames after it show the other chunks, then every chunk once the worker
// goes on, as the frame drawn on one context has them.
TEST_F(HeldRound, FramesShowTheChunksAsTheyComeAndEndAsTheOneContextFrame)
{
    ASSERT_NE(reference.pixelColor(squareCentre(0, reference.size())), QColor(Qt::white));
    const QImage partial = frameWithTheFreeChunks();
    expectSquares(partial, 0, 6, true);
    expectSquares(partial, 6, 8, false);

    gate.open();
    const QImage whole = wholeFrame();
    expectSquares(whole, 0, kSquares, true);
    EXPECT_EQ(view.last.ready, 4);
}

// A round given up while a worker is held in its chunk ends that chunk before
// its last layer: a frame of another view (here other content) that makes
// its pictures stale gets a round of its own, and releasing the pool (as
// closing the preview does) ends that one's held chunk too. The first is
// given up in a paint, while the window has the renderer and the worker
// waits for it; the second while the worker holds a turn. Either way the
// worker ends its chunk inside a turn.
TEST_F(HeldRound, GivingTheRoundUpEndsTheChunkBeingDrawn)
{
    frameWithTheFreeChunks();
    ASSERT_TRUE(waitFor([&] { return gate.held == 1; }, 60000)) << "the last chunk's worker never came to the gate";
    view.content = "other colours";
    {
        // Past the limit the gate opens and the window gives way: the paint
        // returns, and the test ends here.
        drawtest::TurnWatchdog watchdog([&] {
            gate.open();
            RendererTurns::windowDone();
        });
        view.grabFramebuffer();
        ASSERT_FALSE(watchdog.fired()) << "the paint giving the round up and the held worker waited for each other "
                                          "for a minute: the worker had no turn to end its chunk in";
    }
    EXPECT_TRUE(view.windowHadTheRenderer);
    EXPECT_EQ(view.drawersWithTurn, 0);
    EXPECT_EQ(view.drawersWaiting, 1) << "the held worker was not waiting for the renderer";
    EXPECT_EQ(gate.givenUp.load(), 1) << "the first round's held chunk did not end when the round was given up";
    EXPECT_EQ(gate.givenUpOutsideATurn.load(), 0) << "the chunk given up in a paint ended outside a turn";
    EXPECT_FALSE(view.last.complete);
    QImage image;
    ASSERT_TRUE(waitFor(
        [&] {
            image = paint();
            return view.last.ready == 3;
        },
        60000))
        << "the new round draws the free chunks again";
    EXPECT_FALSE(view.last.complete);

    // The paint's turn ends as its release is delivered; the held worker
    // takes one again.
    ASSERT_TRUE(waitFor([&] { return gate.held == 1 && RendererTurns::drawersWithTurn() == 1; }, 60000))
        << "held " << gate.held.load() << ", drawers with a turn " << RendererTurns::drawersWithTurn();
    ASSERT_FALSE(RendererTurns::windowHasTurn());
    releasePool();
    EXPECT_EQ(gate.givenUp.load(), 2) << "the second round's held chunk did not end when the pool was released";
    EXPECT_EQ(gate.hung.load(), 0) << "the held chunk went on after its round was given up";
}

// Where the view moved and the workers have drawn nothing for it yet, the
// frame shows the last whole picture from the new view: the squares where
// they are now, none where they were. A frame of other content has no
// whole picture to show; once the workers go on, the frame is the one
// context's.
TEST_F(HeldRound, AfterTheViewMovesTheLastWholePictureStandsIn)
{
    gate.open();
    QImage image = wholeFrame();
    EXPECT_FALSE(view.last.standIn);
    struct HoldDrawing
    {
        HoldDrawing() { LayerDrawPool::holdDrawing(true); }
        ~HoldDrawing() { LayerDrawPool::holdDrawing(false); }
    } hold;
    // A fifth of each square's pitch to the right and then as much again:
    // each frame from the first whole picture.
    const int pitch = image.width() / kSquares;
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        view.shift = 0.05f * static_cast<float>(step);
        image = paint();
        EXPECT_FALSE(view.last.complete);
        EXPECT_TRUE(view.last.standIn) << "the frame showed no stand-in";
        const int moved = step * pitch / 5;
        for (int layer = 0; layer < kSquares; ++layer) {
            const QPoint now = squareCentre(layer, image.size()) + QPoint(moved, 0);
            const QColor want = reference.pixelColor(squareCentre(layer, reference.size()));
            const QColor got = image.pixelColor(now);
            EXPECT_NEAR(got.red(), want.red(), 3) << "square " << layer << " is not where the view moved it";
            EXPECT_NEAR(got.green(), want.green(), 3) << "square " << layer;
            EXPECT_NEAR(got.blue(), want.blue(), 3) << "square " << layer;
            // The square's left edge was left of where it starts now.
            const QPoint left(squareCentre(layer, image.size()).x() - pitch / 2 + pitch / 5 + moved - 3,
                              image.height() / 2);
            EXPECT_EQ(image.pixelColor(left), QColor(Qt::white)) << "square " << layer << " is still where it was";
        }
    }
    view.content = "other colours";
    image = paint();
    EXPECT_FALSE(view.last.standIn) << "a picture of other content stood in";
    expectSquares(image, 0, kSquares, false);

    LayerDrawPool::holdDrawing(false);
    view.inPieces = false;
    const QImage oneContext = paint();
    view.inPieces = true;
    image = wholeFrame();
    EXPECT_FALSE(view.last.standIn);
    for (int layer = 0; layer < kSquares; ++layer) {
        const QPoint at = squareCentre(layer, image.size()) + QPoint(2 * pitch / 5, 0);
        EXPECT_EQ(image.pixelColor(at), oneContext.pixelColor(at)) << "square " << layer;
    }
}

namespace {
// A print of one layer, a long zig-zag wall, with every quad of its tubes a
// batch of its own: a layer that takes a worker thousands of batches. The
// pool draws it on one worker, without a window: a context and framebuffer
// of the test's own.
class HeavyLayer : public gltest::GLContextTest
{
protected:
    static constexpr int kBatchesBeforeStop = 50;

    void SetUp() override
    {
        // The window starts without the renderer, whatever a test before left.
        deliverPostedEvents();
        RendererTurns::windowDone();
        GLContextTest::SetUp();
        if (HasFatalFailure())
            return;
        windowPixels();
        GLVBO::InitVBO();
        std::vector<Vector3D<float>> zigZag;
        for (int i = 0; i < 300; ++i)
            zigZag.push_back({4.0f + 0.18f * static_cast<float>(i), i % 2 == 0 ? 4.0f : 60.0f, 1.0f});
        parser.layers.push_back(makeLayer({PathSpec{MoveExtrude, PathWallOuter, zigZag}}));
        parser.renderMode = kRenderExtruderColours;
        parser.setExtruderColors({{255, 128, 0}});
        ASSERT_TRUE(parser.prepareLayersVBO(1.75f, 0.4f, nullptr));
        bool abort = false;
        for (int calls = 0; !parser.generateLayersVBO(abort) && calls < 1000; ++calls) {
        }
        ASSERT_FALSE(abort);
        parser.drawBatchVertices = 4; // one quad
        const LayerDrawPool::BetweenBatches count = [this] {
            ++batchesInTheLayer;
            return true;
        };
        ASSERT_EQ(parser.drawLayerTubes(0, 1, &count), 1);
        ASSERT_GE(batchesInTheLayer, 20 * kBatchesBeforeStop) << batchesInTheLayer;
        pool = std::make_unique<LayerDrawPool>(&context, 1);
        ASSERT_EQ(pool->workerCount(), 1);
    }

    void TearDown() override
    {
        {
            drawtest::TurnWatchdog watchdog([this] { unstick(); });
            pool.reset();
            EXPECT_FALSE(watchdog.fired()) << "the pool's end waited a minute for its worker";
        }
        RendererTurns::windowDone();
        parser.resetVBO();
        parser.clear();
        GLContextTest::TearDown();
    }

    // On the worker: counts the batches; at kBatchesBeforeStop tells the
    // test and stays there between batches, asking the pool every
    // millisecond (it pauses there while the window has the renderer), until
    // the drawing is given up or the test lets it go.
    LayerDrawPool::DrawRange heldRange()
    {
        return [this](int first, int end, const LayerDrawPool::BetweenBatches *between) {
            if (!between)
                return parser.drawLayerTubes(first, end);
            const LayerDrawPool::BetweenBatches counted = [&] {
                const bool hold = ++drawnBatches == kBatchesBeforeStop;
                reached = reached || hold;
                for (;;) {
                    if (!(*between)()) {
                        givenUpInATurn = RendererTurns::thisThreadHasTurn();
                        return false;
                    }
                    if (!hold || letGo)
                        return true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            };
            endedIn = parser.drawLayerTubes(first, end, &counted);
            return endedIn.load();
        };
    }

    // Past the watchdog's limit: the window gives way and the worker goes on.
    void unstick()
    {
        letGo = true;
        RendererTurns::windowDone();
    }

    GcodeParser parser;
    std::unique_ptr<LayerDrawPool> pool;
    int batchesInTheLayer = 0;
    std::atomic<int> drawnBatches{0}, endedIn{-1};
    std::atomic<bool> reached{false}, letGo{false}, givenUpInATurn{false};
};

// Waits for what the drawing threads do without running events: a turn the
// test gave the window would end as the release it posted was delivered.
template <typename Done>
bool waitOnThreads(Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace

// The worker is stopped a few dozen batches into the layer: paused because
// the window has the renderer, or drawing with a turn of its own. Either way
// its drawing of the layer ends at that batch, inside a turn (the window
// lends it one while it waits for the worker to leave).
TEST_F(HeavyLayer, GivingTheRoundUpEndsTheLayerAtTheNextBatch)
{
    for (const bool windowHasTurn : {true, false}) {
        SCOPED_TRACE(windowHasTurn ? "the window has the renderer" : "the worker is drawing");
        // A watchdog that fired in the first pass let its worker go; the
        // second starts as the first did.
        drawnBatches = 0;
        endedIn = -1;
        reached = false;
        letGo = false;
        givenUpInATurn = false;
        // A frame's call begins the round; the worker goes on after it.
        const LayerDrawPool::Frame frame = pool->draw({0, 1}, 1, windowHasTurn ? "a" : "b", heldRange());
        EXPECT_FALSE(frame.complete);
        ASSERT_TRUE(waitOnThreads([&] { return reached.load(); })) << "the worker never came to its batch";
        drawtest::TurnWatchdog watchdog([this] { unstick(); });
        if (windowHasTurn) {
            RendererTurns::windowDraws(); // returns once the worker has paused
            EXPECT_EQ(RendererTurns::drawersWithTurn(), 0);
            EXPECT_EQ(RendererTurns::drawersWaiting(), 1) << "the worker is not waiting for the renderer";
        } else {
            EXPECT_EQ(RendererTurns::drawersWithTurn(), 1) << "the worker holds no turn between its batches";
        }
        pool->stopDrawing();
        RendererTurns::windowDone();
        EXPECT_FALSE(watchdog.fired()) << "the stop and the worker waited for each other for a minute";
        EXPECT_EQ(endedIn.load(), 0) << "the layer's drawing was not given up";
        EXPECT_EQ(drawnBatches.load(), kBatchesBeforeStop)
            << "drawn " << drawnBatches.load() << " of the layer's " << batchesInTheLayer << " batches";
        if (endedIn == 0) {
            EXPECT_TRUE(givenUpInATurn.load()) << "the worker ended the layer (restored its state) outside a turn";
        }
        deliverPostedEvents(); // the release the window's turn posted
    }
}

namespace {
// A pool whose threads are made while the window has the renderer, as the
// preview makes them at the end of its upload, between its paints.
class PoolStart : public gltest::GLContextTest
{
protected:
    void TearDown() override
    {
        RendererTurns::windowDone();
        GLContextTest::TearDown();
    }
};
} // namespace

// A thread makes its context current only in a turn: once the window gives
// way, or never when the pool ends first. It ends the context (deletes its
// framebuffer, releases the context) in a turn too: its own, or one the
// window lends it when it has the renderer as the pool ends. The pool's end
// does not wait for the window either way.
TEST_F(PoolStart, ThreadsMakeTheirContextsCurrentAndEndThemOnlyInATurn)
{
    constexpr int kWorkers = 2;
    const struct Case
    {
        const char *name;
        bool windowGivesWay;      // the threads make their contexts current
        bool windowHasItAtTheEnd; // as the pool ends
    } cases[] = {
        {"the window gives way, and has the renderer again as the pool ends", true, true},
        {"the window gives way, and the threads may draw as the pool ends", true, false},
        {"the pool ends first", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int madeBefore = LayerDrawPool::contextsMadeCurrent();
        const int endedBefore = LayerDrawPool::contextsEndedInATurn();
        RendererTurns::windowDraws();
        auto pool = std::make_unique<LayerDrawPool>(&context, kWorkers);
        ASSERT_EQ(pool->workerCount(), kWorkers);
        ASSERT_TRUE(waitOnThreads([] { return RendererTurns::drawersWaiting() == kWorkers; }))
            << "waiting for a turn: " << RendererTurns::drawersWaiting();
        EXPECT_EQ(LayerDrawPool::contextsMadeCurrent(), madeBefore)
            << "a thread made its context current while the window had the renderer";
        if (c.windowGivesWay) {
            RendererTurns::windowDone();
            ASSERT_TRUE(waitOnThreads([&] {
                return LayerDrawPool::contextsMadeCurrent() == madeBefore + kWorkers &&
                       RendererTurns::drawersWaiting() == 0 && RendererTurns::drawersWithTurn() == 0;
            })) << "made current: "
                << LayerDrawPool::contextsMadeCurrent() - madeBefore;
            if (c.windowHasItAtTheEnd)
                RendererTurns::windowDraws();
        }
        {
            drawtest::TurnWatchdog watchdog([] { RendererTurns::windowDone(); });
            pool.reset();
            ASSERT_FALSE(watchdog.fired()) << "the pool's end waited for the window: its threads had no turn to end in";
        }
        const int made = c.windowGivesWay ? kWorkers : 0;
        EXPECT_EQ(LayerDrawPool::contextsMadeCurrent(), madeBefore + made);
        EXPECT_EQ(LayerDrawPool::contextsEndedInATurn(), endedBefore + made)
            << "a thread ended its context (deleted its framebuffer, released the context) outside a turn";
        EXPECT_EQ(RendererTurns::drawersWithTurn(), 0);
        RendererTurns::windowDone();
        deliverPostedEvents();
    }
}

} // namespace layer_draw_pool_gl_test
