/*
 * Works out from the faces' heights which layers they can cross, then cuts layers in groups
 * against those spans. The constructor does the shared work; cutPiece afterwards only reads it and
 * writes the layers of its own piece, so pieces do not touch each other's output. spans is indexed
 * by face, spanning by layer minus kBegin.
 */
#include "slice/LayerCutter.h"

#include "slice/SliceFace.h"

#include <algorithm>

LayerCutter::LayerCutter(SModel &model, const SliceLayerPlan &plan, int begin, int end)
    : model(model), kBegin(std::max(begin, 0)), kEnd(std::min(end, static_cast<int>(model.layers.size()))),
      firstCut(plan.firstCutHeight), thickness(plan.layerThickness)
{
    kEnd = std::max(kEnd, kBegin);
    // The heights are divided by the thickness below, so zero or less empties the range instead:
    // pieceCount then gives 0.
    if (thickness <= 0) {
        kEnd = kBegin;
        return;
    }
    const std::vector<Vector3D<int>> &v = model.vertices;
    const std::size_t faceCount = model.faces.size();
    spans.assign(faceCount, LayerSpan{0, -1});
    for (std::size_t i = 0; i < faceCount; ++i) {
        const TriangleFace &f = model.faces[i];
        // A face with an index outside the vertices keeps the span 0 to -1, which cutPiece skips
        // before it reads a corner.
        if (!f.indexesWithin(v.size()))
            continue;
        const int za = v[static_cast<std::size_t>(f.index[0])].z;
        const int zb = v[static_cast<std::size_t>(f.index[1])].z;
        const int zcorner = v[static_cast<std::size_t>(f.index[2])].z;
        const int zmin = std::min({za, zb, zcorner});
        const int zmax = std::max({za, zb, zcorner});
        // The division drops the remainder. With firstCut 100, thickness 200 and heights 350 to
        // 900 the span is 1 to 4, but layer 1 is cut at 300, under the face, so cutPiece has to
        // test the height again.
        const int64_t k0 = std::max<int64_t>((zmin - firstCut) / thickness, kBegin);
        const int64_t k1 = std::min<int64_t>((zmax - firstCut) / thickness, static_cast<int64_t>(kEnd) - 1);
        if (k0 <= k1)
            spans[i] = LayerSpan{static_cast<int>(k0), static_cast<int>(k1)};
    }

    // Adds 1 where a span starts and takes 1 away just after it ends; the running sum is the count
    // per layer. Spans 1 to 3 and 2 to 2 give 0, 1, 2, 1. The extra slot takes the subtraction of
    // a span that ends at the last layer.
    spanning.assign(static_cast<std::size_t>(kEnd - kBegin) + 1, 0);
    for (const LayerSpan &span : spans) {
        if (span.first > span.last)
            continue;
        ++spanning[static_cast<std::size_t>(span.first - kBegin)];
        --spanning[static_cast<std::size_t>(span.last + 1 - kBegin)];
    }
    for (std::size_t k = 1; k < spanning.size(); ++k)
        spanning[k] += spanning[k - 1];
}

int64_t LayerCutter::pieceCount() const
{
    // Rounds up: 20 layers make 27 / 8 = 3 pieces, the last with 4 layers.
    return (static_cast<int64_t>(kEnd) - kBegin + layersPerPiece - 1) / layersPerPiece;
}

int LayerCutter::pieceFirst(int64_t piece) const { return static_cast<int>(kBegin + piece * layersPerPiece); }

int LayerCutter::pieceLast(int64_t piece) const
{
    return static_cast<int>(std::min<int64_t>(pieceFirst(piece) + layersPerPiece, kEnd) - 1);
}

bool LayerCutter::cutPiece(int64_t piece, const std::atomic<bool> &keepRunning) const
{
    const int first = pieceFirst(piece);
    const int last = pieceLast(piece);
    for (int k = first; k <= last; ++k) {
        LayerInfo &layer = model.layers[static_cast<std::size_t>(k)];
        layer.releaseSegments();
        const std::size_t faces = static_cast<std::size_t>(spanning[static_cast<std::size_t>(k - kBegin)]);
        layer.segments.reserve(faces);
        layer.faceSegments.reserve(faces);
    }
    // Every face in order, so each layer gets its segments in face order.
    const std::vector<Vector3D<int>> &v = model.vertices;
    const std::size_t faceCount = model.faces.size();
    for (std::size_t i = 0; i < faceCount; ++i) {
        if (i > 0 && i % 4096 == 0 && !keepRunning)
            return false;
        const LayerSpan span = spans[i];
        if (span.last < first || span.first > last)
            continue;
        const TriangleFace &f = model.faces[i];
        const Vector3D<int> *a = &v[static_cast<std::size_t>(f.index[0])];
        const Vector3D<int> *b = &v[static_cast<std::size_t>(f.index[1])];
        const Vector3D<int> *c = &v[static_cast<std::size_t>(f.index[2])];
        const int zmin = std::min({a->z, b->z, c->z});
        const int k0 = std::max(span.first, first);
        const int k1 = std::min(span.last, last);
        for (int k = k0; k <= k1; ++k) {
            const int64_t zk = firstCut + static_cast<int64_t>(k) * thickness;
            if (zk >= zmin)
                sliceFace(static_cast<int>(i), a, b, c, static_cast<int>(zk),
                          &model.layers[static_cast<std::size_t>(k)]);
        }
    }
    // Also catches a flag that fell after the last check in the loop, which with 4096 faces or
    // fewer never looks at it.
    return static_cast<bool>(keepRunning);
}
