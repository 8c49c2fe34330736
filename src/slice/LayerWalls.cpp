/*
 * Turns each part's outline into wall centre lines by offsetting it inwards, and finds centre
 * lines for the places the first wall leaves uncovered. MakeLayerWalls runs MakePartWalls on each
 * part; that builds the walls from the outside in, then hands the first one to MakeThinWalls,
 * whose raw lines ClassifyThinWalls filters and sorts into open and closed. The global slice flag
 * is polled between parts and between walls, so a stopped run leaves a layer partly done.
 */
#include "LayerWalls.h"

#include "slice/PolygonMedialAxis.h"
#include "slice/PolylineCollision.h"
#include "standard/ComplexPolygonOps.h"
#include "standard/PolygonHelpers.h"
#include "standard/SliceRunFlag.h"

#include <algorithm>

using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

const int kSimplifyTolerance = 12;
// Thin-wall polylines shorter than this (micrometres) are dropped.
const double kShortestThinWall = 10.0;
// Ends closer than this (squared micrometres) make a thin wall a closed loop.
const long long kClosedLoopGap2 = 399;

bool isEmptyWall(const Paths &wall) { return wall.empty(); }

} // namespace

void MakeThinWalls(const Paths &outline, const Paths &outerWall, int width, Paths &thinWalls, std::vector<bool> &closed)
{
    // The wall is a centre line, so growing it by half a width gives the area its printed line
    // covers; the outline minus that is what remains uncovered.
    const int h = width / 2;
    ComplexPolygons uncovered;
    PolyDifferenceComplexPolygon(outline, PolyOffset(outerWall, h, false), uncovered, true);
    ComplexPolygons regions;
    PolyOffsetComplexPolygon2(static_cast<Paths>(uncovered), -1, 1, regions);

    Paths found;
    for (const ComplexPolygon &region : regions.polygons) {
        PolygonMedialAxis axis;
        axis.SetWidth(2.0, 2.0);
        axis.AddLines(region.outline);
        for (const Path &hole : region.holes)
            axis.AddLines(hole);
        Paths lines;
        axis.RunVoronoi(lines);
        ProcessPolyLinesValid(lines);
        Paths polygons{region.outline};
        polygons.insert(polygons.end(), region.holes.begin(), region.holes.end());
        axis.PostProcess(lines, polygons);
        found.insert(found.end(), lines.begin(), lines.end());
    }

    ClassifyThinWalls(found, thinWalls, closed);
}

void ClassifyThinWalls(Paths &lines, Paths &thinWalls, std::vector<bool> &closed)
{
    for (Path &line : lines) {
        if (line.size() < 2 || polylength(line) < kShortestThinWall)
            continue;
        const ClipperLib::IntPoint gap = PtDiffVector(line.front(), line.back());
        // The limit is just under 20 micrometres: a gap of (12, 15) gives 369 and closes the loop,
        // (12, 16) gives 400 and stays open.
        if (line.size() >= 3 && PtSquare(gap) <= kClosedLoopGap2) {
            // A closed loop joins its last point to its first by itself, so one of the two nearly
            // equal ends is surplus.
            line.erase(line.begin());
            simplifyPoly(line, kSimplifyTolerance);
            if (line.size() <= 2)
                continue;
            // Both lists grow together, so that closed[i] keeps describing thinWalls[i].
            thinWalls.push_back(std::move(line));
            closed.push_back(true);
        } else {
            simplifyOpenPoly(line, kSimplifyTolerance);
            thinWalls.push_back(std::move(line));
            closed.push_back(false);
        }
    }
}

void MakePartWalls(PolyPart &part, const WallSettings &settings)
{
    const int w = settings.width;
    const int h = w / 2;
    if (settings.travelBoundary)
        part.innerBoundary = PolyOffset(part.outline, -static_cast<long long>(w), false);
    else
        part.innerBoundary.clear();
    part.insets.clear();
    part.thinWalls.clear();
    part.thinWallClosed.clear();

    if (settings.insetCount == 0) {
        part.insets.push_back(part.outline);
        return;
    }
    if (settings.insetCount < 0)
        return;

    // Wall i lies h + i * w inside the outline: with w = 400 the centre lines are at 200, 600 and
    // 1000. Each is offset from the outline itself, so simplifying one wall does not shift the
    // next.
    for (int i = 0; i < settings.insetCount; ++i) {
        if (!SliceRunFlag::sliceFlag.load())
            return;
        Paths wall;
        if (i == 0 && settings.thinWalls) {
            // Shrink almost all the way first, so that slivers of the outline
            // narrower than the line vanish instead of leaving wall fragments.
            const long long e = (2 - w) / 2;
            // The two offsets add up to -h: with w = 400, e is -199, so the steps are -1 and -199.
            wall = PolyOffset(PolyOffset(part.outline, -h - e, false), e, false);
        } else {
            wall = PolyOffset(part.outline, -static_cast<long long>(h) - static_cast<long long>(i) * w, false);
        }
        simplifyPolys(wall, kSimplifyTolerance);
        filterSmallPolys(wall, static_cast<long long>(w) * w);
        // Deeper walls would be empty as well, so the loop ends here. With thin walls on, empty
        // entries are stored and the count goes on.
        if (wall.empty() && !settings.thinWalls)
            break;
        part.insets.push_back(std::move(wall));
    }

    // If the first wall is empty, the whole outline counts as uncovered and goes to the
    // centre-line search.
    if (settings.thinWalls && !part.insets.empty())
        MakeThinWalls(part.outline, part.insets.front(), w, part.thinWalls, part.thinWallClosed);

    // Without thin walls empty walls are dropped; with them they keep the wall positions.
    if (part.thinWalls.empty())
        part.insets.erase(std::remove_if(part.insets.begin(), part.insets.end(), isEmptyWall), part.insets.end());
}

void MakeLayerWalls(LayerInfo &layer, const WallSettings &settings)
{
    for (PolyPart &part : layer.parts) {
        if (!SliceRunFlag::sliceFlag.load())
            return;
        MakePartWalls(part, settings);
    }
    // A part made of centre lines alone survives, because its insets still hold empty entries.
    layer.parts.erase(std::remove_if(layer.parts.begin(), layer.parts.end(),
                                     [](const PolyPart &part) { return part.insets.empty(); }),
                      layer.parts.end());
}
