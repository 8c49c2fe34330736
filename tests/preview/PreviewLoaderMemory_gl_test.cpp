// The render arrays' memory made ready before a load starts: only where the
// driver makes buffers over our memory and the print file is a regular file,
// and given back when no load follows (a file that went missing before the
// load keeps no gigabytes busy behind its message box).
#include "model/GLVBO.h"
#include "preview/ModelVBOLoadThread.h"
#include "preview/RenderMemoryAhead.h"

#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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

    // Large enough for a few blocks (8 bytes of arrays per byte of file).
    QTemporaryDir dir;
    const QString file = dir.filePath("large.lcp");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(static_cast<qint64>(4 * RenderMemoryAhead::kBlockBytes / 8)));
    }

    ModelVBOLoadThread loader;
    loader.prepareMemory(dir.filePath("missing.lcp"));
    loader.prepareMemory(dir.path()); // a folder
    QTest::qWait(50);
    EXPECT_EQ(loader.preparedBytes(), 0u);

    loader.prepareMemory(file);
    EXPECT_TRUE(QTest::qWaitFor([&] { return loader.preparedBytes() >= RenderMemoryAhead::kBlockBytes; }, 20000));
    loader.releaseMemory();
    EXPECT_EQ(loader.preparedBytes(), 0u);

    GLVBO::allowPinnedMemory(false); // the driver can no longer use our memory
    GLVBO::InitVBO();
    loader.prepareMemory(file);
    QTest::qWait(50);
    EXPECT_EQ(loader.preparedBytes(), 0u);
    GLVBO::allowPinnedMemory(true);
    GLVBO::InitVBO();
    context.doneCurrent();
}
