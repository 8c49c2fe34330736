/*
 * Checks that AtomicFileWriter changes a file completely or not at all. The fixture puts a file
 * with known text into a temporary folder, and each test then commits, abandons or breaks a write.
 * Afterwards both the text and the folder listing are compared, so a damaged target and a leftover
 * temporary copy are both noticed.
 */
#include "standard/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace atomic_file_writer_test {

namespace {

// The marker keeps a file that cannot be opened from looking like an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class AtomicFileWriterTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test starts without the old
    // text. The 8 is the byte count of that text with its line feed.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath("target.cfg");
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("keep me\n") == 8);
    }
    // Only the target may be left in the folder: no unfinished copies.
    QStringList folderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString target;
};

} // namespace

TEST_F(AtomicFileWriterTest, CommitReplacesTheTargetInPieces)
{
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    EXPECT_TRUE(writer.write("new ", 4));
    EXPECT_TRUE(writer.write(QByteArray("text\n")));
    EXPECT_EQ(readAll(target), QByteArray("keep me\n")); // nothing replaced before the commit
    EXPECT_TRUE(writer.commit());
    EXPECT_FALSE(writer.failed());
    EXPECT_EQ(readAll(target), QByteArray("new text\n"));
    EXPECT_EQ(folderEntries(), QStringList{"target.cfg"});
}

TEST_F(AtomicFileWriterTest, DiscardOrDestructionKeepsTheTarget)
{
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(target));
        writer.write(QByteArray("dropped"));
        writer.discard();
        // Once discarded, the writer has nothing to commit and must report that.
        EXPECT_FALSE(writer.commit());
    }
    {
        // Here the writer goes out of scope with neither commit nor discard, so its destructor has
        // to clean up.
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(target));
        writer.write(QByteArray("dropped"));
    }
    EXPECT_EQ(readAll(target), QByteArray("keep me\n"));
    EXPECT_EQ(folderEntries(), QStringList{"target.cfg"});
}

TEST_F(AtomicFileWriterTest, FailuresKeepTheTargetAndSayWhy)
{
    QString error;
    EXPECT_FALSE(AtomicFileWriter::writeWhole(dir.filePath("missing/target.cfg"), "x", &error));
    EXPECT_TRUE(error.startsWith("cannot open ")) << error.toStdString();

    // A file-size limit makes the system take only part of the bytes.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit; ignored, the write
    // fails with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    const bool written = AtomicFileWriter::writeWhole(target, QByteArray(10000, 'x'), &error);
    // Limit and signal handler belong to the whole process, so both are restored before any check
    // can write output or fail.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith("cannot write ")) << error.toStdString();
    // The system took part of the bytes and refused the rest: its own reason
    // is told, as a full disk's would be.
    EXPECT_TRUE(error.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
    EXPECT_EQ(readAll(target), QByteArray("keep me\n"));
    EXPECT_EQ(folderEntries(), QStringList{"target.cfg"});
}

} // namespace atomic_file_writer_test
