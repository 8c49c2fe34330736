// Camera input through real Qt events: drags with held buttons and
// modifiers, the wheel, keys, leaving the widget, the busy guard, and clicks
// on the view icons in an active and an inactive window.
#include "WorkspaceFixtures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace viewtest;

namespace
{
class InputTest : public WorkspaceTest
{
protected:
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(pos), QPointF(view->mapToGlobal(pos)), button, held, modifiers);
        QApplication::sendEvent(view, &event);
    }

    // Press, move by (dx, dy) in two steps, release, with the button held.
    void drag(Qt::MouseButton button, int dx, int dy)
    {
        const QPoint start(200, 150);
        send(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, start, button, button);
        send(QEvent::MouseMove, start + QPoint(dx / 2, dy / 2), Qt::NoButton, button);
        send(QEvent::MouseMove, start + QPoint(dx, dy), Qt::NoButton, button);
        send(QEvent::MouseButtonRelease, start + QPoint(dx, dy), button, Qt::NoButton);
    }

    // A frame that places the icons.
    void placeIcons() { frame(); }

    void click(QPoint pos)
    {
        send(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }

    void wheel(int delta)
    {
        const QPoint pos(200, 150);
        QWheelEvent event(QPointF(pos), QPointF(view->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }

    void holdKeys(const std::vector<Qt::Key> &keys)
    {
        for (Qt::Key k : keys)
            QTest::keyPress(view, k);
    }
    void releaseKeys(const std::vector<Qt::Key> &keys)
    {
        for (Qt::Key k : keys)
            QTest::keyRelease(view, k);
    }
};

// In the icon tests the driver keeps two small blocks of the window's life,
// made in code the leak checker cannot walk (its frames carry no names), so
// no suppression can name them. The workspace's own memory in the same steps
// is checked by the other input and frame tests.
class IconTest : public InputTest
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        InputTest::SetUp();
    }
    void TearDown() override
    {
        InputTest::TearDown();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
};

enum Effect { Turns, Pans, Zooms, Nothing };

Effect effectOf(const WorkspaceCamera &before, const WorkspaceCamera &after)
{
    const bool turned = before.pitch != after.pitch || before.yaw != after.yaw;
    const bool panned = before.panX != after.panX || before.panY != after.panY;
    const bool zoomed = before.distance != after.distance;
    if (turned && !panned && !zoomed)
        return Turns;
    if (panned && !turned && !zoomed)
        return Pans;
    if (zoomed && !turned && !panned)
        return Zooms;
    if (!turned && !panned && !zoomed)
        return Nothing;
    return Effect(-1);
}
} // namespace

TEST_F(InputTest, DragTable)
{
    const struct
    {
        const char *what;
        Qt::MouseButton button;
        std::vector<Qt::Key> keys;
        int editMode;
        int state;
        bool busy;
        Effect effect;
    } cases[] = {
        {"left in mode 0 turns", Qt::LeftButton, {}, 0, 0, false, Turns},
        {"Ctrl + left pans", Qt::LeftButton, {Qt::Key_Control}, 0, 0, false, Pans},
        {"Alt + left zooms", Qt::LeftButton, {Qt::Key_Alt}, 0, 0, false, Zooms},
        {"Ctrl + Shift + left pans", Qt::LeftButton, {Qt::Key_Control, Qt::Key_Shift}, 0, 0, false, Pans},
        {"right turns", Qt::RightButton, {}, 0, 0, false, Turns},
        {"Alt + right turns by the fallback", Qt::RightButton, {Qt::Key_Alt}, 0, 0, false, Turns},
        {"middle pans", Qt::MiddleButton, {}, 0, 0, false, Pans},
        {"left in mode 1 pans", Qt::LeftButton, {}, 1, 0, false, Pans},
        {"left in the move tool drags the handle, not the camera", Qt::LeftButton, {}, 2, 0, false, Nothing},
        {"left in the move tool while slicing turns", Qt::LeftButton, {}, 2, 2, true, Turns},
        {"right while loading does nothing", Qt::RightButton, {}, 0, 6, true, Nothing},
        {"right while slicing turns", Qt::RightButton, {}, 0, 2, true, Turns},
    };
    for (const auto &c : cases)
    {
        s->editMode = c.editMode;
        s->operationState = c.state;
        s->busy = c.busy;
        holdKeys(c.keys);
        const WorkspaceCamera before = view->cameraValues();
        drag(c.button, 20, 10);
        releaseKeys(c.keys);
        EXPECT_EQ(effectOf(before, view->cameraValues()), c.effect) << c.what;
        s->busy = false;
    }
}

TEST_F(InputTest, DragAmounts)
{
    WorkspaceCamera &cam = view->cameraValues();
    cam.yaw = 359.5f;
    const float pitch = cam.pitch;
    send(QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, QPoint(102, 100), Qt::NoButton, Qt::RightButton);
    EXPECT_NEAR(cam.yaw, 0.7f, 1e-4f);
    EXPECT_EQ(cam.pitch, pitch);
    send(QEvent::MouseButtonRelease, QPoint(102, 100), Qt::RightButton, Qt::NoButton);

    cam.distance = 8.0f;
    holdKeys({Qt::Key_Alt});
    send(QEvent::MouseButtonPress, QPoint(102, 100), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(102, 110), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(cam.distance, 9.0f);
    send(QEvent::MouseButtonRelease, QPoint(102, 110), Qt::LeftButton, Qt::NoButton);
    releaseKeys({Qt::Key_Alt});
}

TEST_F(InputTest, WheelSteps)
{
    WorkspaceCamera &cam = view->cameraValues();
    cam.distance = 5.0f;
    wheel(120);
    EXPECT_FLOAT_EQ(cam.distance, 0.1f);
    for (int i = 0; i < 200; ++i)
        wheel(-120);
    EXPECT_FLOAT_EQ(cam.distance, 2000.0f);
    cam.distance = 330.0f;
    wheel(120);
    EXPECT_FLOAT_EQ(cam.distance, 318.0f);
    s->busy = true;
    s->operationState = 6;
    wheel(120);
    EXPECT_FLOAT_EQ(cam.distance, 318.0f); // ignored while loading
    s->operationState = 2;
    wheel(120);
    EXPECT_FLOAT_EQ(cam.distance, 306.0f); // camera input goes on while slicing
}

TEST_F(InputTest, ModifierKeysAndLeaving)
{
    holdKeys({Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt});
    EXPECT_TRUE(view->ctrl());
    EXPECT_TRUE(view->shift());
    EXPECT_TRUE(view->alt());
    // An auto-repeated release changes nothing.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(view, &repeat);
    EXPECT_TRUE(view->ctrl());
    QTest::keyRelease(view, Qt::Key_Shift);
    EXPECT_FALSE(view->shift());
    send(QEvent::MouseMove, QPoint(50, 60), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->mouse(), QPoint(50, 60));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_FALSE(view->ctrl());
    EXPECT_FALSE(view->alt());
    EXPECT_EQ(view->mouse(), QPoint(-1, -1));
}

// The gl tests share one X server and run in parallel, so another test's window
// can take the input focus at any moment; make ours the active one again.
static bool makeActive(QWidget *window)
{
    for (int i = 0; i < 100 && !window->isActiveWindow(); ++i)
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QTest::qWait(20);
    }
    return window->isActiveWindow();
}

TEST_F(IconTest, ViewIconClicksStartPresets)
{
    const struct
    {
        int icon;
        int preset;
    } cases[] = {{1, PresetLeft}, {2, PresetFront}, {3, PresetTop}, {0, PresetHome}};
    for (const auto &c : cases)
    {
        WorkspaceCamera &cam = view->cameraValues();
        cam.settled = true;
        placeIcons();
        ASSERT_TRUE(makeActive(window.get()));
        click(view->iconCentre(c.icon));
        EXPECT_FALSE(cam.settled) << c.icon;
        EXPECT_EQ(cam.presetIndex, c.preset) << c.icon;
        AdvanceCameraFrame(cam, 1000); // finish it
    }
}

TEST_F(IconTest, IconsIgnoreClicksWhenInactiveOrBusy)
{
    placeIcons();
    WorkspaceCamera &cam = view->cameraValues();
    // A drag that starts on an icon is no click.
    send(QEvent::MouseButtonPress, view->iconCentre(3), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, view->iconCentre(3) + QPoint(3, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(cam.settled);
    s->busy = true;
    s->operationState = 6;
    click(view->iconCentre(3));
    EXPECT_TRUE(cam.settled);
    s->busy = false;
    s->operationState = 0;

    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window->isActiveWindow());
    click(view->iconCentre(3));
    EXPECT_TRUE(cam.settled);
    EXPECT_FALSE(view->anyIconPressed());
}
