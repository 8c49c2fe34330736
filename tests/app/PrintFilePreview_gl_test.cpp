// A given print file on its way into the preview: the busy guard, the scene
// fields it sets, the checks with their messages, and the preview opened
// over the window with its workspace. The dialog itself is replaced here;
// tests/dialogs runs the real one.
#include "../dialogs/ModalAnswer.h"
#include "AppFixtures.h"

#include "dialogs/PrintPreviewOpener.h"
#include "preview/GcodeModel.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <sys/stat.h>

namespace print_file_preview_gl_test {

namespace {

// The real window, a readable print file and a FIFO in a scratch folder, and
// the preview replaced by a recorder of what it was asked to open.
class PrintFilePreview : public ::testing::Test
{
protected:
    // gtest runs TearDown even after a fatal failure in here, and TearDown dereferences scene, so
    // scene is set before the first ASSERT.
    void SetUp() override
    {
        window = apptest::shownWindow();
        scene = ModelManager::GetInstance();
        folder = dir.path() + "/";
        readable = folder + "cube.lcp";
        QFile file(readable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(";FLAVOR:Marlin\n");
        fifo = folder + "pipe.lcp";
        // The FIFO exists as a path but is no regular file, and nobody writes to it: a plain
        // blocking open for reading would hang the test instead of failing.
        ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        // The recorder keeps a pointer to this fixture, so it must not stay installed after the
        // fixture is gone; TearDown removes it.
        setPrintPreviewOpener([this](const PrintPreviewRequest &r) { opened.push_back(r); });
    }
    void TearDown() override
    {
        // The scene comes from GetInstance and is not owned here, so a busy flag left on by a case
        // that stopped early would reach later tests.
        scene->busy = false;
        setPrintPreviewOpener(nullptr);
    }

    std::unique_ptr<MainWindow> window;
    ModelManager *scene = nullptr;
    QTemporaryDir dir;
    QString folder, readable, fifo;
    std::vector<PrintPreviewRequest> opened;
};

} // namespace

TEST_F(PrintFilePreview, GivenFilesAreCheckedThenPreviewedOverTheWindow)
{
    // The first and last rows give the same readable file and differ only in busy, so the guard
    // alone decides between them.
    struct Case
    {
        QString path;
        bool busy;
        QString message; // empty: no box
        bool previewed;
    } cases[] = {{readable, true, QString(), false},
                 {folder + "gone.lcp", false, "Print file not exists!", false},
                 {fifo, false, "Cannot open print file: Access is denied.", false},
                 {dir.path(), false, "Cannot open print file: Access is denied.", false},
                 {readable, false, QString(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        scene->busy = c.busy;
        // Marker values that the call would not produce: a field still holding one afterwards was
        // left alone.
        scene->printFilePath = "before.lcp";
        scene->config.open_dir = "/before/";
        scene->gcodeModel->reload = false;
        opened.clear();
        QStringList told;
        ModalAnswerer answerer([&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // Texts are appended, not assigned, so an unexpected second box also fails the
                // comparison below.
                told << box->text();
                pressMessageButton(box, QMessageBox::Ok);
            }
        });
        window->previewPrintFile(c.path);
        // An empty message demands an empty list, which a box without text would not satisfy.
        EXPECT_EQ(told, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.busy) {
            EXPECT_EQ(scene->printFilePath, "before.lcp");
            EXPECT_EQ(scene->config.open_dir, "/before/");
            EXPECT_FALSE(scene->gcodeModel->reload);
        } else {
            // Past the busy guard the three fields change even when the file is then refused: the
            // row for gone.lcp expects its path here although nothing is previewed.
            EXPECT_EQ(scene->printFilePath, c.path);
            // For the row that passes the scratch folder itself this is its parent: "/tmp/x" gives
            // "/tmp/", while "/tmp/x/cube.lcp" gives "/tmp/x/".
            EXPECT_EQ(scene->config.open_dir, QFileInfo(c.path).path() + "/");
            EXPECT_TRUE(scene->gcodeModel->reload);
        }
        // Fatal on a mismatch, because opened[0] is read next and must exist.
        ASSERT_EQ(opened.size(), c.previewed ? 1u : 0u);
        if (c.previewed) {
            EXPECT_EQ(opened[0].parent, window.get());
            EXPECT_EQ(opened[0].workspace, window->workspace());
            EXPECT_FALSE(opened[0].minimumSize);
        }
    }
}

// Unlike a path given directly, a choice that is cancelled or refused must leave the scene's print
// file and reload flag as they were.
TEST_F(PrintFilePreview, ImportLcpFileChoosesChecksThenPreviews)
{
    struct Case
    {
        const char *what;
        bool busy;
        QString chosen; // empty: the dialog is cancelled
        QString message;
        bool previewed;
    } cases[] = {{"busy: no dialog", true, readable, QString(), false},
                 {"cancelled", false, QString(), QString(), false},
                 {"a FIFO", false, fifo, "Faile to open the file.", false},
                 {"a readable print file", false, readable, QString(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scene->busy = c.busy;
        scene->printFilePath = "before.lcp";
        // The dialog is expected to start in this folder, so a real one is needed here rather than
        // a marker.
        scene->config.open_dir = folder;
        scene->gcodeModel->reload = false;
        opened.clear();
        QString title, directory, message;
        QStringList filters;
        ModalAnswerer answerer([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                title = dialog->windowTitle();
                // absolutePath gives no trailing slash for the scratch folder, while folder ends
                // in one, so it is added for the comparison.
                directory = dialog->directory().absolutePath() + "/";
                filters = dialog->nameFilters();
                if (c.chosen.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(c.chosen);
                    // QFileDialog declares accept as protected. The call through QDialog, where it
                    // is public, is virtual and still runs the file dialog's own version.
                    static_cast<QDialog *>(dialog)->accept();
                }
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                message = box->text();
                pressMessageButton(box, QMessageBox::Ok);
            }
        });
        window->onviewFile();
        EXPECT_EQ(message, c.message);
        if (c.busy) {
            // The callback fills title from any file dialog it meets, so an empty title shows that
            // the guard stopped the command before the dialog.
            EXPECT_TRUE(title.isEmpty());
        } else {
            EXPECT_EQ(title, "Open VIEW File");
            EXPECT_EQ(directory, folder);
            EXPECT_EQ(filters, QStringList{"StereoLithography (*.lcp)"});
        }
        // Only the last row replaces the marker; the FIFO's path must not reach the scene although
        // it was chosen.
        EXPECT_EQ(scene->printFilePath, c.previewed ? readable : QString("before.lcp"));
        EXPECT_EQ(scene->gcodeModel->reload, c.previewed);
        ASSERT_EQ(opened.size(), c.previewed ? 1u : 0u);
        if (c.previewed) {
            EXPECT_EQ(opened[0].parent, window.get());
            EXPECT_FALSE(opened[0].minimumSize);
        }
    }
}

} // namespace print_file_preview_gl_test
