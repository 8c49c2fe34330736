// The built program as a child process: started with a model, which its
// window then shows, closed as a window manager closes it, it exits 0 and its
// temporary folder is gone.
#include "AppFixtures.h"
#include "X11Close.h"
#include "X11Grab.h"

#include <QElapsedTimer>
#include <QProcess>

namespace program_lifecycle_gl_test {

using namespace apptest;

namespace {

class Program
{
public:
    explicit Program(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", temp.path());
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        // Mesa unloads its driver at exit, so its caches cannot be told from
        // the program's own leaks; the in-process window tests check those.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(LUMACAST_RUNTIME_DIR);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(LUMACAST_RUNTIME_DIR "/lumacast", arguments);
    }

    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QString tempFolder() const { return temp.filePath("brontal_" + QString::number(process.processId(), 16)); }

    // Waits until the output holds `text`; the output read so far stays.
    bool waitForOutput(const QString &text, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!output.contains(text) && clock.elapsed() < ms) {
            process.waitForReadyRead(100);
            output += QString::fromUtf8(process.readAll());
            if (process.state() == QProcess::NotRunning)
                break;
        }
        return output.contains(text);
    }

    // Sends the close until a window took it; false when none appeared.
    bool close(int ms)
    {
        return waitFor([this] { return SendDeleteWindow(process.processId()) > 0; }, ms);
    }

    bool finished(int ms)
    {
        const bool done = process.waitForFinished(ms);
        output += QString::fromUtf8(process.readAll());
        return done;
    }

    QTemporaryDir temp, home;
    QProcess process;
    QString output;
};

// Pixels of the default material's orange (255, 128, 0) under the
// workspace's lights: only a model is drawn in it.
int orangePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            n +=
                c.red() > 100 && c.blue() < c.red() / 4 && c.green() > c.red() * 3 / 10 && c.green() < c.red() * 7 / 10;
        }
    return n;
}

} // namespace

TEST(ProgramLifecycle, OpensTheModelAndExitsCleanlyWhenClosed)
{
    QTemporaryDir folder;
    const QString cube = writeBoxStl(folder.filePath("cube.stl"), 0, 0, 0, 20, 20, 20);
    // A toolkit option and its value before the model, a second path after it.
    Program program({"-style", "Fusion", cube, folder.filePath("second.stl")});
    ASSERT_TRUE(program.process.waitForStarted(10000));
    // The window shows the cube (the empty plate has nothing of its colour).
    QImage shown;
    const bool cubeShown = QTest::qWaitFor(
        [&] {
            shown = GrabWindowOfProcess(program.process.processId());
            return orangePixels(shown) > 100;
        },
        60000);
    if (!cubeShown)
        shown.save("program_lifecycle_window.png");
    ASSERT_TRUE(cubeShown) << "no cube in the window (program_lifecycle_window.png); output:\n"
                           << program.output.toStdString();
    EXPECT_TRUE(QDir(program.tempFolder()).exists());
    ASSERT_TRUE(program.close(10000));
    ASSERT_TRUE(program.finished(20000)) << program.output.toStdString();
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0) << program.output.toStdString();
    EXPECT_FALSE(QDir(program.tempFolder()).exists());
    EXPECT_TRUE(program.output.contains("application quit"));
}

TEST(ProgramLifecycle, ClosedWhileReadingALargeFile)
{
    QTemporaryDir folder;
    const QString large = writeLargeStl(folder.filePath("large.stl"), 400000);
    Program program({large});
    ASSERT_TRUE(program.process.waitForStarted(10000));
    // The window of the sanitizer build comes up as slowly as the first
    // test's cube on a busy machine.
    ASSERT_TRUE(program.close(60000));
    // The program waits for the reading worker before it exits; it must not hang.
    ASSERT_TRUE(program.finished(120000)) << program.output.toStdString();
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0) << program.output.toStdString();
    EXPECT_FALSE(QDir(program.tempFolder()).exists());
}

} // namespace program_lifecycle_gl_test
