/*
 * Turns the figures read from a print file into the text lines of the preview panel. A line stays
 * an empty string when its figure is absent, and the row count rests on that: it counts the
 * strings that are not empty.
 */
#include "preview/PreviewFigures.h"

#include <QCoreApplication>

#include <cmath>

int PreviewPanelLines::rows() const
{
    return int(!time.isEmpty()) + int(!filament.isEmpty()) + int(!rightFilament.isEmpty()) + int(!price.isEmpty());
}

QString formatPrintTime(int seconds)
{
    // Hours are not wrapped into days. 3725 seconds give 1 hour, a remainder of 125 that makes 2
    // minutes, and 5 seconds.
    return QCoreApplication::translate("Utility", "%1 hours, %2 min, %3 sec")
        .arg(seconds / 3600)
        .arg((seconds % 3600) / 60)
        .arg(seconds % 60);
}

PreviewPanelLines previewPanelLines(const ParserResult &figures)
{
    PreviewPanelLines lines;
    // The file's own time already holds the slicer's full estimate; at the
    // binary form's ceiling it is only the least the print takes.
    if (figures.printTime > 0) {
        const QString time = formatPrintTime(figures.printTime);
        lines.time =
            QCoreApplication::translate("QOpenGLWidget", "Time: ") +
            (figures.printTimeCapped ? QCoreApplication::translate("QOpenGLWidget", "at least %1").arg(time) : time);
    }
    // The second extruder's use only chooses the labels here; the amount printed comes from the
    // file's volume.
    const bool second = std::fabs(figures.used2) > 1e-6;
    if (figures.hasVolume)
        lines.filament = (second ? QCoreApplication::translate("QOpenGLWidget", "Left Filament: ")
                                 : QCoreApplication::translate("QOpenGLWidget", "Filament: ")) +
                         QStringLiteral("%1 ml").arg(figures.volume, 0, 'f', 2);
    if (second)
        lines.rightFilament = QCoreApplication::translate("QOpenGLWidget", "Right Filament: ");
    const double price = figures.cost1 + figures.cost2;
    if (std::fabs(price) > 1e-6)
        lines.price = QCoreApplication::translate("QOpenGLWidget", "Estimated Price: ") +
                      QStringLiteral("%1").arg(price, 0, 'f', 2);
    return lines;
}
