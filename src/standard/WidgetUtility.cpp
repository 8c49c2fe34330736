/*
 * Scales widget geometry, shortens texts to a pixel width and sets font sizes; the widget form of
 * shortening takes font and width from the widget and hands them to the plain form.
 */
#include "standard/WidgetUtility.h"

#include "standard/DisplayScale.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

void WidgetUtility::ResizeWidgetWithDPI(QWidget *widget)
{
    if (widget == nullptr)
        return;
    const QRect g = widget->geometry();
    // Works from the current geometry, so repeated calls add up: at factor 1.5, width 100 becomes
    // 150, then 225.
    widget->setGeometry(static_cast<int>(g.x() * DPIX), static_cast<int>(g.y() * DPIY),
                        static_cast<int>(g.width() * DPIX), static_cast<int>(g.height() * DPIY));
}

QString WidgetUtility::GetShortName(const QString &text, QFontMetrics &metrics, int width)
{
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

QString WidgetUtility::GetShortNameWidget(const QString &text, QWidget *widget, int margin)
{
    if (widget == nullptr)
        return text;
    QFontMetrics metrics(widget->font());
    return GetShortName(text, metrics, widget->width() - margin);
}

void WidgetUtility::SetUserFont(QFont &font, int size, QWidget *)
{
    if (size > 0)
        font.setPointSize(size);
}
