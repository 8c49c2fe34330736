// Destroying the main window while a job runs: the question a worker asks is
// answered with its default without a box, the slicer is told to stop, every
// worker has ended before the window is gone, and the window no longer
// receives the slicer's progress.
#include "AppFixtures.h"

#include "standard/SliceRunFlag.h"

namespace main_window_close_gl_test {

using namespace apptest;

TEST(MainWindowClose, WhileTheLoadWorkerWaitsOnItsQuestion)
{
    QTemporaryDir folder;
    // 2 x 3 x 4 mm: the load worker asks whether these are inches.
    const QString small = writeBoxStl(folder.filePath("small.stl"), 0, 0, 0, 2, 3, 4);
    auto window = shownWindow();
    ModelManager *s = scene();
    s->config.load_mode = true;
    window->OpenFile(small);
    ModelLoadThread &worker = window->loadWorker();
    // Without events the GUI never answers: the worker stays in its question.
    EXPECT_FALSE(worker.wait(500));

    // The shut-down the destructor runs: it answers the question itself
    // instead of waiting for the GUI forever.
    window->stopJobs();
    EXPECT_TRUE(worker.isFinished());
    EXPECT_EQ(worker.property("messageRet").toInt(), int(QMessageBox::NoButton));
    s->config.load_mode = false;
    // The question got the default (no button) and the load its stop: the
    // model is dropped with the window, wherever the worker was.
    deliverPostedEvents();
    EXPECT_TRUE(s->models.empty());
    EXPECT_FALSE(s->busy);
    window.reset();
}

TEST(MainWindowClose, WhileTheLoadWorkerReadsALargeFile)
{
    QTemporaryDir folder;
    const QString large = writeLargeStl(folder.filePath("large.stl"), 200000);
    auto window = shownWindow();
    ModelManager *s = scene();
    window->OpenFile(large);
    EXPECT_TRUE(window->loadWorker().isRunning());
    // Closing waits for the worker; a hang here is caught by the test's time limit.
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(s->busy);
}

TEST(MainWindowClose, StopsTheSlicerAndDetaches)
{
    auto window = shownWindow();
    SliceRunFlag::sliceFlag = true;
    window.reset();
    EXPECT_FALSE(SliceRunFlag::sliceFlag);
    EXPECT_NE(scene()->snapshotStatus, ModelManager::SnapshotPending);
    scene()->snapshotStatus = ModelManager::SnapshotPending;
}

TEST(MainWindowClose, WhileTheCutQuestionIsPending)
{
    QTemporaryDir folder;
    const QString block = writeBoxStl(folder.filePath("block.stl"), 0, 0, 0, 30, 10, 10);
    auto window = shownWindow();
    ModelManager *s = scene();
    window->OpenFile(block);
    // The load's result has run: the model is in and selected.
    ASSERT_TRUE(waitFor([s] { return s->operationState == kStateLoaded && !s->busy; }));
    ASSERT_EQ(s->models.size(), 1u);
    s->models[0]->getPillarManager().items.resize(1);
    window->modelList()->onModelScissorStart();
    ModelCuttingThread &worker = window->modelList()->cuttingWorker();
    // Without events the GUI never answers: the worker stays in its question.
    EXPECT_FALSE(worker.wait(500));
    // Closing answers the question with its default; a hang here is caught
    // by the test's time limit.
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(s->busy);
}

} // namespace main_window_close_gl_test
