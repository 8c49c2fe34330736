// The support workflow on the real main window with a T standing on the
// plate: selecting by clicks, a move-handle drag, a pillar placed by hand
// from below an arm, the automatic supports with their sled, and the
// history stepped back, checked on the scene and on pixels of the frame.
// Screenshots go into the test folder (support_flow_*.png).
#include "../dialogs/ModalAnswer.h"
#include "../model/SupportFixtures.h"
#include "AppFixtures.h"
#include "ServerPointerFilter.h"
#include "app/ModelSupportWidget.h"
#include "model/SledBuilder.h"
#include "scene/ManualPillar.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPushButton>
#include <QTreeWidget>

namespace support_workflow_gl_test {

using namespace apptest;
using V = Vector3D<float>;

namespace {

class SupportWorkflow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = shownWindow();
        s = scene();
        s->undoRedo.resetAll(s->releaseList);
        Config &c = s->config;
        c.overhang_angle = 45;
        c.pillar_diameter = 1.0f;
        c.pillar_branch_length = 3;
        c.pillar_contact_depth = 0.2f;
        c.drop_to_plate = true;
        // A blue-grey model, so that green and yellow are the pillars'.
        for (MaterialInfo &m : c.materials) {
            m.red = 90;
            m.green = 110;
            m.blue = 200;
        }
        model = supporttest::model(supporttest::tShapeSoup(), false).release();
        s->ValidateModel(model);
        s->models.push_back(model);
        {
            // Recorded as the load worker records a loaded model.
            QMutexLocker lock(&s->releaseListLock);
            s->undoRedo.setAddState(s->models, 0, s->releaseList);
        }
        window->onModelListInfoUpdate(true);
        view = window->workspace();
        view->installEventFilter(new ServerPointerFilter(view));
        window->resize(1100, 800);
        frames(3);
    }

    void TearDown() override
    {
        window.reset();
        s->busy = false;
    }

    // Paints n frames. Points are projected with the last painted frame's
    // matrices, so a loaded machine must not leave a view change unpainted.
    void frames(int n)
    {
        int swapped = 0;
        const QMetaObject::Connection counting =
            QObject::connect(view, &QOpenGLWidget::frameSwapped, [&swapped] { ++swapped; });
        for (int i = 0; i < n; ++i) {
            const int before = swapped;
            view->update();
            ASSERT_TRUE(waitFor([&] { return swapped > before; }, 30000)) << "frame " << i << " was never painted";
        }
        QObject::disconnect(counting);
    }

    QImage grab() { return view->grabFramebuffer(); }

    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(pos), QPointF(view->mapToGlobal(pos)), button, held, modifiers);
        QApplication::sendEvent(view, &event);
    }

    void click(QPoint pos)
    {
        send(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
        frames(2);
    }

    // Grabbed pixels near a widget point (device pixels = widget pixels here).
    static bool anyNear(const QImage &image, QPoint at, int radius, bool (*test)(QColor))
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (image.rect().contains(p) && test(image.pixelColor(p)))
                    return true;
            }
        return false;
    }
    static bool green(QColor c) { return c.green() > 90 && c.green() > c.red() + 50 && c.green() > c.blue() + 50; }
    static bool yellow(QColor c)
    {
        return c.red() > 80 && c.green() > 80 && c.blue() < std::min(c.red(), c.green()) - 50;
    }
    static bool modelColour(QColor c) { return c.blue() > c.red() + 40 && c.blue() > c.green() + 20; }

    void undo()
    {
        int modelIndex = -1, pillarIndex = -1;
        {
            QMutexLocker lock(&s->releaseListLock);
            s->undoRedo.undoState(s->models, modelIndex, pillarIndex);
        }
        window->onModelListInfoUpdate(true);
        frames(2);
    }

    void save(const QImage &image, const char *name) { image.save(QString("support_flow_%1.png").arg(name)); }

    static int countGreen(const QImage &image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += green(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    }

    // Turns the camera about the screen's X axis until its pitch is near degrees.
    void pitchTo(float degrees)
    {
        for (int i = 0; i < 2000 && std::fabs(view->camera().pitch - degrees) > 2.0f; ++i)
            view->processRotateView(0, view->camera().pitch < degrees ? 1 : -1);
        frames(2);
    }

    std::unique_ptr<MainWindow> window;
    ModelManager *s = nullptr;
    ModelRender *model = nullptr;
    GLMainWidget *view = nullptr;
};

} // namespace

TEST_F(SupportWorkflow, SelectMoveHandPillarAutoSupportsAndUndo)
{
    const V loadedAt = model->getModelPosition();

    // Empty space, then the model: selected.
    click(QPoint(30, view->height() - 30));
    EXPECT_EQ(s->GetSelectedModelCount(), 0);
    click(view->widgetPointOf(V(0, 0, 24)));
    ASSERT_TRUE(model->isSelected());
    EXPECT_EQ(s->selectionCount, 1);
    const QList<QTreeWidgetItem *> rows = window->modelList()->tree()->selectedItems();
    ASSERT_EQ(rows.size(), 1) << "the list shows the workspace's selection";
    EXPECT_EQ(window->modelList()->tree()->indexOfTopLevelItem(rows.front()), 0);
    // The list answers a selection from the workspace with its own signal,
    // which enters the move tool.
    emit window->modelList()->signalSelectionChanged({0});
    ASSERT_EQ(s->editMode, ViewModeMove);

    // A move-handle drag in the plate plane: 0.2 mm per pixel, one step.
    frames(2);
    save(grab(), "1_selected_move_arrow");
    const QPoint o = view->widgetPointOf(V(0, 0, 0)), x = view->widgetPointOf(V(10, 0, 0));
    const double length = std::hypot(x.x() - o.x(), x.y() - o.y());
    const QPoint step(int(std::lround(40 * (x.x() - o.x()) / length)), int(std::lround(40 * (x.y() - o.y()) / length)));
    const QPoint start = view->widgetPointOf(V(0, 0, 0)) + QPoint(0, 40);
    send(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    frames(2);
    send(QEvent::MouseMove, start + step, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + step, Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(model->getModelPosition().x - loadedAt.x, 8.0f, 0.5f);
    EXPECT_EQ(s->undoRedo.records().size(), 2u);
    const V moved = model->getModelPosition();

    // Support tool, "Add", and the camera turned to look up at the right arm.
    action(window.get(), "action_toolbar_support")->trigger();
    ASSERT_EQ(s->editMode, ViewModeSupport);
    modelsupportWidget->findChild<QPushButton *>("tool_add")->click();
    ASSERT_EQ(s->supportMode, SupportModeAddPillar);
    for (int i = 0; i < 2000 && !(view->camera().pitch > 225 && view->camera().pitch < 235); ++i)
        view->processRotateView(0, -1);
    ASSERT_LT(std::fabs(view->camera().pitch - 230), 5.0f);
    frames(2);
    const V underArm(moved.x + 6, moved.y, 20);
    const QPoint pointer = view->widgetPointOf(underArm);
    send(QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton);
    frames(3);
    const QPoint trunk = view->widgetPointOf(V(underArm.x, underArm.y, 8));
    QImage image = grab();
    save(image, "2_green_pillar");
    EXPECT_TRUE(anyNear(image, trunk, 3, green)) << "the pillar that would be added";
    click(pointer);
    ASSERT_EQ(model->getPillarManager().items.size(), 1u);
    EXPECT_EQ(s->undoRedo.records().size(), 3u);
    send(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    frames(2);
    EXPECT_TRUE(anyNear(grab(), trunk, 3, yellow)) << "the added pillar";

    // "Create Auto Supports": pillars under both arms and a sled.
    modelsupportWidget->findChild<QPushButton *>("button_create")->click();
    // A sanitizer build on a loaded machine needs far longer than a user's.
    ASSERT_TRUE(waitFor([&] { return !s->busy && s->operationState == kStateSupportsGenerated; }, 180000))
        << "busy " << s->busy << ", state " << s->operationState;
    EXPECT_EQ(s->supportMode, SupportModeNone);
    EXPECT_FALSE(modelsupportWidget->findChild<QPushButton *>("tool_add")->isChecked()) << "Add follows the sub-mode";
    frames(3);
    int left = 0, right = 0, sleds = 0;
    V sledPoint;
    for (PillarSupportManager::PillarSupportItem item : model->getPillarManager().items) {
        if (item.isSled) {
            ++sleds;
            continue;
        }
        model->transformSupportsToAbsolute(item, false, false, 0.0f);
        (item.position.x < moved.x ? left : right) += 1;
        sledPoint = V(item.position.x, item.position.y, 0.1f);
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_EQ(sleds, 1);
    image = grab();
    save(image, "3_yellow_pillars_on_sled");
    EXPECT_TRUE(anyNear(image, view->widgetPointOf(V(underArm.x, underArm.y, 10)), 4, yellow)) << "a trunk";
    EXPECT_TRUE(anyNear(image, view->widgetPointOf(sledPoint), 4, yellow)) << "the sled";
    EXPECT_EQ(s->undoRedo.records().size(), 4u);

    // Back: automatic pillars and sled gone, the hand pillar back; no pillar;
    // the model where it was loaded.
    undo();
    ASSERT_EQ(model->getPillarManager().items.size(), 1u);
    EXPECT_FALSE(model->getPillarManager().items[0].isSled);
    image = grab();
    save(image, "4_undo_hand_pillar_back");
    EXPECT_TRUE(anyNear(image, trunk, 4, yellow));
    undo();
    EXPECT_TRUE(model->getPillarManager().items.empty());
    image = grab();
    save(image, "5_undo_no_pillar");
    EXPECT_FALSE(anyNear(image, trunk, 3, yellow));
    undo();
    EXPECT_NEAR(model->getModelPosition().x, loadedAt.x, 1e-4);
    EXPECT_NEAR(model->getModelPosition().y, loadedAt.y, 1e-4);
    image = grab();
    save(image, "6_undo_model_where_loaded");
    EXPECT_TRUE(anyNear(image, view->widgetPointOf(V(loadedAt.x - 6, loadedAt.y, 22)), 2, modelColour));
}

// Places where the rules refuse a hand pillar: the pointer there shows no
// green pillar, and a click appends nothing and records nothing.
TEST_F(SupportWorkflow, RefusedHandPillarShowsNothingAndAddsNothing)
{
    const BoundingBox box = *model->getBoundingBox();
    const float cx = (box.minX + box.maxX) / 2, cy = (box.minY + box.maxY) / 2;
    click(view->widgetPointOf(V(cx, cy, 24)));
    ASSERT_TRUE(model->isSelected());
    emit window->modelList()->signalSelectionChanged({0});
    action(window.get(), "action_toolbar_support")->trigger();
    ASSERT_EQ(s->editMode, ViewModeSupport);
    modelsupportWidget->findChild<QPushButton *>("tool_add")->click();
    ASSERT_EQ(s->supportMode, SupportModeAddPillar);
    const float pitchAtStart = view->camera().pitch;

    struct Case
    {
        const char *name;
        float pitch;    // the camera's
        V at;           // the point under the pointer
        float diameter; // of the pillar
        bool told;      // a box says why after the frame
    };
    const Case cases[] = {
        // Seen from above: the top of the stem points up.
        {"top_face_up", pitchAtStart, V(cx, cy, box.maxZ), 1.0f, false},
        // The stem's front is upright: steeper than the overhang angle allows.
        {"front_face_upright", pitchAtStart, V(cx, box.minY, 10), 1.0f, false},
        // Under an arm, which takes pillars, but with a pillar size of 0 no
        // pillar can be built.
        {"underside_size_zero", 230.0f, V(cx + 6, cy, box.maxZ - 5), 0.0f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s->config.pillar_diameter = c.diameter;
        pitchTo(c.pitch);
        send(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
        frames(3);
        const int greenWithoutModel = countGreen(grab());

        const QPoint pointer = view->widgetPointOf(c.at);
        send(QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton);
        frames(3);
        const QImage image = grab();
        save(image, (std::string("refused_") + c.name).c_str());
        EXPECT_TRUE(anyNear(image, pointer, 1, modelColour)) << "the pointer is over the model";
        EXPECT_EQ(countGreen(image), greenWithoutModel) << "no pillar follows the pointer";

        const std::size_t records = s->undoRedo.records().size();
        s->sceneModified = false;
        QString told;
        {
            ModalAnswerer answerer(recordAndPress(&told, QMessageBox::Ok));
            click(pointer);
            if (c.told) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return answerer.answered() > 0; }, 20000)) << "the box";
            } else {
                frames(3);
            }
            EXPECT_EQ(answerer.answered(), c.told ? 1 : 0);
        }
        EXPECT_TRUE(model->getPillarManager().items.empty());
        EXPECT_EQ(s->undoRedo.records().size(), records);
        EXPECT_FALSE(s->sceneModified);
        if (c.told) {
            EXPECT_EQ(told, manualpillar::AddRefusalText(manualpillar::AddResult::NotBuildable));
        }
    }
}

// A drawn model whose load is undone lives on only in the history; at exit
// its buffers' bookkeeping goes with it (the leak checker watches the exit).
TEST_F(SupportWorkflow, AnUndoneLoadLeavesNothingBehindAtExit)
{
    ASSERT_EQ(s->undoRedo.records().size(), 1u);
    undo();
    EXPECT_TRUE(s->models.empty());
}

// "Auto generate sled" builds the sled of the foot circle the sled builder
// gives (radius 6 mm, pi taken as 3.14, clockwise), the same one every other
// sled of the program has.
TEST_F(SupportWorkflow, SledButtonBuildsTheSledOfTheBuildersFootCircle)
{
    using Item = PillarSupportManager::PillarSupportItem;
    // Two plate-reaching trunks under the arms, as the generator leaves them.
    for (const V &centre : {V(-8, 0, 5), V(8, 0, 5)}) {
        Item item;
        item.hasTrunk = true;
        item.reachesPlate = true;
        item.trunkCenter = centre;
        item.trunkLength = 10.0f;
        item.modelInnerPosition = model->getModelInnerPosition();
        item.modelPosition = model->getModelPosition();
        item.modelMatrix = model->getModelMatrix();
        model->getPillarManager().items.push_back(item);
    }
    auto sledOf = [this]() -> const Item * {
        for (const Item &item : model->getPillarManager().items)
            if (item.isSled)
                return &item;
        return nullptr;
    };

    action(window.get(), "action_toolbar_support")->trigger();
    auto *button = modelsupportWidget->findChild<QPushButton *>("sled_create");
    ASSERT_TRUE(waitFor([button] { return button->isVisible(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(sledOf(), nullptr);
    const std::vector<V> fromWindow = sledOf()->vertices;
    ASSERT_FALSE(fromWindow.empty());

    QVector<QPointF> circle;
    SledBuilder::UntilPoint(circle);
    ASSERT_TRUE(SledBuilder::buildSled(*model, circle));
    EXPECT_EQ(sledOf()->vertices, fromWindow);

    // And it is drawn: a corner of its top, seen from above the plate.
    Item world = *sledOf();
    model->transformSupportsToAbsolute(world, false, false, 0.0f);
    V corner = world.vertices.front();
    for (const V &v : world.vertices)
        if (v.z > corner.z || (v.z == corner.z && v.x < corner.x))
            corner = v;
    frames(3);
    const QImage image = grab();
    save(image, "7_sled_by_button");
    EXPECT_TRUE(anyNear(image, view->widgetPointOf(corner + V(0.5f, 0, 0)), 3, yellow)) << "the sled";
}

} // namespace support_workflow_gl_test
