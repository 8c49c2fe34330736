// Every writer must notice a write that did not complete and keep the old
// file. A file-size limit makes the kernel refuse writes past a few KiB.
#include "slice/GCodeEncoder.h"
#include "slice/ICodeEncoder.h"
#include "slice/PrintFileExportThread.h"
#include "slice/PrintFileImageTrailer.h"
#include "PrintFileTestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

constexpr rlim_t LimitBytes = 4096;

class ShortWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(writeFile(dir.filePath("existing.lcp"), "keep me\n"));
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override
    {
        lift();
        std::signal(SIGXFSZ, previousHandler);
    }
    void limit()
    {
        rlimit small = saved;
        small.rlim_cur = LimitBytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    void lift() { setrlimit(RLIMIT_FSIZE, &saved); }

    QTemporaryDir dir;
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace

TEST_F(ShortWrites, TextPrintFileIsAFailureAndTheOldFileStays)
{
    const QString path = dir.filePath("existing.lcp");
    GCodeEncoder enc;
    ASSERT_TRUE(enc.setFilename(path.toStdString()));
    limit();
    for (int i = 0; i < 2000; ++i)
        enc.g01Encode(1, static_cast<float>(i), 1.0f, 0.1f, 600.0f, true, true, true, true);
    EXPECT_FALSE(enc.finishFile());
    lift();
    EXPECT_EQ(readAll(path), QByteArray("keep me\n"));
}

TEST_F(ShortWrites, BinaryPrintFileIsAFailureAndTheOldFileStays)
{
    const QString path = dir.filePath("existing.lcp");
    ICodeEncoder enc;
    ASSERT_TRUE(enc.setFilename(path.toStdString()));
    limit();
    for (int i = 0; i < 2000; ++i)
        enc.g01Encode(1, static_cast<float>(i), 1.0f, 0.1f, 600.0f, true, true, true, true);
    EXPECT_FALSE(enc.postProcess(1.0f, nullptr, nullptr, 0));
    EXPECT_FALSE(enc.finishFile());
    lift();
    EXPECT_EQ(readAll(path), QByteArray("keep me\n"));
}

TEST_F(ShortWrites, CopyToTargetIsAFailureAndTheTargetStays)
{
    const QString source = dir.filePath("print.lcp");
    ASSERT_TRUE(writeFile(source, QByteArray(3000, 'x') + "\n" + QByteArray(3000, 'y') + "\n"));
    limit();
    QString error;
    EXPECT_FALSE(PrintFileExportThread::CopyWithCrLf(source, dir.filePath("existing.lcp"), &error));
    lift();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(dir.filePath("existing.lcp")), QByteArray("keep me\n"));
}

TEST_F(ShortWrites, TrailerIsAFailureAndTheSavedCopyStays)
{
    ASSERT_TRUE(writeFile(dir.filePath("gray_screen.bmp"), QByteArray(2500, 'g')));
    ASSERT_TRUE(writeFile(dir.filePath("red_screen.bmp"), QByteArray(2500, 'r')));
    limit();
    EXPECT_EQ(PrintFileImageTrailer::append(dir.filePath("existing.lcp"), dir.filePath("gray_screen.bmp"),
                                            dir.filePath("red_screen.bmp")),
              PrintFileImageTrailer::Result::WriteFailed);
    lift();
    EXPECT_EQ(readAll(dir.filePath("existing.lcp")), QByteArray("keep me\n"));
}
