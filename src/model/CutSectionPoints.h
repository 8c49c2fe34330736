#pragma once
// The points where a plane cut's section meets the mesh, one entry per
// integer cap point (units of 1e-6 mm in the cut's rotated frame). Each entry
// remembers the first mesh point that landed on it, a corner lying on the
// plane or an edge crossing, with its float position. Walls and caps both take
// their corners on the plane from here, so they meet at the very same points,
// and two mesh points closer than one unit become one.
#include "standard/Vector3D.h"

#include <polyclipping/clipper.hpp>

#include <cstddef>
#include <unordered_map>

struct CutSectionPoint
{
    Vector3D<float> position; // rotated frame, mm; z is the cut height
    int vertex = -1;          // mesh vertex lying on the plane, or -1
    int edge = -1;            // mesh edge crossed by the plane, or -1
};

class CutSectionPoints
{
public:
    // The integer cap point of a float point in the plane: x and y times
    // 1 000 000 in single precision, truncated toward zero.
    static ClipperLib::IntPoint Key(const Vector3D<float> &p);

    // The entry of p's integer point; made from p and its ids when new.
    const CutSectionPoint &Record(const Vector3D<float> &p, int vertex, int edge);
    // The entry of an integer point, or null.
    const CutSectionPoint *Find(const ClipperLib::IntPoint &key) const;

private:
    struct KeyHash
    {
        std::size_t operator()(const ClipperLib::IntPoint &p) const
        {
            return std::hash<long long>()(static_cast<long long>(p.X) * 1000003LL ^ static_cast<long long>(p.Y));
        }
    };
    struct KeyEqual
    {
        bool operator()(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b) const
        {
            return a.X == b.X && a.Y == b.Y;
        }
    };
    std::unordered_map<ClipperLib::IntPoint, CutSectionPoint, KeyHash, KeyEqual> points;
};
