// An overlay caption drawn in its rectangle keeps its font where the text
// fits and gets a smaller one where it would be cut, so the whole text shows.
#include "view/GLTextItem.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace text_item_font_test {

TEST(TextItemFont, CaptionShrinksOnlyToFitItsRectangle)
{
    QImage device(1200, 600, QImage::Format_ARGB32_Premultiplied);
    QFont large;
    large.setPointSize(25);
    const int largeHeight = QFontMetrics(large, &device).height();
    const struct Case
    {
        const char *what;
        const char *text;
        QRect strip;
        bool shrinks;
    } cases[] = {
        {"workspace strip at the main window's form size", "Loading Models...", QRect(73, 101, 588, 20), true},
        {"preview strip at the dialog's default size", "Preparing Print Preview...", QRect(80, 179, 641, 35), true},
        {"narrow strip", "Preparing Print Preview...", QRect(10, 10, 120, 200), true},
        {"room to spare", "Loading Models...", QRect(0, 0, 1000, 200), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GLTextItem item;
        item.inRect = true;
        item.alignment = Qt::AlignCenter;
        item.font = &large;
        item.text = c.text;
        item.rect = c.strip;
        const QFont font = TextItemFont(item, &device);
        const QFontMetrics metrics(font, &device);
        EXPECT_EQ(metrics.height() < largeHeight, c.shrinks);
        EXPECT_TRUE(c.strip.contains(TextItemTextRect(item, &device)));
        if (c.shrinks) // no smaller than it needs to be: it fills most of the strip's height or width
            EXPECT_GE(std::max(double(metrics.height()) / c.strip.height(),
                               double(metrics.horizontalAdvance(item.text)) / c.strip.width()),
                      0.75);
        else
            EXPECT_EQ(font, large);
    }
    // Text placed at a point has no rectangle to fit.
    GLTextItem placed;
    placed.font = &large;
    placed.text = "Loading Models...";
    placed.rect = QRect(0, 0, 5, 5);
    EXPECT_EQ(TextItemFont(placed, &device), large);
}

} // namespace text_item_font_test
