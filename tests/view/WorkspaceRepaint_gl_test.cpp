// The workspace paints when something it draws changes and while a camera
// blend or a job's bar runs, and otherwise paints nothing: frames counted
// over stretches of real event processing.
#include "WorkspaceFixtures.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <functional>

namespace workspace_repaint_gl_test {

using namespace viewtest;

namespace {
class RepaintTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        model = addBox(s, V(-10, -10, 0), V(10, 10, 20));
        ASSERT_TRUE(settle());
    }

    // Runs the event loop until a stretch of 300 ms passes without a frame.
    bool settle()
    {
        for (int round = 0; round < 40; ++round) {
            const int before = view->framesPainted;
            QTest::qWait(300);
            if (view->framesPainted == before)
                return true;
        }
        return false;
    }

    // Whether a stretch of ms passes without a frame; tried three times, as
    // the windows of tests running beside this one on the same display may
    // take the focus (the icons' look follows it) or cover this window.
    bool staysQuiet(int ms)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int before = view->framesPainted;
            QTest::qWait(ms);
            if (view->framesPainted == before)
                return true;
        }
        return false;
    }

    void movePointer(QPoint to)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(view->mapToGlobal(to)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    }

    bool paintsAFrame()
    {
        const int before = view->framesPainted;
        return waitFor([&] { return view->framesPainted > before; });
    }

    ModelRender *model = nullptr;
};

TEST_F(RepaintTest, IdleWorkspacePaintsNothing) { EXPECT_TRUE(staysQuiet(1000)); }

// One change of each kind the frame draws; after each, one frame at least and
// then quiet again.
TEST_F(RepaintTest, EachChangeItDrawsPaintsAFrame)
{
    const QPoint middle(view->width() / 2, view->height() / 2);
    const struct
    {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"camera rotated", [&] { view->processRotateView(8.0f, 0.0f); }},
        {"perspective switched", [&] { view->onUILinkViewOrthographic(); }},
        {"model moved", [&] { model->translationModel(5.0f, 0.0f, 0.0f); }},
        {"model selected", [&] { s->setSelected(0, true, 1); }},
        {"move handle shown", [&] { s->editMode = ViewModeMove; }},
        {"model added", [&] { addBox(s, V(20, 20, 0), V(30, 30, 10)); }},
        // Sent to the workspace itself: QTest::mouseMove moves the display's
        // pointer, which a neighbour test's window on the same display may hold.
        {"pointer moved", [&] { movePointer(middle); }},
        {"pointer moved again", [&] { movePointer(middle + QPoint(7, 3)); }},
        {"modifier key pressed", [&] { QTest::keyPress(view, Qt::Key_Control); }},
        {"modifier key released", [&] { QTest::keyRelease(view, Qt::Key_Control); }},
        {"wheel turned",
         [&] {
             QWheelEvent wheel(QPointF(middle), view->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(view, &wheel);
         }},
        {"pillar added",
         [&] {
             PillarSupportManager::PillarSupportItem pillar;
             pillar.position = V(0, 0, 10);
             pillar.height = 10.0f;
             model->getPillarManager().items.push_back(pillar);
         }},
        {"plate widened", [&] { s->config.printers[0].machine_width = 140.0f; }},
        {"material recoloured", [&] { s->config.materials[0].red = 200; }},
        {"cut plane mode", [&] { s->editMode = ViewModeScissor; }},
        {"preview opened", [&] { view->previewOpen = true; }},
        {"preview closed", [&] { view->previewOpen = false; }},
        {"snapshot asked for", [&] { s->snapshotRequest = true; }},
        {"model removed",
         [&] {
             ModelRender *last = s->models.back();
             s->models.pop_back();
             s->releaseList.push_back(last->getVBOs());
             last->setVBONull();
             delete last;
         }},
    };
    for (const auto &c : cases) {
        c.change();
        ASSERT_TRUE(paintsAFrame()) << c.what;
        ASSERT_TRUE(settle()) << c.what;
    }
}

TEST_F(RepaintTest, CameraBlendPaintsUntilItEndsThenStops)
{
    const int before = view->framesPainted;
    view->SetViewTop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->camera().settled; }, 10000));
    // A one-second blend at 16 ms a tick: many frames, not one.
    EXPECT_GT(view->framesPainted - before, 10);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(staysQuiet(500));
}

TEST_F(RepaintTest, BusyBarPaintsWhileTheJobRunsThenStops)
{
    s->operationState = kStateLoading;
    s->busy = true;
    const int before = view->framesPainted;
    ASSERT_TRUE(waitFor([&] { return view->framesPainted > before + 5; }));
    // The bar's progress moves with the frames.
    EXPECT_GT(float(s->sliceProgress), 0.0f);
    s->busy = false;
    s->operationState = kStateLoaded;
    ASSERT_TRUE(settle());
    EXPECT_TRUE(staysQuiet(500));
}
} // namespace

} // namespace workspace_repaint_gl_test
