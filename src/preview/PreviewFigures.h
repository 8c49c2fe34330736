#pragma once
// The lines of the preview's information panel, made from the figures the
// previewed print file carries. A figure the file does not carry gives no
// line: nothing is taken from an earlier slicing run.
#include "preview/ParserResult.h"

#include <QString>

struct PreviewPanelLines
{
    QString time;          // "Time: ..." or empty
    QString filament;      // "Filament: ... ml" / "Left Filament: ... ml" or empty
    QString rightFilament; // "Right Filament: " or empty
    QString price;         // "Estimated Price: ..." or empty

    int rows() const;
};

PreviewPanelLines previewPanelLines(const ParserResult &figures);

// "%1 hours, %2 min, %3 sec" of a time in seconds.
QString formatPrintTime(int seconds);
