#pragma once
// Layers of flat squares side by side, each in a colour of its own, cut into
// chunks of two: frames of the pool without a print, in a view that takes
// the window's turns as the program's views do. The workers' draws of the
// held layer wait at a gate the test opens; every paint of the view goes
// through a helper bounded in time, so that no fault can hang the run.
#include "DrawingGate.h"
#include "TurnWatchdog.h"
#include "WaitFor.h"
#include "view/LayerDrawPool.h"
#include "view/RendererTurns.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <chrono>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace heldround {

constexpr int kSquares = 8;
const std::vector<int> kSquareChunks = {0, 2, 4, 6, 8};
constexpr int kHeldSquare = 7; // in the last chunk

inline QColor squareColour(int layer) { return QColor(30 * layer, 200 - 20 * layer, 60 + 20 * layer); }

// Where square `layer` is, in the grabbed image (the origin upper-left),
// with the view moved right by `shift` of half its width.
inline QPoint squareCentre(int layer, const QSize &size, float shift = 0)
{
    return QPoint(static_cast<int>((layer + 0.5 + shift * kSquares / 2) * size.width() / kSquares), size.height() / 2);
}

class SquaresView : public QOpenGLWidget
{
public:
    explicit SquaresView(drawtest::Gate &gate) : gate(gate)
    {
        RendererTurns::follow(this);
        // On a worker, the held layer is not drawn until the gate opens;
        // each layer is a batch. A sparse layer is dots two pixels apart.
        range = [this](int first, int end, const LayerDrawPool::BetweenBatches *between) {
            if (!between)
                drawnHere.emplace_back(first, end);
            for (int layer = first; layer < end; ++layer) {
                if (between && layer == kHeldSquare && !this->gate.pass(*between))
                    return layer;
                const QColor c = squareColour(layer);
                const float left = -1.0f + 2.0f * layer / kSquares;
                glColor3ub(static_cast<GLubyte>(c.red()), static_cast<GLubyte>(c.green()),
                           static_cast<GLubyte>(c.blue()));
                if (layer == sparseSquare) {
                    const float dx = 4.0f / static_cast<float>(width()), dy = 4.0f / static_cast<float>(height());
                    glBegin(GL_POINTS);
                    for (float x = left + 0.05f + dx / 4; x < left + 0.2f; x += dx)
                        for (float y = -0.5f + dy / 4; y < 0.5f; y += dy)
                            glVertex3f(x, y, 0.0f);
                    glEnd();
                } else {
                    glBegin(GL_QUADS);
                    glVertex3f(left + 0.05f, -0.5f, 0.0f);
                    glVertex3f(left + 0.2f, -0.5f, 0.0f);
                    glVertex3f(left + 0.2f, 0.5f, 0.0f);
                    glVertex3f(left + 0.05f, 0.5f, 0.0f);
                    glEnd();
                }
                if (between && !(*between)())
                    return layer;
            }
            return end;
        };
    }
    std::unique_ptr<LayerDrawPool> pool;
    bool inPieces = true;
    std::string content;
    int end = kSquares;                 // layers [0, end) are drawn
    std::vector<std::string> chunkKeys; // one per chunk, or none
    int sparseSquare = -1;              // the layer drawn as dots
    float shift = 0;                    // the view moved right by this much of half its width
    bool moving = false;                // as a drag moves it
    bool partHereWhileMoving = true;    // the window may draw the part while it moves
    LayerDrawPool::Frame last;
    // Layer ranges this thread drew into the frames itself.
    std::vector<std::pair<int, int>> drawnHere;
    // As the last frame went to the pool: whether the window had the
    // renderer, and the drawing threads holding a turn and waiting for one.
    bool windowHadTheRenderer = false;
    int drawersWithTurn = -1, drawersWaiting = -1;

protected:
    void paintGL() override
    {
        RendererTurns::windowDraws();
        windowHadTheRenderer = RendererTurns::windowHasTurn();
        drawersWithTurn = RendererTurns::drawersWithTurn();
        drawersWaiting = RendererTurns::drawersWaiting();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(shift, 0, 0);
        // The same state each frame, as the layer view sets it: the colour
        // the last square left would make another state of the next frame.
        glColor4f(1, 1, 1, 1);
        if (pool && inPieces) {
            LayerDrawPool::Request request;
            request.chunks = kSquareChunks;
            request.end = end;
            request.content = content;
            request.drawRange = range;
            request.chunkKeys = chunkKeys;
            request.moving = moving;
            request.partHereWhileMoving = partHereWhileMoving;
            last = pool->draw(request);
        } else
            range(0, end, nullptr);
    }

private:
    drawtest::Gate &gate;
    LayerDrawPool::DrawRange range;
};

class HeldRound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(320, 240);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.inPieces = false;
        reference = paint();
        view.inPieces = true;
        madeCurrentBefore = LayerDrawPool::contextsMadeCurrent();
        endedBefore = LayerDrawPool::contextsEndedInATurn();
        view.pool = std::make_unique<LayerDrawPool>(view.context(), 2);
        ASSERT_EQ(view.pool->workerCount(), 2);
    }
    void TearDown() override
    {
        LayerDrawPool::holdDrawing(false);
        gate.open();
        releasePool();
        EXPECT_EQ(gate.hung.load(), 0);
        EXPECT_EQ(gate.givenUpOutsideATurn.load(), 0) << "a worker ended a chunk it gave up outside a turn";
    }

    // A frame of the view's present state. Bounded: past 30 seconds (a
    // second once a wait has run out) the gate opens, the held drawing goes
    // on and the window gives way, so a paint that waits for a worker that
    // waits for it returns, and the test fails.
    QImage paint()
    {
        drawtest::TurnWatchdog watchdog(
            [this] {
                gate.open();
                LayerDrawPool::holdDrawing(false);
                RendererTurns::windowDone();
            },
            bound());
        QImage image = view.grabFramebuffer();
        if (watchdog.fired()) {
            stuck = true;
            ADD_FAILURE() << "a paint and the drawing threads waited for each other";
        }
        return image;
    }

    std::chrono::seconds bound() const { return std::chrono::seconds(stuck ? 1 : 30); }

    // Releases the pool as closing the preview does. Its end is bounded:
    // past the limit the gate opens and the window gives way. Each worker
    // ends the context it made current inside a turn.
    void releasePool()
    {
        if (!view.pool)
            return;
        const bool windowHeld = RendererTurns::windowHasTurn();
        {
            drawtest::TurnWatchdog watchdog(
                [this] {
                    gate.open();
                    RendererTurns::windowDone();
                },
                bound());
            view.makeCurrent();
            view.pool.reset();
            view.doneCurrent();
            EXPECT_FALSE(watchdog.fired()) << "the pool's end and its workers waited for each other"
                                           << (windowHeld ? " (the window had the renderer)" : "");
        }
        EXPECT_EQ(LayerDrawPool::contextsEndedInATurn() - endedBefore,
                  LayerDrawPool::contextsMadeCurrent() - madeCurrentBefore)
            << "a worker ended its context (deleted its framebuffer, released the context) outside a turn";
    }

    // A frame of the pool, once the chunks not held are in it.
    QImage frameWithTheFreeChunks()
    {
        QImage image = paint();
        EXPECT_FALSE(view.last.complete);
        EXPECT_TRUE(waitFor(
            [&] {
                image = paint();
                return view.last.ready == 3;
            },
            60000));
        EXPECT_FALSE(view.last.complete);
        EXPECT_EQ(view.last.wanted, 4);
        return image;
    }

    // Frames until one shows every chunk; that one.
    QImage wholeFrame()
    {
        QImage image;
        EXPECT_TRUE(waitFor(
            [&] {
                image = paint();
                return view.last.complete;
            },
            60000))
            << "the chunks never all came in";
        return image;
    }

    // Squares [from, to) as the one-context frame shows them (or not shown:
    // the background), with the view moved by `shift`.
    void expectSquares(const QImage &image, int from, int to, bool shown, float shift = 0)
    {
        for (int layer = from; layer < to; ++layer) {
            const QColor want = shown ? reference.pixelColor(squareCentre(layer, reference.size())) : QColor(Qt::white);
            const QColor got = image.pixelColor(squareCentre(layer, image.size(), shift));
            EXPECT_NEAR(got.red(), want.red(), 3) << "square " << layer << (shown ? " is missing" : " is shown");
            EXPECT_NEAR(got.green(), want.green(), 3) << "square " << layer;
            EXPECT_NEAR(got.blue(), want.blue(), 3) << "square " << layer;
        }
    }

    drawtest::Gate gate;
    SquaresView view{gate};
    QImage reference;
    int madeCurrentBefore = 0, endedBefore = 0;
    bool stuck = false; // a bounded wait ran out: the rest end soon
};

} // namespace heldround
