// The slicing worker's whole job against the scene: slice, wait for the
// workspace's plate snapshot (or stop waiting), write the plate images,
// report, and only then clear the busy flag.
#include "scene/ModelManager.h"

#include "SliceRunFixtures.h"
#include "TestScene.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace model_slice_thread_run_test {

using namespace slicerun;

namespace {

// Sets up a scene with one box 10 mm wide and 1 mm high, and lets the test thread act as the
// workspace while the worker slices on its own thread.
class SlicingWorker : public ::testing::Test
{
protected:
    ModelManager *scene = scenetest::emptyScene();
    QTemporaryDir dir;
    ModelSliceThread worker;
    FakeWindow window;
    bool imagesWhenBusyCleared = false;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        scene->InitializeSlicer();
        scene->config.printers = runConfig().printers;
        scene->config.select_item = 0;
        // release() gives up the smart pointer's ownership, so from here on the scene's list holds
        // the model.
        scene->models.push_back(boxOnPlate(0, 0, 10, 1, "/m/plate.stl").release());
        scene->printFilePath = dir.filePath("plate.lcp");
        worker.setImageFolder(dir.path());
        window.attach(worker);
        scene->AttachWindow(&window);
    }
    void TearDown() override
    {
        scene->CleanNormal();
        scene->busy = false;
        // The window is a member of this fixture and is destroyed after TearDown, so the scene
        // must let go of its pointer first.
        scene->AttachWindow(nullptr);
    }
    QString image(const char *name) const { return dir.filePath(name); }
    bool imagesThere() const
    {
        return QFile::exists(image("red_screen.bmp")) && QFile::exists(image("gray_screen.bmp"));
    }

    // Starts the job with the busy flag raised, as the Slice command does;
    // this thread plays the workspace (rendering the snapshot when asked,
    // when paint is set) until the job ends.
    void runJob(bool paint)
    {
        scene->busy = true;
        // With this stale Ready status in place, a worker that trusted it would take a picture
        // nobody painted for this slice. The test without painting depends on it.
        scene->snapshotStatus = ModelManager::SnapshotReady; // left from an earlier slice
        worker.start();
        bool busySeen = true;
        // qWaitFor processes events between its polls, so the worker's queued signals reach the
        // window while this thread waits.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (paint && scene->snapshotRequest) {
                    std::memset(scene->snapshotBuffer, 0, ModelManager::kSnapshotBytes);
                    for (int y = 200; y < 300; ++y)
                        for (int x = 150; x < 450; ++x) {
                            // The snapshot has 600 pixels per row and 4 bytes per pixel, so the
                            // first painted pixel (150, 200) starts at byte (200 * 600 + 150) * 4
                            // = 480600.
                            unsigned char *p = scene->snapshotBuffer + (y * 600 + x) * 4;
                            p[0] = 255;
                            p[1] = 14;
                            p[2] = 15;
                            p[3] = 255;
                        }
                    scene->snapshotRequest = false;
                    // Ready is set after the pixels are written, since the worker may read the
                    // buffer as soon as it sees it.
                    scene->snapshotStatus = ModelManager::SnapshotReady;
                }
                // Looks at the files once, at the first poll that finds the busy flag down,
                // because images appearing later must not count.
                if (busySeen && !scene->busy) {
                    busySeen = false;
                    imagesWhenBusyCleared = imagesThere();
                }
                return worker.isFinished();
            },
            120000));
        worker.wait();
        // Messages queued just before the thread ended are still waiting here, and the tests count
        // them right after this.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(SlicingWorker, WritesTheImagesOfThisSliceThenReports)
{
    QSignalSpy results(&worker, &ModelSliceThread::sliceResult);
    runJob(true);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0][0].toBool());
    const int64_t seconds = scene->slicer->printSeconds;
    EXPECT_GT(seconds, 0);
    // The reported time is a third longer than the slicer's own, in whole seconds: 100 would be
    // reported as 133.
    EXPECT_EQ(results[0][1].value<int64_t>(), seconds + seconds / 3);
    EXPECT_EQ(results[0][2].toDouble(), 0.0);
    EXPECT_FALSE(scene->busy);
    EXPECT_TRUE(imagesWhenBusyCleared);
    // 340 by 113 has the 3 to 1 shape of the painted 300 by 100 rectangle, as 340 / 3 gives 113
    // whole pixels.
    EXPECT_EQ(QImage(image("red_screen.bmp")).size(), QSize(340, 113));
    EXPECT_EQ(QImage(image("gray_screen.bmp")).size(), QSize(340, 113));
    EXPECT_TRUE(window.messages.isEmpty());
    EXPECT_TRUE(QFile::exists(scene->printFilePath));
}

TEST_F(SlicingWorker, NoSnapshotWithinTheLimitMeansNoImagesButAResult)
{
    // Images of an earlier plate are there; the workspace never paints.
    for (const char *name : {"red_screen.bmp", "gray_screen.bmp"}) {
        QFile old(image(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old plate");
    }
    // A short limit keeps the test quick. Once it runs out the slice still counts as done, but the
    // old files must go, or they would pass for pictures of this plate.
    worker.setSnapshotWaitLimit(400);
    QSignalSpy results(&worker, &ModelSliceThread::sliceResult);
    runJob(false);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0][0].toBool());
    EXPECT_FALSE(QFile::exists(image("red_screen.bmp")));
    EXPECT_FALSE(QFile::exists(image("gray_screen.bmp")));
    EXPECT_FALSE(scene->busy);
}

TEST_F(SlicingWorker, FailedImageWriteIsReported)
{
    // This folder is never created, so saving fails. That costs one message and leaves the slice
    // result true.
    worker.setImageFolder(dir.filePath("gone"));
    QSignalSpy results(&worker, &ModelSliceThread::sliceResult);
    runJob(true);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0][0].toBool());
    ASSERT_EQ(window.messages.size(), 1);
    EXPECT_EQ(window.messages[0], "Cannot save the plate images.");
    EXPECT_FALSE(scene->busy);
}

TEST_F(SlicingWorker, RefusedSliceReportsAFailureWithoutImages)
{
    // Replaces the box from SetUp with one 0.01 mm high, too low to be cut. Painting stays on, so
    // the absent images come from the refusal and not from an absent snapshot.
    scene->CleanNormal();
    scene->models.push_back(boxOnPlate(0, 0, 10, 0.01f, "/m/flat.stl").release());
    QSignalSpy results(&worker, &ModelSliceThread::sliceResult);
    runJob(true);
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0][0].toBool());
    EXPECT_FALSE(imagesThere());
    EXPECT_FALSE(scene->busy);
    ASSERT_EQ(window.messages.size(), 1);
    EXPECT_EQ(window.messages[0], "Model's height is smaller than 'First Layer Height', please check slice settings.");
}

} // namespace model_slice_thread_run_test
