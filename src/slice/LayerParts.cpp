/*
 * Turns each layer's cut segments into islands, then lines up and joins several models layer by
 * layer. makeModelLayerParts works through a model in pieces in parallel; each layer goes through
 * makeLayerContours, which closes segments into contours, and then makeLayerParts, which splits
 * them into parts. equalizeLayerCounts and mergeModels work across models that already have their
 * layers. Clearing keepRunning makes the long steps give up, and a false result means the layers
 * may be incomplete.
 */
#include "slice/LayerParts.h"

#include "slice/LayerContours.h"
#include "slice/LayerCutter.h"
#include "slice/ParallelLayers.h"
#include "standard/PolygonHelpers.h"

#include <algorithm>
#include <limits>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// Rounds of stitching allowed per layer, counted in gap searches; what is
// still open afterwards is dropped.
const int64_t kStitchWorkLimit = 200000;

// Points of c from index from up to (not including) index to, wrapping.
void appendWalk(Path &out, const Path &c, int from, int to)
{
    // From 3 to 1 on a 5-point contour gives points 3, 4, 0. Equal indexes give nothing, and
    // neither does an index outside c.
    const int n = static_cast<int>(c.size());
    if (n == 0 || from < 0 || to < 0 || from >= n || to >= n)
        return;
    for (int i = from; i != to; i = (i + 1) % n)
        out.push_back(c[static_cast<std::size_t>(i)]);
}

void appendReversed(Path &out, const Path &in) { out.insert(out.end(), in.rbegin(), in.rend()); }

void setBounds(PolyPart &part)
{
    // Starting from inverted limits lets the first point set all four values; an outline without
    // points keeps a minimum above its maximum.
    part.boundsMin =
        IntPoint(std::numeric_limits<ClipperLib::cInt>::max(), std::numeric_limits<ClipperLib::cInt>::max());
    part.boundsMax =
        IntPoint(std::numeric_limits<ClipperLib::cInt>::min(), std::numeric_limits<ClipperLib::cInt>::min());
    for (const Path &path : part.outline)
        for (const IntPoint &p : path) {
            part.boundsMin.X = std::min(part.boundsMin.X, p.X);
            part.boundsMin.Y = std::min(part.boundsMin.Y, p.Y);
            part.boundsMax.X = std::max(part.boundsMax.X, p.X);
            part.boundsMax.Y = std::max(part.boundsMax.Y, p.Y);
        }
}

} // namespace

// Each round tries every ordered pair of open pieces, a piece with itself included, and takes the
// one with the shortest gap along a contour. A round empties one piece, so the loop ends. A round
// over n pieces costs n*n searches: 60 pieces need at most 60*60 + 59*59 + ... + 1 = 73810, within
// the limit, while 100 could need 338350 and stop part way, keeping the joins made so far.
void stitchOpenPolylines(Paths &polygons, Paths &open, const std::atomic<bool> &keepRunning)
{
    int64_t work = 0;
    while (keepRunning) {
        long long best = std::numeric_limits<long long>::max();
        std::size_t bestA = 0, bestB = 0;
        int bestContour = -1, bestI1 = -1, bestI2 = -1;
        bool bestForward = false;
        for (std::size_t a = 0; a < open.size(); ++a) {
            if (open[a].empty())
                continue;
            for (std::size_t b = 0; b < open.size(); ++b) {
                if (open[b].empty())
                    continue;
                if (++work > kStitchWorkLimit)
                    return;
                long long dist = -1;
                int contour = -1, i1 = -1, i2 = -1;
                bool forward = false;
                const IntPoint p2 = b == a ? open[a].back() : open[b].back();
                FindPolygonGap(open[a].front(), p2, polygons, dist, contour, i1, i2, forward);
                if (dist > 0 && dist < best && contour >= 0 && static_cast<std::size_t>(contour) < polygons.size()) {
                    best = dist;
                    bestA = a;
                    bestB = b;
                    bestContour = contour;
                    bestI1 = i1;
                    bestI2 = i2;
                    bestForward = forward;
                }
            }
        }
        if (bestContour < 0)
            return;
        const Path c = polygons[static_cast<std::size_t>(bestContour)];
        Path &pieceA = open[bestA];
        // A piece paired with itself becomes a closed contour: the contour points between its ends
        // fill the gap, and the forward case reverses the piece so that it follows on from the
        // walk.
        if (bestA == bestB) {
            Path contour;
            if (bestI1 == bestI2) {
                contour = pieceA;
            } else if (bestForward) {
                appendWalk(contour, c, bestI1, bestI2);
                appendReversed(contour, pieceA);
            } else {
                contour = pieceA;
                appendWalk(contour, c, bestI2, bestI1);
            }
            polygons.push_back(std::move(contour));
        } else {
            Path &pieceB = open[bestB];
            if (bestI1 == bestI2) {
                pieceB.insert(pieceB.end(), pieceA.begin(), pieceA.end());
            } else if (bestForward) {
                Path walk;
                appendWalk(walk, c, bestI1, bestI2);
                appendReversed(pieceB, walk);
                pieceB.insert(pieceB.end(), pieceA.begin(), pieceA.end());
            } else {
                appendWalk(pieceB, c, bestI2, bestI1);
                appendReversed(pieceB, pieceA);
            }
        }
        Path().swap(open[bestA]);
    }
}

bool makeLayerContours(LayerInfo &layer, int z, const std::vector<NeighbourTriangleFace> &neighbours, int fixHorrible,
                       const std::atomic<bool> &keepRunning)
{
    layer.z = z;
    makePolygonsFromSegments(layer.segments, layer.polygons, layer.openPolylines, layer.faceSegments, neighbours,
                             keepRunning);
    layer.releaseSegments();
    if (!keepRunning)
        return false;
    // Joining comes first, so stitching sees only the pieces it leaves open; whatever is open
    // after both is dropped.
    joinOpenPolylines(layer.polygons, layer.openPolylines, keepRunning);
    if (fixHorrible & stitchAlongContours)
        stitchOpenPolylines(layer.polygons, layer.openPolylines, keepRunning);
    if (!keepRunning)
        return false;
    Paths().swap(layer.openPolylines);
    cleanSmallPolys(layer.polygons, true, 0);
    simplifyPolys(layer.polygons, 12);
    cleanDegeneratePolys(layer.polygons);
    return static_cast<bool>(keepRunning);
}

void makeLayerParts(LayerInfo &layer, int fixHorrible)
{
    Paths contours;
    contours.swap(layer.polygons);
    // Every contour then winds the same way and nonZero below is set, so a contour inside another
    // adds to it instead of cutting a hole.
    if (fixHorrible & reversePositiveContours)
        for (Path &path : contours)
            if (ClipperLib::Orientation(path))
                ClipperLib::ReversePath(path);
    // Growing by 1000 closes gaps narrower than 2000. The islands are shrunk back below from their
    // first path only, so an island's other paths are left out.
    if (fixHorrible & growShrinkIslands)
        contours = PolyOffset(contours, 1000);
    const bool nonZero = (fixHorrible & (islandsNonZero | reversePositiveContours | growShrinkIslands)) != 0;
    std::vector<Paths> islands;
    PolyIntoParts(contours, islands, nonZero);
    layer.parts.reserve(layer.parts.size() + islands.size());
    for (Paths &island : islands) {
        PolyPart part;
        if ((fixHorrible & growShrinkIslands) && !island.empty())
            part.outline = PolyOffset(island.front(), -1000);
        else
            part.outline = std::move(island);
        setBounds(part);
        layer.parts.push_back(std::move(part));
    }
    layer.releaseContours();
}

bool makeModelLayerParts(SModel &model, const SliceLayerPlan &plan, int fixHorrible,
                         const std::atomic<bool> &keepRunning, const std::function<void()> &tick)
{
    // Each piece of a few layers is cut and goes from segments to islands on
    // its own, so only the segments of the pieces under way exist at a time;
    // the mesh and the neighbour list are only read.
    const LayerCutter cutter(model, plan, 0, static_cast<int>(model.layers.size()));
    const int64_t pieces = cutter.pieceCount();
    // One tick per layer, on the calling thread.
    const int64_t layerCount = cutter.end() - cutter.begin();
    int64_t piecesDone = 0;
    // Spreads the layer ticks over the pieces so that they add up to layerCount: 10 layers in 3
    // pieces tick 3, 3 and 4 times. It is passed on only when tick is set, as calling an empty
    // std::function throws.
    const std::function<void()> pieceTick = [&] {
        ++piecesDone;
        for (int64_t t = (piecesDone - 1) * layerCount / pieces; t < piecesDone * layerCount / pieces; ++t)
            tick();
    };
    const bool finished = forEachLayerInParallel(
        pieces, keepRunning,
        [&](int64_t piece) {
            if (!cutter.cutPiece(piece, keepRunning))
                return;
            for (int k = cutter.pieceFirst(piece); k <= cutter.pieceLast(piece); ++k) {
                LayerInfo &layer = model.layers[static_cast<std::size_t>(k)];
                if (!makeLayerContours(layer, plan.cutHeight(k), model.neighbours, fixHorrible, keepRunning))
                    return;
                makeLayerParts(layer, fixHorrible);
                layer.releaseSegments();
                layer.releaseContours();
            }
        },
        tick ? pieceTick : std::function<void()>());
    if (!finished)
        return false;
    // The pieces read the mesh and neighbours while they are cut, so both can go only after the
    // last piece; an unfinished run keeps them.
    std::vector<NeighbourTriangleFace>().swap(model.neighbours);
    model.releaseMeshData();
    return static_cast<bool>(keepRunning);
}

// Pads shorter models with layers that have no parts, so one layer index fits all models: with 80
// and 100 layers the first gets layers 80 to 99 at their planned heights, and 100 is returned.
// Null models are skipped.
int equalizeLayerCounts(const std::vector<SModel *> &models, const SliceLayerPlan &plan)
{
    std::size_t most = 0;
    for (const SModel *model : models)
        if (model)
            most = std::max(most, model->layers.size());
    for (SModel *model : models) {
        if (!model)
            continue;
        for (std::size_t k = model->layers.size(); k < most; ++k) {
            LayerInfo filler;
            filler.z = plan.cutHeight(static_cast<int>(k));
            model->layers.push_back(std::move(filler));
        }
    }
    return static_cast<int>(most);
}

// Growing by 20 before the union and shrinking after it closes gaps of up to about 40 between
// parts. Each part then takes the united shape within 5 of its old outline: parts 8 apart come to
// overlap by 2, while parts 30 apart stay 20 apart. The union has to be complete before any
// outline is rewritten.
void mergeLayerAcrossModels(const std::vector<SModel *> &models, int layer)
{
    if (models.size() < 2 || layer < 0)
        return;
    const std::size_t k = static_cast<std::size_t>(layer);
    Paths grown;
    for (const SModel *model : models) {
        if (!model || k >= model->layers.size())
            continue;
        for (const PolyPart &part : model->layers[k].parts) {
            const Paths g = PolyOffset(part.outline, 20);
            grown.insert(grown.end(), g.begin(), g.end());
        }
    }
    const Paths united = PolyOffset(PolyUnion(grown, Paths()), -20);
    for (SModel *model : models) {
        if (!model || k >= model->layers.size())
            continue;
        for (PolyPart &part : model->layers[k].parts)
            part.outline = PolyIntersection(united, PolyOffset(part.outline, 5));
    }
}

void mergeModels(const std::vector<SModel *> &models, const std::atomic<bool> &keepRunning)
{
    if (models.size() < 2)
        return;
    std::size_t count = 0;
    for (const SModel *model : models)
        if (model)
            count = std::max(count, model->layers.size());
    // Each index touches only its own layer of the models, so layers can run in parallel. A stop
    // can leave some layers merged and others not, and the caller learns of it only from
    // keepRunning.
    forEachLayerInParallel(static_cast<int64_t>(count), keepRunning,
                           [&](int64_t k) { mergeLayerAcrossModels(models, static_cast<int>(k)); });
}
