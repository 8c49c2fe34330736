#pragma once
// Cuts the faces of a prepared model (world micrometres) into the segments of
// its layers. Which layers each face can cross is found once; then any range
// of layers can be cut on its own, on any thread, and a layer gets the same
// segments, in face order, however the layers are grouped.
#include "slice/SModel.h"
#include "slice/SliceLayerPlan.h"

#include <atomic>
#include <cstdint>
#include <vector>

class LayerCutter
{
public:
    // Layers cut together by one worker: few enough that the segments of the
    // pieces under way stay small, enough that each pass over the faces pays.
    static constexpr int layersPerPiece = 8;

    // For layers [kBegin, kEnd) of model (clamped to its layers). The model's
    // vertices and faces must stay as they are while the cutter is used.
    LayerCutter(SModel &model, const SliceLayerPlan &plan, int kBegin, int kEnd);

    int begin() const { return kBegin; }
    int end() const { return kEnd; }
    // Pieces of layersPerPiece layers that cover [begin, end).
    int64_t pieceCount() const;
    // Replaces the segments and face index of the piece's layers with the
    // cuts of every face. Pieces may be cut at the same time. False when the
    // flag fell (the piece's layers are then partly cut).
    bool cutPiece(int64_t piece, const std::atomic<bool> &keepRunning) const;
    // The layers [first, last] of a piece.
    int pieceFirst(int64_t piece) const;
    int pieceLast(int64_t piece) const;

private:
    struct LayerSpan
    {
        int first;
        int last;
    };

    SModel &model;
    int kBegin = 0;
    int kEnd = 0;
    int64_t firstCut = 0;
    int64_t thickness = 0;
    // The layers each face can cross (first > last: none).
    std::vector<LayerSpan> spans;
    // How many faces span each layer, from kBegin (a face whose lowest corner
    // is on the layer may still cut none), so that each layer's lists grow once.
    std::vector<int64_t> spanning;
};
