#pragma once
// One path of a print file as the preview holds it: nozzle positions with a
// move type and a path type.
#include "standard/Vector3D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How the nozzle moves along a path.
enum MoveType
{
    MoveTravel = 0,
    MoveExtrude = 1,
    MoveRetract = 2
};

// What a path prints; indexes the per-type lists of a layer.
enum PathType
{
    PathNone = 0,
    PathFill = 1,
    PathWallInner = 2,
    PathWallOuter = 3,
    PathSupport = 4,
    PathSkirt = 5,
    PathRaft = 6
};

constexpr int kPathTypeCount = 7;

struct NozzleInfo
{
    float e = 0.0f;    // cumulative extrusion, retractions negative
    float flow = 1.0f; // flow factor
    Vector3D<float> position;
};

// One path: its kind and the run of points it owns in its layer's point
// array (GcodeLayer::points). The records are held by value, one array per
// layer, so a file of millions of short paths costs no heap block per path.
struct GcodePath
{
    MoveType moveType = MoveTravel;
    PathType pathType = PathNone;
    float width = 0.0f;  // 0: none given
    float height = 0.0f; // layer height
    int extruder = 0;
    std::uint32_t firstPoint = 0; // index into the layer's points
    std::uint32_t pointCount = 0;
};

// Records side by side, read-only: a path's points in its layer's point
// array, or a layer's paths as a reader left them.
template <typename T>
class RecordSpan
{
public:
    RecordSpan(const T *first, std::size_t count) : m_first(first), m_count(count) {}

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const T &operator[](std::size_t i) const { return m_first[i]; }
    const T &front() const { return m_first[0]; }
    const T &back() const { return m_first[m_count - 1]; }
    const T *begin() const { return m_first; }
    const T *end() const { return m_first + m_count; }

private:
    const T *m_first;
    std::size_t m_count;
};

using PathPoints = RecordSpan<NozzleInfo>;

// One print-order step of a layer: its path type (-1 travel, -2 retraction)
// and vertex count.
struct VBOIndice
{
    int type = 0;
    int count = 0;
};

// The print order counted in centre-line vertices: the steps of a layer's
// tube order, where an extrude step fills the 2 vertices of its centre line
// instead of its tube's. Read through the tube order rather than kept beside
// it: a large print has millions of steps.
class LineOrder
{
public:
    explicit LineOrder(const std::vector<VBOIndice> &blockOrder) : m_steps(&blockOrder) {}
    std::size_t size() const { return m_steps->size(); }
    bool empty() const { return m_steps->empty(); }
    VBOIndice operator[](std::size_t i) const
    {
        VBOIndice step = (*m_steps)[i];
        if (step.type >= 0)
            step.count = 2;
        return step;
    }

private:
    const std::vector<VBOIndice> *m_steps;
};

// A tube corner's place in its array. A tube's quads name their corners by
// index: each corner (position and normal) is kept once, where the quads
// used to repeat it for every face it borders.
using TubeIndex = std::uint32_t;

// The tubes' counts, runs and print order count quad corners; each quad is
// drawn as two triangles, six indices.
inline int tubeIndicesOf(int quadCorners) { return quadCorners / 4 * 6; }

inline int quadCornersOf(int tubeIndices) { return tubeIndices / 6 * 4; }

// A run of consecutive tube quad corners.
struct VBOOffsetIndice
{
    int first = 0;
    int count = 0;
};
