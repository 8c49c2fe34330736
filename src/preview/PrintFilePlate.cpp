/*
 * Puts the plate from before a read back when the read changed it to one with a side out of range.
 */
#include "preview/PrintFilePlate.h"

namespace {
// NaN fails both comparisons, so it is refused.
bool sideWithinLimits(float side) { return side >= kPlateSideMin && side <= kPlateSideMax; }
} // namespace

bool printerCanHavePlate(const PlateSize &plate)
{
    return sideWithinLimits(plate.width) && sideWithinLimits(plate.depth) && sideWithinLimits(plate.height);
}

bool replaceImpossiblePlate(PlateSize &read, const PlateSize &before)
{
    const bool unchanged = read.width == before.width && read.depth == before.depth && read.height == before.height;
    if (unchanged || printerCanHavePlate(read))
        return false;
    read = before;
    return true;
}
