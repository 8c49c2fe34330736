// The main window's model jobs with real widgets: drops, the load result,
// export, duplicate, delete, the free cut and its question, and paths that
// are no regular files.
#include "ModelJobFixtures.h"

#include "app/ModelInfoWidget.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <sys/stat.h>

namespace model_jobs_gl_test {

using namespace apptest;

namespace {

// The events go straight to the window through sendEvent, which handles each one before it
// returns, so the mime data may live on this stack. What the drop only queues has not run yet on
// return; jobsEnded() or deliverPostedEvents() starts it.
void dropOnWindow(MainWindow *window, const QStringList &files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPoint at(5, window->height() - 5);
    // The drag enters and moves first, as the window system sends it.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

// Starts what is queued (a drop's open), waits until no job runs and
// delivers the results the workers sent; false on a hang.
[[nodiscard]] bool jobsEnded(MainWindow *window)
{
    // This must come before the wait: an open that is still queued has not set the busy flag, and
    // the wait would end at once with nothing done.
    deliverPostedEvents();
    const bool ended = waitFor([window] {
        return !scene()->busy && !window->loadWorker().isRunning() && !window->cloneWorker().isRunning() &&
               !window->exportWorker().isRunning() && !window->modelList()->cuttingWorker().isRunning();
    });
    // A worker's last result can be posted just before its thread ends; it is run here so that the
    // caller sees the final scene and rows.
    deliverPostedEvents();
    return ended;
}

bool enabled(MainWindow *window, const char *name) { return action(window, name)->isEnabled(); }

std::vector<QString> rowTexts(MainWindow *window)
{
    std::vector<QString> rows;
    QTreeWidget *tree = window->modelList()->tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows.push_back(tree->topLevelItem(i)->text(0));
    return rows;
}

// "Free cut" (the plane above the model), the plane's Z typed in, "Start Cut".
void startCut(MainWindow *window, const char *planeZ)
{
    // Enabled by hand so that the trigger works whatever state the window left the action in.
    window->findChild<QAction *>("action_toolbar_scissor")->setEnabled(true);
    window->findChild<QAction *>("action_toolbar_scissor")->trigger();
    ModelInfoWidget *panel = window->modelList()->cutPanel();
    typeInto(panel->findChild<QDoubleSpinBox *>("spin_z"), planeZ);
    // This starts the cut; its result is there only after jobsEnded().
    QTest::mouseClick(panel->findChild<QPushButton *>("button_cut"), Qt::LeftButton);
}

} // namespace

TEST(ModelJobs, DropsLoadTheStlFilesTheRulesKeep)
{
    QTemporaryDir folder;
    const QString a = writeBoxStl(folder.filePath("a.stl"), 0, 0, 0, 10, 10, 10);
    const QString b = writeBoxStl(folder.filePath("B.STL"), 0, 0, 0, 10, 10, 10);
    const QString obj = folder.filePath("b.obj");
    // The copy holds valid STL data, so it is the extension that decides and not the content.
    QFile::copy(a, obj);
    // The first file decides whether a load starts, and a later file that is no STL is left out:
    // {a, obj} gives 1 model, {obj, a} gives 0. The extension's case does not matter, as B.STL
    // counts.
    const struct
    {
        QStringList files;
        std::size_t models;
    } cases[] = {{{a, b}, 2}, {{a, obj}, 1}, {{obj, a}, 0}, {{folder.filePath("missing.stl")}, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.files.join(" + ")));
        auto window = roomyWindow();
        dropOnWindow(window.get(), c.files);
        ASSERT_TRUE(jobsEnded(window.get()));
        ModelManager *s = scene();
        ASSERT_EQ(s->models.size(), c.models);
        if (c.models == 0) {
            EXPECT_EQ(s->operationState, kStateNone); // no load started
            continue;
        }
        EXPECT_EQ(s->operationState, kStateLoaded);
        EXPECT_EQ(rowTexts(window.get()).size(), c.models);
        // Two new models stay unselected, one new model is selected.
        EXPECT_EQ(s->selectionCount, c.models == 1 ? 1 : 0);
        EXPECT_EQ(s->models[0]->isSelected(), c.models == 1);
        // A load enables slicing, but saving and preview stay off, as nothing has been sliced.
        EXPECT_TRUE(enabled(window.get(), "action_toolbar_startslice"));
        EXPECT_FALSE(enabled(window.get(), "action_save_gcode"));
        EXPECT_FALSE(enabled(window.get(), "action_print_preview"));
        EXPECT_EQ(s->config.open_dir, folder.path() + "/");
    }
}

TEST(ModelJobs, DropsAreRefusedWhileBusyOrWhileThePreviewIsOpen)
{
    QTemporaryDir folder;
    const QString a = writeBoxStl(folder.filePath("a.stl"), 0, 0, 0, 10, 10, 10);
    auto window = roomyWindow();
    ModelManager *s = scene();
    s->busy = true;
    dropOnWindow(window.get(), {a});
    // Run while the flag is still set, so that an open the drop had queued would show up here.
    // jobsEnded() would not do, as it waits for the flag to clear.
    deliverPostedEvents();
    s->busy = false;
    EXPECT_TRUE(window->droppedFiles().empty());
    // The preview is a second reason to refuse, tested with the busy flag clear so that one cannot
    // hide behind the other.
    window->workspace()->previewOpen = true;
    dropOnWindow(window.get(), {a});
    deliverPostedEvents();
    window->workspace()->previewOpen = false;
    EXPECT_TRUE(window->droppedFiles().empty());
    EXPECT_TRUE(s->models.empty());
    EXPECT_EQ(s->operationState, kStateNone);
}

TEST(ModelJobs, ImportModelDialogLoadsTheTypedFileOrNothingWhenCancelled)
{
    QTemporaryDir folder;
    ASSERT_FALSE(writeBoxStl(folder.filePath("part.stl"), 0, 0, 0, 10, 10, 10).isEmpty());
    const struct
    {
        QString typed; // a name in the starting folder; empty: the dialog is cancelled
        std::size_t models;
    } cases[] = {
        {"part.stl", 1},
        {QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.typed.isEmpty() ? QString("cancelled") : c.typed));
        auto window = roomyWindow();
        ModelManager *s = scene();
        // Without the trailing separator that a load writes, so the load's write shows.
        s->config.open_dir = folder.path();
        QString title, message, directory;
        QStringList filters;
        // The handler serves the message boxes as well as the file dialog: a box is recorded and
        // closed, so an unexpected one fails the check on message instead of blocking the test.
        ModalAnswerer answerer([&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                message = box->text();
                pressMessageButton(box, QMessageBox::Ok);
                return;
            }
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return;
            // A title already read means that a file dialog has been handled before in this pass.
            if (!title.isEmpty()) {
                dialog->reject(); // still open after its button: fails below, never hangs
                return;
            }
            title = dialog->windowTitle();
            directory = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            // These object names belong to Qt's own file dialog; a native one would not have the
            // children.
            auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
            if (c.typed.isEmpty()) {
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                return;
            }
            // The dialog's own button opens what was typed (the completer's
            // list, open after typing, would take a Return key).
            QTest::keyClicks(dialog->findChild<QLineEdit *>("fileNameEdit"), c.typed);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        });
        action(window.get(), "action_import_file")->trigger();
        ASSERT_TRUE(jobsEnded(window.get()));
        EXPECT_EQ(title, "Open Model Fine");
        EXPECT_EQ(directory, QFileInfo(folder.path()).absoluteFilePath());
        EXPECT_EQ(filters, QStringList({"All supported format (*.stl *.obj)", "StereoLithography (*.stl)",
                                        "Wavefront OBJ (*.obj)"}));
        EXPECT_EQ(message, QString());
        ASSERT_EQ(s->models.size(), c.models);
        if (c.models == 1) {
            EXPECT_EQ(rowTexts(window.get()), std::vector<QString>{"part.stl"});
            EXPECT_EQ(s->selectionCount, 1);
            EXPECT_EQ(s->config.open_dir, folder.path() + "/");
        } else {
            EXPECT_EQ(s->config.open_dir, folder.path());
            EXPECT_EQ(s->operationState, kStateNone); // no load started
        }
    }
}

TEST(ModelJobs, AnEmptyLoadClearsTheCurrentFileOnlyOnAFreshScene)
{
    QTemporaryDir folder;
    const QString junk = folder.filePath("junk.stl");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These 11 bytes are fewer than the 84 that the header and count of a binary STL take, and
    // they do not start with "solid" as an ASCII one does.
    file.write("not a model");
    file.close();
    const QString good = writeBoxStl(folder.filePath("good.stl"), 0, 0, 0, 10, 10, 10);
    auto window = roomyWindow();
    ModelManager *s = scene();
    QString text;
    ModalAnswerer answerer(recordAndPress(&text, QMessageBox::Ok));
    window->OpenFile(junk);
    ASSERT_TRUE(jobsEnded(window.get()));
    EXPECT_TRUE(text.contains("is invalid")) << text.toStdString();
    EXPECT_TRUE(s->currentFile.isEmpty());
    // The load has ended, though without a model: the state tells that a load ran, not that it
    // brought something.
    EXPECT_EQ(s->operationState, kStateLoaded);

    window->OpenFile(good);
    ASSERT_TRUE(jobsEnded(window.get()));
    ASSERT_EQ(s->models.size(), 1u);
    // The same junk again; what differs from the first load is that the scene already holds a
    // model.
    window->OpenFile(junk);
    ASSERT_TRUE(jobsEnded(window.get()));
    EXPECT_EQ(s->currentFile, junk); // not cleared: the scene has a model
}

TEST(ModelJobs, ExportSuggestsANameAndChecksTheTarget)
{
    QTemporaryDir folder;
    // The export folder differs from the one the model came from, so the last check can tell which
    // of the two is remembered.
    QDir(folder.path()).mkdir("out");
    auto window = roomyWindow();
    ModelRender *gear = addBoxModel(folder, "gear.stl", 10, 10, 10);
    window->onModelListInfoUpdate(true);
    clickRow(window->modelList()->tree(), 0);
    ASSERT_TRUE(gear->isSelected());

    const QString out = folder.filePath("out/gear-export.stl");
    // The name is judged by what stands before its first dot: ".stl" and ".a.stl" have nothing
    // there, while "gear" fails for want of an extension. An empty message means that the export
    // goes through.
    const struct
    {
        QString target; // typed into the dialog
        QString message;
    } cases[] = {
        {folder.filePath("out/gear"), "File extension is not .stl or .obj!"},
        {folder.filePath("out/.stl"), "File name is empty, please type more!"},
        {folder.filePath("out/.a.stl"), "File name is empty before .a.stl, please type more!"},
        {out, QString()},
    };
    QString title, suggested, message;
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.target));
        // Cleared so that a pass cannot succeed on the title or message of the pass before.
        title.clear();
        message.clear();
        ModalAnswerer answerer([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                title = dialog->windowTitle();
                suggested = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
                dialog->selectFile(c.target);
                // QFileDialog makes accept() protected, but it is public and virtual in QDialog,
                // so the call through the base still runs the file dialog's own version.
                static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                message = box->text();
                pressMessageButton(box, QMessageBox::Ok);
            }
        });
        window->onFileExportModel();
        ASSERT_TRUE(jobsEnded(window.get()));
        EXPECT_EQ(title, "Export gear-export.stl");
        EXPECT_EQ(suggested, "gear-export.stl");
        EXPECT_EQ(message, c.message);
    }
    EXPECT_TRUE(QFileInfo(out).size() > 0);
    EXPECT_EQ(scene()->operationState, kStateExport);

    // The next suggestion is in the folder of the last export.
    QString directory;
    ModalAnswerer answerer([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            directory = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    window->onFileExportModel();
    EXPECT_EQ(directory, QFileInfo(folder.filePath("out")).absoluteFilePath());
}

TEST(ModelJobs, DuplicateNamesTheSelectionAndAddsTheCopies)
{
    QTemporaryDir folder;
    auto window = roomyWindow();
    for (const char *name : {"a.stl", "b.stl", "c.stl"})
        addBoxModel(folder, name, 10, 10, 10);
    window->onModelListInfoUpdate(true);
    QTreeWidget *tree = window->modelList()->tree();
    clickRow(tree, 0);
    // Control adds to the selection; a plain click would replace it, as it does before the second
    // duplicate.
    clickRow(tree, 1, Qt::ControlModifier);
    clickRow(tree, 2, Qt::ControlModifier);
    QString title;
    {
        // The inner block ends this answerer before the second duplicate gets its own, so that two
        // of them do not answer one dialog.
        ModalAnswerer answerer([&](QWidget *modal) {
            title = modal->windowTitle();
            qobject_cast<QDialog *>(modal)->reject();
        });
        QTest::mouseClick(window->modelList()->findChild<QPushButton *>("tool_clone"), Qt::LeftButton);
    }
    // The first selected name stands for the whole selection, and ", ..." tells that there are
    // more; a single model gives its name alone.
    EXPECT_EQ(title, "Duplicate a.stl, ...");
    EXPECT_EQ(scene()->models.size(), 3u);

    clickRow(tree, 1);
    {
        ModalAnswerer answerer([&](QWidget *modal) {
            title = modal->windowTitle();
            // The number counts the new copies and not the total: 3 models and 2 copies make 5.
            modal->findChild<QSpinBox *>("spin_copy_num")->setValue(2);
            QTest::mouseClick(modal->findChild<QPushButton *>("button_ok"), Qt::LeftButton);
        });
        QTest::mouseClick(window->modelList()->findChild<QPushButton *>("tool_clone"), Qt::LeftButton);
        ASSERT_TRUE(jobsEnded(window.get()));
    }
    EXPECT_EQ(title, "Duplicate b.stl");
    EXPECT_EQ(scene()->models.size(), 5u);
    EXPECT_EQ(rowTexts(window.get()).size(), 5u);
    EXPECT_EQ(scene()->operationState, kStateCloned);
}

TEST(ModelJobs, DeleteAsksAndDeletingTheLastModelDisablesSliceSaveAndPreview)
{
    QTemporaryDir folder;
    auto window = roomyWindow();
    addBoxModel(folder, "a.stl", 10, 10, 10);
    window->onModelListInfoUpdate(true);
    clickRow(window->modelList()->tree(), 0);
    // Switched on by hand so that the final check proves that the delete switched them off; an
    // action that was off from the start would pass it anyway.
    for (const char *name : {"action_toolbar_startslice", "action_save_gcode", "action_print_preview"})
        action(window.get(), name)->setEnabled(true);
    QPushButton *remove = window->modelList()->findChild<QPushButton *>("tool_delete");
    QString text;
    {
        ModalAnswerer answerer(recordAndPress(&text, QMessageBox::Cancel));
        QTest::mouseClick(remove, Qt::LeftButton);
    }
    EXPECT_EQ(text, "Delete the selected model?");
    EXPECT_EQ(scene()->models.size(), 1u);
    {
        ModalAnswerer answerer(recordAndPress(&text, QMessageBox::Ok));
        QTest::mouseClick(remove, Qt::LeftButton);
    }
    EXPECT_TRUE(scene()->models.empty());
    EXPECT_EQ(window->modelList()->tree()->topLevelItemCount(), 0);
    for (const char *name : {"action_toolbar_startslice", "action_save_gcode", "action_print_preview"})
        EXPECT_FALSE(enabled(window.get(), name)) << name;
}

TEST(ModelJobs, ACutRebuildsTheRowsAndTheActionStates)
{
    QTemporaryDir folder;
    auto window = roomyWindow();
    addBoxModel(folder, "block.stl", 30, 10, 10);
    addBoxModel(folder, "cube.stl", 10, 10, 10);
    window->onModelListInfoUpdate(true);
    clickRow(window->modelList()->tree(), 0);
    // On by hand, so that finding them off below is the work of the cut.
    action(window.get(), "action_save_gcode")->setEnabled(true);
    action(window.get(), "action_print_preview")->setEnabled(true);
    // The block is 10 high and stands on the plate, so a plane at 5 cuts it into two halves.
    startCut(window.get(), "5");
    ASSERT_TRUE(jobsEnded(window.get()));
    // The cut model leaves the scene and its parts are appended: block, cube becomes cube,
    // block_part0, block_part1. The new parts at 1 and 2 are then the selection.
    EXPECT_EQ(rowTexts(window.get()), (std::vector<QString>{"cube.stl", "block_part0.stl", "block_part1.stl"}));
    EXPECT_EQ(sceneSelection(), (std::vector<int>{1, 2}));
    EXPECT_EQ(selectedRows(window->modelList()->tree()), (std::vector<int>{1, 2}));
    EXPECT_FALSE(enabled(window.get(), "action_save_gcode"));
    EXPECT_FALSE(enabled(window.get(), "action_print_preview"));
    for (const char *name : {"action_toolbar_startslice", "action_toolbar_scissor", "action_toolbar_maxfit"})
        EXPECT_TRUE(enabled(window.get(), name)) << name;
    EXPECT_EQ(scene()->operationState, kStateCut);
}

TEST(ModelJobs, TheCutQuestionAnsweredNoKeepsTheModelAndYesCuts)
{
    QTemporaryDir folder;
    auto window = roomyWindow();
    ModelRender *block = addBoxModel(folder, "block.stl", 30, 10, 10);
    // One pillar is enough for the cut to ask its question; what is in it does not matter here.
    block->getPillarManager().items.resize(1);
    window->onModelListInfoUpdate(true);
    clickRow(window->modelList()->tree(), 0);
    // No has to come first: it keeps the block with its pillar, so the second pass is asked again.
    // Yes splits the block and ends the loop with two rows.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString text;
        ModalAnswerer answerer(recordAndPress(&text, answer));
        startCut(window.get(), "5");
        ASSERT_TRUE(jobsEnded(window.get()));
        EXPECT_EQ(text, "The cutting function will clear the manual supports, do you want to continue?");
        EXPECT_EQ(rowTexts(window.get()).size(), answer == QMessageBox::No ? 1u : 2u);
        // The job must give up the flag after a No as well, or later jobs would be refused.
        EXPECT_FALSE(scene()->busy);
    }
}

TEST(ModelJobs, AFifoDroppedOrOnTheCommandLineGetsAMessage)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe.stl");
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does here: code that opens the path without a check of its type would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto window = roomyWindow();
    QString text;
    ModalAnswerer answerer(recordAndPress(&text, QMessageBox::Ok));
    dropOnWindow(window.get(), {pipe});
    // Waits for the message and not for the jobs: a refused drop may leave no job to wait for,
    // while the box still needs the event loop to appear.
    ASSERT_TRUE(waitFor([&text] { return !text.isEmpty(); }));
    EXPECT_EQ(text, "Cannot open model files: Access is denied.");
    EXPECT_FALSE(scene()->busy);

    // Emptied so that the next wait ends on the second message and not on the first.
    text.clear();
    window->OpenFile(pipe);
    ASSERT_TRUE(waitFor([&text] { return !text.isEmpty(); }));
    EXPECT_TRUE(text.contains("pipe.stl")) << text.toStdString();
    ASSERT_TRUE(jobsEnded(window.get()));
    EXPECT_TRUE(scene()->models.empty());
}

} // namespace model_jobs_gl_test
