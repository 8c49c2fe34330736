// Where the preview's overlays go, at ordinary and doubled display factors:
// inside the view, apart, and each text inside its panel.
#include "view/LayerViewLayout.h"

#include <gtest/gtest.h>

namespace layer_view_layout_test {

namespace {
struct Screen
{
    int width, height;
    double factor; // DPIX and DPIY; the window factors stay 1
};
// The last screen is the first doubled in size and factor alike. The 640 x 480 one is the
// tightest: there a panel must stay under 320 pixels wide or end above pixel 240 to pass the
// half-view checks below.
const Screen kScreens[] = {{1280, 800, 1.0}, {640, 480, 1.0}, {2560, 1600, 2.0}};

LayerViewLayout layoutOn(const Screen &s)
{
    return LayerViewLayout(s.width, s.height, s.height, {s.factor, s.factor, 1.0, 1.0});
}

// A panel in window pixels with the origin in the lower-left corner.
QRectF panelRect(const LayerViewLayout::Panel &p, int viewHeight)
{
    return QRectF(p.x, viewHeight - p.top - p.height, p.width, p.height);
}

// No flip here: a place's y already counts up from the lower edge, so it compares directly with
// what panelRect gives.
QRectF placeRect(const LayerViewLayout::Place &p) { return QRectF(p.x, p.y, p.width, p.height); }
} // namespace

TEST(LayerViewLayout, ButtonsMakeACrossInsideTheUpperRightCorner)
{
    for (const Screen &s : kScreens) {
        const auto b = layoutOn(s).buttons();
        const QRectF view(0, 0, s.width, s.height);
        for (int i = 0; i < LayerViewLayout::ButtonCount; ++i) {
            EXPECT_TRUE(view.contains(placeRect(b[i]))) << s.width << " button " << i;
            EXPECT_EQ(b[i].width, static_cast<int>(32 * s.factor));
            // Starting at i + 1 tests each pair once. Rectangles that only share an edge do not
            // intersect for QRectF, so buttons may touch.
            for (int j = i + 1; j < LayerViewLayout::ButtonCount; ++j)
                EXPECT_FALSE(placeRect(b[i]).intersects(placeRect(b[j]))) << s.width << " " << i << " " << j;
        }
        using L = LayerViewLayout;
        EXPECT_LT(b[L::Left].x, b[L::Home].x);
        EXPECT_LT(b[L::Home].x, b[L::Right].x);
        EXPECT_EQ(b[L::Left].y, b[L::Home].y);
        EXPECT_EQ(b[L::Right].y, b[L::Home].y);
        EXPECT_EQ(b[L::Top].x, b[L::Home].x);
        EXPECT_EQ(b[L::Mode].x, b[L::Home].x);
        // With y counting up, the greater y is the higher button.
        EXPECT_GT(b[L::Top].y, b[L::Home].y);
        EXPECT_LT(b[L::Mode].y, b[L::Home].y);
    }
}

TEST(LayerViewLayout, ShortcutPanelHoldsItsLinesAndItsCloseButtonInTheLowerLeftCorner)
{
    // Fixed text sizes in pixels, the same at both factors, so the test needs no font.
    const int titleHeight = 18, lineHeight = 15, widest = 180;
    for (const Screen &s : kScreens) {
        const LayerViewLayout layout = layoutOn(s);
        for (bool withRotate : {true, false}) {
            const LayerViewLayout::ShortcutPanel p = layout.shortcutPanel(widest, titleHeight, lineHeight, withRotate);
            const QRectF panel = panelRect(p.panel, s.height);
            EXPECT_GE(panel.left(), 0);
            EXPECT_GE(panel.bottom() - panel.height(), 0); // above the view's lower edge
            EXPECT_LT(panel.width(), s.width / 2.0);
            // The close button inside, in the upper-right corner.
            const QRectF close = placeRect(p.close);
            EXPECT_TRUE(panel.contains(close)) << s.width;
            EXPECT_GT(close.center().x(), panel.center().x());
            EXPECT_GT(close.center().y(), panel.center().y());
            // The lines below the title and each other, inside the panel
            // (the texts are placed in the widget's coordinates, y down).
            ASSERT_EQ(p.lines.size(), withRotate ? 3u : 2u);
            const double panelTop = p.panel.top, panelBottom = p.panel.top + p.panel.height;
            int above = p.title.y();
            EXPECT_GE(above - titleHeight, panelTop);
            for (const QPoint &line : p.lines) {
                EXPECT_GE(line.y() - lineHeight, above) << s.width;
                EXPECT_EQ(line.x(), p.title.x());
                above = line.y();
            }
            EXPECT_LE(above, panelBottom);
            EXPECT_GT(p.title.x(), p.panel.x);
            // The lines share the title's x, so checking the widest text once covers them too.
            EXPECT_LT(p.title.x() + widest, p.panel.x + p.panel.width);
        }
        EXPECT_GT(layout.shortcutPanel(widest, titleHeight, lineHeight, true).panel.height,
                  layout.shortcutPanel(widest, titleHeight, lineHeight, false).panel.height);
    }
}

TEST(LayerViewLayout, FiguresPanelStacksItsRowsInTheUpperLeftCorner)
{
    for (const Screen &s : kScreens) {
        for (int rows = 1; rows <= 4; ++rows) {
            const LayerViewLayout::FiguresPanel p = layoutOn(s).figuresPanel(200, rows);
            ASSERT_EQ(p.rows.size(), static_cast<std::size_t>(rows));
            EXPECT_EQ(p.panel.top, static_cast<int>(10 * s.factor));
            EXPECT_LT(p.panel.top + p.panel.height, s.height / 2);
            for (int r = 0; r < rows; ++r) {
                const QRect &row = p.rows[static_cast<std::size_t>(r)];
                EXPECT_GE(row.top(), p.panel.top);
                // One pixel of overhang is tolerated at the panel's lower edge.
                EXPECT_LE(row.top() + row.height(), p.panel.top + p.panel.height + 1) << rows;
                EXPECT_GT(row.left(), p.panel.x);
                if (r > 0) {
                    // QRect's bottom() is top() + height() - 1, so a row at 20 with height 15 ends
                    // at 34, and the next may start there.
                    EXPECT_GE(row.top(), p.rows[static_cast<std::size_t>(r - 1)].bottom()) << rows;
                }
            }
        }
    }
}

} // namespace layer_view_layout_test
