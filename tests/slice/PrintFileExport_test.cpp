/*
 * Tests saving a print file to a chosen target, first through the static copy function and then
 * through the worker thread. The worker learns the print file's name and reports its progress
 * through the global job hooks, which FakeScene replaces for the length of a test. Each worker run
 * follows the same path: set the target, start, wait for the thread, then check the signal, the
 * scene and the bytes on disk. Targets that fail are checked as closely as those that succeed,
 * since a failed save must leave existing files as they were.
 */
#include "PrintFileTestFiles.h"
#include "slice/OperationStates.h"
#include "slice/PrintFileExportThread.h"
#include "slice/SliceJobHooks.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace print_file_export_test {

namespace {

// Stands in for the scene: records what the worker sets; the scene's own
// hooks come back when it goes.
struct FakeScene
{
    QString printFile;
    // Starts as if a save were under way, so a worker that never reports leaves values the tests
    // can tell from a finished save.
    int state = kStateSavingPrintFile;
    bool busy = true;
    // Copied when the object is built, before install() overwrites the global hooks, so the
    // destructor has the earlier ones to put back.
    const SliceJobHooks sceneHooks = sliceJobHooks();

    void install()
    {
        // The lambdas hold this, so the scene must stay in place and outlive any running worker.
        // The tests declare it before the worker, which is therefore destroyed first.
        sliceJobHooks() =
            SliceJobHooks{[this] { return printFile; }, [this](int s) { state = s; }, [this] { busy = false; }};
    }
    ~FakeScene() { sliceJobHooks() = sceneHooks; }
};

} // namespace

TEST(PrintFileExport, CopiesEveryLineWithCrLf)
{
    struct Case
    {
        const char *what;
        QByteArray in, out;
    };
    // The last row passes its lengths, 10 and 11, because the zero byte inside the text would
    // otherwise end the array early.
    const Case cases[] = {
        {"LF lines", "G28 Z0\n;LAYER:0\nG1 X1.000\n", "G28 Z0\r\n;LAYER:0\r\nG1 X1.000\r\n"},
        {"CR LF lines keep one CR LF", "G0\r\nG1\r\n", "G0\r\nG1\r\n"},
        {"last line without end", "G0\nG28", "G0\r\nG28\r\n"},
        {"empty lines stay", "G0\n\nG1\n", "G0\r\n\r\nG1\r\n"},
        {"empty file", "", ""},
        {"bytes that are not UTF-8 pass unchanged", QByteArray("M117 \xff\xfe\x00x\n", 10),
         QByteArray("M117 \xff\xfe\x00x\r\n", 11)},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // Both names are reused, so from the second row on the target already exists and must be
        // replaced completely; the empty file has to wipe out the lines left by the row before it.
        const QString source = dir.filePath("source.lcp");
        const QString target = dir.filePath("target.lcp");
        ASSERT_TRUE(writeFile(source, c.in));
        QString error;
        EXPECT_TRUE(PrintFileExportThread::CopyWithCrLf(source, target, &error)) << c.what << error.toStdString();
        EXPECT_EQ(readAll(target), c.out) << c.what;
    }
}

TEST(PrintFileExport, LongFileCrossesReadChunks)
{
    QTemporaryDir dir;
    QByteArray in;
    QByteArray expected;
    // Gives about 4.5 MB. The running number makes each line unique, so a piece lost or repeated
    // where two reads meet shows up, and the changing line lengths move the line ends around.
    for (int i = 0; i < 200000; ++i) {
        const QByteArray line = "G1 X" + QByteArray::number(i) + ".125 Y-3.500";
        in += line + "\n";
        expected += line + "\r\n";
    }
    ASSERT_TRUE(writeFile(dir.filePath("big.lcp"), in));
    ASSERT_TRUE(PrintFileExportThread::CopyWithCrLf(dir.filePath("big.lcp"), dir.filePath("copy.lcp")));
    EXPECT_EQ(readAll(dir.filePath("copy.lcp")), expected);
}

TEST(PrintFileExport, FailuresLeaveTheTargetAlone)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("print.lcp");
    ASSERT_TRUE(writeFile(source, "G28\n"));
    const QString existing = dir.filePath("existing.lcp");
    ASSERT_TRUE(writeFile(existing, "keep me\n"));

    // The target is the print file itself.
    EXPECT_FALSE(PrintFileExportThread::CopyWithCrLf(source, source));
    // Same file under another spelling: comparing the path texts alone would miss it.
    EXPECT_FALSE(PrintFileExportThread::CopyWithCrLf(source, dir.path() + "/./print.lcp"));
    EXPECT_EQ(readAll(source), QByteArray("G28\n"));

    // The source is missing.
    EXPECT_FALSE(PrintFileExportThread::CopyWithCrLf(dir.filePath("gone.lcp"), existing));
    EXPECT_EQ(readAll(existing), QByteArray("keep me\n"));

    // The target's folder does not exist, or is a file: no copy can be made
    // beside the target there, not even by root.
    EXPECT_FALSE(PrintFileExportThread::CopyWithCrLf(source, dir.filePath("no/such/folder/x.lcp")));
    const QString notAFolder = dir.filePath("afile");
    ASSERT_TRUE(writeFile(notAFolder, "keep me too\n"));
    // Hidden entries are listed too, so a temporary file left behind by the failed copy would be
    // noticed in the comparison below.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QString error;
    EXPECT_FALSE(PrintFileExportThread::CopyWithCrLf(source, notAFolder + "/out.lcp", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(notAFolder), QByteArray("keep me too\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

TEST(PrintFileExport, WorkerReportsAndClearsTheBusyFlag)
{
    QTemporaryDir dir;
    FakeScene scene;
    scene.printFile = dir.path() + "\\print.lcp"; // backslashes are folder separators
    ASSERT_TRUE(writeFile(dir.filePath("print.lcp"), "G28 Z0\nG28\n"));
    scene.install();

    struct Case
    {
        QString target;
        bool result;
    };
    // After the one good target come a folder that does not exist, the print file itself and an
    // empty name.
    const Case cases[] = {
        {dir.path() + "\\saved.lcp", true},
        {dir.filePath("no/folder/saved.lcp"), false},
        {dir.filePath("print.lcp"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        scene.state = kStateSavingPrintFile;
        scene.busy = true;
        PrintFileExportThread worker;
        QSignalSpy spy(&worker, &PrintFileExportThread::saveResult);
        worker.SetTargetName(c.target);
        worker.start();
        ASSERT_TRUE(worker.wait(10000));
        // The signal may already be recorded when the thread ends. spy.wait() waits for a further
        // signal, so calling it without looking at the count first could time out although the
        // result had arrived.
        ASSERT_TRUE(spy.count() == 1 || spy.wait(1000));
        ASSERT_EQ(spy.count(), 1);
        // The signal carries the name with forward slashes, not the text that was passed in.
        EXPECT_EQ(spy.at(0).at(0).toString(), QString(c.target).replace('\\', '/'));
        EXPECT_EQ(spy.at(0).at(1).toBool(), c.result) << c.target.toStdString();
        // The state moves on and the busy flag clears after a failure as well; only the signal's
        // second argument tells the two outcomes apart.
        EXPECT_EQ(scene.state, kStatePrintFileSaved);
        EXPECT_FALSE(scene.busy);
    }
    EXPECT_EQ(readAll(dir.filePath("saved.lcp")), QByteArray("G28 Z0\r\nG28\r\n"));
    // Still with bare LF: the line ends change in the copy, and the attempt to save onto the print
    // file altered nothing.
    EXPECT_EQ(readAll(dir.filePath("print.lcp")), QByteArray("G28 Z0\nG28\n"));
}

TEST(PrintFileExport, AnOpenedFileIsCopiedAsItIsAndAFailureSaysWhy)
{
    QTemporaryDir dir;
    FakeScene scene;
    // Mixes CR LF, LF, a lone CR, a zero byte and a last line without an end, each of which a
    // line-by-line copy could alter.
    const char raw[] = "G28\r\nG1 X1\nM715\n;BM\0\xff\rM716 L6";
    // The size is taken from the array because of the zero byte inside; minus 1 drops the
    // terminator the compiler adds.
    const QByteArray bytes(raw, sizeof raw - 1);
    scene.printFile = dir.filePath("opened.lcp");
    ASSERT_TRUE(writeFile(scene.printFile, bytes));
    scene.install();

    PrintFileExportThread worker;
    QSignalSpy spy(&worker, &PrintFileExportThread::saveResult);
    worker.SetCopyAsIs(true);
    // One worker does both runs, so the as-is setting has to last beyond the first. The second
    // target is the print file itself, which is refused in this mode too.
    for (const QString &target : {dir.filePath("copy.lcp"), scene.printFile}) {
        worker.SetTargetName(target);
        worker.start();
        ASSERT_TRUE(worker.wait(10000));
    }
    ASSERT_TRUE(spy.count() == 2 || spy.wait(1000));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(0).at(1).toBool());
    EXPECT_EQ(readAll(dir.filePath("copy.lcp")), bytes);
    EXPECT_FALSE(spy.at(1).at(1).toBool());
    // Describes the latest run, here the refused one.
    EXPECT_EQ(worker.lastError(), QString("the target is the print file itself"));
    EXPECT_EQ(readAll(scene.printFile), bytes);
}

// A sliced print file is saved with its plate images in one replacement of
// the target; images that cannot be read leave the lines alone in the file,
// and the worker says why.
TEST(PrintFileExport, WorkerWritesThePlateImagesWithTheLines)
{
    QTemporaryDir dir;
    FakeScene scene;
    scene.printFile = dir.filePath("print.lcp");
    ASSERT_TRUE(writeFile(scene.printFile, "G28 Z0\nG28\n"));
    ASSERT_TRUE(writeFile(dir.filePath("gray.bmp"), "BMg"));
    ASSERT_TRUE(writeFile(dir.filePath("red.bmp"), "BMr"));
    ASSERT_TRUE(writeFile(dir.filePath("existing.lcp"), "keep me\n"));
    scene.install();

    PrintFileExportThread worker;
    QSignalSpy spy(&worker, &PrintFileExportThread::saveResult);
    // The grey image goes first, and the file has them in that order.
    worker.SetPlateImages(dir.filePath("gray.bmp"), dir.filePath("red.bmp"));
    // Runs one save and returns the success flag from its signal. Taking the entry out empties the
    // spy, so the next call cannot mistake an old result for its own.
    auto save = [&](const QString &target) {
        scene.state = kStateSavingPrintFile;
        scene.busy = true;
        worker.SetTargetName(target);
        worker.start();
        EXPECT_TRUE(worker.wait(10000));
        EXPECT_TRUE(!spy.isEmpty() || spy.wait(1000));
        return !spy.isEmpty() && spy.takeLast().at(1).toBool();
    };
    EXPECT_TRUE(save(dir.filePath("saved.lcp")));
    EXPECT_TRUE(worker.imagesLeftOut().isEmpty()) << worker.imagesLeftOut().toStdString();
    // Only the print lines get CR LF; the image parts keep their own bytes. L3 matches the three
    // bytes of each image, and seven zero bytes follow the digit. The length is given because of
    // those zeros: 13 bytes of lines, 24 for the first image part and 19 for the second make 56.
    EXPECT_EQ(readAll(dir.filePath("saved.lcp")),
              QByteArray("G28 Z0\r\nG28\r\nM715\n;BMg\nM716 L3\0\0\0\0\0\0\0;BMr\nM717 L3\0\0\0\0\0\0\0", 56));

    // The grey image can still be read, yet it is left out as well: the file gets both images or
    // neither. The save itself still counts as a success and replaces the old content.
    ASSERT_TRUE(QFile::remove(dir.filePath("red.bmp")));
    EXPECT_TRUE(save(dir.filePath("existing.lcp")));
    EXPECT_TRUE(worker.imagesLeftOut().contains("red.bmp")) << worker.imagesLeftOut().toStdString();
    EXPECT_EQ(scene.state, kStatePrintFileSaved);
    EXPECT_FALSE(scene.busy);
    EXPECT_EQ(readAll(dir.filePath("existing.lcp")), QByteArray("G28 Z0\r\nG28\r\n"));
    // Exactly these files remain, so replacing a target leaves no visible extra file next to it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"existing.lcp", "gray.bmp", "print.lcp", "saved.lcp"}));
}

} // namespace print_file_export_test
