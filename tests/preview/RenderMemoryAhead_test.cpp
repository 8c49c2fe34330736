// Memory for the render arrays made ready while a file is read: how much,
// that it stops when told, and that what is not handed over goes back.
#include "preview/RenderMemoryAhead.h"

#include "WaitFor.h"

#include <QDir>
#include <gtest/gtest.h>

namespace render_memory_ahead_test {

namespace {
constexpr std::size_t kMB = std::size_t(1) << 20;
constexpr std::size_t kBlock = RenderMemoryAhead::kBlockBytes;

// Threads of this process that have not ended.
int threadCount()
{
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
} // namespace

TEST(RenderMemoryAhead, AskedForAboutWhatTheArraysTakeAndAtMostHalfOfWhatIsFree)
{
    struct Case
    {
        long long fileBytes;
        bool binary;
        std::size_t available;
        std::size_t expected;
    };
    const Case cases[] = {
        {0, false, 8000 * kMB, 0},                // empty (or not a regular file)
        {-1, true, 8000 * kMB, 0},                //
        {10 * kMB, false, 8000 * kMB, 150 * kMB}, // 15 bytes per byte of text
        {10 * kMB, true, 8000 * kMB, 200 * kMB},  // 20 per byte of the binary form
        {10 * kMB, true, 100 * kMB, 50 * kMB},    // half of what is free
        {10 * kMB, false, 0, 0},                  // nothing known to be free
    };
    for (const Case &c : cases)
        EXPECT_EQ(RenderMemoryAhead::bytesFor(c.fileBytes, c.binary, c.available), c.expected)
            << c.fileBytes << (c.binary ? " binary" : " text");
}

TEST(RenderMemoryAhead, MakesWholeBlocksUpToWhatWasAskedAndStopsWhenTold)
{
    std::atomic<bool> stop{false};
    {
        // The makers end by themselves once every block asked for is made;
        // only then is what they made counted.
        const int threadsBefore = threadCount();
        RenderMemoryAhead ahead(2 * kBlock + 5 * kMB, stop); // the 5 MB beyond whole blocks are left out
        ASSERT_TRUE(waitFor([&] { return threadCount() <= threadsBefore; }));
        EXPECT_EQ(ahead.readyBytes(), 2 * kBlock);
        ReadyBlocks ready = ahead.finish();
        ASSERT_EQ(ready.bytes(), 2 * kBlock);
        EXPECT_EQ(ahead.finish().bytes(), 0u); // handed over once
    }
    {
        stop = true; // the loader was stopped: nothing is made
        RenderMemoryAhead ahead(4 * kBlock, stop);
        EXPECT_EQ(ahead.finish().bytes(), 0u);
    }
}

// A read leaves what is still to be made ready to the arrays: only memory
// that threads are really making counts, also once a stop that ended them
// has been cleared for the next load.
TEST(RenderMemoryAhead, PendsOnlyWhatItsThreadsAreStillMaking)
{
    std::atomic<bool> stop{true};
    const int threadsBefore = threadCount();
    RenderMemoryAhead stopped(4 * kBlock, stop);
    ASSERT_TRUE(waitFor([&] { return threadCount() <= threadsBefore; }));
    stop = false;
    EXPECT_EQ(stopped.pendingBytes(), 0u);
    EXPECT_EQ(stopped.readyBytes(), 0u);

    RenderMemoryAhead done(2 * kBlock, stop);
    ASSERT_TRUE(waitFor([&] { return threadCount() <= threadsBefore; }));
    EXPECT_EQ(done.readyBytes(), 2 * kBlock);
    EXPECT_EQ(done.pendingBytes(), 0u);
}

} // namespace render_memory_ahead_test
