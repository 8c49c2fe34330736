/*
 * Exercises the file helpers on real files inside a temporary folder: write and read probes,
 * whole-file reads, copying and folder removal. The fixture gives each test a folder of its own,
 * and the tests set up files with write, call a Utility function and look at the disk afterwards.
 * Besides the return value they check what must not have changed, such as existing content, the
 * source of a copy or the targets of links. The tests with links expect the platform to allow
 * symbolic links.
 */
#include "standard/Utility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace utility_files_test {

namespace {

class FileHelpers : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test works with paths in a
    // folder that was never created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Creates missing parent folders first, so a test can write nested paths directly. A failed
    // ASSERT in here leaves only this helper, not the calling test, which then goes on without the
    // file.
    static void write(const QString &file, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        // The marker keeps a missing file apart from an empty one in the comparisons.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(FileHelpers, WriteProbesLeaveNothingBehind)
{
    EXPECT_TRUE(Utility::TestFileWritable(path("new.lcp")));
    EXPECT_FALSE(QFileInfo::exists(path("new.lcp")));

    write(path("old.lcp"), "keep");
    // For an existing file the probe must neither shorten nor remove it; only a file that the
    // probe itself created may go.
    EXPECT_TRUE(Utility::TestFileWritable(path("old.lcp")));
    EXPECT_EQ(read(path("old.lcp")), QByteArray("keep"));

    // A parent that is a regular file cannot hold anything, whoever asks.
    write(path("plain"), "x");
    EXPECT_FALSE(Utility::TestFileWritable(path("plain/inside.lcp")));
    // Unlike the directory probe below, the file probe does not create missing folders.
    EXPECT_FALSE(Utility::TestFileWritable(path("nofolder/inside.lcp")));
    EXPECT_FALSE(QFileInfo::exists(path("nofolder")));

    // A dangling link is not followed to create its target.
    ASSERT_TRUE(QFile::link(path("target-nowhere"), path("dangling")));
    EXPECT_FALSE(Utility::TestFileWritable(path("dangling")));
    EXPECT_FALSE(QFileInfo::exists(path("target-nowhere")));
}

TEST_F(FileHelpers, DirectoryProbeCreatesTheFolderAndKeepsAnExistingFile)
{
    const QString folder = path("config/deep");
    // Missing parent folders are created as well and stay, while the probe file is removed again.
    EXPECT_TRUE(Utility::TestDirectoryWritable(folder, folder + "/SysConfig.xml"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + "/SysConfig.xml"));

    write(folder + "/SysConfig.xml", "<xml/>");
    EXPECT_TRUE(Utility::TestDirectoryWritable(folder, folder + "/SysConfig.xml"));
    EXPECT_EQ(read(folder + "/SysConfig.xml"), QByteArray("<xml/>"));

    write(path("blocker"), "x");
    // A regular file stands where a parent folder would be needed, so the folder cannot be
    // created.
    EXPECT_FALSE(Utility::TestDirectoryWritable(path("blocker/config"), path("blocker/config/SysConfig.xml")));
}

TEST_F(FileHelpers, ReadProbeSizeAndWholeFileReads)
{
    // The explicit length keeps the zero byte in the middle; code that treated the content as a C
    // string would stop after 5 of the 11 bytes.
    write(path("a.bin"), QByteArray("hello\0world", 11));
    EXPECT_TRUE(Utility::TestFileReadable(path("a.bin")));
    EXPECT_FALSE(Utility::TestFileReadable(path("none.bin")));
    EXPECT_FALSE(Utility::TestFileReadable(dir.path() + "/"));
    EXPECT_EQ(Utility::GetFileSize(path("a.bin")), 11);
    EXPECT_EQ(Utility::GetFileSize(path("none.bin")), 0);

    QByteArray bytes("untouched");
    EXPECT_EQ(Utility::GetResourceBuffer(bytes, path("a.bin")), 11);
    EXPECT_EQ(bytes, QByteArray("hello\0world", 11));
    bytes = "untouched";
    // A missing file and an empty one both return 0 and leave the old buffer content in place, so
    // a caller has to look at the returned size before using the buffer.
    EXPECT_EQ(Utility::GetResourceBuffer(bytes, path("none.bin")), 0);
    write(path("empty.bin"), "");
    EXPECT_EQ(Utility::GetResourceBuffer(bytes, path("empty.bin")), 0);
    EXPECT_EQ(bytes, QByteArray("untouched"));

    // This overload allocates the buffer and the caller frees it with delete[]. When there is
    // nothing to read the pointer stays null.
    unsigned char *raw = nullptr;
    ASSERT_EQ(Utility::GetResourceBuffer(raw, path("a.bin")), 11);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(raw), 11), QByteArray("hello\0world", 11));
    delete[] raw;
    raw = nullptr;
    EXPECT_EQ(Utility::GetResourceBuffer(raw, path("empty.bin")), 0);
    EXPECT_EQ(raw, nullptr);
}

TEST_F(FileHelpers, CopyReplacesTheTarget)
{
    write(path("src.lcp"), "new content");
    write(path("dst.lcp"), "old");
    EXPECT_TRUE(Utility::CopyFileWithCheck(path("src.lcp"), path("dst.lcp")));
    EXPECT_EQ(read(path("dst.lcp")), QByteArray("new content"));
    EXPECT_TRUE(Utility::CopyFileWithCheck(path("src.lcp"), path("fresh.lcp")));
    EXPECT_EQ(read(path("fresh.lcp")), QByteArray("new content"));
    // Exactly src.lcp, dst.lcp and fresh.lcp are expected.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3); // no temporary left over
}

// Each of these targets names the source or could name it, so a copy that replaced the target
// might destroy the only good content. The spelling that differs only in case is refused even
// where the file system would treat it as another file.
TEST_F(FileHelpers, CopyRefusesTargetsThatAreTheSourceItself)
{
    write(path("A.lcp"), "print");
    ASSERT_TRUE(QFile::link(path("A.lcp"), path("link.lcp")));
    QDir().mkpath(path("sub"));
    const QString cases[] = {
        path("a.lcp"),        // differs only in letter case
        path("A.lcp"),        // the same path
        path("sub/../A.lcp"), // another spelling
        path("link.lcp"),     // a link to the source
    };
    for (const QString &target : cases) {
        EXPECT_FALSE(Utility::CopyFileWithCheck(path("A.lcp"), target)) << target.toStdString();
        // The source is read again after each attempt, because a refusal that came after the file
        // was emptied would still return false.
        EXPECT_EQ(read(path("A.lcp")), QByteArray("print")) << target.toStdString();
    }
    // Shows on a case-sensitive file system that the refused copy created nothing.
    EXPECT_FALSE(QFileInfo::exists(path("a.lcp")));
}

TEST_F(FileHelpers, FailedCopyKeepsTheOldTarget)
{
    write(path("dst.lcp"), "old");
    // The source is missing, so the target has to survive; a copy that removed the old file first
    // would lose it here.
    EXPECT_FALSE(Utility::CopyFileWithCheck(path("missing.lcp"), path("dst.lcp")));
    EXPECT_EQ(read(path("dst.lcp")), QByteArray("old"));
    write(path("src.lcp"), "x");
    write(path("plain"), "x");
    EXPECT_FALSE(Utility::CopyFileWithCheck(path("src.lcp"), path("plain/dst.lcp")));
}

TEST_F(FileHelpers, DeleteFolderRemovesNestedHiddenAndReadOnlyEntries)
{
    // A folder that is already gone counts as success.
    EXPECT_TRUE(Utility::DeleteFolder(path("does-not-exist")));

    const QString root = path("brontal_1f");
    write(root + "/a.lcp", "1");
    // Directory listings in Qt leave out hidden entries unless asked for them. One that was
    // overlooked would keep the folder from being empty, and its removal would fail.
    write(root + "/.hidden", "2");
    write(root + "/nested/deeper/b.txt", "3");
    write(root + "/nested/ro.txt", "4");
    QFile::setPermissions(root + "/nested/ro.txt", QFileDevice::ReadOwner);
    EXPECT_TRUE(Utility::DeleteFolder(root));
    EXPECT_FALSE(QFileInfo::exists(root));
}

TEST_F(FileHelpers, DeleteFolderRemovesLinksButNotWhatTheyPointTo)
{
    const QString outside = path("outside");
    write(outside + "/precious.txt", "keep");
    QFile::setPermissions(outside + "/precious.txt", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Changing permissions through a link affects the file it points to. The value is recorded to
    // show that clearing the way for a removal does not alter files outside the folder.
    const QFileDevice::Permissions before = QFileInfo(outside + "/precious.txt").permissions();

    const QString root = path("tmpfolder");
    QDir().mkpath(root);
    ASSERT_TRUE(QFile::link(outside + "/precious.txt", root + "/file-link"));
    ASSERT_TRUE(QFile::link(outside, root + "/folder-link"));
    // QFileInfo::exists follows links and reports false for this one, so a removal that relied on
    // it would skip the entry and leave the folder behind.
    ASSERT_TRUE(QFile::link(path("nowhere"), root + "/dangling"));
    EXPECT_TRUE(Utility::DeleteFolder(root));
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(read(outside + "/precious.txt"), QByteArray("keep"));
    EXPECT_EQ(QFileInfo(outside + "/precious.txt").permissions(), before);

    // A folder argument that is itself a link: only the link goes.
    ASSERT_TRUE(QFile::link(outside, path("folder-link")));
    EXPECT_TRUE(Utility::DeleteFolder(path("folder-link")));
    // isSymLink looks at the link itself and not at its target, so it shows whether the entry has
    // gone.
    EXPECT_FALSE(QFileInfo(path("folder-link")).isSymLink());
    EXPECT_EQ(read(outside + "/precious.txt"), QByteArray("keep"));
}

} // namespace

} // namespace utility_files_test
