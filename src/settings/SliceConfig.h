#pragma once
// Text parsers of the slice config file's values.
#include <QString>

class SliceConfig
{
public:
    // Decimal number with a point as separator whatever the locale; 0 otherwise.
    static double StringToDouble(const QString &text);
    // Base-10 integer; 0 when not an integer or out of range.
    static int StringToInt(const QString &text);
    // True only for "true" in any letter case; no trimming.
    static bool StringToBool(const QString &text);

    static int StringToInfill_pattern_type(const QString &text);
    static int StringToRetraction_combing_type(const QString &text);
    static int StringToZ_seam_alignment_type(const QString &text);
    static int StringToSupport_placement_type(const QString &text);
    static int StringToSupport_pattern_type(const QString &text);
    static int StringToPlate_adhesion_type(const QString &text);
    static int StringToPrint_equence_type(const QString &text);
    static int StringToFill_perimeter_gap_type(const QString &text);
};
