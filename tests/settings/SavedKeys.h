#pragma once
// Reads the text of the first element of a name from a saved settings file.
#include <QFile>
#include <QRegularExpression>
#include <QString>

inline QString savedKey(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression element("<" + key + ">([^<]*)</" + key + ">");
    const QRegularExpressionMatch match = element.match(text);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<no key>");
}
