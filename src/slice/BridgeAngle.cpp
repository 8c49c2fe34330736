/*
 * Finds the direction in which a skin region spans the gap between islands below, and tests
 * whether one layer area holds a travel line. GetBridgeAngle rules out the cheap cases first, then
 * clips the region against the parts below, ranks the resulting outlines by area and measures the
 * angle between the two largest. TestLineInIntervalRegions is independent of it and only reads the
 * layer.
 */
#include "BridgeAngle.h"

#include "slice/RegionRest.h"
#include "standard/PolygonHelpers.h"
#include "standard/SliceRunFlag.h"

#include <cmath>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

int GetBridgeAngle(const Paths &region, const LayerInfo *layerBelow)
{
    IntPoint regionMin;
    IntPoint regionMax;
    PolyBoundingBox(region, regionMin, regionMax);
    if (!layerBelow || layerBelow->parts.empty() || !SliceRunFlag::sliceFlag.load())
        return -1;

    // Most skin regions are small loops resting on one island; the intersection
    // would cost as much as the whole outline below.
    if (region.size() == 1 && RestsOnAtMostOneIsland(region.front(), regionMin, regionMax, *layerBelow))
        return -1;

    Paths islands;
    for (const PolyPart &part : layerBelow->parts) {
        // Parts whose boxes miss the region are skipped, which spares them the far dearer polygon
        // intersection.
        if (!BoundingBoxCollision(regionMin, regionMax, part.boundsMin, part.boundsMax))
            continue;
        const Paths resting = PolyIntersection(region, part.outline);
        islands.insert(islands.end(), resting.begin(), resting.end());
    }
    if (islands.empty())
        return -1;

    int largest = -1;
    int second = -1;
    double largestArea = 0.0;
    double secondArea = 0.0;
    for (size_t i = 0; i < islands.size(); ++i) {
        if (!ClipperLib::Orientation(islands[i]))
            continue; // a hole
        const double area = std::fabs(ClipperLib::Area(islands[i]));
        if (area > largestArea) {
            // The old largest moves down to second place only if it beats the current second.
            // Areas 5, 8, 6 give 8 and 5, then 6 replaces 5; on the first island nothing moves
            // down, so second stays -1.
            if (largestArea > secondArea) {
                second = largest;
                secondArea = largestArea;
            }
            largest = static_cast<int>(i);
            largestArea = area;
        } else if (area > secondArea) {
            second = static_cast<int>(i);
            secondArea = area;
        }
    }
    if (largest < 0 || second < 0)
        return -1;

    const IntPoint c1 = GetMassCenterPt(islands[static_cast<size_t>(largest)]);
    const IntPoint c2 = GetMassCenterPt(islands[static_cast<size_t>(second)]);
    // With X as first argument the angle is measured from the Y axis towards X: an offset of (0,
    // 10) gives 0, (10, 0) gives 90 and (-10, 0) gives -90, which becomes 270.
    double angle =
        std::atan2(static_cast<double>(c2.X - c1.X), static_cast<double>(c2.Y - c1.Y)) * 180.0 / 3.141592653589793;
    if (angle < 0.0)
        angle += 360.0;
    // A tiny negative angle rounds up to 360 when 360 is added.
    const int whole = static_cast<int>(angle);
    return whole >= 360 ? whole - 360 : whole;
}

bool TestLineInIntervalRegions(const LayerInfo *layer, int enable, Path line)
{
    if (!layer || enable <= 0)
        return false;
    // Each set of polygons is tested by itself, and the first that holds the line ends the search.
    for (const PolyPart &part : layer->parts) {
        for (const Paths &wall : part.insets) {
            if (PolysContainLines(wall, line))
                return true;
        }
        for (const Paths &area : part.infillAreas) {
            if (PolysContainLines(area, line))
                return true;
        }
        for (const Paths &area : part.skinAreas) {
            if (PolysContainLines(area, line))
                return true;
        }
    }
    return false;
}
