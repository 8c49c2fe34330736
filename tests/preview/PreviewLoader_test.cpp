// The preview's loader on its own thread: how it answers a missing, an
// unreadable or a blocking file, a file too large for the memory, a stop,
// and what the file's own figures change in the result.
#include "MemoryLimitGuard.h"
#include "WaitFor.h"
#include "preview/GcodeParser.h"
#include "preview/ModelVBOLoadThread.h"
#include "slice/ICodeEncoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace preview_loader_test {

namespace {
const char *const kSquare = ";LAYER:0\n"
                            "G0 X0 Y0 Z0.1\n"
                            ";TYPE:WALL-OUTER\n"
                            "G1 X10 Y0 E1\n"
                            "G1 X10 Y10 E2\n"
                            ";LAYER:1\n"
                            "G0 X0 Y0 Z0.2\n"
                            "G1 X10 Y0 E3\n";

struct LoadRun
{
    bool finished = false;
    bool result = false;
    ParserResult info;
    QStringList messages;
    QStringList infos;
    QList<QMessageBox::StandardButtons> buttons;
    qint64 elapsedMs = 0;
    bool reading = false;  // the read had begun when the test stopped it
    bool reported = false; // one load result came
};

const float kParams[10] = {1.75f, 1.75f, 1300, 1300, 100, 100, 120, 120, 150, 0.4f};

// When the test stops the load: never, right after its start, or once the
// read keeps a layer.
enum class StopAt
{
    Never,
    Start,
    Reading,
};

// afterStart runs on the test's thread right after the loader started.
LoadRun runLoader(GcodeParser &parser, const QString &path, StopAt stopAt = StopAt::Never,
                  const std::function<void()> &afterStart = {})
{
    ModelVBOLoadThread loader;
    QSignalSpy results(&loader, &ModelVBOLoadThread::loadResult);
    QSignalSpy messages(&loader, &ModelVBOLoadThread::triggerMessageBox);
    loader.setTarget(&parser, {Vector3D<int>(255, 0, 0)});
    loader.SetParams(path, kParams[0], kParams[1], kParams[2], kParams[3], kParams[4], kParams[5], kParams[6],
                     kParams[7], kParams[8], kParams[9]);
    QElapsedTimer clock;
    clock.start();
    loader.start();
    if (afterStart)
        afterStart();
    LoadRun run;
    if (stopAt == StopAt::Reading)
        run.reading = waitFor([&] { return parser.readMemory.held() > 0 || loader.isFinished(); });
    if (stopAt != StopAt::Never)
        loader.onThreadStop();
    run.finished = loader.wait(20000);
    run.elapsedMs = clock.elapsed();
    QCoreApplication::processEvents();
    run.reported = results.count() == 1;
    if (run.reported) {
        run.result = results[0][0].toBool();
        run.info = results[0][1].value<ParserResult>();
    }
    for (const auto &m : messages) {
        run.messages << m[0].toString();
        run.infos << m[1].toString();
        run.buttons << m[2].value<QMessageBox::StandardButtons>();
    }
    return run;
}

QString write(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

// A layer line and nothing else, `layers` times.
QByteArray emptyLayers(int layers) { return QByteArray(";LAYER:1\n").repeated(layers); }
} // namespace

TEST(PreviewLoader, FailuresAreToldWithTheYesButton)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case
    {
        const char *name;
        QString path;
        const char *message;
    } cases[] = {
        {"missing", dir.filePath("gone.gcode"), "File not exist."},
        {"a folder", dir.path(), "Cannot open print file: Access is denied."},
        {"a FIFO, answered without blocking", fifo, "Cannot open print file: Access is denied."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser;
        const LoadRun run = runLoader(parser, c.path);
        // A read that blocks (the FIFO) never finishes.
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.messages, QStringList{c.message});
        ASSERT_EQ(run.buttons.size(), 1);
        EXPECT_EQ(run.buttons[0], QMessageBox::StandardButtons(QMessageBox::Yes));
    }
}

TEST(PreviewLoader, AStopBeforeReadingEndsAtOnceWithoutAMessage)
{
    QTemporaryDir dir;
    const QString path = write(dir, "square.gcode", kSquare);
    GcodeParser parser;
    const LoadRun run = runLoader(parser, path, StopAt::Start);
    ASSERT_TRUE(run.finished);
    EXPECT_LT(run.elapsedMs, 1000);
    EXPECT_TRUE(run.messages.isEmpty());
}

// The file is read during the loader's first 500 ms, but checked when they
// are over: one removed meanwhile is told as missing and nothing of what was
// read stays.
TEST(PreviewLoader, AFileRemovedDuringThePauseIsToldAsMissing)
{
    QTemporaryDir dir;
    GcodeParser parser;
    LoadRun run;
    // Removed well inside the pause; a test thread held up longer tries again.
    qint64 removedAtMs = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString path = write(dir, "square.gcode", kSquare);
        QElapsedTimer clock;
        clock.start();
        run = runLoader(parser, path, StopAt::Never, [&] {
            QFile::remove(path);
            removedAtMs = clock.elapsed();
        });
        if (removedAtMs < 300)
            break;
    }
    ASSERT_LT(removedAtMs, 300);
    ASSERT_TRUE(run.finished);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.messages, QStringList{"File not exist."});
    EXPECT_EQ(parser.readMemory.held(), 0u);
}

// The read counts what its layers keep: a file that would take more than
// the memory there is is refused with the message the build gives, and
// nothing of it stays.
TEST(PreviewLoader, AFileOverTheMemoryIsRefusedWithTheMemoryMessage)
{
    QTemporaryDir dir;
    const QString path = write(dir, "empty.lcp", emptyLayers(100000));
    MemoryLimitGuard guard(1 << 20);
    GcodeParser parser;
    const LoadRun run = runLoader(parser, path);
    ASSERT_TRUE(run.finished);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.messages, QStringList{"Quorvel"});
    EXPECT_EQ(run.infos, QStringList{"Memory not enough!"});
    ASSERT_EQ(run.buttons.size(), 1);
    EXPECT_EQ(run.buttons[0], QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(parser.readLayers.empty());
    EXPECT_TRUE(parser.layers.empty());
    EXPECT_EQ(parser.readMemory.held(), 0u);
}

// Closing the preview during a long read: the reader stops at its next line,
// what it read goes on the loader's own thread, and the load ends without a
// message.
TEST(PreviewLoader, AStopDuringALongReadDropsWhatWasRead)
{
    QTemporaryDir dir;
    const QString path = write(dir, "empty.lcp", emptyLayers(2000000));
    GcodeParser parser;
    const LoadRun run = runLoader(parser, path, StopAt::Reading);
    EXPECT_TRUE(run.reading);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.reported);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_TRUE(parser.readLayers.empty());
    EXPECT_TRUE(parser.layers.empty());
    EXPECT_EQ(parser.readMemory.held(), 0u);
}

TEST(PreviewLoader, TextFilesAreReadAndTheirFiguresReplaceTheDefaults)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QByteArray content;
        float expected[10];
        int printTime;
    } cases[] = {
        {"plain square keeps the defaults", kSquare, {1.75f, 1.75f, 1300, 1300, 100, 100, 120, 120, 150, 0.4f}, 0},
        {"a TARVO head with another signature is text",
         QByteArray("TARVO - PRINT") + QByteArray(16, 'x') + "\n" + kSquare,
         {1.75f, 1.75f, 1300, 1300, 100, 100, 120, 120, 150, 0.4f},
         0},
        {"the file's own figures",
         QByteArray("M5001 X200 Y150 Z100 D0.6\nM5003 T1 D2.85\nM5003 T2 D3\nM5005 T1 D1100\nM5005 T2 D1200\n"
                    "M5004 T1 D40\nM5004 T2 D50\nM4001 F3600\n") +
             kSquare,
         {2.85f, 3, 1100, 1200, 40, 50, 200, 150, 100, 0.6f},
         3600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser;
        const LoadRun run = runLoader(parser, write(dir, "file.gcode", c.content));
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.messages.isEmpty());
        const float got[10] = {run.info.filamentDiameter1, run.info.filamentDiameter2, run.info.filamentDensity1,
                               run.info.filamentDensity2,  run.info.thirdValue1,       run.info.thirdValue2,
                               run.info.bedWidth,          run.info.bedDepth,          run.info.bedHeight,
                               run.info.nozzleDiameter};
        for (int i = 0; i < 10; ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "field " << i + 1;
        EXPECT_EQ(run.info.printTime, c.printTime);
        EXPECT_EQ(parser.layers.size(), 2u);
        ASSERT_FALSE(parser.layers.empty());
        EXPECT_TRUE(parser.layers[0]->paths.empty()); // built into arrays
        EXPECT_GT(parser.layers[0]->blockCounts[3], 0);
        ASSERT_EQ(parser.extruderColors.size(), 1u);
        EXPECT_FLOAT_EQ(parser.extruderColors[0].x, 0.8f);
    }
}

// The program's own end line carries the print time; in the binary form
// its two bytes hold at most 65,535 s, which the result then gives as a
// lower bound, while the text form gives the whole time.
TEST(PreviewLoader, APrintTimeBeyondTheBinaryCeilingComesBackAsALowerBound)
{
    QTemporaryDir dir;
    const QByteArray moves = kSquare;
    const QString text = write(dir, "long.gcode", moves + "M724 V178.69\nM714 T100482.9\n");
    const QString binary = dir.filePath("long.lcp");
    {
        ICodeEncoder writer;
        ASSERT_TRUE(writer.setFilename(binary.toStdString()));
        for (const QByteArray &line : moves.split('\n'))
            if (!line.isEmpty())
                writer.encodeArgCodeToBuffer("%s", line.constData());
        writer.encodeCodeToBuffer(true, "M724 V178.69\nM714 T100482.9\n");
        ASSERT_TRUE(writer.finishFile());
    }
    struct Case
    {
        const char *name;
        QString path;
        int printTime;
        bool capped;
    } cases[] = {{"text", text, 100482, false}, {"binary", binary, 65535, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser;
        const LoadRun run = runLoader(parser, c.path);
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.info.printTime, c.printTime);
        EXPECT_EQ(run.info.printTimeCapped, c.capped);
    }
}

namespace {
// A case's message when the plate message is expected, whatever figures it
// gives for the file's plate: only the message's start is then checked.
const char *const kAnyPlateMessage = "*";

// A file that declares a build plate, and what the preview then shows.
struct PlateCase
{
    const char *name;
    QByteArray head; // the lines before the square
    bool binary;
    float plate[3];
    float nozzle;
    const char *message; // none when nullptr; or kAnyPlateMessage
};

class PreviewLoaderPlate : public ::testing::TestWithParam<PlateCase>
{};

const char *const kImpossibleHugePlate =
    "The build plate in the print file (1e+38 x 1e+38 x 1e+38 mm) is not one a printer can have.";
} // namespace

// A plate no printer can have (the printer settings take sides of 1 to
// 100,000 mm) is not taken from the file: the views draw the plate, and one
// of 1e38 mm never finished drawing. The printer's plate stays and the user
// is told; the file's other figures are kept.
TEST_P(PreviewLoaderPlate, APlateNoPrinterHasGivesWayToThePrintersPlate)
{
    const PlateCase &c = GetParam();
    QTemporaryDir dir;
    QString path;
    if (c.binary) {
        path = dir.filePath("plate.lcp");
        ICodeEncoder writer;
        ASSERT_TRUE(writer.setFilename(path.toStdString()));
        // The words as they are (the writer's own moves put its position in).
        writer.encodeCodeToBuffer(false, (c.head + kSquare).constData());
        ASSERT_TRUE(writer.finishFile());
    } else {
        path = write(dir, "plate.gcode", c.head + kSquare);
    }
    GcodeParser parser;
    const LoadRun run = runLoader(parser, path);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.result);
    EXPECT_FLOAT_EQ(run.info.bedWidth, c.plate[0]);
    EXPECT_FLOAT_EQ(run.info.bedDepth, c.plate[1]);
    EXPECT_FLOAT_EQ(run.info.bedHeight, c.plate[2]);
    EXPECT_FLOAT_EQ(run.info.nozzleDiameter, c.nozzle);
    EXPECT_FALSE(parser.layers.empty());
    if (!c.message) {
        EXPECT_TRUE(run.messages.isEmpty());
        return;
    }
    ASSERT_EQ(run.messages.size(), 1);
    if (std::strcmp(c.message, kAnyPlateMessage) != 0) {
        EXPECT_EQ(run.messages[0], c.message);
    }
    EXPECT_TRUE(run.messages[0].startsWith("The build plate in the print file ("));
    EXPECT_EQ(run.infos, QStringList{"The preview shows the current printer's plate."});
    EXPECT_EQ(run.buttons[0], QMessageBox::StandardButtons(QMessageBox::Ok));
}

INSTANTIATE_TEST_SUITE_P(
    Plates, PreviewLoaderPlate,
    ::testing::Values(
        PlateCase{
            "TextHugePlate", "M5001 X1e38 Y1e38 Z1e38 D0.05\n", false, {120, 120, 150}, 0.05f, kImpossibleHugePlate},
        PlateCase{
            "BinaryHugePlate", "M5001 X1e38 Y1e38 Z1e38 D0.05\n", true, {120, 120, 150}, 0.05f, kImpossibleHugePlate},
        PlateCase{"DimensionComment",
                  ";Dimension: 1e9 1e9 1e9 0.4\n",
                  false,
                  {120, 120, 150},
                  0.4f,
                  "The build plate in the print file (1e+09 x 1e+09 x 1e+09 mm) is not one a printer can have."},
        PlateCase{"OneSideTooLong", "M5001 X200 Y100001 Z100\n", false, {120, 120, 150}, 0.4f, kAnyPlateMessage},
        PlateCase{
            "BinaryOneSideBelowAMillimetre", "M5001 X0.5 Y100 Z100\n", true, {120, 120, 150}, 0.4f, kAnyPlateMessage},
        PlateCase{"PlateOfZeroIsNoPlate", "M5001 X0 Y0 Z0 D0\n", false, {120, 120, 150}, 0.4f, nullptr},
        PlateCase{"BinaryPlateOfZeroIsNoPlate", "M5001 X0 Y0 Z0 D0\n", true, {120, 120, 150}, 0.4f, nullptr},
        PlateCase{"LargestPlate", "M5001 X100000 Y100000 Z100000\n", false, {100000, 100000, 100000}, 0.4f, nullptr},
        PlateCase{"SmallestPlate", "M5001 X1 Y1 Z1\n", true, {1, 1, 1}, 0.4f, nullptr}),
    [](const ::testing::TestParamInfo<PlateCase> &info) { return std::string(info.param.name); });

} // namespace preview_loader_test
