// Every writer must notice a write that did not complete and keep the old
// file. A file-size limit makes the kernel refuse writes past a few KiB.
#include "FileSizeLimit.h"
#include "PrintFileTestFiles.h"
#include "slice/GCodeEncoder.h"
#include "slice/ICodeEncoder.h"
#include "slice/PrintFileExportThread.h"
#include "slice/PrintFileImageTrailer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace short_writes_test {

namespace {

constexpr rlim_t LimitBytes = 4096;

class ShortWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(writeFile(dir.filePath("existing.lcp"), "keep me\n"));
    }
    void limit() { ASSERT_TRUE(sizeLimit.limit(LimitBytes)); }
    void lift() { sizeLimit.lift(); }

    // Saved before anything in SetUp can fail, and restored by its destructor.
    FileSizeLimit sizeLimit;
    QTemporaryDir dir;
};

} // namespace

// With no usable temporary folder SetUp fails; the limit and the SIGXFSZ
// handler the process had must still be there afterwards (before, an unsaved
// zero limit was "restored" and later tests died of SIGXFSZ).
TEST(ShortWritesFixture, UnusableTemporaryFolderLeavesLimitAndHandlerAsTheyWere)
{
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const QByteArray savedTmp = qgetenv("TMPDIR");
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    void (*const handlerBefore)(int) = std::signal(SIGXFSZ, SIG_DFL);
    {
        // A plain file as the temporary folder: nothing can be made in it,
        // not even by root.
        QTemporaryDir parent;
        ASSERT_TRUE(parent.isValid());
        ASSERT_TRUE(writeFile(parent.filePath("plain"), "not a folder"));
        qputenv("TMPDIR", QFile::encodeName(parent.filePath("plain")));
        struct Probe : ShortWrites
        {
            void TestBody() override {}
            using ShortWrites::dir;
            using ShortWrites::SetUp;
            using ShortWrites::TearDown;
        };
        {
            Probe probe;
            EXPECT_FALSE(probe.dir.isValid());
            // Run SetUp as gtest would; its failed check is expected here.
            ::testing::TestPartResultArray failures;
            {
                ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
                probe.SetUp();
            }
            EXPECT_EQ(failures.size(), 1);
            probe.TearDown();
        }
        if (hadTmp)
            qputenv("TMPDIR", savedTmp);
        else
            qunsetenv("TMPDIR");
    }
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
    EXPECT_EQ(after.rlim_max, before.rlim_max);
    EXPECT_TRUE(std::signal(SIGXFSZ, handlerBefore) == SIG_DFL) << "SIGXFSZ handler changed";
}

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
    EXPECT_TRUE(error.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
    EXPECT_EQ(readAll(dir.filePath("existing.lcp")), QByteArray("keep me\n"));
}

// The lines fit under the limit, lines and plate images together do not: an
// existing target keeps every byte, a new name is left without any file.
TEST_F(ShortWrites, SaveWhoseImagesDoNotFitWritesNothing)
{
    const QString source = dir.filePath("print.lcp");
    ASSERT_TRUE(writeFile(source, QByteArray(1500, 'x') + "\n"));
    ASSERT_TRUE(writeFile(dir.filePath("gray_screen.bmp"), QByteArray(2500, 'g')));
    ASSERT_TRUE(writeFile(dir.filePath("red_screen.bmp"), QByteArray(2500, 'r')));
    QByteArray trailer;
    ASSERT_EQ(PrintFileImageTrailer::read(dir.filePath("gray_screen.bmp"), dir.filePath("red_screen.bmp"), trailer),
              PrintFileImageTrailer::Result::Built);
    for (const char *name : {"existing.lcp", "new.lcp"}) {
        SCOPED_TRACE(name);
        limit();
        QString error;
        EXPECT_FALSE(PrintFileExportThread::CopyWithCrLf(source, dir.filePath(name), trailer, &error));
        lift();
        // The system's reason, as a full disk's would be told.
        EXPECT_TRUE(error.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
    }
    EXPECT_EQ(readAll(dir.filePath("existing.lcp")), QByteArray("keep me\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"existing.lcp", "gray_screen.bmp", "print.lcp", "red_screen.bmp"}));
    // Under the same limit the lines alone fit.
    limit();
    EXPECT_TRUE(PrintFileExportThread::CopyWithCrLf(source, dir.filePath("new.lcp")));
    lift();
}

} // namespace short_writes_test
