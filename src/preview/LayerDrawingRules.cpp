/*
 * Turns plain numbers into drawing decisions, without touching the renderer: fades and colours,
 * when a chunk's picture can be kept, how layers are split into pieces and how many contexts fit
 * in memory. The chunk key rests on the depth of the fade's floor, which is found by running the
 * fade itself, so both follow the same constants. The memory estimate is the input to the context
 * count.
 */
#include "preview/LayerDrawingRules.h"

#include <algorithm>
#include <cmath>

namespace {
const RGBA kOuterWall = {1.0f, 0.0f, 0.0f, 1.0f};
const RGBA kInfill = {0.5f, 0.5f, 0.0f, 1.0f};
const RGBA kInnerWall = {0.0f, 1.0f, 0.0f, 1.0f};
const RGBA kSupport = {0.0f, 1.0f, 1.0f, 1.0f};
const RGBA kSkirt = {0.0f, 1.0f, 1.0f, 1.0f};
} // namespace

const RGBA kMoveColor = {0.0f, 0.0f, 1.0f, 1.0f};
const RGBA kRetractColor = {235.0f / 255.0f, 82.0f / 255.0f, 15.0f / 255.0f, 1.0f};

RGBA structureColor(int type)
{
    switch (type) {
    case PathFill:
        return kInfill;
    case PathWallInner:
        return kInnerWall;
    case PathSupport:
        return kSupport;
    case PathSkirt:
    case PathRaft:
        return kSkirt;
    // Outer walls land here, as does any type without a case of its own.
    default:
        return kOuterWall;
    }
}

namespace {
constexpr float kFadeLayers = 15.0f;
constexpr float kFadeFloor = 0.3f;
} // namespace

float layerFade(int layer, int current)
{
    // Five layers below gives 1 - 5/15, about 0.67; ten give 0.33, and from eleven on the floor
    // applies.
    const float f = 1.0f - static_cast<float>(current - layer) / kFadeLayers;
    return f > kFadeFloor ? f : kFadeFloor;
}

int layersToTheFadesFloor()
{
    // Counted once, giving 11. The fade depends only on the difference of its arguments, so the
    // result holds for any current layer, and the loop ends because layerFade returns exactly
    // kFadeFloor there.
    static const int below = [] {
        int layers = 0;
        while (layerFade(-layers, 0) > kFadeFloor)
            ++layers;
        return layers;
    }();
    return below;
}

std::string structureChunkKey(int end, int current, bool currentInPieces, bool showRetraction)
{
    // drawLayers draws the layer below the current one at full strength,
    // with its moves.
    const int fullStrength = current - 1;
    // The chunk's top layer is end - 1. With current 100, full strength is at 99 and the floor
    // starts at 88, so chunks with end up to 89 share the empty key.
    if (end - 1 <= fullStrength - layersToTheFadesFloor())
        return std::string();
    return std::to_string(current) + (currentInPieces ? "w" : "") + (showRetraction ? "r" : "");
}

std::vector<VBOOffsetIndice> runsBelow(const std::vector<VBOOffsetIndice> &runs, int limit)
{
    std::vector<VBOOffsetIndice> parts;
    for (const VBOOffsetIndice &run : runs) {
        // Stopping here relies on runs sorted by their first vertex.
        if (run.first >= limit)
            break;
        // Limit 25 cuts a run of 10 starting at 20 down to 5.
        if (run.first + run.count >= limit) {
            parts.push_back({run.first, limit - run.first});
            break;
        }
        parts.push_back(run);
    }
    return parts;
}

Vector3D<float> extruderRunColor(const std::vector<Vector3D<float>> &colors, int index)
{
    if (colors.empty())
        return Vector3D<float>(0.5f, 0.5f, 0.5f);
    if (index >= 0 && index < static_cast<int>(colors.size()))
        return colors[static_cast<std::size_t>(index)];
    return colors.front();
}

std::vector<int> layerRangesByWeight(const std::vector<long long> &weights, int pieces)
{
    const int count = static_cast<int>(weights.size());
    std::vector<int> bounds{0};
    if (count == 0)
        return bounds;
    pieces = std::max(1, std::min(pieces, count));
    long long total = 0;
    for (long long w : weights)
        total += std::max(0LL, w);
    long long sum = 0;
    int layer = 0;
    for (int piece = 1; piece < pieces; ++piece) {
        // Cut where the running sum comes nearest this piece's share (a layer
        // goes in while its middle lies below it), giving each piece at
        // least one layer.
        const long long share = total / pieces * piece + total % pieces * piece / pieces;
        // Leaves at least one layer for each later piece.
        const int lastCut = count - (pieces - piece);
        // Weights 4, 4, 4 in two pieces have a share of 6: layer 0 goes in, then 2 * (6 - 4) is
        // not above 4, so the bounds are 0, 1, 3.
        while (layer < lastCut && (layer == bounds.back() ||
                                   2 * (share - sum) > std::max(0LL, weights[static_cast<std::size_t>(layer)]))) {
            sum += std::max(0LL, weights[static_cast<std::size_t>(layer)]);
            ++layer;
        }
        if (layer > bounds.back())
            bounds.push_back(layer);
    }
    bounds.push_back(count);
    return bounds;
}

PieceMemory pieceMemory(long long pixels, int samples)
{
    const auto n = static_cast<std::size_t>(std::max(0LL, pixels));
    // Colour and depth-stencil, four bytes each a sample.
    constexpr std::size_t kSample = 8;
    // The merged pictures' colour, depth and owner; the frame put together
    // (colour, depth, what each pixel took) and its upload; a point, 16
    // bytes, a pixel for each of two stand-ins.
    constexpr std::size_t kWindow = 12 + 9 + 8 + 2 * 16 + kChunkPictureBytesPerPixel;
    PieceMemory memory;
    // The added 1 is the single-sample framebuffer beside the multisampled one.
    memory.perWorker = n * kSample * (1 + static_cast<std::size_t>(std::max(samples, 0)));
    memory.shared = n * kWindow;
    return memory;
}

int drawContextsWithin(int wanted, std::size_t availableBytes, const PieceMemory &memory)
{
    if (wanted <= 0)
        return 0;
    if (availableBytes == 0)
        return wanted;
    // Must precede the unsigned subtraction below, which would wrap around.
    if (availableBytes <= memory.shared)
        return 0;
    const std::size_t fit = (availableBytes - memory.shared) / (kDrawContextBytes + memory.perWorker);
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(wanted), fit));
}

long long lineDrawingCost(long long vertices, double lengthPixels)
{
    constexpr double kPixelsPerVertex = 10.0;
    const double pixels = std::isfinite(lengthPixels) && lengthPixels > 0 ? lengthPixels : 0.0;
    // 1000 vertices over 50000 pixels cost 6000; the cap keeps the cast within range.
    return vertices + static_cast<long long>(std::min(pixels / kPixelsPerVertex, 1e15));
}
