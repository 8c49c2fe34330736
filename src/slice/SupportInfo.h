#pragma once
// Grid description read by the support-area routines.
#include <cstdint>
#include <vector>

struct SupportCellEntry
{
    int32_t z = 0;
    // Cosine of the surface normal's angle; negative for downward-facing surfaces.
    double cosAngle = 0.0;
};

struct SupportInfo
{
    // Row-major cells, index = gridWidth * row + column.
    std::vector<std::vector<SupportCellEntry>> cells;
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    int32_t gridOffsetX = 0;
    int32_t gridOffsetY = 0;
    int32_t gridSpacing = 0;
    int32_t unusedValue = 0;
    // Degrees; negative means no support areas.
    int32_t supportAngle = -1;
};
