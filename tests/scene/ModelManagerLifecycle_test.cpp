// What building the scene gives, the slicer hand-over, the hooks of the
// slicing workers and the release list of GL buffers without buffer objects.
#include "SceneFixtures.h"

#include "model/GLVBO.h"
#include "model/PillarSupportelement.h"
#include "preview/GcodeModel.h"
#include "slice/SliceGeneratorNew.h"
#include "slice/SliceJobHooks.h"

#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <atomic>
#include <omp.h>

namespace model_manager_lifecycle_test {

using namespace scenetest;

// Follows the one ModelManager from construction to process exit and checks what it hands to
// others: settings and window to the slicer, job fields to the slicing workers, and GL buffers to
// the release list. The tests work on a shared instance, so they put back what would outlast them,
// such as the window pointer and the print path. The release list is guarded by its own lock,
// because buffers can be queued on one thread and freed on another.
TEST(SceneLifecycle, ConstructionBuildsEveryOwnedPart)
{
    ModelManager *s = scene();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ModelManager::GetInstance(), s);
    EXPECT_NE(s->gcodeModel, nullptr);
    EXPECT_FALSE(s->gcodeModel->reload);
    ASSERT_NE(s->snapshotBuffer, nullptr);
    // The assertion ends the test at the first byte that is not zero, so a bad buffer gives one
    // message and not one per byte.
    for (int i = 0; i < ModelManager::kSnapshotBytes; ++i)
        ASSERT_EQ(s->snapshotBuffer[i], 0) << "byte " << i;
    EXPECT_EQ(s->snapshotStatus, ModelManager::SnapshotPending);
    EXPECT_FALSE(s->snapshotRequest);
    EXPECT_FLOAT_EQ(s->rotationSnapAngle, 90.0f);
    EXPECT_TRUE(s->scaleDraggedAxisOnly);
    EXPECT_FLOAT_EQ(s->stageProgress, 100.0f);
    // Construction also sets the OpenMP thread limit, which applies beyond the scene itself.
    EXPECT_EQ(omp_get_max_threads(), s->config.slice_thread_count);
    EXPECT_FALSE(s->config.printers.empty());
    EXPECT_EQ(s->undoRedo.currentIndex(), -1);

    // Body first, then the tip, both centred unit meshes.
    ASSERT_EQ(s->supportTemplates.size(), 2u);
    for (PillarSupportelement *t : s->supportTemplates) {
        ASSERT_TRUE(t->isUsable());
        Vector3D<float> lo, hi;
        t->getMesh()->GetBoundingBox(lo, hi);
        modeltest::expectNear(hi - lo, V(1, 1, 1));
    }
    EXPECT_GT(s->supportTemplates[0]->getMesh()->GetFaceNum(), 0);
}

TEST(SceneLifecycle, MissingTemplateFilesLeaveTheListEmpty)
{
    EXPECT_TRUE(ModelManager::LoadSupportTemplates("/nonexistent-folder").empty());
    // Each call loads new elements that belong to the caller, separate from the scene's own
    // supportTemplates, hence the deletes below.
    const auto both = ModelManager::LoadSupportTemplates(LUMACAST_SOURCE_DIR "/support");
    ASSERT_EQ(both.size(), 2u);
    for (PillarSupportelement *t : both)
        delete t;
}

TEST(SceneLifecycle, SlicerGetsTheSettingsAndTheWindow)
{
    ModelManager *s = scene();
    s->AttachWindow(nullptr); // before the slicer exists: nothing to attach to
    s->InitializeSlicer();
    ASSERT_NE(s->slicer, nullptr);
    SliceGeneratorNew *slicer = s->slicer;
    // The addresses are compared: the slicer points at the scene's own settings, so later changes
    // to them reach it without another hand-over.
    EXPECT_EQ(slicer->generalConfig(), &s->config);
    QObject window;
    s->AttachWindow(&window);
    EXPECT_EQ(slicer->window(), &window);
    s->InitializeSlicer(); // once only
    EXPECT_EQ(s->slicer, slicer);
    // The window is a local object, so it must be detached before it goes out of scope, or the
    // slicer would keep a dangling pointer.
    s->AttachWindow(nullptr);
}

TEST(SceneLifecycle, SlicingWorkersReachTheJobFields)
{
    ModelManager *s = emptyScene();
    s->printFilePath = "/tmp/plate.lcp";
    s->busy = true;
    // The workers get no scene pointer; the hooks lead to the current instance. The path is read
    // through them, while the state and the busy flag are written.
    EXPECT_EQ(sliceJobHooks().currentPrintFilePath(), QString("/tmp/plate.lcp"));
    sliceJobHooks().operationState(kStatePrintFileSaved);
    EXPECT_EQ(s->operationState, kStatePrintFileSaved);
    sliceJobHooks().busyOff();
    EXPECT_FALSE(s->busy);
    s->printFilePath.clear();
}

TEST(SceneLifecycle, InstanceIsGoneAfterProcessExit)
{
    // This style runs the child as a fresh start of the test program, so the scene is first built
    // inside the statement below and not inherited from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit handlers run in reverse order of registration. The check is registered before scene()
    // builds the instance, so it runs after the destruction: code 3 means the instance pointer is
    // null, 4 that it is still set.
    EXPECT_EXIT(
        {
            // Runs after the scene's own exit-time destruction.
            std::atexit([] { std::_Exit(ModelManager::GetInstance() == nullptr ? 3 : 4); });
            scene();
            std::exit(0);
        },
        testing::ExitedWithCode(3), "");
}

TEST(SceneReleaseList, QueuedBuffersAreFreedWithoutBufferObjects)
{
    ASSERT_FALSE(GLVBO::isVBOSupported());
    ModelManager *s = emptyScene();
    ModelRender *m = addBox(s, V(0, 0, 0), V(1, 1, 1));
    // A model never drawn hands over two empty slots.
    const std::vector<GLVBO *> none = m->getVBOs();
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[0], nullptr);
    EXPECT_EQ(none[1], nullptr);

    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    auto *filled = new GLVBO;
    filled->initWithArray(3, vertices, nullptr, 0, nullptr);
    {
        // The inner block ends the lock before DeleteGLObjects runs, since that call leaves the
        // list alone while the lock is held elsewhere. The entries cover null slots, a filled
        // buffer and one never filled.
        QMutexLocker locker(&s->releaseListLock);
        s->releaseList.push_back(none);
        s->releaseList.push_back({filled, new GLVBO});
    }
    s->DeleteGLObjects(true);
    EXPECT_TRUE(s->releaseList.empty());

    // While another thread holds the lock the list waits for a later call;
    // the holder lets go only once that call has returned.
    s->releaseList.push_back({new GLVBO});
    // "locked" makes sure that the holder owns the lock before the call is tried; "done" is set
    // only after the call returns. A DeleteGLObjects that waited for the lock would therefore hang
    // here.
    std::atomic<bool> locked{false}, done{false};
    QThread *holder = QThread::create([&] {
        QMutexLocker locker(&s->releaseListLock);
        locked = true;
        while (!done)
            QThread::msleep(1);
    });
    holder->start();
    while (!locked)
        QThread::yieldCurrentThread();
    s->DeleteGLObjects(true);
    EXPECT_EQ(s->releaseList.size(), 1u);
    done = true;
    // The thread must have finished before its object is deleted.
    holder->wait();
    delete holder;
    s->DeleteGLObjects(false);
    EXPECT_TRUE(s->releaseList.empty());

    s->releaseList.push_back({new GLVBO, nullptr});
    s->CleanGL();
    EXPECT_TRUE(s->releaseList.empty());
}

} // namespace model_manager_lifecycle_test
