// Frames painted while the load worker reads a file and hands its model over:
// the workspace keeps painting the loading bar, leaves the model list alone
// while the busy flag is set (a worker may be changing it), and once the
// models are handed over paints them without being asked.
#include "../model/ModelFileFixtures.h"
#include "WorkspaceFixtures.h"

#include "scene/ModelLoadThread.h"

#include <QSignalSpy>

namespace workspace_load_hand_over_gl_test {

using namespace viewtest;

namespace {
// Records, for every frame the widget paints itself, whether the scene was
// busy and the colour the frame left at one watched pixel.
class RecordingWorkspace : public ProbeWorkspace
{
public:
    using ProbeWorkspace::ProbeWorkspace;

    struct Frame
    {
        bool busy;
        std::size_t models;
        QColor watched;
    };
    QPoint watch;
    std::vector<Frame> frames;

protected:
    void paintGL() override
    {
        const bool busy = ModelManager::GetInstance()->busy;
        const std::size_t models = ModelManager::GetInstance()->models.size();
        ProbeWorkspace::paintGL();
        unsigned char rgba[4] = {};
        glReadPixels(watch.x(), height() - 1 - watch.y(), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        frames.push_back({busy, models, QColor(rgba[0], rgba[1], rgba[2])});
    }
};

class HandOverTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // The test's own workspace in place of the plain probe.
        auto *layout = window->layout();
        layout->removeWidget(view);
        delete view;
        recorder = new RecordingWorkspace(window.get());
        view = recorder;
        layout->addWidget(view);
        ASSERT_TRUE(waitFor([&] { return !recorder->frames.empty(); }));
    }
    RecordingWorkspace *recorder = nullptr;
};
} // namespace

TEST_F(HandOverTest, BusyFramesLeaveTheModelsAloneAndTheHandOverIsPainted)
{
    // A tall model at the back of the plate: its top shows above the
    // centred loading bar.
    ModelRender *standing = addBox(s, V(-10, 30, 0), V(10, 50, 100));
    frame();
    recorder->watch = view->project(V(0, 40, 100));
    const QRect bar(int(0.1 * view->width()), int(0.4 * view->height()), int(0.8 * view->width()),
                    int(0.2 * view->height()));
    ASSERT_FALSE(bar.adjusted(-4, -4, 4, 4).contains(recorder->watch));
    ASSERT_TRUE(waitFor([&] { return dominant(recorder->frames.back().watched) == 1; }))
        << "the model is seen at the watched pixel when idle";

    QTemporaryDir dir;
    std::vector<V> corners;
    for (int i = 0; i < 150000; ++i) {
        const float x = float(i % 300) * 0.1f, y = float(i / 300) * 0.1f;
        corners.insert(corners.end(), {V(x, y, 0), V(x + 0.05f, y, 0), V(x, y + 0.05f, 1)});
    }
    const QString large = modelfiles::writeFile(dir, "large.stl", modelfiles::binaryStl(corners, 150000));
    ModelLoadThread worker;
    QSignalSpy result(&worker, &ModelLoadThread::loadResult);
    recorder->frames.clear();
    worker.StartLoading({large});
    ASSERT_TRUE(result.wait(60000));
    worker.wait();
    ASSERT_EQ(result.takeFirst().value(0).toInt(), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !recorder->frames.empty() && recorder->frames.back().models == 2 && !recorder->frames.back().busy;
        },
        5000))
        << "the handed-over model is painted without any input";
    EXPECT_EQ(dominant(recorder->frames.back().watched), 1);

    int busyFrames = 0;
    for (const RecordingWorkspace::Frame &f : recorder->frames) {
        if (!f.busy)
            continue;
        ++busyFrames;
        EXPECT_EQ(f.models, 1u) << "no model joins the list before the busy flag clears";
        EXPECT_NE(dominant(f.watched), 1) << "a busy loading frame draws no model";
    }
    EXPECT_GT(busyFrames, 0) << "the bar is painted while the worker reads";
    EXPECT_EQ(s->models.front(), standing);
}

} // namespace workspace_load_hand_over_gl_test
