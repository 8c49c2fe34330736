/*
 * Brings one source model into the form the layer stage cuts: integer world micrometres, faces
 * with neighbours, bounds, and an empty list of layers of the right length. prepareSliceModel runs
 * these steps in a fixed order, first welding the mesh and its pillars into one when there are
 * pillars, and rejects models that are too large or end below the first cut. sliceModelLayers
 * later fills a range of layers with segments. Both watch the shared keepRunning flag, and a
 * rejected model clears it.
 */
#include "slice/ModelPreparation.h"

#include "model/ModelMesh.h"
#include "slice/LayerCutter.h"
#include "slice/ParallelLayers.h"

#include <algorithm>
#include <cmath>

namespace {

// Taken off every soup corner before welding and added back by toWorldMicrometres when raised is
// set, so the two steps must go together or the model ends up at the wrong height.
const float kPillarDrop = 2.5f; // mm

// Float micrometres to int, truncated; out-of-range values saturate so a
// wild transform ends in the size check rather than in overflow.
int truncateToInt(float v)
{
    // Only NaN differs from itself; it becomes 0, because converting it to int is undefined.
    if (!(v == v))
        return 0;
    // This is the largest float below 2^31. The next one up no longer fits an int, so the cast
    // below would be undefined.
    if (v >= 2147483520.0f)
        return 2147483520;
    if (v <= -2147483520.0f)
        return -2147483520;
    return static_cast<int>(v);
}

// Scalar triple product a . (b x c). A product of two int coordinates can take 62 bits and the
// third factor adds 31 more, so 64 bits would overflow.
__int128 det3(const Vector3D<int> &a, const Vector3D<int> &b, const Vector3D<int> &c)
{
    const __int128 bc_x = static_cast<__int128>(b.y) * c.z - static_cast<__int128>(b.z) * c.y;
    const __int128 bc_y = static_cast<__int128>(b.z) * c.x - static_cast<__int128>(b.x) * c.z;
    const __int128 bc_z = static_cast<__int128>(b.x) * c.y - static_cast<__int128>(b.y) * c.x;
    return a.x * bc_x + a.y * bc_y + a.z * bc_z;
}

} // namespace

std::vector<Vector3D<float>> sliceCornerSoup(const SliceModelSource &source)
{
    std::vector<Vector3D<float>> soup;
    const Vector3D<float> drop(0.0f, 0.0f, kPillarDrop);
    if (source.vertices && source.faces) {
        soup.reserve(source.faces->size() * 3);
        for (const TriangleFace &f : *source.faces) {
            // A face with a bad index is skipped whole, which keeps the soup in groups of three
            // corners per face.
            if (!f.indexesWithin(source.vertices->size()))
                continue;
            for (int i = 0; i < 3; ++i)
                soup.push_back((*source.vertices)[static_cast<std::size_t>(f.index[i])] - drop);
        }
    }
    if (source.pillars)
        for (const auto &item : *source.pillars)
            for (const Vector3D<float> &corner : item.vertices)
                soup.push_back(corner - drop);
    return soup;
}

bool toWorldMicrometres(const std::vector<Vector3D<float>> &in, const SliceModelSource &source,
                        const SliceGeometry &geometry, bool raised, std::vector<Vector3D<int>> &out,
                        const std::atomic<bool> &keepRunning, const PrepareTick &tick)
{
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double *m = source.matrix ? source.matrix : identity;
    // Half the plate is added after the matrix, so a point at x = 0 on a plate 200 mm wide lands
    // at 100 mm, stored as 100000.
    const float offsetX = source.position.x + geometry.plateWidth / 2.0f;
    const float offsetY = source.position.y + geometry.plateDepth / 2.0f;
    const float offsetZ = source.position.z;
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The flag is polled once per 3000 vertices; on a stop, out holds only the vertices
        // converted so far.
        if (i > 0 && i % 3000 == 0) {
            if (!keepRunning)
                return false;
            if (tick)
                tick();
        }
        Vector3D<float> q = in[i] + source.innerPosition;
        if (raised)
            q.z += kPillarDrop;
        const double x = q.x, y = q.y, z = q.z;
        // The matrix is read row by row with the translation in m[3], m[7] and m[11]; its last row
        // is not used.
        const float wx = static_cast<float>(((m[0] * x + m[1] * y) + m[2] * z) + m[3]);
        const float wy = static_cast<float>(((m[4] * x + m[5] * y) + m[6] * z) + m[7]);
        const float wz = static_cast<float>(((m[8] * x + m[9] * y) + m[10] * z) + m[11]);
        out.emplace_back(truncateToInt((wx + offsetX) * 1000.0f), truncateToInt((wy + offsetY) * 1000.0f),
                         truncateToInt((wz + offsetZ) * 1000.0f));
    }
    return static_cast<bool>(keepRunning);
}

__int128 sixTimesSignedVolume(const std::vector<Vector3D<int>> &vertices, const std::vector<TriangleFace> &faces)
{
    // Each face forms a tetrahedron with the origin. On a closed mesh the parts outside the body
    // cancel out, and the sign of the sum follows the winding of the faces.
    __int128 sum = 0;
    for (const TriangleFace &f : faces) {
        if (!f.indexesWithin(vertices.size()))
            continue;
        sum += det3(vertices[static_cast<std::size_t>(f.index[0])], vertices[static_cast<std::size_t>(f.index[1])],
                    vertices[static_cast<std::size_t>(f.index[2])]);
    }
    return sum;
}

void faceBounds(const std::vector<Vector3D<int>> &vertices, const std::vector<TriangleFace> &faces,
                Vector3D<int> &boundsMin, Vector3D<int> &boundsMax)
{
    // Without a usable face both corners stay at zero. Vertices that no face uses do not count.
    boundsMin = Vector3D<int>();
    boundsMax = Vector3D<int>();
    bool first = true;
    for (const TriangleFace &f : faces) {
        if (!f.indexesWithin(vertices.size()))
            continue;
        for (int i = 0; i < 3; ++i) {
            const Vector3D<int> &p = vertices[static_cast<std::size_t>(f.index[i])];
            // The first corner seeds both bounds; starting from zero would pull the origin into
            // the box.
            if (first) {
                boundsMin = boundsMax = p;
                first = false;
                continue;
            }
            boundsMin.x = std::min(boundsMin.x, p.x);
            boundsMin.y = std::min(boundsMin.y, p.y);
            boundsMin.z = std::min(boundsMin.z, p.z);
            boundsMax.x = std::max(boundsMax.x, p.x);
            boundsMax.y = std::max(boundsMax.y, p.y);
            boundsMax.z = std::max(boundsMax.z, p.z);
        }
    }
}

int sliceLayerCount(int topZ, const SliceLayerPlan &plan)
{
    if (plan.layerThickness <= 0)
        return 0;
    // With the first cut at 100 and a thickness of 200, a top at 1000 gives 900 / 200 + 1 = 5
    // layers, cut at 100, 300, 500, 700 and 900. A top exactly on a cut height includes that cut.
    // prepareSliceModel turns away tops below the first cut before it calls this.
    const int64_t count = (static_cast<int64_t>(topZ) - plan.firstCutHeight) / plan.layerThickness + 1;
    return count < 0 ? 0 : static_cast<int>(std::min<int64_t>(count, INT32_MAX));
}

bool sliceModelLayers(SModel &model, const SliceLayerPlan &plan, int kBegin, int kEnd,
                      const std::atomic<bool> &keepRunning, const PrepareTick &tick)
{
    if (plan.layerThickness <= 0)
        return false;
    const LayerCutter cutter(model, plan, kBegin, kEnd);
    const int64_t pieces = cutter.pieceCount();
    // The caller's progress advances as before: one tick per 500 faces.
    const std::size_t faceCount = model.faces.size();
    // The first 500 faces give no tick: 500 faces make 0, 501 make 1 and 1001 make 2.
    const int64_t totalTicks = faceCount > 0 ? static_cast<int64_t>((faceCount - 1) / 500) : 0;
    int64_t piecesDone = 0;
    const std::function<void()> pieceTick = [&] {
        ++piecesDone;
        // Spreads the ticks over the pieces without losing any to rounding, as each piece starts
        // where the one before ended: 5 ticks over 2 pieces come as 2 and then 3.
        const int64_t from = (piecesDone - 1) * totalTicks / pieces;
        const int64_t to = piecesDone * totalTicks / pieces;
        for (int64_t t = from; t < to; ++t)
            tick();
    };
    // pieceTick calls tick without testing it, so an empty function is passed when the caller gave
    // none.
    forEachLayerInParallel(
        pieces, keepRunning, [&](int64_t piece) { cutter.cutPiece(piece, keepRunning); },
        tick ? pieceTick : std::function<void()>());
    return static_cast<bool>(keepRunning);
}

PrepareResult prepareSliceModel(SModel &model, const SliceModelSource &source, const SliceGeometry &geometry,
                                SliceVolume &volume, std::atomic<bool> &keepRunning, const PrepareTick &tick)
{
    if (!keepRunning)
        return PrepareResult::Stopped;
    model.mesh = source.mesh;
    model.ownsMesh = false;

    // 1. Mesh choice: with pillars, the model and its pillars welded into one mesh.
    const bool welded = source.pillars && !source.pillars->empty();
    static const std::vector<Vector3D<float>> noVertices;
    static const std::vector<TriangleFace> noFaces;
    const std::vector<Vector3D<float>> *floatVertices = source.vertices ? source.vertices : &noVertices;
    const std::vector<TriangleFace> *meshFaces = source.faces ? source.faces : &noFaces;
    // In this case the pointers refer to the model's own welded lists, which must stay alive until
    // the neighbours are built.
    if (welded) {
        model.weldCorners(source.weldThreshold, sliceCornerSoup(source));
        floatVertices = &model.weldedVertices;
        meshFaces = &model.weldedFaces;
    }

    // 2. World micrometres.
    if (!toWorldMicrometres(*floatVertices, source, geometry, welded, model.vertices, keepRunning, tick))
        return PrepareResult::Stopped;

    // 3. Faces and neighbours; the welded copy is read for the last time here.
    model.faces = welded ? std::move(model.weldedFaces) : *meshFaces;
    model.vertexFaces.clear();
    // Works on model.faces, since meshFaces may now point at a list that has been moved from.
    ModelMesh::BuildVertexFaceIndex(model.faces, model.vertexFaces, true);
    // Needs the vertex index built just above, and still reads the float vertices, so the buffers
    // are released only after it.
    ModelMesh::BuildNeightbourFaces(model.faces, *floatVertices, model.vertexFaces, model.neighbours, true);
    std::map<int, std::vector<int>>().swap(model.vertexFaces);
    // Swapping with a temporary gives the memory back at once, whereas clear() would keep the
    // capacity.
    std::vector<Vector3D<float>>().swap(model.weldedVertices);
    std::vector<TriangleFace>().swap(model.weldedFaces);
    // Checked before the volume is added, so a model stopped here contributes nothing to the
    // total.
    if (!keepRunning)
        return PrepareResult::Stopped;

    // 4. Volume and bounds.
    volume.add(sixTimesSignedVolume(model.vertices, model.faces));
    faceBounds(model.vertices, model.faces, model.boundsMin, model.boundsMax);

    // 5. Checks.
    const Vector3D<int> &lo = model.boundsMin;
    const Vector3D<int> &hi = model.boundsMax;
    for (int axis = 0; axis < 3; ++axis) {
        // Subtracted in double because saturated coordinates can lie further apart than an int can
        // hold. An extent of exactly 10000 mm still passes.
        if ((static_cast<double>(hi[axis]) - lo[axis]) / 1000.0 > 10000.0) {
            // The flag is the caller's, so clearing it also stops any other work that watches it.
            keepRunning = false;
            return PrepareResult::SizeExceeded;
        }
    }
    // A top exactly at the first cut height passes and yields one layer.
    if (hi.z < geometry.layers.firstCutHeight) {
        keepRunning = false;
        return PrepareResult::HeightTooSmall;
    }

    // 6. Layers, still empty: the layer stage cuts them a few at a time.
    model.layers.resize(static_cast<std::size_t>(sliceLayerCount(hi.z, geometry.layers)));
    return PrepareResult::Ok;
}
