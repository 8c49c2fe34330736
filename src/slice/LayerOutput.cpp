/*
 * Orders one model layer into travel-saving path lists and turns a finished list into moves. Walls
 * are ordered straight into the wall list, while infill and skin lines are only moved out of the
 * parts into fill sets, which OrderLayerFills later appends to the fill list; OutputLayerGcode
 * then walks either list. Ordering changes the model: fill lines leave the parts, and
 * model->lastPoint hands a start point to the next layer. Clearing SliceRunFlag::sliceFlag ends
 * the loops early and leaves the lists incomplete.
 */
#include "slice/LayerOutput.h"

#include "slice/Gcode.h"
#include "slice/PathOrdering.h"
#include "slice/PrintFileEncoder.h"
#include "slice/TravelCombing.h"
#include "standard/PointHelpers.h"
#include "standard/PolygonLocate.h"
#include "standard/SliceRunFlag.h"

#include <algorithm>

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

void appendFillSet(Paths &set, GcodeLogic &fillList, LineConfig *config, bool open, const LayerInfo *layer,
                   bool markTest)
{
    if (set.empty())
        return;
    if (open) {
        const std::vector<bool> flags(set.size(), false);
        MakeOptimalPolys(StartAtCorner, IntPoint(0, 0), layer, 1, markTest, set, fillList, config, false, false,
                         nullptr, &flags);
    } else {
        MakeOptimalPolys(StartAtCorner, IntPoint(0, 0), layer, 1, markTest, set, fillList, config, true, false, nullptr,
                         nullptr);
    }
}

void freePaths(Paths &paths) { Paths().swap(paths); }

} // namespace

// Blends linearly from initialSpeed at layer 0 to target at rampLayers, truncating each term. For
// target 60, initialSpeed 20 and 4 ramp layers, layer 1 gives 60*1/4 + 20*3/4 = 15 + 15 = 30. The
// early return also keeps a ramp of 0 layers from dividing by zero.
int RampedSpeed(int target, int initialSpeed, int layer, int rampLayers)
{
    if (layer >= rampLayers || rampLayers <= 0)
        return target;
    const int ramped = target * layer / rampLayers + initialSpeed * (rampLayers - layer) / rampLayers;
    return std::min(target, ramped);
}

// Maps 5 percent to 1400 and 100 percent to 2695 + 1400 = 4095; 50 percent gives 1276 + 1400 =
// 2676 after truncation. The result is not clamped, so only powers from 5 to 100 stay within 1400
// to 4095.
int LaserLevel(int powerPercent) { return (powerPercent - 5) * 2695 / 95 + 1400; }

void DumpModelLayerGcode(GcodeLogic &wallList, GcodeLogic &fillList, int layerIndex, SModel *model,
                         LineConfig &outerWall, LineConfig &innerWall, std::vector<LineConfig> &fills,
                         LineConfig &downFill, LineConfig &topFill, bool combing, int sparseSpacing, int width,
                         int wallCount, int bottomSkinCount, int topSkinCount, int infillPattern, int skinPattern,
                         bool outerWallFirst, bool markTest, int mode)
{
    LayerFillSets fillSets;
    OrderModelLayerWalls(wallList, fillSets, layerIndex, model, outerWall, innerWall, fills, downFill, topFill, combing,
                         sparseSpacing, width, wallCount, bottomSkinCount, topSkinCount, infillPattern, skinPattern,
                         outerWallFirst, markTest, mode);
    OrderLayerFills(fillSets, fillList);
}

void OrderLayerFills(LayerFillSets &fillSets, GcodeLogic &fillList)
{
    // Each set is ordered from where the previous one left the list, so their sequence matters.
    // After a stop, the swap below drops the remaining sets unordered.
    for (LayerFillSets::Set &set : fillSets.sets) {
        if (!SliceRunFlag::sliceFlag)
            break;
        appendFillSet(set.paths, fillList, set.config, set.open, set.layer, set.markTest);
        freePaths(set.paths);
    }
    std::vector<LayerFillSets::Set>().swap(fillSets.sets);
}

// Orders the parts and extra paths by one or two candidate paths each, then emits a whole part
// when its first candidate comes up. The lists and sets keep pointers to the LineConfig arguments,
// so these must outlive them, and fills must not be resized meanwhile.
void OrderModelLayerWalls(GcodeLogic &wallList, LayerFillSets &fillSets, int layerIndex, SModel *model,
                          LineConfig &outerWall, LineConfig &innerWall, std::vector<LineConfig> &fills,
                          LineConfig &downFill, LineConfig &topFill, bool combing, int sparseSpacing, int width,
                          int wallCount, int bottomSkinCount, int topSkinCount, int infillPattern, int skinPattern,
                          bool outerWallFirst, bool markTest, int mode)
{
    if (!SliceRunFlag::sliceFlag || !model || layerIndex < 0 || layerIndex >= static_cast<int>(model->layers.size()))
        return;
    LayerInfo &layer = model->layers[static_cast<std::size_t>(layerIndex)];
    if (layer.parts.empty() && layer.extraPaths.empty())
        return;
    const int layerCount = static_cast<int>(model->layers.size());
    // With topLayer 99 and four top skins, markTest is off from layer 98 on, and takeFillSet then
    // records no layer in the sets.
    if ((topSkinCount == 1 && layerIndex == model->topLayer) || (topSkinCount > 1 && layerIndex >= model->topLayer - 1))
        markTest = false;
    const IntPoint target(0, 0);

    // One or two candidates per part (its outer wall's first loop, its first
    // thin wall), then the extra paths.
    std::vector<const Path *> candidates;
    // closedFlags and owners run parallel to candidates. An owner below partCount is a part, the
    // rest are extra paths: with 3 parts, owners 3 and 4 are extraPaths[0] and extraPaths[1].
    std::vector<bool> closedFlags;
    std::vector<std::size_t> owners;
    const std::size_t partCount = layer.parts.size();
    for (std::size_t i = 0; i < partCount; ++i) {
        const PolyPart &part = layer.parts[i];
        if (!part.insets.empty() && !part.insets[0].empty()) {
            candidates.push_back(&part.insets[0][0]);
            closedFlags.push_back(true);
            owners.push_back(i);
        }
        if (!part.thinWalls.empty()) {
            candidates.push_back(&part.thinWalls[0]);
            closedFlags.push_back(true);
            owners.push_back(i);
        }
    }
    for (std::size_t k = 0; k < layer.extraPaths.size(); ++k) {
        candidates.push_back(&layer.extraPaths[k]);
        closedFlags.push_back(false);
        owners.push_back(partCount + k);
    }
    const Gcode *gcode = wallList.gcode;
    IntPoint current = gcode ? gcode->positionXY : wallList.lastPosition;
    // In this mode the order starts from the point an earlier layer of this model stored through
    // storeFirst, so the result depends on ordering the layers in ascending order.
    if (mode == StartNearTarget2 && layerIndex >= 1)
        current = model->lastPoint;
    std::vector<int> starts;
    std::vector<int> order;
    AddOptimalPolyOrder(mode, target, candidates, current, starts, order, false, &closedFlags);

    // Empty sets append nothing; the others go to the fill ordering as they are.
    auto takeFillSet = [&](Paths &set, LineConfig *config, bool open) {
        if (set.empty())
            return;
        LayerFillSets::Set taken;
        taken.paths = std::move(set);
        taken.config = config;
        taken.open = open;
        taken.markTest = markTest;
        taken.layer = markTest ? &layer : nullptr;
        fillSets.sets.push_back(std::move(taken));
    };
    std::vector<bool> emitted(partCount + layer.extraPaths.size(), false);
    bool firstStored = false;
    auto storeFirst = [&](const IntPoint &p) {
        if (!firstStored) {
            model->lastPoint = p;
            firstStored = true;
        }
    };
    for (const int candidate : order) {
        if (!SliceRunFlag::sliceFlag)
            break;
        const std::size_t entry = owners[static_cast<std::size_t>(candidate)];
        // A part with both an outer loop and a thin wall has two candidates; the one reached first
        // emits the whole part and the other is skipped here.
        if (emitted[entry])
            continue;
        emitted[entry] = true;

        if (entry >= partCount) {
            const Path &extra = layer.extraPaths[entry - partCount];
            const int s = starts[static_cast<std::size_t>(candidate)];
            if (extra.empty() || s < 0)
                continue;
            const int n = static_cast<int>(extra.size());
            wallList.AddMovePt(extra[static_cast<std::size_t>(s)]);
            storeFirst(extra[static_cast<std::size_t>(s)]);
            GCodeLine *line = wallList.GetLatestLine(&outerWall);
            // An open path is drawn away from the end it is entered at: with 4 points and s = 3,
            // the travel goes to point 3 and the line gets points 2, 1, 0.
            if (s == n - 1) {
                for (int j = n - 2; j >= 0; --j)
                    line->path.push_back(extra[static_cast<std::size_t>(j)]);
            } else {
                for (int j = 1; j < n; ++j)
                    line->path.push_back(extra[static_cast<std::size_t>(j)]);
            }
            wallList.lastPosition = line->path.empty() ? extra[static_cast<std::size_t>(s)] : line->path.back();
            continue;
        }

        PolyPart &part = layer.parts[entry];
        if (combing) {
            // The boundary is borrowed from the part, so combInfo is replaced for each part and
            // reset at the end of the function.
            wallList.combInfo.reset(new CombInfo);
            wallList.combInfo->boundary = &part.innerBoundary;
            wallList.combInfo->resize(part.innerBoundary.size());
        }

        // Walls: innermost first, so the outer wall is drawn last onto a
        // settled inside.
        if (wallCount >= 1 && !part.insets.empty()) {
            const int sets = static_cast<int>(part.insets.size());
            for (int step = 0; step < sets; ++step) {
                // Set 0 is the outer wall. With three sets w runs 2, 1, 0, or 0, 1, 2 when
                // outerWallFirst is set.
                const int w = outerWallFirst ? step : sets - 1 - step;
                IntPoint start;
                if (w > 0) {
                    start =
                        MakeOptimalPolys(mode, target, &layer, 1, markTest, part.insets[static_cast<std::size_t>(w)],
                                         wallList, &innerWall, true, false, nullptr, nullptr);
                } else if (!part.thinWalls.empty()) {
                    // Thin walls are ordered together with the outer loops as one set. Empty paths
                    // are left out of set and flags alike to keep the two in step, and a thin wall
                    // without a thinWallClosed entry counts as open.
                    Paths set;
                    std::vector<bool> flags;
                    for (const Path &loop : part.insets[0])
                        if (!loop.empty()) {
                            set.push_back(loop);
                            flags.push_back(true);
                        }
                    for (std::size_t t = 0; t < part.thinWalls.size(); ++t)
                        if (!part.thinWalls[t].empty()) {
                            set.push_back(part.thinWalls[t]);
                            flags.push_back(t < part.thinWallClosed.size() && part.thinWallClosed[t]);
                        }
                    start = MakeOptimalPolys(mode, target, &layer, 1, markTest, set, wallList, &outerWall, true, false,
                                             nullptr, &flags);
                } else {
                    start = MakeOptimalPolys(mode, target, &layer, 1, markTest, part.insets[0], wallList, &outerWall,
                                             true, false, nullptr, nullptr);
                }
                if (!part.insets[static_cast<std::size_t>(w)].empty())
                    storeFirst(start);
            }
        }

        // Fills: further infill sets, skins, then the first infill set.
        if (sparseSpacing > 0) {
            // With 10 fills, set 0 uses fills[1] and set 12 uses fills[9]. fills must hold at
            // least one entry, or size() - 1 wraps round.
            for (std::size_t k = 0; k < part.moreInfillLines.size(); ++k) {
                // Sets beyond the last infill type share it.
                const std::size_t type = std::min(k + 1, fills.size() - 1);
                takeFillSet(part.moreInfillLines[k], &fills[type], infillPattern == 4);
            }
            std::vector<Paths>().swap(part.moreInfillLines);
        }
        // With 100 layers and four top skins, belowTop holds up to layer 95 (95 + 4 < 100), so
        // layers 96 to 99 use topFill unless they are also bottom layers, where downFill wins.
        const bool bottom = layerIndex < bottomSkinCount;
        const bool belowTop = layerIndex + topSkinCount < layerCount;
        for (Paths &skin : part.skinLines)
            takeFillSet(skin, (bottom || belowTop) ? &downFill : &topFill, skinPattern == 4);
        std::vector<Paths>().swap(part.skinLines);
        if (sparseSpacing > 0 && !part.infillLines.empty()) {
            LineConfig *config = bottom ? &downFill : (belowTop ? &fills[0] : &topFill);
            takeFillSet(part.infillLines, config, infillPattern == 4);
            freePaths(part.infillLines);
        }

        // On bottom layers, leave the head inside the part so the next
        // travel does not drag across the fresh outline.
        if (bottom && wallList.combInfo && wallList.combInfo->boundary &&
            !InsidePolygon(wallList.lastPosition, *wallList.combInfo->boundary)) {
            IntPoint inside = wallList.lastPosition;
            const ClipperLib::Paths &boundary = *wallList.combInfo->boundary;
            if (MoveInsidePolygon(inside, 2LL * width, boundary)) {
                // The second call goes on from the point the first one moved; the travel is added
                // only if the result tests as inside.
                MoveInsidePolygon(inside, 2LL * width, boundary);
                if (InsidePolygon(inside, boundary)) {
                    wallList.AddMovePt(inside);
                    wallList.lines.back().finished = true;
                }
            }
        }
    }
    wallList.combInfo.reset();
}

void OutputLayerGcode(GcodeLogic &list)
{
    if (!SliceRunFlag::sliceFlag || list.lines.empty() || !list.gcode)
        return;
    Gcode &gcode = *list.gcode;
    const LineConfig *lastType = nullptr;
    const std::size_t count = list.lines.size();
    std::size_t n = 0;
    while (n < count) {
        if (!SliceRunFlag::sliceFlag)
            return;
        const GCodeLine &line = list.lines[n];
        const LineConfig *config = line.config;
        // A travel neither prints a type line nor resets lastType, so paths of one kind split by
        // travels share one type line.
        const bool travel = config == &list.travelConfig;
        if (!travel && config != lastType) {
            if (PrintFileEncoder *out = gcode.output()) {
                out->encodeArgCodeToBuffer(";TYPE:%s", config->name.c_str());
                out->encodeArgCodeToBuffer("M4101 D%.3f", config->lineWidth / 1000.0);
            }
            lastType = config;
        }
        const int speed = config->speed;
        const int width = config->lineWidth;

        // A run has to begin on a drawn path close to the head; everything else takes the plain
        // loop below, one move per point.
        if (line.path.size() == 1 && !travel &&
            WithInCube2D(PtDiffVector(line.path[0], gcode.positionXY), 2LL * width)) {
            // A run of one-point paths lying close together: the short
            // segments of a fill, each reached by a short travel.
            std::size_t i = n + 1;
            while (i < count && list.lines[i].path.size() == 1 &&
                   WithInCube2D(PtDiffVector(list.lines[i].path[0], list.lines[i - 1].path[0]), 2LL * width))
                ++i;
            // A trailing travel leads to whatever follows the run, so it is left for the next
            // round.
            if (list.lines[i - 1].config == &list.travelConfig)
                --i;
            if (i - n > 2) {
                // p is where a segment starts, a where it ends and b where the next one starts.
                // Each segment becomes a move to the middle of a and b, its width scaled to keep
                // length times width: from (0,0) with a (0,300), b (800,300) and width 500, the
                // move to (400,300) is 500 long and gets width 500*300/500 = 300.
                IntPoint p = gcode.positionXY;
                for (std::size_t x = n; x + 1 < i; x += 2) {
                    const IntPoint &a = list.lines[x].path[0];
                    const IntPoint &b = list.lines[x + 1].path[0];
                    const long long oldLength = PtLength(PtDiffVector(p, a));
                    const IntPoint mid((a.X + b.X) / 2, (a.Y + b.Y) / 2);
                    const long long newLength = PtLength(PtDiffVector(gcode.positionXY, mid));
                    // A move of length zero would divide by zero, so that pair makes none.
                    if (newLength > 0)
                        gcode.DumpMoveCode(mid, speed, static_cast<int>(width * oldLength / newLength));
                    p = b;
                }
                // The midpoints stop short of the run's end; this brings the head onto the last
                // point, where LayerEndPoint expects it.
                gcode.DumpMoveCode(list.lines[i - 1].path[0], speed, width);
                n = i;
                continue;
            }
        }
        for (const IntPoint &point : line.path) {
            if (!SliceRunFlag::sliceFlag)
                return;
            gcode.DumpMoveCode(point, speed, width);
        }
        ++n;
    }
}
