/*
 * Turns loose triangle corners into shared vertices and indexed faces. Each corner is converted to
 * micrometres and hashed to a bucket key; the chain under that key is searched for a vertex close
 * enough to reuse, and a new vertex is appended when none fits. Every third corner completes a
 * triangle, which goes through a second set of buckets that filters repeats. Keys can collide, so
 * in both cases a real comparison decides after the lookup.
 */
#include "slice/SliceMeshWeld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// Millimetres to whole micrometres, truncated; non-finite or out-of-range
// values saturate instead of overflowing.
int32_t toMicrometres(float mm)
{
    const float v = mm * 1000.0f;
    // NaN is the one value that differs from itself; it has to leave here because casting it to an
    // integer is undefined.
    if (!(v == v))
        return 0;
    // This limit is the largest float below 2^31, so whatever passes both range tests fits the
    // cast.
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483520.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// 32-bit wrap-around arithmetic without signed overflow or shifts of
// negative values (same bits as the plain 32-bit expression).
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
uint32_t cellIndex(int32_t coordinate, int half, int cell)
{
    // Added in 64 bits because a saturated coordinate plus half would overflow an int. The
    // division truncates toward zero, which makes cell 0 wider than its neighbours: with cell 30
    // and half 15 it takes -44 to 14, while cell 1 takes 15 to 44.
    const int32_t shifted = wrap32(static_cast<int64_t>(coordinate) + half);
    return static_cast<uint32_t>(shifted / cell);
}

int32_t cornerKey(int32_t x, int32_t y, int32_t z, const SliceWeldCell &c)
{
    const uint32_t key =
        (cellIndex(y, c.half, c.cell) << 10) ^ (cellIndex(z, c.half, c.cell) << 20) ^ cellIndex(x, c.half, c.cell);
    return static_cast<int32_t>(key);
}

// Buckets as singly linked lists threaded through one array, in insertion
// order: no allocation per bucket, and lookups never depend on hash order.
struct BucketChains
{
    struct Ends
    {
        int head;
        int tail;
    };
    std::unordered_map<int64_t, Ends> ends;
    std::vector<int> next;

    int first(int64_t key) const
    {
        const auto it = ends.find(key);
        return it == ends.end() ? -1 : it->second.head;
    }
    void append(int64_t key, int item)
    {
        // Item numbers may jump ahead, as face numbers do when the caller's list already holds
        // faces. The gap is filled with -1 and no chain leads into it.
        if (static_cast<std::size_t>(item) >= next.size())
            next.resize(static_cast<std::size_t>(item) + 1, -1);
        next[static_cast<std::size_t>(item)] = -1;
        auto it = ends.find(key);
        if (it == ends.end()) {
            ends.emplace(key, Ends{item, item});
        } else {
            next[static_cast<std::size_t>(it->second.tail)] = item;
            it->second.tail = item;
        }
    }
};

bool sameCorner(const Vector3D<float> &v, const Vector3D<float> &corner, float t, bool exact)
{
    const float dx = v.x - corner.x;
    const float dy = v.y - corner.y;
    const float dz = v.z - corner.z;
    // A NaN difference fails this test and the final one below, so a corner with a NaN coordinate
    // gets a vertex of its own.
    if (exact)
        return std::fabs(dx) <= FLT_MIN && std::fabs(dy) <= FLT_MIN && std::fabs(dz) <= FLT_MIN;
    if (dx < -t || dx > t || dy < -t || dy > t || dz < -t || dz > t)
        return false;
    return dx * dx + dy * dy + dz * dz <= t * t;
}

// Ignores the order of the corners and so matches either winding. It relies on a, b and c being
// distinct, which the caller ensures by skipping collapsed triangles first.
bool holdsAll(const TriangleFace &f, int a, int b, int c)
{
    auto has = [&f](int v) { return f.index[0] == v || f.index[1] == v || f.index[2] == v; };
    return has(a) && has(b) && has(c);
}

} // namespace

SliceWeldCell sliceWeldCell(float threshold)
{
    SliceWeldCell c;
    if (!(threshold >= 0.000001f)) // below the exact limit, or not a number
        return c;
    c.exact = false;
    // Rounds to the nearest micrometre: 0.03 mm gives cell 30 and half 15, while 0.0004 mm gives
    // 0, raised to 1 with half 0.
    const double micrometres = std::floor(static_cast<double>(threshold) * 1000.0 + 0.5);
    // A threshold under half a micrometre would give a cell of zero.
    c.cell = micrometres < 1.0 ? 1 : (micrometres > 1.0e9 ? 1000000000 : static_cast<int>(micrometres));
    c.half = c.cell / 2;
    return c;
}

void weldCornerList(float threshold, const std::vector<Vector3D<float>> &corners,
                    std::vector<Vector3D<float>> &vertices, std::vector<TriangleFace> &faces)
{
    const SliceWeldCell cell = sliceWeldCell(threshold);
    BucketChains vertexBuckets;
    BucketChains faceBuckets;
    // Vertex chains count from this base, so vertices already in the list are never matched. The
    // corners must not be the same vector as vertices, which grows inside the loop.
    const int vertexBase = static_cast<int>(vertices.size());
    vertexBuckets.next.reserve(corners.size());
    int triangle[3] = {0, 0, 0};

    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector3D<float> &corner = corners[i];
        const int32_t key = cornerKey(toMicrometres(corner.x), toMicrometres(corner.y), toMicrometres(corner.z), cell);
        int index = -1;
        for (int v = vertexBuckets.first(key); v >= 0; v = vertexBuckets.next[static_cast<std::size_t>(v)]) {
            // Compared with the stored corner that created the vertex, which never moves; the
            // earliest match in the chain wins.
            if (sameCorner(vertices[static_cast<std::size_t>(vertexBase + v)], corner, threshold, cell.exact)) {
                index = vertexBase + v;
                break;
            }
        }
        if (index < 0) {
            index = static_cast<int>(vertices.size());
            vertices.push_back(corner);
            vertexBuckets.append(key, index - vertexBase);
        }

        const int slot = static_cast<int>(i % 3);
        triangle[slot] = index;
        if (slot != 2)
            continue;
        const int a = triangle[0], b = triangle[1], c = triangle[2];
        // A collapsed triangle adds no face, but vertices it created stay in the list.
        if (a == b || b == c || a == c)
            continue;
        const int lo = std::min({a, b, c});
        const int hi = std::max({a, b, c});
        const int mid = a + b + c - lo - hi;
        // Sorting first makes the key independent of corner order: 9, 2, 5 gives 13*2 + 11*5 + 7*9
        // = 144.
        const int64_t faceKey =
            13 * static_cast<int64_t>(lo) + 11 * static_cast<int64_t>(mid) + 7 * static_cast<int64_t>(hi);
        bool repeat = false;
        for (int f = faceBuckets.first(faceKey); f >= 0 && !repeat; f = faceBuckets.next[static_cast<std::size_t>(f)])
            repeat = holdsAll(faces[static_cast<std::size_t>(f)], a, b, c);
        if (repeat)
            continue;
        faceBuckets.append(faceKey, static_cast<int>(faces.size()));
        faces.emplace_back(a, b, c);
    }
}
