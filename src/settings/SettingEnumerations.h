/*
 * Fixes the integers that stand for the choices of eight slicing settings. Each enumeration counts
 * up from 0 without gaps, so a record int left at zero means its first entry. The enumerations are
 * unscoped: their values convert to int without a cast and share the global namespace, which the
 * prefixes keep apart.
 */
#pragma once
// Enumerated slicing settings. Records store them as plain ints; the slice
// config file carries them as keywords (see EnumKeywords.h).

enum Infill_pattern_type
{
    INFILL_GRID = 0,
    INFILL_LINES = 1,
    INFILL_TRIANGLES = 2,
    INFILL_TRIHEXAGON = 3,
    INFILL_CUBIC = 4,
    INFILL_CUBICSUBDIV = 5,
    INFILL_TETRAHEDRAL = 6,
    INFILL_QUARTER_CUBIC = 7,
    INFILL_CONCENTRIC = 8,
    INFILL_CONCENTRIC_3D = 9,
    INFILL_ZIGZAG = 10,
    INFILL_CROSS = 11,
    INFILL_CROSS_3D = 12
};

enum Retraction_combing_type
{
    COMBING_OFF = 0,
    COMBING_ALL = 1,
    COMBING_NOSKIN = 2,
    COMBING_INFILL = 3
};

enum Z_seam_alignment_type
{
    Z_SEAM_BACK = 0,
    Z_SEAM_SHORTEST = 1,
    Z_SEAM_RANDOM = 2,
    Z_SEAM_SHARPEST_CORNER = 3
};

enum Support_placement_type
{
    SUPPORT_BUILDPLATE = 0,
    SUPPORT_EVERYWHERE = 1
};

enum Support_pattern_type
{
    SUPPORT_PATTERN_LINES = 0,
    SUPPORT_PATTERN_GRID = 1,
    SUPPORT_PATTERN_TRIANGLES = 2,
    SUPPORT_PATTERN_CONCENTRIC = 3,
    SUPPORT_PATTERN_CONCENTRIC_3D = 4,
    SUPPORT_PATTERN_ZIGZAG = 5,
    SUPPORT_PATTERN_CROSS = 6
};

enum Plate_adhesion_type
{
    ADHESION_SKIRT = 0,
    ADHESION_BRIM = 1,
    ADHESION_RAFT = 2,
    // No adhesion is 3, not 0: a zeroed setting means a skirt.
    ADHESION_NONE = 3
};

enum Print_sequence_type
{
    PRINT_ALL_AT_ONCE = 0,
    PRINT_ONE_AT_A_TIME = 1
};

enum Fill_perimeter_gap_type
{
    FILL_GAPS_NOWHERE = 0,
    FILL_GAPS_EVERYWHERE = 1
};
