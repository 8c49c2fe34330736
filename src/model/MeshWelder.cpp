/*
 * Turns a list of loose triangle corners into shared vertices and index triples. Each corner is
 * converted to micrometres, assigned to a grid cell and hashed to a bucket, where the vertices
 * already kept are compared with it; without a match it becomes a new vertex. The resulting
 * triples are then checked against the triangles kept so far. Both lookup structures store only
 * indices into the output vectors, and different cells or triangles may share a key, so every
 * candidate is compared by its real data.
 */
#include "model/MeshWelder.h"

#include "model/FiniteChecks.h"
#include "model/FlatIndexMap.h"
#include "model/StopFlag.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Cell edge in micrometres for exact welding. Equal coordinates share a cell whatever its size, so
// this affects only how many vertices share a bucket.
constexpr std::int32_t kExactCell = 30;

// Vertex buckets kept as singly linked lists in creation order, so that the
// first matching vertex of a bucket wins without a vector per bucket.
class VertexBuckets
{
public:
    explicit VertexBuckets(std::size_t expected) : heads(expected) { next.reserve(expected); }

    template <typename Match>
    int find(std::uint32_t key, Match match)
    {
        const std::pair<int, int> *bucket = heads.find(key);
        if (!bucket)
            return -1;
        for (int v = bucket->first; v >= 0; v = next[static_cast<std::size_t>(v)]) {
            if (match(v))
                return v;
        }
        return -1;
    }

    // Vertices must be added in index order from 0, because the link pushed here has to land at
    // the vertex's own index. Appending at the tail keeps the oldest vertex first: after 0 and 4
    // the bucket holds (0, 4) and next[0] is 4.
    void add(std::uint32_t key, int vertex)
    {
        next.push_back(-1);
        std::pair<int, int> *bucket = heads.find(key);
        if (!bucket) {
            heads.insert(key, std::make_pair(vertex, vertex));
        } else {
            next[static_cast<std::size_t>(bucket->second)] = vertex;
            bucket->second = vertex;
        }
    }

private:
    FlatIndexMap<std::uint32_t, std::pair<int, int>> heads; // first and last vertex
    std::vector<int> next;
};

// Kept triangles grouped by the key of their sorted indices.
class TriangleKeys
{
public:
    explicit TriangleKeys(std::size_t expected) : heads(expected) {}

    // True when a triangle with the same three vertices was kept already.
    bool contains(long long key, const int sorted[3], const std::vector<TriangleFace> &faces)
    {
        const int *head = heads.find(key);
        if (!head)
            return false;
        // Different triangles can have equal keys: (0, 1, 20) and (0, 8, 9) both give 151. Sorting
        // makes the comparison ignore winding, so a triangle facing the other way counts as a
        // duplicate too.
        for (int f = *head; f >= 0; f = next[static_cast<std::size_t>(f)]) {
            int other[3] = {faces[f].index[0], faces[f].index[1], faces[f].index[2]};
            std::sort(other, other + 3);
            if (other[0] == sorted[0] && other[1] == sorted[1] && other[2] == sorted[2])
                return true;
        }
        return false;
    }

    void add(long long key, int face)
    {
        if (next.size() <= static_cast<std::size_t>(face))
            next.resize(static_cast<std::size_t>(face) + 1, -1);
        int *head = heads.find(key);
        if (!head) {
            heads.insert(key, face);
        } else {
            // The new face goes in front of the list; order does not matter here, since contains
            // only answers yes or no.
            next[static_cast<std::size_t>(face)] = *head;
            *head = face;
        }
    }

private:
    FlatIndexMap<long long, int> heads;
    std::vector<int> next;
};

} // namespace

std::int32_t MeshWelder::ToMicrometres(float v)
{
    const float scaled = v * 1000.0f;
    if (std::isnan(scaled))
        return 0;
    // The limit is 2^31 because a float cannot hold 2147483647 exactly, and converting anything
    // from there up would be undefined.
    if (scaled >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (scaled <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

std::int32_t MeshWelder::CellSize(float threshold)
{
    // Rounded, not truncated: 0.01f is slightly below 0.01, so truncation would give 9 instead of
    // 10.
    const double cell = std::round(static_cast<double>(threshold) * 1000.0);
    // The negated test also catches NaN, for which every comparison is false.
    if (!(cell >= 1.0))
        return 1; // thresholds below half a micrometre still need a usable cell
    if (cell >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(cell);
}

std::uint32_t MeshWelder::CellKey(std::int32_t xi, std::int32_t yi, std::int32_t zi, std::int32_t cell)
{
    // Half a cell is added before a division that truncates toward zero. With a cell of 30, 15 to
    // 44 gives 1, while -44 to 14 all give 0.
    const std::int64_t half = cell / 2;
    // The sums are taken in 64 bits and the shifts on unsigned values: the same
    // bits as 32-bit arithmetic wherever that does not overflow.
    const auto q = [&](std::int32_t v) {
        return static_cast<std::uint32_t>((static_cast<std::int64_t>(v) + half) / cell);
    };
    return (q(yi) << 10) ^ (q(zi) << 20) ^ q(xi);
}

void MeshWelder::Weld(float threshold, const std::vector<Vector3D<float>> &soup,
                      const std::vector<Vector3D<float> *> *cornerPointers, std::map<long long, int> *pointerToVertex,
                      std::vector<Vector3D<float>> &vertices, std::vector<TriangleFace> &faces,
                      const std::atomic<bool> *stop)
{
    const bool exact = static_cast<double>(threshold) < 1e-6;
    const std::int32_t cell = exact ? kExactCell : CellSize(threshold);
    const float t = threshold;
    const float t2 = t * t;
    const std::size_t count = soup.size();
    // Pointers are recorded only if there is one for every corner, since the list is indexed by
    // corner below.
    const bool mapPointers = cornerPointers && pointerToVertex && cornerPointers->size() >= count;

    VertexBuckets buckets(count / 4 + 16);
    TriangleKeys triangleKeys(count / 3 + 16);
    // A closed mesh has about half as many vertices as triangles, a sixth of the corners, so a
    // quarter usually avoids regrowth.
    vertices.reserve(vertices.size() + count / 4 + 16);
    faces.reserve(faces.size() + count / 3);

    auto vertexOf = [&](std::size_t k) {
        const Vector3D<float> &p = soup[k];
        const std::uint32_t key = CellKey(ToMicrometres(p.x), ToMicrometres(p.y), ToMicrometres(p.z), cell);
        int found;
        if (exact) {
            found = buckets.find(key, [&](int v) {
                const Vector3D<float> &q = vertices[static_cast<std::size_t>(v)];
                return std::fabs(q.x - p.x) <= FLT_MIN && std::fabs(q.y - p.y) <= FLT_MIN &&
                       std::fabs(q.z - p.z) <= FLT_MIN;
            });
        } else {
            found = buckets.find(key, [&](int v) {
                const Vector3D<float> &q = vertices[static_cast<std::size_t>(v)];
                const float dx = q.x - p.x;
                const float dy = q.y - p.y;
                const float dz = q.z - p.z;
                // The last test makes the range a ball, not a box: with a threshold of 0.01, an
                // offset of (0.008, 0.008, 0) passes each axis but 0.000128 exceeds 0.0001.
                return std::fabs(dx) <= t && std::fabs(dy) <= t && std::fabs(dz) <= t &&
                       dx * dx + dy * dy + dz * dz <= t2;
            });
        }
        if (found < 0) {
            // A vertex keeps the coordinates of its first corner; later matches do not move it.
            found = static_cast<int>(vertices.size());
            vertices.push_back(p);
            buckets.add(key, found);
        }
        if (mapPointers) {
            const long long address = static_cast<long long>(reinterpret_cast<std::intptr_t>((*cornerPointers)[k]));
            pointerToVertex->emplace(address, found); // the first occurrence wins
        }
        return found;
    };

    // Corners beyond the last full triple form no triangle: of 11, the first 9 do and the other
    // two are handled at the end.
    const std::size_t whole = count - count % 3;
    for (std::size_t k = 0; k < whole; k += 3) {
        if (k % (3 * stopflag::kCheckInterval) == 0 && stopflag::IsSet(stop))
            return;
        if (!isFinitePoint(soup[k]) || !isFinitePoint(soup[k + 1]) || !isFinitePoint(soup[k + 2]))
            continue;
        const int a = vertexOf(k);
        const int b = vertexOf(k + 1);
        const int c = vertexOf(k + 2);
        // Only the triangle is dropped; vertices and pointer entries made for its corners stay.
        if (a == b || b == c || a == c || a < 0 || b < 0 || c < 0)
            continue;
        int sorted[3] = {a, b, c};
        std::sort(sorted, sorted + 3);
        const long long key = static_cast<long long>(sorted[0]) * 13 + static_cast<long long>(sorted[1]) * 11 +
                              static_cast<long long>(sorted[2]) * 7;
        if (triangleKeys.contains(key, sorted, faces))
            continue;
        // Registered before the face is appended, while faces.size() is still the index it will
        // get.
        triangleKeys.add(key, static_cast<int>(faces.size()));
        faces.emplace_back(a, b, c);
    }
    // Leftover corners still become vertices and get their pointer entries.
    for (std::size_t k = whole; k < count; ++k) {
        if (isFinitePoint(soup[k]))
            vertexOf(k);
    }
}
