/*
 * Measures text with one stored font: Init sets size and weight on a copy of the given font, and
 * each measurement builds new metrics for the device passed in.
 */
#include "view/TextUtility.h"

#include <QFontMetrics>

bool TextUtility::Init(const QFont &font, int pointSize, int weight)
{
    textFont = font;
    textFont.setPointSize(pointSize);
    textFont.setWeight(weight);
    return true;
}

int TextUtility::GetTextWidth(const QString &text, QPaintDevice *device) const
{
    return QFontMetrics(textFont, device).horizontalAdvance(text);
}

// The font's line height, whatever the text says.
int TextUtility::GetTextHeight(const QString &, QPaintDevice *device) const
{
    return QFontMetrics(textFont, device).height();
}

QRect TextUtility::GetTextBoundingRect(QRect rect, const QString &text, QPaintDevice *device) const
{
    return QFontMetrics(textFont, device).boundingRect(rect, Qt::AlignCenter, text);
}
