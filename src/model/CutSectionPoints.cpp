#include "model/CutSectionPoints.h"

ClipperLib::IntPoint CutSectionPoints::Key(const Vector3D<float> &p)
{
    const float x = p.x * 1000000.0f;
    const float y = p.y * 1000000.0f;
    return ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
}

const CutSectionPoint &CutSectionPoints::Record(const Vector3D<float> &p, int vertex, int edge)
{
    // The first mesh point to land on a key keeps it: faces are visited in
    // index order, so the choice is the same on every run.
    const auto inserted = points.emplace(Key(p), CutSectionPoint{p, vertex, edge});
    return inserted.first->second;
}

const CutSectionPoint *CutSectionPoints::Find(const ClipperLib::IntPoint &key) const
{
    const auto it = points.find(key);
    return it == points.end() ? nullptr : &it->second;
}
