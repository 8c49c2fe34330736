/*
 * Checks how the process records its own paths and id in globals and creates a temporary folder
 * that only its user can enter. The folder name derives from the process id, and a name already
 * taken leads to a fresh one with a suffix. Startup must come before removal, which succeeds once.
 * Tests that change the globals hold a SavedGlobals, and the folder tests work inside a
 * QTemporaryDir.
 */
#include "standard/ProcessPaths.h"
#include "standard/Utility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace process_paths_test {

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st;
    // Unlike stat, lstat does not follow a link, so a link cannot pass with the mode of its
    // target.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // The mask keeps the setuid, setgid and sticky bits, so a match with 0700 also means that none
    // of them is set.
    return st.st_mode & 07777;
}

// Copies the process-wide globals and writes them back in the destructor, which also runs when a
// failed ASSERT leaves the test early.
class SavedGlobals
{
public:
    SavedGlobals()
        : dir(globalApplicationDirPath), file(globalApplicationFilePath), pid(currentProcessID), temp(globalTempPath)
    {
    }
    ~SavedGlobals()
    {
        globalApplicationDirPath = dir;
        globalApplicationFilePath = file;
        currentProcessID = pid;
        globalTempPath = temp;
    }

private:
    QString dir, file;
    qint64 pid;
    QString temp;
};

TEST(ProcessPaths, TempFolderNameUsesLowerCaseHexProcessId)
{
    SavedGlobals saved;
    // 4660 is 0x1234. The name follows the current value of the global, so changing it below
    // changes the name.
    currentProcessID = 4660;
    const QString system = QStandardPaths::standardLocations(QStandardPaths::TempLocation).value(0);
    EXPECT_EQ(Utility::GetSystemTempDir(), system + "/");
    EXPECT_EQ(Utility::GetUniqueTempDir(), system + "/brontal_1234");
    currentProcessID = 0xABCDEF;
    EXPECT_TRUE(Utility::GetUniqueTempDir().endsWith("/brontal_abcdef"));
}

TEST(ProcessPaths, StartupFillsTheGlobalsAndMakesAPrivateFolder)
{
    SavedGlobals saved;
    QString error;
    ASSERT_TRUE(InitializeProcessPaths(&error)) << error.toStdString();
    EXPECT_EQ(globalApplicationDirPath, QCoreApplication::applicationDirPath());
    EXPECT_EQ(Utility::GetApplicationPath(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(globalApplicationFilePath, QCoreApplication::applicationFilePath());
    EXPECT_EQ(currentProcessID, QCoreApplication::applicationPid());
    // Only the start is compared, because a taken name gets a suffix.
    EXPECT_TRUE(globalTempPath.startsWith(Utility::GetUniqueTempDir()));
    EXPECT_TRUE(QFileInfo(globalTempPath).isDir());
    EXPECT_EQ(modeOf(globalTempPath), mode_t(0700));
    EXPECT_EQ(ProcessTempFolderCreated(), globalTempPath);

    // This copy keeps the path for the check after removal.
    const QString made = globalTempPath;
    EXPECT_TRUE(RemoveProcessTempFolder());
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_TRUE(ProcessTempFolderCreated().isEmpty());
    EXPECT_FALSE(RemoveProcessTempFolder()); // nothing of ours is left to remove
}

TEST(PrivateTempFolder, TakenNamesGetAFreshFolderAndStayUntouched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wanted = dir.filePath("brontal_1234");

    QString created;
    ASSERT_TRUE(CreatePrivateTempFolder(wanted, created));
    EXPECT_EQ(created, wanted);
    EXPECT_EQ(modeOf(created), mode_t(0700));

    // The name exists already (a folder, a link planted elsewhere, a file).
    QDir().mkpath(dir.filePath("elsewhere"));
    QFile plain(dir.filePath("brontal_file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("brontal_link")));
    // Whatever occupies the name, it must neither be reused nor followed.
    for (const QString &taken : {wanted, dir.filePath("brontal_link"), dir.filePath("brontal_file")}) {
        QString fresh;
        ASSERT_TRUE(CreatePrivateTempFolder(taken, fresh)) << taken.toStdString();
        EXPECT_NE(fresh, taken);
        EXPECT_TRUE(fresh.startsWith(taken + "_")) << fresh.toStdString();
        EXPECT_TRUE(QFileInfo(fresh).isDir());
        // isDir follows links, so a link to a folder would pass the check above.
        EXPECT_FALSE(QFileInfo(fresh).isSymLink());
        EXPECT_EQ(modeOf(fresh), mode_t(0700));
    }
    // Had the link been followed, something would have appeared in its target.
    EXPECT_TRUE(QDir(dir.filePath("elsewhere")).isEmpty());
}

TEST(PrivateTempFolder, FailureIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    QString created = "stale";
    QString error;
    // The parent is a plain file, so creation fails whatever rights the user has. The stale name
    // must be cleared so that it cannot be mistaken for a result.
    EXPECT_FALSE(CreatePrivateTempFolder(dir.filePath("plain/brontal_1"), created, &error));
    EXPECT_TRUE(created.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(CreatePrivateTempFolder(QString(), created, &error));
}

} // namespace

} // namespace process_paths_test
