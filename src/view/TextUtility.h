#pragma once
// A font with its text metrics on a paint device; the views measure overlay
// texts with it.
#include <QFont>
#include <QRect>
#include <QString>

class QPaintDevice;

class TextUtility
{
public:
    bool Init(const QFont &font, int pointSize, int weight);
    int GetTextWidth(const QString &text, QPaintDevice *device) const;
    int GetTextHeight(const QString &text, QPaintDevice *device) const;
    QRect GetTextBoundingRect(QRect rect, const QString &text, QPaintDevice *device) const;
    const QFont &font() const { return textFont; }

private:
    QFont textFont;
};
