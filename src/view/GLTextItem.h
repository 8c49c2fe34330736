#pragma once
// One overlay text: a view fills it in during its OpenGL pass and draws it
// with QPainter afterwards. Coordinates are widget pixels, origin top left.
#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <vector>

class QFont;
class QPainter;
class QPaintDevice;

struct GLTextItem
{
    bool visible = false;
    bool inRect = false;
    int alignment = Qt::AlignCenter;
    QPoint pos;
    QRect rect;
    QColor color;
    QFont *font = nullptr; // owned by the view
    QString text;

    bool hitTest(int x, int y) const { return rect.contains(QPoint(x, y), false); }
    bool hitTest(double x, double y) const { return hitTest(int(x), int(y)); }
    bool hitTest(const QPoint &p) const { return hitTest(p.x(), p.y()); }
    bool hitTest(const QPointF &p) const { return hitTest(p.x(), p.y()); }
};

// The font an item is drawn with on device: its own, made smaller when the
// item is drawn in its rectangle and the text would not fit there (a caption
// in a small window), so the whole text shows.
QFont TextItemFont(const GLTextItem &item, QPaintDevice *device);
// Where the text of an item drawn in its rectangle lies on device.
QRect TextItemTextRect(const GLTextItem &item, QPaintDevice *device);

// Hides every item; a frame shows only what its OpenGL pass sets again.
void HideTextItems(const std::vector<GLTextItem *> &items);
// Draws the visible items in list order with the painter (after the native
// OpenGL pass), then ends the painter.
void PaintTextItems(QPainter &painter, const std::vector<GLTextItem *> &items);
