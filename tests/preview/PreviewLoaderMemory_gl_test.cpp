// The render arrays' memory made ready before a load starts: only where the
// driver makes buffers over our memory and the print file is a regular file,
// and given back when no load follows (a file that went missing before the
// load keeps no gigabytes busy behind its message box).
#include "model/GLVBO.h"
#include "preview/ModelVBOLoadThread.h"
#include "preview/RenderMemoryAhead.h"

#include "WaitFor.h"

#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace preview_loader_memory_gl_test {

TEST(PreviewLoaderMemory, MadeReadyBeforeTheLoadAndGivenBackWhenNoneFollows)
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));
    GLVBO::allowPinnedMemory(true);
    GLVBO::InitVBO();
    if (!GLVBO::isPinnedMemorySupported())
        GTEST_SKIP() << "this driver makes no buffers over the caller's memory";

    // Files of moves for one and for two blocks (at least 8 bytes of arrays
    // per byte of moves).
    QTemporaryDir dir;
    auto fileOfBlocks = [&](const char *name, int blocks) {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray move = "G1 X10.5 Y20.5\n";
        const auto moves = static_cast<int>(blocks * RenderMemoryAhead::kBlockBytes / 8 / move.size());
        EXPECT_EQ(out.write(move.repeated(moves)), moves * move.size());
        return path;
    };
    const QString oneBlock = fileOfBlocks("one.lcp", 1);
    const QString twoBlocks = fileOfBlocks("two.lcp", 2);
    const auto twoBlocksReady = [&](const ModelVBOLoadThread &loader) {
        return waitFor([&] { return loader.preparedBytes() >= 2 * RenderMemoryAhead::kBlockBytes; });
    };

    // A refused file starts nothing, so the next file's memory is made:
    // one started for the refused file would have turned it away.
    ModelVBOLoadThread loader;
    loader.prepareMemory(dir.filePath("missing.lcp"));
    loader.prepareMemory(dir.path()); // a folder
    loader.prepareMemory(twoBlocks);
    EXPECT_TRUE(twoBlocksReady(loader));
    loader.releaseMemory();
    EXPECT_EQ(loader.preparedBytes(), 0u);

    // Where the driver can no longer use our memory, nothing is started
    // either: the one-block file's memory would hold up the two blocks.
    GLVBO::allowPinnedMemory(false);
    GLVBO::InitVBO();
    loader.prepareMemory(oneBlock);
    GLVBO::allowPinnedMemory(true);
    GLVBO::InitVBO();
    loader.prepareMemory(twoBlocks);
    EXPECT_TRUE(twoBlocksReady(loader));
    context.doneCurrent();
}

} // namespace preview_loader_memory_gl_test
