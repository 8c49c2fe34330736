// The main window right after construction: form, actions, menus, tool bar,
// first enabled and checked states, the tab panel, locale and title, and the
// busy caption at the form size.
#include "AppFixtures.h"
#include "view/GLTextItem.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace main_window_frame_gl_test {

using namespace apptest;

namespace {

// Texts of a menu's or tool bar's entries, "-" for a separator.
QStringList entries(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

struct ActionRow
{
    const char *name;
    const char *text;
    bool checkable;
    bool enabled;
    bool icon;
};

const ActionRow kActions[] = {
    {"action_new_project", "New", false, true, true},
    {"action_toolbar_startslice", "Slice", false, false, true},
    {"action_printer_setting", "Printer", false, true, false},
    {"action_toolbar_move", "Move", true, false, true},
    {"action_toolbar_rotate", "Rotate", true, false, true},
    {"action_toolbar_scale", "Scale", true, false, true},
    {"action_layer_process", "Layer Process", false, true, false},
    {"action_create_word", "Create Word Model", false, true, false},
    {"action_import_file", "Import Model", false, true, false},
    {"action_print_preview", "Preview", false, false, true},
    {"action_save_gcode", "Save", false, false, true},
    {"action_material_setting", "Material", false, true, false},
    {"action_model_split", "Auto Ungroup", false, true, false},
    {"action_general_setting", "General", false, true, false},
    {"action_model_grid", "Add Grid", false, true, false},
    {"action_model_step_del", "Delete Step", false, true, false},
    {"action_model_step_add", "Add Step", false, true, false},
    {"action_model_grid_del", "Delete Grid", false, true, false},
    {"action_model_grid_add", "Add Grid", false, true, false},
    {"action_Export_Dxf", "Export Dxf", false, true, false},
    {"action_calculate_glue", "Calculation Glue", false, true, false},
    {"action_toolbar_support", "Support", true, false, true},
    {"action_import_view_file", "Import LCP file", false, true, false},
    {"actionCheck_for_updates", "Check for updates", false, true, false},
    {"action_export_view_file", "Export STL file", false, true, false},
    {"action_toolbar_scissor", "Free cut", false, false, true},
    {"action_view_orthographic", "Orthogonal view", true, true, false},
    {"action_view_perspective", "Perspective view", true, true, false},
    {"action_toolbar_maxfit", "Max fit", false, false, true},
};

} // namespace

TEST(MainWindowFrame, ActionsAfterConstruction)
{
    auto window = shownWindow();
    int count = 0;
    for (const ActionRow &row : kActions) {
        SCOPED_TRACE(row.name);
        QAction *a = action(window.get(), row.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(a->isCheckable(), row.checkable);
        EXPECT_FALSE(a->isChecked());
        EXPECT_EQ(a->isEnabled(), row.enabled);
        EXPECT_EQ(!a->icon().isNull(), row.icon);
        ++count;
    }
    EXPECT_EQ(count, 29);
    EXPECT_EQ(action(window.get(), "action_toolbar_scissor")->toolTip(), "Cut the selected model");
    EXPECT_EQ(action(window.get(), "action_toolbar_maxfit")->toolTip(), "Maxfit");
    EXPECT_EQ(action(window.get(), "action_new_project")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(action(window.get(), "action_printer_setting")->iconText(), "Printer");
}

TEST(MainWindowFrame, MenusAndToolBar)
{
    auto window = shownWindow();
    QStringList titles;
    QList<QStringList> contents;
    for (QAction *entry : window->menuBar()->actions()) {
        titles << entry->text();
        contents << entries(entry->menu()->actions());
    }
    EXPECT_EQ(titles, QStringList({"File", "Preference", "Help"}));
    ASSERT_EQ(contents.size(), 3);
    EXPECT_EQ(contents[0], QStringList({"Import Model", "-", "Import LCP file", "Export STL file"}));
    // "Printer" is the only way to the printer dialog, so it has a menu entry.
    EXPECT_EQ(contents[1], QStringList({"General", "Printer", "Orthogonal view", "Perspective view"}));
    EXPECT_EQ(contents[2], QStringList({"-", "Check for updates"}));

    auto *toolBar = window->findChild<QToolBar *>("mainToolBar");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(entries(toolBar->actions()), QStringList({"Move", "Rotate", "Scale", "-", "Slice", "Preview", "Save", "-",
                                                        "Support", "Free cut", "Max fit"}));
    for (QAction *a : toolBar->actions()) {
        if (!a->isSeparator()) {
            EXPECT_FALSE(toolBar->widgetForAction(a)->isEnabled()) << a->text().toStdString();
        }
    }
    EXPECT_FALSE(toolBar->isMovable());
    EXPECT_EQ(toolBar->iconSize(), QSize(32, 32));
    EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(window->toolBarArea(toolBar), Qt::TopToolBarArea);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

TEST(MainWindowFrame, TabPanelWorkspaceLocaleAndTitle)
{
    auto window = shownWindow();
    EXPECT_EQ(window->objectName(), "MainWindow");
    EXPECT_EQ(window->windowTitle(), "Lumacast");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_EQ(window->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    // Panels inherit it: "." is their decimal point whatever the system says.
    EXPECT_EQ(window->modelList()->locale().decimalPoint(), QChar('.'));

    QTabWidget *tabs = window->tabPanel();
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::West);
    EXPECT_TRUE(tabs->documentMode());
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Model list");
    EXPECT_EQ(tabs->tabText(1), "Print Setup");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->widget(0), static_cast<QWidget *>(window->modelList()));

    auto *splitter = qobject_cast<QSplitter *>(tabs->parentWidget());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    EXPECT_EQ(splitter->handleWidth(), 1);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(1), static_cast<QWidget *>(window->workspace()));
    // The workspace takes what the window gains.
    const int panelWidth = tabs->width();
    const int workspaceWidth = window->workspace()->width();
    window->resize(window->width() + 200, window->height());
    ASSERT_TRUE(waitFor([&] { return window->workspace()->width() > workspaceWidth; }));
    EXPECT_EQ(tabs->width(), panelWidth);
}

namespace {

// A pixel of the busy caption's white text over the darker box.
bool isCaptionInk(const QColor &c) { return c.lightness() > 200; }

} // namespace

// At the form size, as the window opens without a window manager, the strip
// over the workspace's busy bar is lower than the caption's own font; the
// whole caption must still show inside it.
TEST(MainWindowFrame, BusyCaptionLiesInItsStripAtTheFormSize)
{
    auto window = shownWindow();
    ASSERT_EQ(window->size(), QSize(735, 374));
    ModelManager *s = scene();
    GLMainWidget *view = window->workspace();
    s->operationState = kStateLoading;
    s->sliceProgress = 0.5f;
    s->busy = true;
    const QImage image = view->grabFramebuffer();
    s->busy = false;
    s->operationState = kStateNone;

    const GLTextItem &caption = view->statusTextItem();
    ASSERT_TRUE(caption.visible);
    EXPECT_EQ(caption.text, "Loading Models...");
    const QRect strip = caption.rect;
    // The strip is lower than the caption's own font: the case that cut it.
    ASSERT_GT(QFontMetrics(*caption.font, view).height(), strip.height());

    const QRect text = TextItemTextRect(caption, view);
    EXPECT_TRUE(strip.contains(text)) << "text " << text.x() << "," << text.y() << " " << text.width() << "x"
                                      << text.height() << " strip " << strip.x() << "," << strip.y() << " "
                                      << strip.width() << "x" << strip.height();
    // Made smaller, not unreadable.
    EXPECT_GE(QFontMetrics(TextItemFont(caption, view), view).height(), strip.height() * 3 / 4);

    // The first letter is drawn: its upright stands in the text's first
    // columns, within the strip.
    const qreal ratio = image.devicePixelRatio();
    bool firstLetterDrawn = false;
    for (int x = text.left(); x < text.left() + text.height() / 3 && !firstLetterDrawn; ++x)
        for (int y = text.top(); y <= text.bottom() && !firstLetterDrawn; ++y)
            firstLetterDrawn = isCaptionInk(QColor(image.pixel(QPoint(int(x * ratio), int(y * ratio)))));
    EXPECT_TRUE(firstLetterDrawn);
}

} // namespace main_window_frame_gl_test
