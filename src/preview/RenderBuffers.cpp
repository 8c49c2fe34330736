/*
 * Turns a layer's paths into the arrays the preview draws, and counts their sizes beforehand.
 * Extrude paths go through walkExtrudePath both when renderArraySizes counts and when fillLayer
 * writes, so the counts match what is written as long as the paths stay the same in between. Sinks
 * let one fillLayer write either to the layer's own vectors or to regions of the render store. The
 * writing appends to the order list, runs and step count, so a layer must start with those empty.
 * The paths are freed only after a build that ran to its end.
 */
#include "preview/RenderBuffers.h"

#include "model/GLVBO.h"
#include "preview/MemoryPrefault.h"
#include "preview/ModelVBOLoadThread.h"
#include "preview/RenderStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
using Vec = Vector3D<double>;
using Points = std::vector<Vector3D<float>>;
using Indices = std::vector<TubeIndex>;
// Shared lower limit for lengths and widths: a segment shorter than this is skipped, and a path
// width below it gets a fallback.
constexpr double kEpsilon = 1e-6;
// Below this cosine between a segment and the bisector of its joint the
// tubes are closed and restarted instead of mitred.
constexpr double kSharpCosine = 0.3;

Vec toDouble(const Vector3D<float> &p) { return Vec(p.x, p.y, p.z); }

Vector3D<float> toFloat(const Vec &v)
{
    return Vector3D<float>(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

double length(const Vec &v) { return std::sqrt(v.Dot(v)); }

// A vector of almost no length comes back unchanged instead of being divided by nearly zero, so
// the result is not always a unit vector. Callers rely on this for vertical segments and for exact
// reversals.
Vec normalisedIfLong(Vec v)
{
    const double len = length(v);
    return len > kEpsilon ? v / len : v;
}

// The result indexes arrays of kPathTypeCount entries, so a type outside the range falls to 0.
// Counting and filling must both map types through here, or a region could get more than was
// counted for it.
int pathTypeIndex(const GcodePath &path)
{
    const int type = static_cast<int>(path.pathType);
    return type >= 0 && type < kPathTypeCount ? type : 0;
}

Vec segmentVector(const PathPoints &points, int k)
{
    return toDouble(points[k + 1].position) - toDouble(points[k].position);
}

// The first segment at or after `from` that has length, -1 when none: a
// repeated point produces nothing and the joint is made with the segment
// after it.
int nextSegmentWithLength(const PathPoints &points, int from)
{
    // Comparing k + 1 with the signed size makes a path of no points or one point give -1 without
    // reading a point.
    for (int k = from; k + 1 < static_cast<int>(points.size()); ++k)
        if (length(segmentVector(points, k)) >= kEpsilon)
            return k;
    return -1;
}

// Compares the values as they would be written, after rounding to float. The test is on bits, so
// 0.0 and -0.0 differ and the corner is then simply written again.
bool sameFloats(const Vec &a, const Vec &b)
{
    const Vector3D<float> fa = toFloat(a), fb = toFloat(b);
    return std::memcmp(&fa, &fb, sizeof(fa)) == 0;
}

// One built tube segment: its corners at both ends and what closes it.
struct TubeSegment
{
    // side is horizontal and points to the right of the direction seen from above: a segment along
    // +x has side (0, -1, 0).
    Vec side, direction;
    // Centre of the tube at either end, half a height below the path point.
    Vec A, B;
    Vec At, Ab, Ap, Am;
    Vec Bt, Bb, Bp, Bm;
    bool fresh = true;  // starts with a cap
    bool last = false;  // ends with a cap
    bool sharp = false; // ends with a closing quad
    // At and Ab are the previous segment's Bt and Bb to the bit (their
    // normals point straight up and down alike), so those corners are kept
    // once. The side corners are not: their normals follow each segment.
    bool sharesTopAndBottom = false;

    // Corners its quads name, four per quad (the vertices they once took).
    int vertexCount() const { return 16 + (fresh ? 16 : 0) + (last ? 16 : (sharp ? 4 : 0)); }
    // Corners it adds to its array: both ends' four, the cap apexes.
    int cornerCount() const { return (sharesTopAndBottom ? 6 : 8) + (fresh ? 1 : 0) + (last ? 1 : 0); }
};

// Walks the segments with length of one extrude path, calling visit for each.
template <typename Visit>
void walkExtrudePath(const GcodePath &path, const PathPoints &points, Visit &&visit)
{
    // The fallback makes a path without width as thick as one of width 0.4.
    const double hw = std::fabs(path.width) < kEpsilon ? 0.2 : static_cast<double>(path.width) / 2.0;
    // Holds a positive z, so subtracting it goes down. With height 0.2 and a point at z 1.0, A
    // lies at 0.9, At at 1.0 and Ab at 0.8: the path point is the top of the tube.
    const Vec down(0.0, 0.0, static_cast<double>(path.height) / 2.0);
    // One object serves the whole walk and its fields are overwritten for each segment, so a
    // visitor must not keep a reference to it.
    TubeSegment seg;
    bool first = true;
    bool previousSharp = false;
    Vec previousBp, previousBm, previousBt, previousBb;
    for (int k = nextSegmentWithLength(points, 0); k >= 0;) {
        // Looked up before the segment is built, because the end corners depend on the direction
        // of the following segment, and having none makes this the last.
        const int next = nextSegmentWithLength(points, k + 1);
        const Vec d = segmentVector(points, k);
        // A vertical segment has no horizontal part, so side stays near zero and the side corners
        // fall practically onto the centre line.
        seg.side = normalisedIfLong(Vec(d.y, -d.x, 0.0));
        seg.direction = normalisedIfLong(d);
        seg.A = toDouble(points[k].position) - down;
        seg.B = toDouble(points[k + 1].position) - down;
        seg.At = seg.A + down;
        seg.Ab = seg.A - down;
        seg.Bt = seg.B + down;
        seg.Bb = seg.B - down;
        seg.fresh = first || previousSharp;
        // Skipped tiny segments can leave a small gap between the previous end and this start, so
        // the corners are compared rather than assumed equal. After a sharp joint they can still
        // be shared, although the segment is fresh.
        seg.sharesTopAndBottom = !first && sameFloats(seg.At, previousBt) && sameFloats(seg.Ab, previousBb);
        if (seg.fresh) {
            seg.Ap = seg.A + seg.side * hw;
            seg.Am = seg.A - seg.side * hw;
        } else {
            // Taking over the previous end corners makes the two tubes meet along the mitre
            // without a gap.
            seg.Ap = previousBp;
            seg.Am = previousBm;
        }
        seg.last = next < 0;
        seg.sharp = false;
        seg.Bp = seg.B + seg.side * hw;
        seg.Bm = seg.B - seg.side * hw;
        if (!seg.last) {
            // For an exact reversal the two directions cancel; the zero sum passes through
            // unchanged, the cosine is 0 and the joint counts as sharp.
            const Vec bisector = normalisedIfLong(seg.direction + normalisedIfLong(segmentVector(points, next)));
            const double cosine = seg.direction.Dot(bisector);
            if (cosine < kSharpCosine) {
                seg.sharp = true;
            } else {
                const Vec joint(bisector.y, -bisector.x, bisector.z);
                // Widens the joint so that the sides keep their distance from the centre line. For
                // a right angle in the plane with hw 0.2 the cosine is 0.707 and the mitre 0.283.
                // The sharp limit keeps it to at most hw / 0.3, and also keeps the divisor away
                // from zero.
                const double mitre = hw / cosine;
                seg.Bp = seg.B + joint * mitre;
                seg.Bm = seg.B - joint * mitre;
            }
        }
        // Must come before the previous values are stored, and in path order: TubeWriter reuses
        // corner indices of the segment visited just before.
        visit(seg, hw);
        previousSharp = seg.sharp;
        previousBp = seg.Bp;
        previousBm = seg.Bm;
        previousBt = seg.Bt;
        previousBb = seg.Bb;
        first = false;
        k = next;
    }
}

// Where the build writes one array: the layer's own array, or a region of the
// render store whose size was counted before.
template <typename T>
struct VectorSink
{
    // Points to the vector itself, not to its data, so it has to be set before the first put.
    std::vector<T> *array = nullptr;
    void put(const T &p) { array->push_back(p); }
    std::size_t size() const { return array->size(); }
};

// Writes without a bounds check: the region must hold at least the counted number of elements. It
// may stay null where the count is zero, since nothing is put there then.
template <typename T>
struct RegionSink
{
    T *region = nullptr;
    std::size_t count = 0;
    void put(const T &p) { region[count++] = p; }
    std::size_t size() const { return count; }
};

template <template <typename> class Sink>
struct LayerSinks
{
    using Vertices = Sink<Vector3D<float>>;
    using TubeIndices = Sink<TubeIndex>;
    // Corners and normals of one type grow in step, and the indices of that type refer to
    // positions in these two arrays only.
    Vertices blocks[kPathTypeCount];
    Vertices normals[kPathTypeCount];
    TubeIndices indices[kPathTypeCount];
    Vertices lines[kPathTypeCount];
    Vertices travel;
    Vertices retract;
};

// Writes each tube corner (position and normal) once and the quads as
// indices into the corners, in the order the quads' corners were always
// sent.
template <template <typename> class Sink>
class TubeWriter
{
public:
    TubeWriter(Sink<Vector3D<float>> &vertices, Sink<Vector3D<float>> &normals, Sink<TubeIndex> &indices, LayerBox &box)
        : v(vertices), n(normals), i(indices), box(box)
    {
    }

    // Expects the segments of one path in walk order. A segment that shares its top and bottom
    // refers to the indices the previous call left behind.
    void segment(const TubeSegment &s, double hw)
    {
        const Vec up(0.0, 0.0, 1.0);
        const Vec dn(0.0, 0.0, -1.0);
        const Vec plus = s.side;
        const Vec minus = -s.side;
        const TubeIndex At = s.sharesTopAndBottom ? previousBt : corner(s.At, up);
        const TubeIndex Ab = s.sharesTopAndBottom ? previousBb : corner(s.Ab, dn);
        // Written again even where the previous segment ended at the same position, because the
        // normal belongs to this segment's side.
        const TubeIndex Am = corner(s.Am, minus);
        const TubeIndex Ap = corner(s.Ap, plus);
        if (s.fresh) {
            // The cap is a pyramid whose apex stands half a width outside the end of the tube.
            const TubeIndex Ac = corner(s.A - s.direction * hw, -s.direction);
            // The apex is named twice, so the second triangle has no area. It is kept so that a
            // cap face counts as a full quad, as vertexCount assumes.
            quad(At, Am, Ac, Ac);
            quad(Am, Ab, Ac, Ac);
            quad(Ab, Ap, Ac, Ac);
            quad(Ap, At, Ac, Ac);
        }
        const TubeIndex Bt = corner(s.Bt, up);
        const TubeIndex Bb = corner(s.Bb, dn);
        const TubeIndex Bm = corner(s.Bm, minus);
        const TubeIndex Bp = corner(s.Bp, plus);
        quad(Bm, Am, At, Bt);
        quad(Bt, At, Ap, Bp);
        quad(Bp, Ap, Ab, Bb);
        quad(Bb, Ab, Am, Bm);
        if (s.last) {
            const TubeIndex Bc = corner(s.B + s.direction * hw, s.direction);
            quad(Bm, Bt, Bc, Bc);
            quad(Bt, Bp, Bc, Bc);
            quad(Bp, Bb, Bc, Bc);
            quad(Bb, Bm, Bc, Bc);
        } else if (s.sharp) {
            // A flat quad closes the end here instead of a cap; the next segment starts fresh with
            // a cap of its own.
            quad(Bm, Bt, Bp, Bb);
        }
        previousBt = Bt;
        previousBb = Bb;
    }

private:
    // The index is the array's size before the put, so it runs on across all paths of the same
    // type. Position and normal must both be added, or later normals would belong to the wrong
    // corners.
    TubeIndex corner(const Vec &p, const Vec &normal)
    {
        const auto index = static_cast<TubeIndex>(v.size());
        const Vector3D<float> at = toFloat(p);
        v.put(at);
        box.add(at);
        n.put(toFloat(normal));
        return index;
    }

    // A quad as the two triangles the renderer made of the quads sent as
    // arrays (a b c, a c d), so the pixels stay those of the quads. Indexed
    // quads are cut along the other diagonal by some renderers.
    void quad(TubeIndex a, TubeIndex b, TubeIndex c, TubeIndex d)
    {
        for (TubeIndex corner : {a, b, c, a, c, d})
            i.put(corner);
    }

    Sink<Vector3D<float>> &v;
    Sink<Vector3D<float>> &n;
    Sink<TubeIndex> &i;
    LayerBox &box;
    // The starting 0 is not read: the first segment of a path does not share corners, and
    // fillLayer makes a new writer for each path.
    TubeIndex previousBt = 0;
    TubeIndex previousBb = 0;
};

bool stopRequested(const ModelVBOLoadThread *loader) { return loader && loader->stopRequested(); }

// Writes the layer's paths into the sinks. False when the loader asked to stop.
template <template <typename> class Sink>
bool fillLayer(GcodeLayer *layer, LayerSinks<Sink> &out, ModelVBOLoadThread *loader)
{
    int runType = 0; // path type of the last run appended
    LayerBox &box = layer->box;
    // Box and lengths start over here, but stepCount, blockOrder and the runs are only added to.
    box = LayerBox();
    layer->lineLength = layer->travelLength = 0;
    for (const GcodePath &path : layer->paths) {
        // Checked once per path, so a stop leaves the arrays partly filled while the layer still
        // has its paths.
        if (stopRequested(loader))
            return false;
        const int type = pathTypeIndex(path);
        const PathPoints points = layer->pointsOf(path);
        if (path.moveType == MoveExtrude) {
            Sink<TubeIndex> &indices = out.indices[type];
            TubeWriter<Sink> writer(out.blocks[type], out.normals[type], indices, box);
            // Extruder 1 has its own list; any other number goes into that of extruder 0.
            std::vector<VBOOffsetIndice> &runs =
                path.extruder == 1 ? layer->extruder1Runs[type] : layer->extruder0Runs[type];
            walkExtrudePath(path, points, [&](const TubeSegment &s, double hw) {
                writer.segment(s, hw);
                const int R = s.vertexCount();
                // One entry per drawn step: the path type for a tube segment, -1 for a travel and
                // -2 for a retraction. The number of entries has to agree with the steps
                // renderArraySizes counts.
                layer->blockOrder.push_back({type, R});
                out.lines[type].put(toFloat(s.A));
                out.lines[type].put(toFloat(s.B));
                layer->lineLength += static_cast<float>((s.B - s.A).Length());
                ++layer->stepCount;
                // N counts the quad corners of this type including the new segment, so the segment
                // starts at N - R. With a first segment of 32 and a middle one of 16, the run {0,
                // 32} is followed by N = 48; 0 + 32 + 16 matches and it grows to {0, 48}. Corners
                // of the other extruder in between break the match, and a change of path type
                // starts a new run even where the range continues.
                const int N = quadCornersOf(static_cast<int>(indices.size()));
                if (runType == type && !runs.empty() && runs.back().first + runs.back().count + R == N) {
                    runs.back().count += R;
                } else {
                    runs.push_back({N - R, R});
                    runType = type;
                }
            });
        } else if (path.moveType == MoveTravel) {
            // Every pair is written, also those without length, because the count depends on the
            // number of points alone: 4 points give 6 vertices.
            for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                out.travel.put(points[k].position);
                out.travel.put(points[k + 1].position);
                box.add(points[k].position);
                box.add(points[k + 1].position);
                layer->travelLength += (points[k + 1].position - points[k].position).Length();
            }
            // A travel without points still adds an entry of 0 and a step, as the counting does.
            const int count = points.empty() ? 0 : 2 * (static_cast<int>(points.size()) - 1);
            layer->blockOrder.push_back({-1, count});
            ++layer->stepCount;
        } else if (!points.empty()) {
            // Any other move type is marked at its first point by two crossing diagonals, each
            // reaching 1 to either side in x and y.
            const Vector3D<float> &p = points.front().position;
            for (const Vector3D<float> &corner :
                 {Vector3D<float>(p.x - 1.0f, p.y + 1.0f, p.z), Vector3D<float>(p.x + 1.0f, p.y - 1.0f, p.z),
                  Vector3D<float>(p.x + 1.0f, p.y + 1.0f, p.z), Vector3D<float>(p.x - 1.0f, p.y - 1.0f, p.z)}) {
                out.retract.put(corner);
                box.add(corner);
            }
            layer->blockOrder.push_back({-2, 4});
            ++layer->stepCount;
        }
    }
    return true;
}

template <template <typename> class Sink>
void setCounts(GcodeLayer *layer, const LayerSinks<Sink> &out)
{
    // Taken from what the sinks received, not from the sizes counted before.
    for (int t = 0; t < kPathTypeCount; ++t) {
        layer->blockCounts[t] = quadCornersOf(static_cast<int>(out.indices[t].size()));
        layer->blockCornerCounts[t] = static_cast<int>(out.blocks[t].size());
        layer->lineCounts[t] = static_cast<int>(out.lines[t].size());
    }
    layer->travelCount = static_cast<int>(out.travel.size());
    layer->retractCount = static_cast<int>(out.retract.size());
}

void reserveOrder(GcodeLayer *layer, const RenderArraySizes &sizes) { layer->blockOrder.reserve(sizes.steps); }

// Builds the layer's arrays, reserved at their exact sizes first.
bool buildLayer(GcodeLayer *layer, const RenderArraySizes &sizes, bool &outOfMemory, ModelVBOLoadThread *loader)
{
    LayerSinks<VectorSink> out;
    try {
        // Replaces the arrays of any earlier build. The sinks point into this object, which the
        // layer owns, so it must stay in place until setCounts has read them.
        layer->ownArrays = std::make_unique<GcodeLayer::OwnArrays>();
        GcodeLayer::OwnArrays &own = *layer->ownArrays;
        for (int t = 0; t < kPathTypeCount; ++t) {
            own.blockVertices[t].reserve(sizes.blockVertices[t]);
            own.blockNormals[t].reserve(sizes.blockVertices[t]);
            own.blockIndices[t].reserve(sizes.blockIndices[t]);
            own.lineVertices[t].reserve(sizes.lineVertices[t]);
            out.blocks[t].array = &own.blockVertices[t];
            out.normals[t].array = &own.blockNormals[t];
            out.indices[t].array = &own.blockIndices[t];
            out.lines[t].array = &own.lineVertices[t];
        }
        own.travelVertices.reserve(sizes.travelVertices);
        own.retractVertices.reserve(sizes.retractVertices);
        out.travel.array = &own.travelVertices;
        out.retract.array = &own.retractVertices;
        reserveOrder(layer, sizes);
        for (int t = 0; t < kPathTypeCount; ++t) {
            prefaultCapacity(own.blockVertices[t]);
            prefaultCapacity(own.blockNormals[t]);
            prefaultCapacity(own.blockIndices[t]);
        }
        // A stop leaves outOfMemory untouched, which lets the caller tell it from a shortage.
        if (!fillLayer(layer, out, loader))
            return false;
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
        return false;
    }
    // Only now, since fillLayer reads the paths and a build that failed or was stopped keeps them.
    layer->freePaths();
    setCounts(layer, out);
    return true;
}
} // namespace

// Corners count twice, once for positions and once for normals. The runs are taken as one per
// extrude step, the most there can be, as merging only makes them fewer.
std::size_t RenderArraySizes::bytes() const
{
    const std::size_t vertex = sizeof(Vector3D<float>);
    std::size_t total = 0;
    for (int t = 0; t < kPathTypeCount; ++t)
        total += 2 * blockVertices[t] * vertex + blockIndices[t] * sizeof(TubeIndex) + lineVertices[t] * vertex;
    total += (travelVertices + retractVertices) * vertex;
    total += steps * sizeof(VBOIndice) + extrudeSteps * sizeof(VBOOffsetIndice);
    return total;
}

// Adds up the buffer counts too, which drawingBytes needs as totals over the layers. A new field
// has to be added here as well.
RenderArraySizes &RenderArraySizes::operator+=(const RenderArraySizes &o)
{
    for (int t = 0; t < kPathTypeCount; ++t) {
        blockVertices[t] += o.blockVertices[t];
        blockIndices[t] += o.blockIndices[t];
        lineVertices[t] += o.lineVertices[t];
    }
    travelVertices += o.travelVertices;
    retractVertices += o.retractVertices;
    steps += o.steps;
    extrudeSteps += o.extrudeSteps;
    tubeBuffers += o.tubeBuffers;
    lineBuffers += o.lineBuffers;
    return *this;
}

std::size_t drawingBytes(const RenderArraySizes &total, std::size_t layers, bool intoStore)
{
    // What the driver keeps for a buffer object of its own besides the data
    // (Mesa's llvmpipe: its records of the object and of its storage).
    constexpr std::size_t kDriverBuffer = 1024;
    constexpr std::size_t kBufferLists = (2 * kPathTypeCount + 2) * sizeof(void *) + 2 * kHeapBlockOverhead;
    const std::size_t buffers = total.tubeBuffers + total.lineBuffers;
    // A tube buffer has three arrays and a line buffer one: 2 tube and 3 line buffers make 5
    // buffers but 9 arrays.
    const std::size_t arrays = 3 * total.tubeBuffers + total.lineBuffers;
    std::size_t bytes =
        layers * (kBufferLists + kHeapBlockOverhead) + buffers * (sizeof(GLVBO) + 2 * kHeapBlockOverhead);
    if (intoStore)
        return bytes + layers * sizeof(RenderStore::LayerArrays) + arrays * 64;
    bytes +=
        layers * (sizeof(GcodeLayer::OwnArrays) + kHeapBlockOverhead) + arrays * (kDriverBuffer + kHeapBlockOverhead);
    // The dropped copies waiting to be given back cannot exceed what the arrays take in total, so
    // a small print is charged less than the full interval.
    return bytes + std::min(total.bytes(), kDroppedCopiesGivenBackEvery);
}

RenderArraySizes renderArraySizes(const GcodeLayer &layer)
{
    RenderArraySizes sizes;
    for (const GcodePath &path : layer.paths) {
        const int type = pathTypeIndex(path);
        const std::size_t n = path.pointCount;
        if (path.moveType == MoveExtrude) {
            // For two segments in a straight line that share their joint, the first adds 9 corners
            // and the second 7, 16 in all. Each names 32 quad corners, so 64 together, or 16
            // quads, which the writer turns into 96 indices.
            walkExtrudePath(path, layer.pointsOf(path), [&](const TubeSegment &s, double) {
                sizes.blockVertices[type] += static_cast<std::size_t>(s.cornerCount());
                sizes.blockIndices[type] += static_cast<std::size_t>(tubeIndicesOf(s.vertexCount()));
                sizes.lineVertices[type] += 2;
                ++sizes.steps;
                ++sizes.extrudeSteps;
            });
        } else if (path.moveType == MoveTravel) {
            // The test for zero keeps n - 1 from wrapping round in the unsigned type.
            sizes.travelVertices += n > 0 ? 2 * (n - 1) : 0;
            ++sizes.steps;
        } else if (n > 0) {
            sizes.retractVertices += 4;
            ++sizes.steps;
        }
    }
    for (int t = 0; t < kPathTypeCount; ++t) {
        // Each path type that has corners gets one tube buffer, however many paths it comes from.
        sizes.tubeBuffers += sizes.blockVertices[t] > 0 ? 1 : 0;
        sizes.lineBuffers += sizes.lineVertices[t] > 0 ? 1 : 0;
    }
    sizes.lineBuffers += (sizes.travelVertices > 0 ? 1 : 0) + (sizes.retractVertices > 0 ? 1 : 0);
    return sizes;
}

bool layerHasExtrusion(const GcodeLayer &layer)
{
    for (const GcodePath &path : layer.paths) {
        if (path.moveType != MoveExtrude)
            continue;
        const PathPoints points = layer.pointsOf(path);
        // The length is summed per path, so short paths do not add up to an extrusion between
        // them.
        double total = 0.0;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            total += length(segmentVector(points, static_cast<int>(k)));
            if (total > kEpsilon)
                return true;
        }
    }
    return false;
}

void resetLayerArrays(GcodeLayer *layer)
{
    layer->ownArrays.reset();
    layer->blockCounts.fill(0);
    layer->blockCornerCounts.fill(0);
    layer->lineCounts.fill(0);
    for (int t = 0; t < kPathTypeCount; ++t) {
        // Swapping with an empty vector also releases the memory, which clear() would keep.
        std::vector<VBOOffsetIndice>().swap(layer->extruder0Runs[t]);
        std::vector<VBOOffsetIndice>().swap(layer->extruder1Runs[t]);
    }
    layer->travelCount = 0;
    layer->retractCount = 0;
    layer->stepCount = 0;
    layer->box = LayerBox();
    layer->lineLength = layer->travelLength = 0;
    std::vector<VBOIndice>().swap(layer->blockOrder);
}

bool prepareLayersBlocks(GcodeLayer *layer, double, bool &outOfMemory, ModelVBOLoadThread *loader)
{
    RenderArraySizes sizes;
    // Running out of memory while counting is reported in the same way as during the build.
    try {
        sizes = renderArraySizes(*layer);
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
        return false;
    }
    return buildLayer(layer, sizes, outOfMemory, loader);
}

bool buildLayerWithSizes(GcodeLayer *layer, const RenderArraySizes &sizes, bool &outOfMemory,
                         ModelVBOLoadThread *loader)
{
    return buildLayer(layer, sizes, outOfMemory, loader);
}

bool buildLayerIntoStore(GcodeLayer *layer, const RenderArraySizes &sizes, RenderStore &store,
                         RenderStore::LayerArrays &arrays, bool &outOfMemory, ModelVBOLoadThread *loader)
{
    LayerSinks<RegionSink> out;
    // An empty array takes no room in the store and is recorded as null.
    auto region = [&store](std::size_t count) { return count > 0 ? store.allocate(count) : nullptr; };
    auto indexRegion = [&store](std::size_t count) { return count > 0 ? store.allocateIndices(count) : nullptr; };
    try {
        for (int t = 0; t < kPathTypeCount; ++t) {
            // The sink writes through the same pointer that arrays records, so the data needs no
            // copy afterwards. Regions already taken when a stop or shortage comes remain listed
            // in arrays.
            arrays.blockVertices[t] = out.blocks[t].region = region(sizes.blockVertices[t]);
            arrays.blockNormals[t] = out.normals[t].region = region(sizes.blockVertices[t]);
            arrays.blockIndices[t] = out.indices[t].region = indexRegion(sizes.blockIndices[t]);
            arrays.lineVertices[t] = out.lines[t].region = region(sizes.lineVertices[t]);
        }
        arrays.travelVertices = out.travel.region = region(sizes.travelVertices);
        arrays.retractVertices = out.retract.region = region(sizes.retractVertices);
        reserveOrder(layer, sizes);
        if (!fillLayer(layer, out, loader))
            return false;
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
        return false;
    }
    layer->freePaths();
    setCounts(layer, out);
    return true;
}
