// What stands in for the chunks of layers the drawing threads have not yet
// drawn for a view: what the frames showed of them, as it came in. A
// picture the threads finish while the view moves stands in at once, even
// when the view's timer took it in between two paints; a drag begun during
// a layer change's round, or during a content's first drawing, shows what
// the frame at rest showed; at a layer inside a chunk, the part of that
// layer stands in and no layer above it does; a sparse layer stays as
// sparse as it was; chunks drawn again for the view are left out of it.
// While the view moves, the chunks with the oldest stand-ins are drawn
// first, and a part too dear for a moving frame waits for its picture.
// Squares as layers, without a print (see HeldRoundFixture.h).
#include "HeldRoundFixture.h"

#include <algorithm>
#include <string>

namespace stand_in_gl_test {

using namespace heldround;

namespace {
struct HoldDrawing
{
    HoldDrawing() { LayerDrawPool::holdDrawing(true); }
    ~HoldDrawing() { LayerDrawPool::holdDrawing(false); }
};

// Of the pixels inside square `layer`'s rectangle (its edges left out),
// moved by `shift` of half the view's width, the share not white.
double coveredShare(const QImage &image, int layer, float shift)
{
    const double w = image.width(), h = image.height();
    const double left = (1.0 + (-1.0 + 2.0 * layer / kSquares + 0.05 + shift)) / 2.0 * w;
    const double right = (1.0 + (-1.0 + 2.0 * layer / kSquares + 0.2 + shift)) / 2.0 * w;
    int covered = 0, all = 0;
    for (int y = static_cast<int>(h * 0.3); y < static_cast<int>(h * 0.7); ++y)
        for (int x = static_cast<int>(left) + 2; x < static_cast<int>(right) - 2; ++x) {
            ++all;
            covered += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        }
    return all > 0 ? static_cast<double>(covered) / all : 0.0;
}
} // namespace

// While the view moves, the threads finish the picture of the view they
// began with, and it stands in for the views after it: the last square,
// half out of that view, is cut where that view's edge was. The same when
// the view's timer takes the finished round in between the paints.
TEST_F(HeldRound, WhileTheViewMovesTheWorkersFinishAPictureThatThenStandsIn)
{
    gate.open();
    const QPoint middle = squareCentre(kSquares - 1, reference.size());
    for (const bool timerTakesItIn : {false, true}) {
        SCOPED_TRACE(timerTakesItIn ? "the timer takes the round in" : "the next paint takes the round in");
        view.moving = false;
        view.shift = 0.0f;
        wholeFrame();
        view.moving = true;
        view.shift = 0.1f; // the last square reaches past the right edge
        paint();
        EXPECT_TRUE(view.last.standIn);
        // While the view moves, a round draws a share of the chunks. The
        // view rests in the drag until the last share's round ends.
        ASSERT_TRUE(waitFor(
            [&] {
                paint();
                return view.last.ready >= 2;
            },
            60000));
        ASSERT_TRUE(waitFor([&] { return view.last.ready == view.last.wanted || view.pool->progress().allIn; }, 60000));
        if (timerTakesItIn)
            view.pool->prepareFrame();
        view.shift = 0.0f;
        const QImage image = paint();
        EXPECT_TRUE(view.last.standIn);
        EXPECT_FALSE(view.last.complete);
        EXPECT_EQ(image.pixelColor(middle + QPoint(image.width() / 40, 0)), QColor(Qt::white))
            << "the picture the workers finished while the view moved did not stand in";
        EXPECT_NE(image.pixelColor(middle - QPoint(image.width() / 40, 0)), QColor(Qt::white));
    }
    // At rest the view's own picture comes.
    view.moving = false;
    expectSquares(wholeFrame(), 0, kSquares, true);
}

// While the view moves, each round draws the chunks whose stand-ins are
// oldest: after a round for one view, the next view's round draws the
// others, the last square among them, which is then cut where that view's
// edge was.
TEST_F(HeldRound, WhileTheViewMovesTheOldestStandInsAreDrawnFirst)
{
    gate.open();
    wholeFrame();
    view.moving = true;
    for (const float shift : {0.05f, 0.1f}) {
        view.shift = shift;
        paint();
        ASSERT_TRUE(waitFor([&] { return view.pool->progress().allIn; }, 60000));
    }
    HoldDrawing hold;
    view.shift = 0.0f;
    const QImage image = paint();
    EXPECT_TRUE(view.last.standIn);
    const QPoint middle = squareCentre(kSquares - 1, image.size());
    EXPECT_EQ(image.pixelColor(middle + QPoint(image.width() / 40, 0)), QColor(Qt::white))
        << "the last square still stands in from before the drag: a round drew chunks with newer stand-ins first";
    EXPECT_NE(image.pixelColor(middle - QPoint(image.width() / 40, 0)), QColor(Qt::white));
}

// The last two chunks are in a band whose pictures depend on the layer. A
// layer change begins a round for them, their old pictures standing in; a
// drag begun during that round shows every square where the view moved
// them.
TEST_F(HeldRound, ADragBegunDuringALayerChangesRoundShowsThePrintBelow)
{
    gate.open();
    view.chunkKeys = {"", "", "layer 1", "layer 1"};
    wholeFrame();
    HoldDrawing hold;
    view.chunkKeys = {"", "", "layer 2", "layer 2"};
    QImage image = paint();
    EXPECT_FALSE(view.last.complete);
    expectSquares(image, 0, kSquares, true);
    view.moving = true;
    view.shift = 0.05f;
    image = paint();
    EXPECT_TRUE(view.last.standIn);
    expectSquares(image, 0, kSquares, true, 0.05f);
}

// The last layer falls inside the last chunk: square 6 is its part, which
// the threads draw a picture of with the view's first chunks. That picture
// stands in when the view moves (the window draws nothing itself). A step down to layer 5 puts the part in chunk 2: a
// drag begun at once shows squares 0-4, the part of layer 5 drawn by the window as at rest, and neither square 6, whose
// picture is of another layer, nor square 5, which the frame at rest does not show either.
TEST_F(HeldRound, ADragAtALayerInsideAChunkShowsItsPartAndNoLayerAbove)
{
    gate.open();
    view.end = 7;
    wholeFrame();
    ASSERT_TRUE(waitFor(
        [&] {
            view.drawnHere.clear();
            paint();
            return view.drawnHere.empty();
        },
        60000))
        << "the threads never drew a picture of the part";
    {
        HoldDrawing hold;
        view.moving = true;
        view.shift = 0.05f;
        view.drawnHere.clear();
        const QImage image = paint();
        EXPECT_TRUE(view.drawnHere.empty()) << "the part's picture did not stand in: the window drew it";
        expectSquares(image, 0, 7, true, 0.05f);
    }
    view.moving = false;
    view.shift = 0.0f;
    wholeFrame();
    view.end = 5;
    paint();
    HoldDrawing hold;
    view.moving = true;
    view.shift = 0.05f;
    const QImage image = paint();
    expectSquares(image, 0, 5, true, 0.05f);
    expectSquares(image, 5, kSquares, false, 0.05f);
}

// A step down to layer 5 puts the part in chunk 2, and the frame at rest
// draws it, square 4, itself. Once the view moves, a part too dear for a
// moving frame is left to its picture: the frame draws none of it, and
// shows it once the threads have drawn it.
TEST_F(HeldRound, WhileTheViewMovesADearPartWaitsForItsPicture)
{
    gate.open();
    wholeFrame();
    view.end = 5;
    paint();
    ASSERT_FALSE(view.drawnHere.empty());
    view.moving = true;
    view.partHereWhileMoving = false;
    view.shift = 0.05f;
    {
        HoldDrawing hold;
        view.drawnHere.clear();
        const QImage image = paint();
        EXPECT_TRUE(view.drawnHere.empty()) << "the window drew a part too dear for a moving frame";
        expectSquares(image, 0, 4, true, 0.05f);
        expectSquares(image, 4, kSquares, false, 0.05f);
    }
    const QColor want = reference.pixelColor(squareCentre(4, reference.size()));
    EXPECT_TRUE(waitFor(
        [&] {
            const QImage image = paint();
            return image.pixelColor(squareCentre(4, image.size(), 0.05f)) == want;
        },
        60000))
        << "the part never came while the view moved";
    EXPECT_TRUE(view.drawnHere.empty());
}

// A layer of dots two pixels apart: while the view moves it shows as many
// of its pixels as at rest, not a sheet of them.
TEST_F(HeldRound, ASparseLayerStaysAsSparseWhileTheViewMoves)
{
    view.sparseSquare = 2;
    gate.open();
    const double atRest = coveredShare(wholeFrame(), 2, 0.0f);
    ASSERT_GT(atRest, 0.1);
    ASSERT_LT(atRest, 0.5);
    HoldDrawing hold;
    view.moving = true;
    // Not a whole number of pixels: the dots fall between the old ones.
    view.shift = 0.0513f;
    const QImage image = paint();
    EXPECT_TRUE(view.last.standIn);
    const double moving = coveredShare(image, 2, view.shift);
    EXPECT_LT(moving, 1.5 * atRest) << "the moving view filled the gaps of the sparse layer: " << moving
                                    << " of its pixels covered, " << atRest << " at rest";
    EXPECT_GT(moving, 0.5 * atRest) << "the sparse layer left the moving view";
}

// The first drawing of the view: the chunks not held come in, the last is
// held. A drag begun then shows those drawn so far where the view moved
// them, and the last not at all.
TEST_F(HeldRound, ADragDuringTheFirstDrawingShowsWhatIsDrawnSoFar)
{
    frameWithTheFreeChunks();
    view.moving = true;
    view.shift = 0.05f;
    const QImage image = paint();
    EXPECT_TRUE(view.last.standIn);
    expectSquares(image, 0, 6, true, 0.05f);
    expectSquares(image, 6, kSquares, false, 0.05f);
}

// A whole frame at rest goes to its stand-in between frames, as the view's
// timer passes: the first frame of a drag then only draws it, and shows
// every square where the view moved it. Without that pause the frame
// hands it over itself, as before.
TEST_F(HeldRound, AWholeFrameAtRestIsHandedToItsStandInBetweenFrames)
{
    gate.open();
    for (const bool timerPassed : {true, false}) {
        SCOPED_TRACE(timerPassed ? "the timer passed between the frames" : "no timer between the frames");
        view.moving = false;
        view.shift = 0.0f;
        wholeFrame();
        if (timerPassed)
            view.pool->afterFrame();
        const int before = LayerDrawPool::handOversInFrames();
        HoldDrawing hold;
        view.moving = true;
        view.shift = timerPassed ? 0.05f : -0.05f;
        const QImage image = paint();
        EXPECT_EQ(LayerDrawPool::handOversInFrames() - before, timerPassed ? 0 : 1)
            << (timerPassed ? "the drag's first frame took the points of the frame at rest itself"
                            : "the frame at rest was never handed to its stand-in");
        EXPECT_TRUE(view.last.standIn);
        expectSquares(image, 1, kSquares - 1, true, view.shift);
    }
}

// After the view changed, the whole last picture stands in; as the chunks
// are drawn again for the view, their points are left out of it.
TEST_F(HeldRound, ChunksDrawnAgainAreLeftOutOfTheStandIn)
{
    gate.open();
    wholeFrame();
    gate.close();
    view.shift = 0.05f;
    paint();
    const long long everyChunk = view.last.standInPoints;
    ASSERT_GT(everyChunk, 0);
    frameWithTheFreeChunks();
    EXPECT_GT(view.last.standInPoints, 0) << "nothing stood in for the held chunk";
    EXPECT_LT(view.last.standInPoints, everyChunk / 2)
        << "the stand-in was drawn over chunks already drawn again: " << view.last.standInPoints << " of " << everyChunk
        << " points";
}

} // namespace stand_in_gl_test
