// Slice and Save on the real window: the refusals before a slice, the slice
// to its result, the save through the file dialog with the plate images of
// that slice (kept in the process's own temporary folder), the titles of the
// messages, and the window's side of failed slices, missing plate images, full
// disks and saves of a print file that was opened rather than sliced.
#include "AppFixtures.h"

#include "../dialogs/ModalAnswer.h"
#include "../slice/FileSizeLimit.h"
#include "slice/PrintFileImageTrailer.h"
#include "slice/SliceProgressEvent.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <cerrno>
#include <cstring>

namespace slice_save_commands_gl_test {

using namespace apptest;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A slice under the sanitizers on a loaded machine: a generous limit.
constexpr int sliceLimitMs = 180000;

// Watches the slicing worker's progress events reach the window: when the
// second one arrives, the first has been applied.
class ProgressWatch : public QObject
{
public:
    ProgressWatch(QObject *window, const ModelManager *scene) : m_scene(scene) { window->installEventFilter(this); }
    int events = 0;
    int stateAtSecond = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == SliceProgressEvent::EventType && ++events == 2)
            stateAtSecond = m_scene->operationState;
        return false;
    }

private:
    const ModelManager *m_scene;
};

class SliceSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Whatever lands in the working folder lands in the test's own.
        oldFolder = QDir::currentPath();
        QDir::setCurrent(work.path());
        window = shownWindow();
        s = scene();
        oldTemp = globalTempPath;
        globalTempPath = work.filePath("temp");
        QDir().mkpath(globalTempPath);
        s->config.printers[static_cast<std::size_t>(s->config.select_item)].print_sequence = 0;
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitFor([this] { return !window->sliceWorker().isRunning() && !s->busy; }, sliceLimitMs));
        window.reset();
        emptyScene();
        s->printFilePath.clear();
        globalTempPath = oldTemp;
        QDir::setCurrent(oldFolder);
    }

    // A box model as a load leaves it, its file the scene's current file.
    ModelRender *addBox(float x, float size, float height, const QString &modelPath)
    {
        const QString path = writeBoxStl(work.filePath("box%1.stl").arg(s->models.size()), 0, 0, 0, size, size, height);
        auto *model = new ModelRender;
        EXPECT_TRUE(model->loadModel(path, Vector3D<float>(1000, 1000, 1000), false, nullptr));
        s->ValidateModel(model);
        model->translationModel(x, 0, 0);
        s->models.push_back(model);
        s->currentFile = modelPath;
        window->onModelListInfoUpdate(false);
        return model;
    }
    // Empties the scene with the models' GL buffers, as a deletion does.
    void clearScene()
    {
        window->workspace()->makeCurrent();
        s->CleanGL();
        window->workspace()->doneCurrent();
        scenetest::removeAllModels(s);
    }
    QAction *act(const char *name) { return action(window.get(), name); }

    // Slices through the tool bar's action and waits for the result.
    void sliceToResult()
    {
        ProgressWatch progress(window.get(), s);
        act("action_toolbar_startslice")->trigger();
        ASSERT_TRUE(s->busy);
        ASSERT_TRUE(waitFor([this] { return !window->sliceWorker().isRunning() && !s->busy; }, sliceLimitMs));
        deliverPostedEvents(); // the queued result
        // The progress shown while slicing: the slicing state ("Slicing
        // Models..." over the bar in the workspace).
        ASSERT_GE(progress.events, 2);
        EXPECT_EQ(progress.stateAtSecond, kStateSlicing);
    }

    // Saves through the file dialog under target; returns the boxes' texts
    // (their titles go to titles).
    QStringList save(const QString &target)
    {
        QStringList texts;
        ModalAnswerer answerer([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                edit->setText(target);
                // Later, so that a question the dialog asks inside its accept
                // (replace the file?) meets an answerer that is not busy.
                QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // The dialog's own question before it replaces a file: yes.
                if (box->button(QMessageBox::Yes)) {
                    pressMessageButton(box, QMessageBox::Yes);
                    return;
                }
                texts << box->text() + QLatin1Char('|') + box->informativeText();
                titles << box->windowTitle();
                pressMessageButton(box, QMessageBox::Ok);
            }
        });
        act("action_save_gcode")->trigger();
        EXPECT_TRUE(waitFor([&] { return !s->busy && !texts.isEmpty(); }, 60000));
        return texts;
    }

    // The images of the last slice, in the folder the slice wrote them to.
    QByteArray image(const char *name) const { return readAll(QDir(globalTempPath).filePath(name)); }

    QTemporaryDir work;
    QStringList titles; // of every message box the window showed
    QString oldFolder;
    QString oldTemp;
    std::unique_ptr<MainWindow> window;
    ModelManager *s = nullptr;
};

TEST_F(SliceSave, SliceRefusesWhatCannotBePrinted)
{
    const struct Case
    {
        const char *what;
        float x;          // of a second box, 10 mm, on the plate
        int sequence;     // print_sequence
        int extruder;     // of the second box
        const char *text; // of the warning; null: the slice starts
    } cases[] = {
        {"empty plate", 0, 0, 0, "The platform is empty, please add model!"},
        {"out of range", 500, 0, 0, "Model out of range, please put 'red' model in the printer!"},
        {"one at a time, two extruders", 30, 1, 1,
         "While print sequence is One At A Time . All model need to set in the same extruder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearScene();
        if (std::strcmp(c.what, "empty plate") != 0) {
            addBox(-20, 10, 10, "/m/a.stl");
            addBox(c.x, 10, 10, "/m/b.stl")->setExtruder(c.extruder);
        }
        s->config.printers[static_cast<std::size_t>(s->config.select_item)].print_sequence = c.sequence;
        QString text, title;
        {
            ModalAnswerer answerer([&](QWidget *modal) {
                if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    title = box->windowTitle();
                    recordAndPress(&text, QMessageBox::Ok)(modal);
                }
            });
            window->onSliceStart();
        }
        EXPECT_EQ(text, QString(c.text));
        EXPECT_EQ(title, c.text ? "Lumacast" : "");
        EXPECT_FALSE(s->busy);
        EXPECT_FALSE(window->sliceWorker().isRunning());
    }
}

TEST_F(SliceSave, SliceThenSaveWithTheImagesOfThatSlice)
{
    // The print file is a plain name inside the temporary folder, whatever
    // the model path looks like.
    addBox(0, 10, 3, "/m/sub.d/gear");
    sliceToResult();
    const QString printFile = globalTempPath + "/gear.lcp";
    EXPECT_EQ(s->printFilePath, printFile);
    EXPECT_EQ(s->operationState, kStateNone);
    EXPECT_TRUE(act("action_save_gcode")->isEnabled());
    EXPECT_TRUE(act("action_print_preview")->isEnabled());
    const QByteArray gray = image("gray_screen.bmp"), red = image("red_screen.bmp");
    ASSERT_FALSE(gray.isEmpty());
    ASSERT_FALSE(red.isEmpty());

    const QString target = work.filePath("saved.LCP");
    const QStringList texts = save(target);
    ASSERT_EQ(texts, QStringList(target + " is exported successfully|"));
    const QByteArray saved = readAll(target);
    QByteArray trailer;
    ASSERT_TRUE(PrintFileImageTrailer::build(gray, red, trailer));
    ASSERT_TRUE(saved.endsWith(trailer));
    const QByteArray body = saved.left(saved.size() - trailer.size());
    EXPECT_EQ(body.count('\n'), body.count("\r\n"));
    EXPECT_EQ(body, readAll(printFile).replace("\n", "\r\n"));

    // Images that went missing: the lines are saved without them, with a
    // warning in place of the success box.
    QFile::remove(QDir(globalTempPath).filePath("gray_screen.bmp"));
    const QString second = work.filePath("second.lcp");
    const QStringList failed = save(second);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0], "The plate images could not be added to " + second +
                             ".|Slice the models again to make new plate images.");
    EXPECT_EQ(readAll(second), body);
    EXPECT_EQ(titles, QStringList({"Lumacast", "Lumacast"}));
}

// Each process keeps its plate images in its own temporary folder: a slice of
// another scene, as another instance started from the same folder makes it,
// neither removes nor replaces them, and Save reads the images of its own
// slice, never whatever lies in the working folder.
TEST_F(SliceSave, PlateImagesStayInTheProcesssOwnFolder)
{
    const QString first = globalTempPath;
    addBox(0, 10, 3, "/m/small.stl");
    sliceToResult();
    const QByteArray gray = image("gray_screen.bmp"), red = image("red_screen.bmp");
    ASSERT_FALSE(gray.isEmpty());
    ASSERT_FALSE(red.isEmpty());
    EXPECT_FALSE(QFileInfo::exists("gray_screen.bmp"));
    EXPECT_FALSE(QFileInfo::exists("red_screen.bmp"));
    const QString printFile = s->printFilePath;

    // Another instance's slice of a wider plate, in its own folder.
    globalTempPath = work.filePath("other");
    ASSERT_TRUE(QDir().mkpath(globalTempPath));
    clearScene();
    addBox(-20, 12, 3, "/m/wide.stl");
    addBox(20, 12, 3, "/m/wide.stl");
    sliceToResult();
    const QByteArray otherGray = image("gray_screen.bmp");
    ASSERT_FALSE(otherGray.isEmpty());
    EXPECT_NE(otherGray, gray);
    EXPECT_FALSE(QFileInfo::exists("gray_screen.bmp"));
    EXPECT_EQ(readAll(first + "/gray_screen.bmp"), gray) << "left as the first slice wrote it";
    EXPECT_EQ(readAll(first + "/red_screen.bmp"), red);

    // Images an older version left in the working folder are not this
    // slice's: Save carries the ones beside its print file.
    ASSERT_TRUE(writeAll("gray_screen.bmp", "BM stray"));
    ASSERT_TRUE(writeAll("red_screen.bmp", "BM stray"));
    const QString target = work.filePath("wide.lcp");
    ASSERT_EQ(save(target), QStringList(target + " is exported successfully|"));
    QByteArray trailer;
    ASSERT_TRUE(PrintFileImageTrailer::build(otherGray, image("red_screen.bmp"), trailer));
    EXPECT_TRUE(readAll(target).endsWith(trailer));
    EXPECT_NE(s->printFilePath, printFile);
}

// A disk that fills up during Save: the box tells the system's reason (here
// the file-size limit's, as a full disk's would be), whether the lines or the
// plate images after them ran out of room. The target is replaced only by the
// whole file: an existing one keeps every byte, a new name gets no file.
TEST_F(SliceSave, FullDiskAtSaveIsToldWithTheSystemsReasonAndWritesNothing)
{
    addBox(0, 10, 3, "/m/gear.stl");
    sliceToResult();
    const qint64 lines = readAll(s->printFilePath).replace("\n", "\r\n").size();
    ASSERT_GT(lines, 2000);
    ASSERT_GT(image("gray_screen.bmp").size(), 1000);
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    const struct
    {
        const char *what;
        qint64 room;          // bytes a file may grow to
        const char *existing; // the target's bytes before; null: no such file
    } cases[] = {
        {"the lines, over a file", lines / 2, "keep me\n"},
        {"the plate images, over a file", lines + 100, "keep me\n"},
        {"the plate images, a new name", lines + 100, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = work.filePath("full.lcp");
        QFile::remove(target);
        if (c.existing) {
            ASSERT_TRUE(writeAll(target, c.existing));
        }
        FileSizeLimit limit;
        ASSERT_TRUE(limit.limit(static_cast<rlim_t>(c.room)));
        const QStringList texts = save(target);
        limit.lift();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(target + " is exported failed|")) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].endsWith(reason)) << texts[0].toStdString();
        if (c.existing) {
            EXPECT_EQ(readAll(target), QByteArray(c.existing));
        }
        // No unfinished copy beside it, and no file under a new name.
        EXPECT_EQ(QDir(work.path()).entryList({"full.lcp*"}, QDir::Files | QDir::Hidden),
                  c.existing ? QStringList("full.lcp") : QStringList());
    }
    EXPECT_EQ(titles, QStringList({"Lumacast", "Lumacast", "Lumacast"}));
}

TEST_F(SliceSave, SaveTellsWhatIsWrongWithTheNameOrThePrintFile)
{
    addBox(0, 10, 3, "/m/gear.stl");
    sliceToResult();
    const struct Case
    {
        const char *typed; // in the work folder
        const char *told;
    } cases[] = {
        {"gear", "File extension is not .lcp !|"},
        {"gear.stl", "File extension is not .lcp !|"},
        {".lcp", "File name is empty, please type more!|"},
        {".a.lcp", "File name is empty before .a.lcp, please type more!|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString target = work.filePath(c.typed);
        EXPECT_EQ(save(target), QStringList(c.told));
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // The print file gone before Save: told before any dialog.
    ASSERT_TRUE(QFile::remove(s->printFilePath));
    EXPECT_EQ(save(work.filePath("late.lcp")), QStringList("Print file not exists!|"));
    EXPECT_FALSE(QFileInfo::exists(work.filePath("late.lcp")));
}

TEST_F(SliceSave, AnOpenedPrintFileIsSavedAsItIs)
{
    addBox(0, 10, 3, "/m/gear.stl");
    sliceToResult();
    ASSERT_TRUE(act("action_save_gcode")->isEnabled());
    // As a print-file open leaves the scene: another file to save and show.
    const QString opened = work.filePath("opened.lcp");
    const QByteArray bytes("G28\nG1 X1\r\nM715\n;image\n");
    ASSERT_TRUE(writeAll(opened, bytes));
    s->printFilePath = opened;

    const QString target = work.filePath("copy.lcp");
    EXPECT_EQ(save(target), QStringList(target + " is exported successfully|"));
    EXPECT_EQ(readAll(target), bytes);
    // Over itself: refused, the file untouched.
    const QStringList refused = save(opened);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith(opened + " is exported failed|")) << refused[0].toStdString();
    EXPECT_FALSE(refused[0].endsWith('|'));
    EXPECT_EQ(readAll(opened), bytes);
}

TEST_F(SliceSave, AFailedSliceTurnsSaveAndPreviewOff)
{
    // Too flat to give a layer: the slicer refuses and says so. Save and
    // Preview are on as an earlier slice left them.
    addBox(0, 10, 0.01f, "/m/flat.stl");
    act("action_save_gcode")->setEnabled(true);
    act("action_print_preview")->setEnabled(true);
    QString told;
    {
        ModalAnswerer answerer(recordAndPress(&told, QMessageBox::Ok));
        act("action_toolbar_startslice")->trigger();
        // Slice again while the worker runs: refused at once, nothing asked.
        window->onSliceStart();
        ASSERT_TRUE(waitFor([this] { return !window->sliceWorker().isRunning() && !s->busy; }, sliceLimitMs));
        // The refusal is told through a queued message box.
        ASSERT_TRUE(waitFor([&told] { return !told.isEmpty(); }));
        deliverPostedEvents();
    }
    EXPECT_FALSE(told.isEmpty());
    EXPECT_EQ(s->operationState, kStateNone);
    EXPECT_FALSE(act("action_save_gcode")->isEnabled());
    EXPECT_FALSE(act("action_print_preview")->isEnabled());
    EXPECT_TRUE(act("action_toolbar_startslice")->isEnabled());
}

} // namespace

} // namespace slice_save_commands_gl_test
