#pragma once
// The choices the layer drawing makes, as plain functions: how strongly a
// layer below the current one is drawn, which vertices the first steps of a
// layer fill, which parts of a run those cover, and the colour of each
// extruder's runs.
#include "preview/GcodePath.h"
#include "standard/Vector3D.h"

#include <cstddef>
#include <string>
#include <vector>

// Fade of layer i when `current` is drawn at full strength: one fifteenth
// weaker per layer below, never under 0.3.
float layerFade(int layer, int current);
// Layers this many below the one drawn at full strength, or more, are drawn
// at the fade's floor, whatever that one is.
int layersToTheFadesFloor();

// What the structure mode's picture of a chunk of layers ending before
// `end` shows besides the view, for a frame whose current layer is
// `current` (shown whole with the chunks when `currentInPieces`): the same
// for every current layer far enough above it, so its picture is kept
// across layer changes; otherwise the fades of its layers and the moves
// shown on them (with their retraction marks when `showRetraction`) change
// with the current layer.
std::string structureChunkKey(int end, int current, bool currentInPieces, bool showRetraction);

// Vertices the steps 0..step fill per buffer (the first step always counts).
struct StepSums
{
    int types[kPathTypeCount] = {};
    int travel = 0;
    int retract = 0;
};
// `order` is a layer's tube order or its line order.
template <typename Order>
StepSums stepSums(const Order &order, int step)
{
    StepSums sums;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && static_cast<long long>(i) > step)
            break;
        const VBOIndice entry = order[i];
        if (entry.type >= 0 && entry.type < kPathTypeCount)
            sums.types[entry.type] += entry.count;
        else if (entry.type == -1)
            sums.travel += entry.count;
        else if (entry.type == -2)
            sums.retract += entry.count;
    }
    return sums;
}

// The parts of the runs that lie below vertex `limit`, in run order.
std::vector<VBOOffsetIndice> runsBelow(const std::vector<VBOOffsetIndice> &runs, int limit);

// Colour of extruder runs list `index` (0 or 1): the list's entry, entry 0
// when the list is shorter, a fixed grey when it is empty.
Vector3D<float> extruderRunColor(const std::vector<Vector3D<float>> &colors, int index);

// Path-type colours of the structure mode.
struct RGBA
{
    float r, g, b, a;
};
RGBA structureColor(int type);
extern const RGBA kMoveColor;
extern const RGBA kRetractColor;

// Splits layers 0..weights.size()-1 into at most `pieces` consecutive ranges
// of about equal weight (vertices drawn): the returned bounds start at 0,
// end at the layer count and rise strictly, range i being
// [bounds[i], bounds[i + 1]). No layers give {0}.
std::vector<int> layerRangesByWeight(const std::vector<long long> &weights, int pieces);

// What drawing lines costs the renderer, counted in line vertices: their
// vertices, and the pixels they cover, `lengthPixels` along them. On
// llvmpipe a pixel of a line costs about a tenth of what a vertex does, so a
// layer of a few thousand lines across the plate costs what a million short
// ones do.
long long lineDrawingCost(long long vertices, double lengthPixels);

// Room kept free for one more drawing context: the software renderer's
// working memory once it has drawn the layers of a large print (50 to 80 MB
// measured with its queue bounded, see DrawQueueLimit), with a wide margin.
constexpr std::size_t kDrawContextBytes = std::size_t(512) << 20;

// Bytes a frame's pixel holds of the chunks' pictures at most: the window
// gives up pictures it does not show beyond that (see PictureSet).
constexpr std::size_t kChunkPictureBytesPerPixel = 32;

// What drawing in pieces holds for a frame of `pixels` pixels with
// `samples` samples, beside the drawing contexts' own: each drawing thread's
// framebuffers for a picture as large as the frame (of one sample, and of
// the frame's samples); and once, the pictures the window keeps (the kept
// ones merged, the frame put together and its upload, two stand-ins, and
// the chunks' own pictures up to kChunkPictureBytesPerPixel).
struct PieceMemory
{
    std::size_t perWorker = 0;
    std::size_t shared = 0;
};
PieceMemory pieceMemory(long long pixels, int samples);

// How many of `wanted` extra drawing contexts fit in `availableBytes` (0:
// nothing known, all of them), each with kDrawContextBytes and `memory`'s
// share, beside `memory`'s shared bytes.
int drawContextsWithin(int wanted, std::size_t availableBytes, const PieceMemory &memory = PieceMemory());
