#pragma once
// The figures of one print file as the preview loader hands them back: the ten
// preview parameters (as the file left them) and the file's own statistics.
#include <QMetaType>

struct ParserResult
{
    float filamentDiameter1 = 0.0f;
    float filamentDiameter2 = 0.0f;
    float filamentDensity1 = 0.0f;
    float filamentDensity2 = 0.0f;
    float thirdValue1 = 0.0f;
    float thirdValue2 = 0.0f;
    float bedWidth = 0.0f;
    float bedDepth = 0.0f;
    float bedHeight = 0.0f;
    float nozzleDiameter = 0.0f;
    int printTime = 0;            // seconds, as the file carries it; 0 when it carries none
    bool printTimeCapped = false; // the time stands at the binary form's ceiling: at least that long
    double used1 = 0.0;
    double used2 = 0.0;
    double cost1 = 0.0;
    double cost2 = 0.0;
    int currency1 = 0;
    int currency2 = 0;
    // The model volume the file carries (ml); hasVolume false when none.
    double volume = 0.0;
    bool hasVolume = false;
};

Q_DECLARE_METATYPE(ParserResult)

// Registers the type for queued connections (safe to call repeatedly).
void registerParserResult();
