/*
 * Runs the logger against a real file in a temporary program folder and compares the bytes it
 * leaves there. The logger is a shared instance that takes its place from the global program
 * folder, so the fixture switches that folder and calls OnExit around every test. The tests cover
 * line format, appending, unopenable files and racing first calls.
 */
#include "standard/Logging.h"
#include "standard/ProcessPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace logging_test {

namespace {

// Points the program folder at a fresh temporary folder and drops any logger
// made before, so each test gets its own log file.
class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedProgramFolder = globalApplicationDirPath;
        globalApplicationDirPath = dir.path();
        // Comes after the folder switch, so the next GetInstance call builds a logger that looks
        // in the new folder.
        Logging::OnExit();
    }
    void TearDown() override
    {
        // Drops the logger while the temporary folder still exists; dir is only deleted when the
        // fixture itself is destroyed, after this.
        Logging::OnExit();
        globalApplicationDirPath = savedProgramFolder;
    }

    QString logFile() const { return dir.path() + "/log/app.log"; }

    QByteArray logContent() const
    {
        // A file that cannot be opened reads as empty, so callers cannot tell a missing log from
        // an empty one.
        QFile f(logFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString savedProgramFolder;
};

TEST_F(LoggingTest, LinesCarryDateTimeLevelAndMessageAndAreFlushedAtOnce)
{
    Logging *log = Logging::GetInstance();
    ASSERT_NE(log, nullptr);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    struct Case
    {
        int level;
        const char *message;
        const char *expectedTail;
    };
    // Level 3 has no tag, so its text follows the time stamp directly. The empty message still
    // gets its tag, a space and a line end.
    const Case cases[] = {
        {Logging::Info, "started", "[INFO] started\n"},
        {Logging::Warn, "Export failed", "[WARN] Export failed\n"},
        {Logging::Error, "", "[ERROR] \n"},
        {3, "text", "text\n"},
        {Logging::Info, "two\nlines", "[INFO] two\nlines\n"},
        {Logging::Info, "\xC3\xA4 umlaut", "[INFO] \xC3\xA4 umlaut\n"},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(log->WriteMessage(static_cast<Logging::LogLevel>(c.level), QString::fromUtf8(c.message)));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    // Read while the logger is still open: every line must be in the file already.
    const QByteArray content = logContent();
    const QRegularExpression prefix(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}) \\| "));
    // Byte offset of the current line. The prefix takes 22 bytes and "[INFO] started" with its
    // line end 15, so the second line is looked for at 37. Stepping by the expected tail also
    // copes with the message that holds a line break.
    int at = 0;
    for (const Case &c : cases) {
        const QString rest = QString::fromUtf8(content.mid(at));
        const QRegularExpressionMatch m = prefix.match(rest);
        ASSERT_TRUE(m.hasMatch()) << rest.toStdString();
        const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Stamps hold whole seconds, so the milliseconds are cut from the lower bound as well.
        EXPECT_GE(stamp, before.addMSecs(-before.time().msec()));
        EXPECT_LE(stamp, after);
        const QByteArray tail(c.expectedTail);
        EXPECT_EQ(content.mid(at + m.capturedLength(), tail.size()), tail);
        at += m.capturedLength() + tail.size();
    }
    // Nothing may follow the last expected line.
    EXPECT_EQ(at, content.size());
}

TEST_F(LoggingTest, AppendsToAnExistingLog)
{
    QDir().mkpath(dir.path() + "/log");
    QFile f(logFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier line\n");
    f.close();
    EXPECT_TRUE(Logging::GetInstance()->WriteMessage(Logging::Warn, "later"));
    EXPECT_TRUE(logContent().startsWith("earlier line\n"));
    EXPECT_TRUE(logContent().endsWith(" | [WARN] later\n"));
}

TEST_F(LoggingTest, NoLogFileMeansWritesFail)
{
    // "app.log" that is a folder cannot be opened for appending by anyone.
    QDir().mkpath(dir.path() + "/log/app.log");
    EXPECT_FALSE(Logging::GetInstance()->WriteMessage(Logging::Info, "lost"));
    // Without this the logger made for the first folder would be reused and the second case never
    // tried.
    Logging::OnExit();

    // A program folder whose "log" is a plain file: the folder cannot be made.
    QTemporaryDir other;
    QFile plain(other.path() + "/log");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a folder");
    plain.close();
    globalApplicationDirPath = other.path();
    EXPECT_FALSE(Logging::GetInstance()->WriteMessage(Logging::Info, "lost"));
    // The 12 bytes of "not a folder" must survive the failed attempt.
    EXPECT_EQ(QFile(other.path() + "/log").size(), 12);
}

TEST_F(LoggingTest, RacingFirstCallsShareOneInstance)
{
    Logging *seen[8] = {};
    std::vector<std::thread> threads;
    // Every thread writes its own slot, and the slots are read only after the joins, so the test
    // adds no race of its own.
    for (Logging *&slot : seen)
        threads.emplace_back([&slot] { slot = Logging::GetInstance(); });
    for (std::thread &t : threads)
        t.join();
    for (Logging *p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_NE(seen[0], nullptr);
}

} // namespace

} // namespace logging_test
