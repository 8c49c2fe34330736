// One session on the real main window, driven as a user drives it: two
// models dropped on the workspace, the block edited through the position,
// rotation and size panels, cut in half, one half duplicated, and the
// duplication stepped back and forward through the history. Each step checks
// the rows, the scene and pixels of the workspace; with LUMACAST_TEST_SHOTS=DIR
// a screenshot of the window is saved per step.
#include "ModelJobFixtures.h"

#include "app/ModelInfoWidget.h"
#include "app/ModelPositionWidget.h"
#include "app/ModelRotateWidget.h"
#include "app/ModelSizeWidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QMimeData>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QUrl>

namespace window_jobs_end_to_end_gl_test {

using namespace apptest;
using V = Vector3D<float>;

namespace {

// A sanitizer build on a loaded machine needs far longer than a user would.
constexpr int kJobBound = 180000;

class WindowJobsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = roomyWindow();
        s = scene();
        s->undoRedo.resetAll(s->releaseList);
        s->config.drop_to_plate = true;
        // A blue-grey model colour that the plate and the background never show.
        for (MaterialInfo &m : s->config.materials) {
            m.red = 90;
            m.green = 110;
            m.blue = 200;
        }
        view = window->workspace();
        tree = window->modelList()->tree();
    }

    void TearDown() override
    {
        window.reset();
        s->busy = false;
    }

    // Paints n frames: a frame takes up what the scene asked of the workspace.
    void frames(int n)
    {
        int swapped = 0;
        const QMetaObject::Connection counting =
            QObject::connect(view, &QOpenGLWidget::frameSwapped, [&swapped] { ++swapped; });
        for (int i = 0; i < n; ++i) {
            view->update();
            EXPECT_TRUE(waitFor([&swapped, i] { return swapped > i; })) << "frame " << i;
        }
        QObject::disconnect(counting);
    }

    // Drags the files in and drops them in the middle of the workspace.
    void dropOnWorkspace(const QStringList &files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        const QPoint at(view->width() / 2, view->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
    }

    // Presses the tool bar's button of an action.
    void clickTool(const char *name)
    {
        QAction *tool = action(window.get(), name);
        ASSERT_NE(tool, nullptr);
        QWidget *button = nullptr;
        for (QToolBar *bar : window->findChildren<QToolBar *>())
            if (QWidget *w = bar->widgetForAction(tool))
                button = w;
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void waitForRows(int rows, int operationState)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !s->busy && s->operationState == operationState && tree->topLevelItemCount() == rows; },
            kJobBound))
            << "state " << s->operationState << ", " << tree->topLevelItemCount() << " rows";
        frames(3);
    }

    std::vector<QString> rowTexts() const
    {
        std::vector<QString> rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows.push_back(tree->topLevelItem(i)->text(0));
        return rows;
    }

    static V extents(const ModelRender *m)
    {
        const BoundingBox &b = *m->getBoundingBox();
        return V(b.maxX - b.minX, b.maxY - b.minY, b.maxZ - b.minZ);
    }
    static V centre(const ModelRender *m) { return m->getBoundingBox()->middle(); }

    static bool modelColour(QColor c) { return c.blue() > c.red() + 40 && c.blue() > c.green() + 20; }

    // Whether the model colour shows at a world point's place in a fresh frame.
    bool modelDrawnAt(const V &world)
    {
        frames(2);
        const QImage image = view->grabFramebuffer();
        const QPoint at = view->widgetPointOf(world);
        return image.rect().contains(at) && modelColour(image.pixelColor(at));
    }

    // The history as a command would step it: under the release-list lock,
    // then the rows and panels follow the scene.
    void stepHistory(bool back)
    {
        int modelIndex = -1, pillarIndex = -1;
        {
            QMutexLocker lock(&s->releaseListLock);
            if (back)
                s->undoRedo.undoState(s->models, modelIndex, pillarIndex);
            else
                s->undoRedo.redoState(s->models, modelIndex, pillarIndex);
        }
        window->onModelListInfoUpdate(true);
        frames(3);
    }

    void shot(const char *name)
    {
        if (!qEnvironmentVariableIsSet("LUMACAST_TEST_SHOTS"))
            return;
        frames(2);
        window->grab().save(qEnvironmentVariable("LUMACAST_TEST_SHOTS") + QString("/end-to-end-%1.png").arg(name));
    }

    template <typename T>
    T *field(QWidget *panel, const char *name)
    {
        T *found = panel->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::unique_ptr<MainWindow> window;
    ModelManager *s = nullptr;
    GLMainWidget *view = nullptr;
    QTreeWidget *tree = nullptr;
};

} // namespace

TEST_F(WindowJobsEndToEnd, DropEditCutDuplicateUndoRedo)
{
    QTemporaryDir folder;
    const QString block = writeBoxStl(folder.filePath("block.stl"), 0, 0, 0, 30, 10, 5);
    const QString cube = writeBoxStl(folder.filePath("cube.stl"), 0, 0, 0, 20, 20, 20);

    // Both files dropped at once: two rows, nothing selected.
    dropOnWorkspace({block, cube});
    waitForRows(2, kStateLoaded);
    ASSERT_EQ(rowTexts(), (std::vector<QString>{"block.stl", "cube.stl"}));
    ASSERT_EQ(s->models.size(), 2u);
    EXPECT_EQ(s->selectionCount, 0);
    ModelRender *blockModel = s->models[0];
    EXPECT_NEAR(extents(blockModel).x, 30, 1e-3);
    EXPECT_NEAR(extents(blockModel).z, 5, 1e-3);
    EXPECT_TRUE(modelDrawnAt(centre(blockModel)));
    EXPECT_TRUE(modelDrawnAt(centre(s->models[1])));
    shot("1-dropped");

    // The block's row: selected, the Move tool with the position panel.
    clickRow(tree, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(sceneSelection(), (std::vector<int>{0}));
    EXPECT_EQ(s->editMode, ViewModeMove);
    QWidget *position = window->modelList()->positionPanel();
    EXPECT_TRUE(position->isVisible());
    EXPECT_TRUE(action(window.get(), "action_toolbar_move")->isChecked());
    shot("2-row-selected");

    typeInto(field<QDoubleSpinBox>(position, "spin_posx"), "30");
    EXPECT_NEAR(blockModel->getModelPosition().x, 30, 1e-3);
    EXPECT_NEAR(centre(blockModel).x, 30, 1e-3);
    shot("3-moved");

    // Rotate, Z 90: the block lies along Y.
    clickTool("action_toolbar_rotate");
    EXPECT_EQ(s->editMode, ViewModeRotate);
    QWidget *rotation = window->modelList()->rotationPanel();
    EXPECT_TRUE(rotation->isVisible());
    typeInto(field<QDoubleSpinBox>(rotation, "spin_rot_gz"), "90");
    EXPECT_NEAR(blockModel->getModelGlobalRotation().z, 90, 1e-3);
    EXPECT_NEAR(extents(blockModel).x, 10, 1e-3);
    EXPECT_NEAR(extents(blockModel).y, 30, 1e-3);
    EXPECT_NEAR(extents(blockModel).z, 5, 1e-3);
    EXPECT_NEAR(centre(blockModel).x, 30, 1e-3);
    shot("4-rotated");

    // Scale, Width 60 with the uniform box: twice the size on every axis,
    // still standing on the plate.
    clickTool("action_toolbar_scale");
    EXPECT_EQ(s->editMode, ViewModeScale);
    QWidget *size = window->modelList()->sizePanel();
    EXPECT_TRUE(size->isVisible());
    EXPECT_TRUE(field<QCheckBox>(size, "check_uniform")->isChecked());
    typeInto(field<QDoubleSpinBox>(size, "spin_sizex"), "60");
    const V scale = blockModel->getModelScale();
    EXPECT_NEAR(scale.x, 2, 1e-4);
    EXPECT_NEAR(scale.y, 2, 1e-4);
    EXPECT_NEAR(scale.z, 2, 1e-4);
    EXPECT_NEAR(extents(blockModel).x, 20, 1e-2);
    EXPECT_NEAR(extents(blockModel).y, 60, 1e-2);
    EXPECT_NEAR(extents(blockModel).z, 10, 1e-2);
    EXPECT_NEAR(blockModel->getBoundingBox()->minZ, 0, 1e-3);
    EXPECT_NEAR(centre(blockModel).x, 30, 1e-2);
    EXPECT_NEAR(field<QDoubleSpinBox>(size, "spin_sizex")->value(), 60, 1e-2);
    EXPECT_NEAR(field<QDoubleSpinBox>(size, "spin_ratio_y")->value(), 200, 1e-2);
    EXPECT_TRUE(modelDrawnAt(centre(blockModel))) << "the block at its projected centre";
    shot("5-scaled");

    // "Free cut", Z typed at half height, "Start Cut".
    const float height = extents(blockModel).z;
    clickTool("action_toolbar_scissor");
    EXPECT_EQ(s->editMode, ViewModeScissor);
    QWidget *cut = window->modelList()->cutPanel();
    EXPECT_TRUE(cut->isVisible());
    typeInto(field<QDoubleSpinBox>(cut, "spin_z"), QString::number(height / 2, 'f', 2));
    EXPECT_NEAR(blockModel->scissorPos.z, height / 2, 1e-3);
    shot("6-cut-plane");
    QTest::mouseClick(field<QPushButton>(cut, "button_cut"), Qt::LeftButton);
    waitForRows(3, kStateCut);
    ASSERT_EQ(rowTexts(), (std::vector<QString>{"cube.stl", "block_part0.stl", "block_part1.stl"}));
    ASSERT_EQ(s->models.size(), 3u);
    const float lower = extents(s->models[1]).z, upper = extents(s->models[2]).z;
    EXPECT_NEAR(lower + upper, height, 1e-2);
    EXPECT_NEAR(lower, height / 2, 1e-2);
    EXPECT_EQ(selectedRows(tree), (std::vector<int>{1, 2}));
    shot("7-cut");

    // One part, Duplicate with 2: five rows, the copies drawn.
    clickRow(tree, 2);
    EXPECT_EQ(sceneSelection(), (std::vector<int>{2}));
    {
        ModalAnswerer answerer([&](QWidget *modal) {
            auto *count = modal->findChild<QSpinBox *>("spin_copy_num");
            auto *ok = modal->findChild<QPushButton *>("button_ok");
            if (!count || !ok)
                return;
            typeInto(count, "2");
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QTest::mouseClick(window->modelList()->findChild<QPushButton *>("tool_clone"), Qt::LeftButton);
        waitForRows(5, kStateCloned);
        EXPECT_EQ(answerer.answered(), 1);
    }
    ASSERT_EQ(rowTexts().size(), 5u);
    ASSERT_EQ(s->models.size(), 5u);
    const V copies[] = {centre(s->models[3]), centre(s->models[4])};
    for (const V &c : copies)
        EXPECT_TRUE(modelDrawnAt(c)) << "a copy at " << c.x << ", " << c.y;
    shot("8-duplicated");

    // Back through the history: the copies are gone from the rows and the
    // workspace; forward again: five rows.
    stepHistory(true);
    EXPECT_EQ(s->models.size(), 3u);
    EXPECT_EQ(rowTexts(), (std::vector<QString>{"cube.stl", "block_part0.stl", "block_part1.stl"}));
    for (const V &c : copies)
        EXPECT_FALSE(modelDrawnAt(c)) << "no copy at " << c.x << ", " << c.y;
    shot("9-undone");

    stepHistory(false);
    EXPECT_EQ(s->models.size(), 5u);
    EXPECT_EQ(tree->topLevelItemCount(), 5);
    for (const V &c : copies)
        EXPECT_TRUE(modelDrawnAt(c));
    shot("10-redone");
}

} // namespace window_jobs_end_to_end_gl_test
