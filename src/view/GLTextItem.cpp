/*
 * Fits, measures and paints a view's overlay texts. For an item drawn in its rectangle, measuring
 * and painting both take the font from TextItemFont, so on the same device the measured area
 * matches what is drawn. Nothing is cached: the fit is worked out again at each call, and the
 * item's own font stays unchanged.
 */
#include "view/GLTextItem.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

bool fits(const QFont &font, const QString &text, const QRect &rect, QPaintDevice *device)
{
    const QFontMetrics metrics(font, device);
    return metrics.height() <= rect.height() && metrics.horizontalAdvance(text) <= rect.width();
}

} // namespace

QFont TextItemFont(const GLTextItem &item, QPaintDevice *device)
{
    QFont font = item.font ? *item.font : QFont();
    if (!item.inRect || item.text.isEmpty() || fits(font, item.text, item.rect, device))
        return font;
    // Scaled by the rectangle's share of the text's size, then down a pixel
    // at a time, as glyph heights do not scale exactly.
    const QFontMetrics metrics(font, device);
    // The tighter direction decides: text 125 wide and 40 high in a 100 by 20 rectangle gives
    // min(0.5, 0.8) = 0.5. The max guards against dividing by zero.
    const double share = std::min(double(item.rect.height()) / std::max(1, metrics.height()),
                                  double(item.rect.width()) / std::max(1, metrics.horizontalAdvance(item.text)));
    const double dpi = device ? device->logicalDpiY() : 96.0;
    // pixelSize() is -1 for a font set in points; 12 points at 96 dpi make 16 pixels.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
    font.setPixelSize(std::max(1, int(std::floor(pixels * share))));
    // Stops at one pixel even if the text still does not fit.
    while (font.pixelSize() > 1 && !fits(font, item.text, item.rect, device))
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QRect TextItemTextRect(const GLTextItem &item, QPaintDevice *device)
{
    const QFontMetrics metrics(TextItemFont(item, device), device);
    return metrics.boundingRect(item.rect, item.alignment, item.text);
}

void HideTextItems(const std::vector<GLTextItem *> &items)
{
    for (GLTextItem *item : items)
        item->visible = false;
}

void PaintTextItems(QPainter &painter, const std::vector<GLTextItem *> &items)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.save();
    for (const GLTextItem *item : items) {
        if (!item->visible)
            continue;
        painter.setPen(item->color);
        if (item->inRect)
            painter.setFont(TextItemFont(*item, painter.device()));
        else if (item->font)
            painter.setFont(*item->font);
        // Without a rectangle, pos is the left end of the baseline, not a top corner.
        if (item->inRect)
            painter.drawText(item->rect, item->alignment, item->text);
        else
            painter.drawText(QPointF(item->pos), item->text);
    }
    painter.restore();
    painter.end();
}
