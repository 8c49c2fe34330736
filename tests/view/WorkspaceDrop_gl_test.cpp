// Files dragged onto the workspace: the first file decides whether the drop
// goes to the loader (a model), to the preview (a print file) or nowhere, and
// a drag without URLs is refused as soon as it enters.
#include "WorkspaceFixtures.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace workspace_drop_gl_test {

using namespace viewtest;

namespace {

class DropTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        QObject::connect(view, &GLMainWidget::triggerDropFiles, view,
                         [this](const QMimeData *data) { modelDrops.push_back(data ? data->urls().size() : -1); });
        QObject::connect(view, &GLMainWidget::triggerDropPrintFile, view,
                         [this](const QString &path) { printFiles.push_back(path); });
    }

    // Drags data in and drops it in the middle of the workspace; returns
    // whether the entering drag was accepted.
    bool dragAndDrop(QMimeData &data)
    {
        const QPoint at(view->width() / 2, view->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        return true;
    }

    std::vector<int> modelDrops; // URL count of each model drop
    std::vector<QString> printFiles;
};

} // namespace

TEST_F(DropTest, FirstFileDecides)
{
    const struct
    {
        QStringList files;
        std::vector<int> modelDrops;
        std::vector<QString> printFiles;
    } cases[] = {
        {{"/data/part.STL"}, {1}, {}},
        {{"/data/part.stl"}, {1}, {}},
        {{"/data/part.Stl"}, {}, {}},
        {{"/data/a.obj", "/data/b.stl"}, {}, {}},
        {{"/data/b.stl", "/data/a.obj"}, {2}, {}},
        {{"/data/job.lcp"}, {}, {"/data/job.lcp"}},
        {{"/data/JOB.LCP", "/data/b.stl"}, {}, {"/data/JOB.LCP"}},
        {{"/data/x.stl.d/a.lcp"}, {1}, {}},
        {{"/data/notes.txt"}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.files.join(" + ")));
        modelDrops.clear();
        printFiles.clear();
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &f : c.files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        ASSERT_TRUE(dragAndDrop(data));
        EXPECT_EQ(modelDrops, c.modelDrops);
        EXPECT_EQ(printFiles, c.printFiles);
    }
}

TEST_F(DropTest, TextIsRefusedOnEnterAndAnEmptyUrlListDropsNothing)
{
    QMimeData text;
    text.setText("solid box");
    EXPECT_FALSE(dragAndDrop(text));

    QMimeData empty;
    empty.setUrls({});
    const QPoint at(10, 10);
    QDropEvent drop(at, Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    EXPECT_TRUE(modelDrops.empty());
    EXPECT_TRUE(printFiles.empty());
}

} // namespace workspace_drop_gl_test
