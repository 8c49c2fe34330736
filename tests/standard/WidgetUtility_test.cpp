/*
 * Checks the widget helpers that depend on screen scale and font: resizing a child by the global
 * factors, shortening a name to a widget's width and setting a font size. The factors are
 * process-wide, so they are changed only through a guard that restores them; the test of their
 * start values relies on that.
 */
#include "standard/DisplayScale.h"
#include "standard/WidgetUtility.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

namespace widget_utility_test {

namespace {

// Saves both factors before overwriting them and restores them when the scope ends.
class Factors
{
public:
    Factors(double x, double y) : savedX(DPIX), savedY(DPIY)
    {
        DPIX = x;
        DPIY = y;
    }
    ~Factors()
    {
        DPIX = savedX;
        DPIY = savedY;
    }

private:
    double savedX, savedY;
};

TEST(DisplayScale, StartValues)
{
    EXPECT_EQ(DPIX, 1.0);
    EXPECT_EQ(DPIY, 1.0);
    EXPECT_EQ(MacDPIX, 1.0);
    EXPECT_EQ(MacDPIY, 1.0);
    EXPECT_EQ(ViewDPI, 0.6);
    EXPECT_FALSE(isNeedChangeDPI);
}

TEST(ResizeWidgetWithDPI, ScalesAndTruncatesGeometry)
{
    struct Case
    {
        double factor;
        QRect expected;
    };
    // Fractions are cut off, not rounded: at 1.5 the width 101 becomes 151.5 and then 151, the
    // height 51 becomes 76.5 and then 76.
    const Case cases[] = {{1.0, QRect(10, 20, 101, 51)}, {1.5, QRect(15, 30, 151, 76)}};
    for (const Case &c : cases) {
        Factors factors(c.factor, c.factor);
        QWidget parent;
        parent.resize(800, 600);
        QWidget child(&parent);
        child.setGeometry(10, 20, 101, 51);
        WidgetUtility::ResizeWidgetWithDPI(&child);
        EXPECT_EQ(child.geometry(), c.expected) << c.factor;
    }
}

TEST(ShortName, FitsOrElidesInTheMiddle)
{
    QWidget widget;
    widget.resize(200, 30);
    const QFontMetrics metrics(widget.font());
    const QString shortText = QStringLiteral("part.stl");
    EXPECT_EQ(WidgetUtility::GetShortNameWidget(shortText, &widget, 20), shortText);

    // Far wider than the widget in any usual font, so the middle must give way to an ellipsis
    // (U+2026) while both ends stay readable.
    const QString longText = QStringLiteral("begin_") + QString(200, QLatin1Char('x')) + QStringLiteral("_end.stl");
    const QString elided = WidgetUtility::GetShortNameWidget(longText, &widget, 20);
    EXPECT_NE(elided, longText);
    EXPECT_TRUE(elided.startsWith(QStringLiteral("beg")));
    EXPECT_TRUE(elided.endsWith(QStringLiteral("stl")));
    EXPECT_TRUE(elided.contains(QChar(0x2026)));
    // The limit is the widget's width less the margin passed in: 200 - 20 = 180.
    EXPECT_LE(metrics.horizontalAdvance(elided), 180);
}

TEST(UserFont, SetsThePointSize)
{
    QFont font;
    WidgetUtility::SetUserFont(font, 14, nullptr);
    EXPECT_EQ(font.pointSize(), 14);
}

} // namespace

} // namespace widget_utility_test
