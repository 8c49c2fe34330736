// A given print file on its way into the preview: the busy guard, the scene
// fields it sets, the checks with their messages, and the preview opened
// over the window with its workspace. The dialog itself is replaced here;
// tests/dialogs runs the real one.
#include "AppFixtures.h"

#include "dialogs/PrintPreviewOpener.h"
#include "preview/GcodeModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Closes every modal box that appears, remembering its text.
class BoxCloser : public QObject
{
public:
    QStringList texts;
    BoxCloser()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer.start(20);
    }

private:
    QTimer timer;
};

} // namespace

TEST(PrintFilePreview, GivenFilesAreCheckedThenPreviewedOverTheWindow)
{
    auto window = apptest::shownWindow();
    ModelManager *scene = ModelManager::GetInstance();
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    const QString readable = folder + "cube.lcp";
    {
        QFile file(readable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(";FLAVOR:Marlin\n");
    }
    const QString fifo = folder + "pipe.lcp";
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    std::vector<PrintPreviewRequest> opened;
    setPrintPreviewOpener([&](const PrintPreviewRequest &r) { opened.push_back(r); });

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
        scene->printFilePath = "before.lcp";
        scene->config.open_dir = "/before/";
        scene->gcodeModel->reload = false;
        opened.clear();
        BoxCloser closer;
        window->previewPrintFile(c.path);
        EXPECT_EQ(closer.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.busy) {
            EXPECT_EQ(scene->printFilePath, "before.lcp");
            EXPECT_EQ(scene->config.open_dir, "/before/");
            EXPECT_FALSE(scene->gcodeModel->reload);
        } else {
            EXPECT_EQ(scene->printFilePath, c.path);
            EXPECT_EQ(scene->config.open_dir, QFileInfo(c.path).path() + "/");
            EXPECT_TRUE(scene->gcodeModel->reload);
        }
        ASSERT_EQ(opened.size(), c.previewed ? 1u : 0u);
        if (c.previewed) {
            EXPECT_EQ(opened[0].parent, window.get());
            EXPECT_EQ(opened[0].workspace, window->workspace());
            EXPECT_FALSE(opened[0].minimumSize);
        }
    }
    scene->busy = false;
    setPrintPreviewOpener(nullptr);
}
