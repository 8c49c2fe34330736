/*
 * Converts the text of a slice config value into the number, flag or enumeration value a record
 * stores. No parser reports an error: a bad number becomes 0 and a bad flag false. The enumeration
 * parsers differ only in the keyword table they hand to EnumKeywords::valueOf.
 */
#include "settings/SliceConfig.h"

#include "settings/EnumKeywords.h"

#include <cmath>

double SliceConfig::StringToDouble(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok); // always the C locale
    // "nan" and "inf" parse, but they are not numbers a setting can hold.
    return ok && std::isfinite(value) ? value : 0.0;
}

int SliceConfig::StringToInt(const QString &text)
{
    bool ok = false;
    // The whole text must be an integer: "12.5" gives 0, not 12. With base 10 fixed, "010" is 10
    // and "0x10" gives 0.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

bool SliceConfig::StringToBool(const QString &text)
{
    // "TRUE" is true, while "1" and " true" are false.
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

int SliceConfig::StringToInfill_pattern_type(const QString &text)
{
    return EnumKeywords::valueOf(EnumKeywords::infillPattern, text);
}

int SliceConfig::StringToRetraction_combing_type(const QString &text)
{
    return EnumKeywords::valueOf(EnumKeywords::retractionCombing, text);
}

int SliceConfig::StringToZ_seam_alignment_type(const QString &text)
{
    return EnumKeywords::valueOf(EnumKeywords::zSeamAlignment, text);
}

int SliceConfig::StringToSupport_placement_type(const QString &text)
{
    return EnumKeywords::valueOf(EnumKeywords::supportPlacement, text);
}

int SliceConfig::StringToSupport_pattern_type(const QString &text)
{
    return EnumKeywords::valueOf(EnumKeywords::supportPattern, text);
}

int SliceConfig::StringToPlate_adhesion_type(const QString &text)
{
    return EnumKeywords::valueOf(EnumKeywords::plateAdhesion, text);
}

int SliceConfig::StringToPrint_equence_type(const QString &text)
{
    return EnumKeywords::valueOf(EnumKeywords::printSequence, text);
}

int SliceConfig::StringToFill_perimeter_gap_type(const QString &text)
{
    return EnumKeywords::valueOf(EnumKeywords::fillPerimeterGap, text);
}
