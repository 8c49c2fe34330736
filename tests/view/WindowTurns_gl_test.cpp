// The window takes the renderer from the drawing threads for every GL step of
// its own: a view's resize and paint events, a grabbed frame, and the
// composing of its window, here after a sibling that is not GL repaints and
// after the window is resized. A drawing thread is held in its round at a
// gate, keeping its turn between batches, so that each step finds it
// drawing; at every step no drawing thread may hold a turn. Both of the
// program's views are tried: the workspace and the preview's layer view.
#include "DrawingGate.h"
#include "TurnWatchdog.h"
#include "WorkspaceFixtures.h"
#include "view/GLLayerWidget.h"
#include "view/GLMainWidget.h"
#include "view/LayerDrawPool.h"
#include "view/RendererTurns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSurfaceFormat>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace window_turns_gl_test {

namespace {
// The window's GL steps as they came, each with the drawing threads that
// held a turn at it.
struct Steps
{
    struct Step
    {
        std::string where;
        int drawers;
    };
    std::vector<Step> seen;

    void note(const char *where) { seen.push_back({where, RendererTurns::drawersWithTurn()}); }
    bool saw(const std::string &where) const
    {
        return std::any_of(seen.begin(), seen.end(), [&](const Step &s) { return s.where == where; });
    }
};

// A view that notes where its base class starts GL work: its resize and
// paint events (the window's event filter has run by then), and each frame
// once painted (a grabbed one comes without a paint event).
template <class View>
class Noted : public View
{
public:
    Noted(Steps &steps, QWidget *parent) : View(parent), steps(steps) {}

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        steps.note("resize event");
        View::resizeEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        steps.note("paint event");
        View::paintEvent(event);
    }
    void paintGL() override
    {
        View::paintGL();
        steps.note("frame");
    }

private:
    Steps &steps;
};

struct ViewCase
{
    const char *name;
    std::function<QOpenGLWidget *(Steps &, QWidget *)> make;
};

struct Action
{
    const char *name;
    std::function<void()> act;
    std::vector<std::string> wanted; // the steps it must bring
};
} // namespace

TEST(WindowTurns, NoDrawingThreadHoldsATurnWhileTheWindowDraws)
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    viewtest::idleScene();
    const ViewCase cases[] = {
        {"the preview's layer view",
         [](Steps &steps, QWidget *parent) -> QOpenGLWidget * { return new Noted<GLLayerWidget>(steps, parent); }},
        {"the workspace",
         [](Steps &steps, QWidget *parent) -> QOpenGLWidget * { return new Noted<GLMainWidget>(steps, parent); }},
    };
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.name);
        Steps steps;
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        QOpenGLWidget *view = c.make(steps, &window);
        auto *sibling = new QLabel("0", &window);
        layout->addWidget(view, 1);
        layout->addWidget(sibling);
        QObject::connect(view, &QOpenGLWidget::aboutToCompose, [&steps] { steps.note("composing"); });
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitFor([&] { return steps.saw("composing"); }));

        // A round on the view's context whose one chunk is held at the gate;
        // the worker asks between batches every 20 ms.
        drawtest::Gate gate(std::chrono::milliseconds(20));
        view->makeCurrent();
        RendererTurns::windowDraws();
        auto pool = std::make_unique<LayerDrawPool>(view->context(), 1);
        ASSERT_EQ(pool->workerCount(), 1);
        pool->draw({0, 1}, 1, std::string(), [&gate](int, int end, const LayerDrawPool::BetweenBatches *between) {
            return between && !gate.pass(*between) ? 0 : end;
        });
        view->doneCurrent();
        drawtest::TurnWatchdog watchdog([&gate] {
            gate.open();
            RendererTurns::windowDone();
        });

        const Action actions[] = {
            {"a sibling repaints", [&] { sibling->setText("1"); }, {"composing"}},
            {"the window is resized",
             [&] { window.resize(480, 340); },
             {"resize event", "paint event", "frame", "composing"}},
            {"a frame is grabbed", [&] { view->grabFramebuffer(); }, {"frame"}},
        };
        for (const Action &a : actions) {
            SCOPED_TRACE(a.name);
            // The window's last turn is over and the worker draws.
            ASSERT_TRUE(waitFor(
                [&] {
                    return gate.held == 1 && !RendererTurns::windowHasTurn() && RendererTurns::drawersWithTurn() == 1;
                },
                60000))
                << "at the gate " << gate.held.load() << ", drawing " << RendererTurns::drawersWithTurn();
            steps.seen.clear();
            a.act();
            ASSERT_TRUE(waitFor([&] {
                return std::all_of(a.wanted.begin(), a.wanted.end(),
                                   [&](const std::string &w) { return steps.saw(w); });
            })) << "the window did not draw as it should";
            for (const Steps::Step &s : steps.seen)
                EXPECT_EQ(s.drawers, 0) << "a drawing thread held a turn at the window's " << s.where;
        }
        gate.open();
        pool.reset();
        EXPECT_FALSE(watchdog.fired()) << "the window and the held worker waited for each other for a minute";
        EXPECT_EQ(gate.hung.load(), 0);
    }
}

} // namespace window_turns_gl_test
