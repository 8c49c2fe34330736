#pragma once
// What every benchmark's output needs: the program's diagnostic lines kept
// out of the figures, and the machine's load beside them.
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdio>

// Install with qInstallMessageHandler: warnings still reach stderr.
inline void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The 1, 5 and 15 minute load averages, "?" where /proc is not there.
inline QString loadAverage()
{
    QFile file("/proc/loadavg");
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    return QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}
