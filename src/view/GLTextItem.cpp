#include "view/GLTextItem.h"

#include <QPainter>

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
        if (item->font)
            painter.setFont(*item->font);
        if (item->inRect)
            painter.drawText(item->rect, item->alignment, item->text);
        else
            painter.drawText(QPointF(item->pos), item->text);
    }
    painter.restore();
    painter.end();
}
