// The print file does not depend on the slice thread count.
#include "SliceRunFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <omp.h>

namespace slice_run_threads_test {

using namespace slicerun;

namespace {

TEST(SliceRunThreads, AnyThreadCountWritesTheSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A twisted tube with wavy walls (walls, skins, sparse infill, a hole in
    // every layer) beside a box, so the ordering crosses between models.
    auto tube = placed(wavyTube(0, 0, 6.0f, 120, 30), Vector3D<float>(-12, 0, 3), "/models/tube.stl");
    auto block = boxOnPlate(12, 0, 8, 5, "/models/block.stl");
    const std::vector<ModelRender *> models{tube.get(), block.get()};

    // More layers than the writer lets run ahead of it at every count: one
    // thread, an odd count, and more threads than a small machine's cores.
    const int threadCounts[] = {1, 3, 8};
    constexpr int kRuns = 3;
    QByteArray files[kRuns];
    for (int i = 0; i < kRuns; ++i) {
        SCOPED_TRACE(threadCounts[i]);
        Config config = runConfig();
        config.slice_thread_count = threadCounts[i];
        SliceGeneratorNew generator;
        generator.AttachGeneralConfig(&config);
        int threadsSeen = 0;
        generator.stageObserver = [&](const char *) { threadsSeen = omp_get_max_threads(); };
        FakeWindow window;
        const QString path = dir.filePath(QString("threads%1.lcp").arg(threadCounts[i]));
        ASSERT_TRUE(runOnWorker(generator, models, path, window));
        EXPECT_EQ(threadsSeen, threadCounts[i]);
        files[i] = readBytes(path);
    }
    ASSERT_GT(files[0].size(), 100000);
    EXPECT_TRUE(files[0].contains(";LAYER:59\n"));
    for (int i = 1; i < kRuns; ++i)
        EXPECT_TRUE(files[0] == files[i])
            << threadCounts[i] << " threads: sizes " << files[0].size() << " and " << files[i].size();
}

} // namespace

} // namespace slice_run_threads_test
