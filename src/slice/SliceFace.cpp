#include "slice/SliceFace.h"

#include <cstdint>

namespace {

// Where edge a->b meets the plane z: 32-bit differences, 64-bit product and
// truncating division.
ClipperLib::IntPoint edgePoint(const Vector3D<int> &a, const Vector3D<int> &b, int z)
{
    const int64_t dz = static_cast<int64_t>(b.z) - a.z;
    const int64_t t = static_cast<int64_t>(z) - a.z;
    const int64_t x = a.x + (static_cast<int64_t>(b.x) - a.x) * t / dz;
    const int64_t y = a.y + (static_cast<int64_t>(b.y) - a.y) * t / dz;
    return ClipperLib::IntPoint(x, y);
}

} // namespace

bool sliceFace(const int &faceIndex, const Vector3D<int> *p0, const Vector3D<int> *p1, const Vector3D<int> *p2, int z,
               LayerInfo *layer)
{
    const int z0 = p0->z, z1 = p1->z, z2 = p2->z;
    // The corner alone on its side, and the two corners that follow it in the
    // order that makes the segment run start -> end along the contour.
    const Vector3D<int> *lone = nullptr;
    const Vector3D<int> *startTo = nullptr;
    const Vector3D<int> *endTo = nullptr;
    if (z0 < z && z1 >= z && z2 >= z) {
        lone = p0;
        startTo = p2;
        endTo = p1;
    } else if (z0 > z && z1 < z && z2 < z) {
        lone = p0;
        startTo = p1;
        endTo = p2;
    } else if (z1 < z && z0 >= z && z2 >= z) {
        lone = p1;
        startTo = p0;
        endTo = p2;
    } else if (z1 > z && z0 < z && z2 < z) {
        lone = p1;
        startTo = p2;
        endTo = p0;
    } else if (z2 < z && z1 >= z && z0 >= z) {
        lone = p2;
        startTo = p1;
        endTo = p0;
    } else if (z2 > z && z1 < z && z0 < z) {
        lone = p2;
        startTo = p0;
        endTo = p1;
    } else {
        return false;
    }

    PolygonSeg seg;
    seg.start = edgePoint(*lone, *startTo, z);
    seg.end = edgePoint(*lone, *endTo, z);
    seg.faceIndex = faceIndex;
    layer->segments.push_back(seg);
    layer->faceSegments.set(faceIndex, static_cast<int32_t>(layer->segments.size() - 1));
    return true;
}
