// Tool toggles, Free cut, list selection and the view projection, driven by
// clicks on the tool bar and by the model list's selection signal, checked on
// the action states, the edit mode, the last tool mode, the focus and the
// workspace's projection.
#include "AppFixtures.h"

#include <QToolBar>
#include <QToolButton>
#include <set>
#include <string>

namespace main_window_tools_gl_test {

using namespace apptest;

namespace {

// The checkable tools. Free cut is missing because its action is not checkable, so a cut shows in
// the edit mode and leaves the checked set empty.
const char *const kTools[] = {"action_toolbar_move", "action_toolbar_rotate", "action_toolbar_scale",
                              "action_toolbar_support"};

// A shown window over a scene of three boxes put in without the load worker, so that the selection
// indices 0 to 2 are known. shownWindow() empties the shared scene first, so the boxes of one case
// do not stay for the next.
class ToolWindow
{
public:
    ToolWindow() : window(shownWindow())
    {
        ModelManager *s = scene();
        for (int i = 0; i < 3; ++i) {
            // The folder goes with its file at the end of the pass; the model has read it by then.
            QTemporaryDir dir;
            const QString path = writeBoxStl(dir.filePath("box.stl"), 0, 0, 0, 10, 10, 10);
            auto *model = new ModelRender;
            EXPECT_TRUE(model->loadModel(path, Vector3D<float>(1000, 1000, 1000), false, nullptr));
            s->ValidateModel(model);
            model->translationModel(float(i) * 20.0f, 0, 0);
            s->models.push_back(model);
        }
        // As the workspace reports a change of the scene.
        window->onModelListInfoUpdate(false);
    }

    // One step: "sel:0,2" (list selection), "move", "rotate", "scale",
    // "support", "cut" (tool bar clicks), "persp", "ortho" (menu entries),
    // "focuslist" (the keyboard focus to the model list).
    void run(const std::string &step)
    {
        // Searching back from position 0 can match only at the start, so this is a prefix test.
        if (step.rfind("sel:", 0) == 0) {
            // Digits are taken one at a time: "sel:0,2" gives {0, 2}, "sel:12" would give {1, 2},
            // and "sel:" gives the empty list that stands for no selection.
            std::vector<int> indices;
            for (char c : step.substr(4))
                if (c >= '0' && c <= '9')
                    indices.push_back(c - '0');
            // Sent directly, without touching the rows, so what is tested is how the window reacts
            // to the signal.
            emit window->modelList()->signalSelectionChanged(indices);
        } else if (step == "persp") {
            action(window.get(), "action_view_perspective")->trigger();
        } else if (step == "ortho") {
            action(window.get(), "action_view_orthographic")->trigger();
        } else if (step == "focuslist") {
            window->modelList()->setFocus(Qt::OtherFocusReason);
        } else {
            // The other tool steps are named like the end of their action's name; "cut" has to be
            // mapped to "scissor".
            const std::string name = step == "cut" ? "action_toolbar_scissor" : "action_toolbar_" + step;
            click(action(window.get(), name.c_str()));
        }
    }

    void click(QAction *a)
    {
        auto *toolBar = window->findChild<QToolBar *>("mainToolBar");
        QWidget *button = toolBar->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The prefix "action_toolbar_" has 15 characters, so "action_toolbar_move" becomes "move"; a
    // new entry in kTools must keep that prefix.
    std::set<std::string> checkedTools() const
    {
        std::set<std::string> checked;
        for (const char *name : kTools)
            if (action(window.get(), name)->isChecked())
                checked.insert(std::string(name).substr(15));
        return checked;
    }

    std::unique_ptr<MainWindow> window;
};

struct ToolCase
{
    const char *name;
    std::vector<std::string> steps;
    int editMode;
    std::set<std::string> checked;
    // The tool that a later selection enters again. It differs from editMode when that is none or
    // the cut: after rotate and cut the mode is ViewModeScissor, while the last tool is still
    // ViewModeRotate.
    int lastTool;
    bool toolsEnabled;
    // Another value, such as "none", leaves the focus unchecked.
    const char *focus; // "workspace", "list"
};

} // namespace

TEST(MainWindowTools, ActionSequences)
{
    // Traced for the case that reselects: sel:0 enters move, scale replaces it, the empty
    // selection leaves the tool but keeps it as the last one, and sel:2 enters scale again without
    // a click.
    const ToolCase cases[] = {
        {"selection enters the first tool", {"sel:0"}, ViewModeMove, {"move"}, ViewModeMove, true, "workspace"},
        {"move pressed again leaves it", {"sel:0", "move"}, ViewModeNone, {}, ViewModeMove, true, "workspace"},
        {"rotate kept when selecting another",
         {"sel:0", "rotate", "sel:1"},
         ViewModeRotate,
         {"rotate"},
         ViewModeRotate,
         true,
         "workspace"},
        {"empty selection switches the tool off",
         {"sel:0", "sel:"},
         ViewModeNone,
         {},
         ViewModeMove,
         false,
         "workspace"},
        {"reselecting enters the last tool",
         {"sel:0", "scale", "sel:", "sel:2"},
         ViewModeScale,
         {"scale"},
         ViewModeScale,
         true,
         "workspace"},
        {"support from scale keeps the focus",
         {"sel:0", "scale", "focuslist", "support"},
         ViewModeSupport,
         {"support"},
         ViewModeSupport,
         true,
         "list"},
        {"tool to tool", {"sel:0", "rotate", "move"}, ViewModeMove, {"move"}, ViewModeMove, true, "workspace"},
        {"free cut", {"sel:0", "rotate", "cut"}, ViewModeScissor, {}, ViewModeRotate, true, "workspace"},
        {"free cut twice", {"sel:0", "cut", "cut"}, ViewModeScissor, {}, ViewModeMove, true, "workspace"},
        {"selection in cut mode enters the last tool",
         {"sel:0", "cut", "sel:1"},
         ViewModeMove,
         {"move"},
         ViewModeMove,
         true,
         "workspace"},
        {"no selection, no tool", {"sel:"}, ViewModeNone, {}, ViewModeNone, false, "none"},
    };
    for (const ToolCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, because the last tool is kept in the window and would carry
        // over into the next case's first selection.
        ToolWindow tw;
        for (const std::string &step : c.steps)
            tw.run(step);
        ModelManager *s = scene();
        EXPECT_EQ(s->editMode, c.editMode);
        EXPECT_EQ(tw.checkedTools(), c.checked);
        EXPECT_EQ(tw.window->lastToolMode(), c.lastTool);
        for (const char *name : kTools)
            EXPECT_EQ(action(tw.window.get(), name)->isEnabled(), c.toolsEnabled) << name;
        const std::string focus = c.focus;
        if (focus == "workspace") {
            EXPECT_EQ(tw.window->focusWidget(), static_cast<QWidget *>(tw.window->workspace()));
        } else if (focus == "list") {
            EXPECT_EQ(tw.window->focusWidget(), static_cast<QWidget *>(tw.window->modelList()));
        }
    }
}

TEST(MainWindowTools, ViewProjection)
{
    struct Case
    {
        std::vector<std::string> steps;
        bool perspectiveChecked;
        bool orthographicChecked;
        bool orthographic;
    } cases[] = {
        {{"persp"}, true, false, false},
        {{"ortho"}, false, true, true},
        {{"ortho", "persp"}, true, false, false},
        {{"persp", "ortho"}, false, true, true},
    };
    // Neither entry is checked at the start, so the cases of one step show that an entry gets its
    // check, and those of two steps that the other entry loses it.
    for (const Case &c : cases) {
        ToolWindow tw;
        for (const std::string &step : c.steps)
            tw.run(step);
        EXPECT_EQ(action(tw.window.get(), "action_view_perspective")->isChecked(), c.perspectiveChecked);
        EXPECT_EQ(action(tw.window.get(), "action_view_orthographic")->isChecked(), c.orthographicChecked);
        EXPECT_EQ(tw.window->workspace()->camera().orthographic, c.orthographic);
        EXPECT_EQ(tw.window->focusWidget(), static_cast<QWidget *>(tw.window->workspace()));
    }
}

TEST(MainWindowTools, FreeCutKeepsTheFirstOfThreeSelected)
{
    ToolWindow tw;
    tw.run("sel:0,1,2");
    ModelManager *s = scene();
    // Without three selected models the checks below would not show that the cut drops two of
    // them.
    ASSERT_EQ(s->selectionCount, 3);
    tw.run("cut");
    EXPECT_EQ(s->editMode, ViewModeScissor);
    EXPECT_TRUE(s->models[0]->isSelected());
    EXPECT_FALSE(s->models[1]->isSelected());
    EXPECT_FALSE(s->models[2]->isSelected());
    // The stored count must follow the models' own flags, and so must the count that the scene
    // returns.
    EXPECT_EQ(s->selectionCount, 1);
    EXPECT_EQ(s->GetSelectedModelCount(), 1);
}

} // namespace main_window_tools_gl_test
