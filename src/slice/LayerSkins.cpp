#include "LayerSkins.h"

#include "standard/PolygonHelpers.h"
#include "standard/SliceRunFlag.h"

#include <algorithm>
#include <cmath>

using ClipperLib::Paths;

namespace {

// Infill loops smaller than 0.01 mm^2 are dropped.
const double kSmallestInfillArea = 10000.0;

bool keepRunning() { return SliceRunFlag::sliceFlag.load(); }

bool overlaps(const PolyPart &a, const PolyPart &b)
{
    return BoundingBoxCollision(a.boundsMin, a.boundsMax, b.boundsMin, b.boundsMax);
}

void dropLoopsBelow(Paths &paths, double minArea)
{
    paths.erase(
        std::remove_if(paths.begin(), paths.end(),
                       [minArea](const ClipperLib::Path &loop) { return std::fabs(ClipperLib::Area(loop)) < minArea; }),
        paths.end());
}

// Cuts the innermost walls of the overlapping parts of other from area.
void cutAwayWalls(Paths &area, const PolyPart &part, const LayerInfo &other)
{
    for (const PolyPart &q : other.parts) {
        if (!keepRunning())
            return;
        if (q.insets.empty() || !overlaps(part, q))
            continue;
        area = PolyDifference(area, q.insets.back());
    }
}

} // namespace

double SmallestSkinArea(int width)
{
    const double widthMM = width / 1000.0;
    return 0.3 * 2.0 * 3.141592653589793 * widthMM * widthMM * 1e6;
}

void MakeLayerSkins(std::vector<LayerInfo> &layers, int layer, const SkinSettings &settings)
{
    const int layerCount = static_cast<int>(layers.size());
    if (layer < 0 || layer >= layerCount)
        return;
    LayerInfo &current = layers[static_cast<size_t>(layer)];
    const int w = settings.width;
    const long long h = w / 2;
    // The layers D below and U above, when they exist (64-bit: counts may be raised very high).
    const long long belowIndex = static_cast<long long>(layer) - settings.downSkinCount;
    const long long aboveIndex = static_cast<long long>(layer) + settings.upSkinCount;
    const LayerInfo *below =
        belowIndex >= 0 && belowIndex < layerCount ? &layers[static_cast<size_t>(belowIndex)] : nullptr;
    const LayerInfo *above =
        aboveIndex >= 0 && aboveIndex < layerCount ? &layers[static_cast<size_t>(aboveIndex)] : nullptr;

    // The area inside each part's innermost wall, for its skins and again
    // for its infill.
    std::vector<Paths> inside(current.parts.size());
    for (size_t i = 0; i < current.parts.size(); ++i) {
        PolyPart &part = current.parts[i];
        if (!keepRunning())
            return;
        part.skinAreas.clear();
        if (part.insets.empty())
            continue;
        inside[i] = PolyOffset(part.insets.back(), -h, false);
        Paths fill = inside[i];
        Paths bottom = fill;

        if (part.insets.size() >= 2) {
            // Places between the outer and the second wall that the second wall does not reach.
            const Paths gaps = PolyDifference(
                PolyOffset(part.insets[0], -(static_cast<long long>(settings.infillOverlap) * w) / 100 - h, false),
                PolyOffset(part.insets[1], (6LL * w) / 10, false));
            fill.insert(fill.end(), gaps.begin(), gaps.end());
            bottom.insert(bottom.end(), gaps.begin(), gaps.end());
        }
        if (below && !below->parts.empty())
            cutAwayWalls(bottom, part, *below);
        if (above && !above->parts.empty())
            cutAwayWalls(fill, part, *above);
        if (!keepRunning())
            return;

        Paths skin = PolyUnion(fill, bottom);
        dropLoopsBelow(skin, SmallestSkinArea(w));
        PolyIntoParts(skin, part.skinAreas, false);
    }

    if (settings.sparseSpacing <= 0)
        return;
    for (size_t i = 0; i < current.parts.size(); ++i) {
        PolyPart &part = current.parts[i];
        if (!keepRunning())
            return;
        if (part.insets.empty())
            continue;
        // The skins of one part are pieces of one area, apart from each
        // other, so one cut takes them all instead of one pass over the whole
        // infill area per piece. Parts are cut one by one: the island repair
        // can leave parts, and so their skins, on top of each other, where
        // one even-odd cut of both would keep what they share.
        Paths infill = std::move(inside[i]);
        for (const PolyPart &q : current.parts) {
            if (!overlaps(part, q) || q.skinAreas.empty())
                continue;
            Paths skins;
            for (const Paths &skin : q.skinAreas)
                skins.insert(skins.end(), skin.begin(), skin.end());
            infill = PolyDifference(infill, skins);
        }
        dropLoopsBelow(infill, kSmallestInfillArea);
        part.infillAreas.push_back(std::move(infill));
    }
}
