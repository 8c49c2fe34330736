// The workspace frame, checked by pixels at chosen places and by the state
// of its overlay texts: the plate, the models in their colours, the icons,
// the progress bar with its text in every kind of state, the out-of-volume
// colour, the preview-open flag, buffers kept across frames, and a release
// list whose lock another thread holds.
#include "WorkspaceFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

namespace workspace_frame_gl_test {

using namespace viewtest;

namespace {
// A darker pixel than the white background within two pixels of p.
bool darkNear(const QImage &image, QPoint p)
{
    // Projected points are rounded to whole pixels and the lines are thin, so a 5 x 5 square is
    // searched. The bounds check comes first because QImage::pixel needs a coordinate inside the
    // image.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (image.rect().contains(q) && QColor(image.pixel(q)).lightness() < 200)
                return true;
        }
    return false;
}

// The point must lie inside the image.
QColor at(const QImage &image, QPoint p) { return QColor(image.pixel(p)); }

// Adds to the workspace fixture the places where the progress bar must be, worked out from the
// view's size alone, so that a bar drawn elsewhere fails the tests.
class FrameTest : public WorkspaceTest
{
protected:
    // Centre of the busy bar's filled area (bar at 5 % of the box, 40 % up).
    QPoint barStart(bool bottom) const
    {
        // The box is 80 % of the width and 20 % of the height, measured from the bottom, while
        // image rows count from the top. In a 480 x 360 view it is 384 x 72 with its left edge at
        // 48, so the result is (69, 180) when centred and (69, 324) at the bottom. The 2 pixels
        // step into the fill, which is only 6.9 wide at 2 %.
        const double w = view->viewWidth(), h = view->viewHeight();
        const double boxW = 0.8 * w, boxH = 0.2 * h;
        const double left = (w - boxW) * 0.5;
        const double boxBottom = bottom ? 0.0 : (h - boxH) * 0.5;
        return QPoint(int(left + 0.05 * boxW + 2), int(h - (boxBottom + 0.5 * boxH)));
    }
    QPoint barEnd(bool bottom) const
    {
        // The bar ends at 95 % of the box, and 3 pixels back is still inside it: x is 409 in a
        // view 480 wide. Red here means a bar that is almost full.
        const double w = view->viewWidth();
        const double boxW = 0.8 * w;
        const double left = (w - boxW) * 0.5;
        return QPoint(int(left + 0.95 * boxW - 3), barStart(bottom).y());
    }
    // Green and blue must be low as well, since the white background also has full red.
    static bool isBarRed(const QColor &c) { return c.red() > 150 && c.green() < 60 && c.blue() < 70; }
};
} // namespace

TEST_F(FrameTest, EmptySceneShowsPlateAndIconsOnly)
{
    // The frame has to come before any call of project, which uses the matrices the last frame
    // left behind.
    const QImage image = frame();
    // The plate's centre line and the box's near bottom edge.
    EXPECT_TRUE(darkNear(image, view->project(V(30, 0, 0))));
    // The plate is 120 deep and centred on the origin, so its near edge is at y = -60.
    EXPECT_TRUE(darkNear(image, view->project(V(20, -60, 0))));
    // Away from every line: the white background.
    EXPECT_EQ(at(image, view->project(V(25, 25, 0))), QColor(Qt::white));
    // The fixture has replaced the icon pictures with solid blue, which dominant reports as 2.
    for (int icon = 0; icon < 4; ++icon)
        EXPECT_EQ(dominant(at(image, view->iconCentre(icon))), 2) << icon;
    EXPECT_FALSE(view->statusTextItem().visible);
    // Icons at the top right: home three sizes from the right edge.
    EXPECT_EQ(view->iconCentre(0), QPoint(view->viewWidth() - 3 * 32 + 16, 62 - 16));
    // Top sits one icon height above home: in a view 480 wide, home is centred at (400, 46) and
    // top at (400, 14).
    EXPECT_EQ(view->iconCentre(3), QPoint(view->viewWidth() - 3 * 32 + 16, 62 - 16 - 32));
}

TEST_F(FrameTest, CubeInItsMaterialColour)
{
    addBox(s, V(-10, -10, 0), V(10, 10, 20));
    const QImage image = frame();
    // The line of sight through a box's centre meets the box's own surface first, so this pixel
    // shows the model. Only the leading channel is compared, because shading changes the exact
    // colour.
    const QColor c = at(image, view->project(V(0, 0, 10)));
    EXPECT_EQ(dominant(c), 1) << c.name().toStdString();
    image.save(QCoreApplication::applicationDirPath() + "/workspace_home_cube.png");
}

// The first frame builds the buffers. Later ones must keep the same record and the same OpenGL
// buffer name, and two grabs of an unchanged scene must match pixel for pixel.
TEST_F(FrameTest, HomeViewIsTheSameEveryFrame)
{
    ModelRender *cube = addBox(s, V(-10, -10, 0), V(10, 10, 20));
    frame();
    const std::vector<GLVBO *> first = cube->getVBOs();
    ASSERT_NE(first[0], nullptr);
    const unsigned id = first[0]->vertexBuffer();
    const QImage a = frame();
    const QImage b = frame();
    EXPECT_EQ(cube->getVBOs()[0], first[0]);
    EXPECT_EQ(cube->getVBOs()[0]->vertexBuffer(), id);
    EXPECT_EQ(a, b);
}

TEST_F(FrameTest, BusyLoadingDrawsNoModelsAndACentredBar)
{
    addBox(s, V(-30, -10, 0), V(-10, 10, 20));
    addBox(s, V(10, -10, 0), V(30, 10, 20));
    // An idle frame comes first so that the models' place on screen is known before the busy
    // frame, which must leave it empty.
    frame(); // the matrices of the view
    const QPoint modelPoint = view->project(V(-20, 0, 20));
    s->operationState = kStateLoading;
    s->sliceProgress = 0.5f;
    s->busy = true;
    const QImage image = frame();
    EXPECT_NE(dominant(at(image, modelPoint)), 1);
    EXPECT_TRUE(isBarRed(at(image, barStart(false))));
    // At about half progress the start is filled and the end is not, and nothing may be drawn at
    // the bottom position.
    EXPECT_FALSE(isBarRed(at(image, barEnd(false))));
    EXPECT_FALSE(isBarRed(at(image, barStart(true))));
    const GLTextItem &text = view->statusTextItem();
    EXPECT_TRUE(text.visible);
    EXPECT_EQ(text.text, "Loading Models...");
    // For a height of 360 the box is 72 high with its top at 144, and the text takes the upper 40
    // % of it, 28 pixels after truncation.
    const int boxH = int(0.2 * view->viewHeight()), top = (view->viewHeight() - boxH) / 2;
    EXPECT_EQ(text.rect.top(), top);
    EXPECT_EQ(text.rect.height(), int(0.4f * boxH));
    EXPECT_NEAR(text.rect.center().x(), view->viewWidth() / 2, 1);
    // Loading adds 0.01 a painted frame, so this also shows that the grab painted just once; a
    // second frame would have made it 0.52.
    EXPECT_NEAR(s->sliceProgress.load(), 0.51f, 1e-5f);
    // No icons while busy.
    EXPECT_NE(dominant(at(image, view->iconCentre(0))), 2);
    image.save(QCoreApplication::applicationDirPath() + "/workspace_busy.png");
}

TEST_F(FrameTest, SlicingShowsModelsAndTheBottomBar)
{
    addBox(s, V(-10, -10, 0), V(10, 10, 20));
    s->operationState = kStateSlicing;
    s->sliceProgress = 1.02f;
    s->busy = true;
    const QImage image = frame();
    EXPECT_EQ(dominant(at(image, view->project(V(0, 0, 10)))), 1);
    // The bar shows 0.02: only its first 2 % is red.
    EXPECT_TRUE(isBarRed(at(image, barStart(true))));
    // In a view 480 wide the bar is 345.6 long and 2 % of it is 6.9. The offset is 6 + 4 = 10 from
    // a point already 2 inside, so the test looks 12 pixels in, clear of the fill.
    const QPoint pastTheFill = barStart(true) + QPoint(int(0.9 * 0.8 * view->viewWidth() * 0.02) + 4, 0);
    EXPECT_FALSE(isBarRed(at(image, pastTheFill)));
    EXPECT_FALSE(isBarRed(at(image, barStart(false))));
    EXPECT_TRUE(view->statusTextItem().visible);
    EXPECT_EQ(view->statusTextItem().text, "Slice Completed, Saving Print File...");
    EXPECT_EQ(view->statusTextItem().rect.top(), view->viewHeight() - int(0.2 * view->viewHeight()));
    // The frame does not advance the progress while slicing, unlike in the loading state.
    EXPECT_FLOAT_EQ(s->sliceProgress.load(), 1.02f);
}

// The busy flag stays false here, so the missing icons come from the state alone, while the bar's
// text depends on the flag.
TEST_F(FrameTest, IdleInASlicingStateDrawsModelsButNoIcons)
{
    addBox(s, V(-10, -10, 0), V(10, 10, 20));
    s->operationState = kStatePostprocessing;
    const QImage image = frame();
    EXPECT_EQ(dominant(at(image, view->project(V(0, 0, 10)))), 1);
    for (int icon = 0; icon < 4; ++icon)
        EXPECT_NE(dominant(at(image, view->iconCentre(icon))), 2) << icon;
    EXPECT_FALSE(view->statusTextItem().visible);
}

TEST_F(FrameTest, StatesWithoutTextWrapTheBar)
{
    const int states[] = {kStateNone, kStateSplit + 3}; // the second names nothing
    for (int state : states) {
        s->operationState = state;
        s->sliceProgress = 0.995f;
        s->busy = true;
        const QImage image = frame();
        EXPECT_NEAR(s->sliceProgress.load(), 0.005f, 1e-5f) << state;
        EXPECT_FALSE(view->statusTextItem().visible) << state;
        // This point is 12 pixels into the bar, and at 0.005 the fill is under 2. Red here would
        // mean that the old 0.995 was drawn, so the advance has to come before the drawing.
        EXPECT_FALSE(isBarRed(at(image, barStart(false) + QPoint(10, 0)))) << state;
        frame();
        EXPECT_NEAR(s->sliceProgress.load(), 0.015f, 1e-5f) << state;
    }
}

// With one-at-a-time printing the gantry limits the height: 20.1 is over 20 and turns red. A
// gantry of 0 sets no limit, which leaves the machine's 150. Reaching below the plate does not
// count. In the last row the gantry is far above the box, so only x = 70, beyond the plate's edge
// at 60, can cause the red.
TEST_F(FrameTest, OutOfVolumeColourFollowsTheGantryRule)
{
    PrinterInfo &printer = s->config.printers[0];
    printer.print_sequence = 1; // one at a time
    const struct
    {
        const char *what;
        float gantry;
        V lo, hi;
        int colour; // dominant channel
    } cases[] = {
        {"0.1 above the gantry", 20.0f, V(-10, -10, 0), V(10, 10, 20.1f), 0},
        {"gantry 0: the machine height counts", 0.0f, V(-10, -10, 0), V(10, 10, 20.1f), 1},
        {"partly below the plate", 20.0f, V(-10, -10, -5), V(10, 10, 15), 1},
        {"beyond the plate's side", 999.0f, V(50, -10, 0), V(70, 10, 20), 0},
    };
    for (const auto &c : cases) {
        s->CleanGL();
        s->CleanNormal();
        printer.gantry_height = c.gantry;
        addBox(s, c.lo, c.hi);
        frame();
        const V centre((c.lo.x + c.hi.x) / 2, (c.lo.y + c.hi.y) / 2, (c.lo.z + c.hi.z) / 2);
        const QImage image = frame();
        EXPECT_EQ(dominant(at(image, view->project(centre))), c.colour) << c.what;
    }
}

TEST_F(FrameTest, ExtruderOutsideTheListDrawsWhite)
{
    ModelRender *cube = addBox(s, V(-10, -10, 0), V(10, 10, 20));
    // The printer has one extruder, so all three indexes are outside its list. Shading turns the
    // white into a grey, hence the test for nearly equal channels and not for 255.
    for (int extruder : {1, 9, -1}) {
        cube->setExtruder(extruder);
        const QColor c = at(frame(), view->project(V(0, 0, 10)));
        EXPECT_EQ(dominant(c), -1) << extruder;
        EXPECT_NEAR(c.red(), c.green(), 12) << extruder;
        EXPECT_NEAR(c.green(), c.blue(), 12) << extruder;
    }
}

TEST_F(FrameTest, PreviewOpenReleasesBuffersAndKeepsIcons)
{
    ModelRender *cube = addBox(s, V(-10, -10, 0), V(10, 10, 20));
    frame();
    const QPoint modelPoint = view->project(V(0, 0, 10));
    view->previewOpen = true;
    const QImage image = frame();
    // A released buffer may show as a null pointer, an empty record or a buffer name of 0. The
    // null test must come first because the others dereference the pointer.
    for (GLVBO *buffer : cube->getVBOs())
        EXPECT_TRUE(buffer == nullptr || buffer->IsNull() || buffer->vertexBuffer() == 0);
    EXPECT_NE(dominant(at(image, modelPoint)), 1);
    EXPECT_EQ(dominant(at(image, view->iconCentre(0))), 2);
    view->previewOpen = false;
    EXPECT_EQ(dominant(at(frame(), modelPoint)), 1); // buffers built again
}

TEST_F(FrameTest, ReleaseListWaitsWhileAnotherThreadHoldsItsLock)
{
    frame();
    // Creating the buffer needs a current context, and outside a paint the widget's context has to
    // be made current by hand.
    view->makeCurrent();
    auto *buffer = new GLVBO;
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    buffer->initWithArray(3, vertices, nullptr, 0, nullptr);
    view->doneCurrent();
    s->releaseList.push_back({buffer});

    std::atomic<bool> locked{false}, done{false};
    QThread *holder = QThread::create([&] {
        s->releaseListLock.lock();
        locked = true;
        while (!done)
            QThread::msleep(5);
        s->releaseListLock.unlock();
    });
    holder->start();
    // The frame may start only once the other thread really has the lock; otherwise it could empty
    // the list at once.
    while (!locked)
        QThread::msleep(1);
    QElapsedTimer clock;
    clock.start();
    // The holder lets go only after done is set further down, so this call returns only if the
    // frame gives up waiting. A frame that waited without limit would hang the test.
    frame();
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, 45);                // it did wait for the lock
    EXPECT_EQ(s->releaseList.size(), 1u); // and left the list for later
    done = true;
    // A QThread must have finished before it is deleted. The wait also ensures that the lock is
    // free for the next frame, which then empties the list.
    holder->wait();
    delete holder;
    frame();
    EXPECT_TRUE(s->releaseList.empty());
}

TEST(WorkspaceLifetime, NeverShownWorkspaceFreesRecordsWithoutOpenGL)
{
    ModelManager *s = idleScene();
    ModelRender *cube = addBox(s, V(-10, -10, 0), V(10, 10, 20));
    (void)cube;
    // The null entry checks that freeing the list copes with a missing buffer beside a real one.
    s->releaseList.push_back({new GLVBO, nullptr});
    {
        QWidget window;
        // Declared after its parent, the view is destroyed first and takes itself out of the
        // window, so the window does not try to delete an object on the stack. Its destructor must
        // empty both lists by the end of this block.
        ProbeWorkspace view(&window); // no context is ever made
    }
    EXPECT_TRUE(s->models.empty());
    EXPECT_TRUE(s->releaseList.empty());
}

} // namespace workspace_frame_gl_test
