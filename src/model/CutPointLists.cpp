/*
 * Measures, projects and edits polylines held as lists of point pointers. Lists are searched by
 * address, not by coordinates, so two points at the same place stay distinct. Projection goes
 * through FloatBufferToPath, whose integer paths also serve the area calculation. TessEdgeLink
 * allocates points and cleanDuplicatePtrList frees them.
 */
#include "model/CutPointLists.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

PointPtrList::iterator FindValue(PointPtrList &list, PointPtrList::iterator first, PointPtrList::iterator last,
                                 const Vector3D<float> *value)
{
    const auto it = std::find(first, last, value);
    // A miss gives list.end() even when last lies before it, so callers have one value to test.
    return it == last ? list.end() : it;
}

double FloatBufferPolyLength(PointPtrList::const_iterator first, PointPtrList::const_iterator last)
{
    double total = 0.0;
    // Stops at the last point that has a successor. An empty range or a single point gives 0.
    for (auto it = first; it != last && std::next(it) != last; ++it) {
        const Vector3D<float> &a = **it, &b = **std::next(it);
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
        total += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return total;
}

void FloatBufferToPath(const PointPtrList &points, ClipperLib::Path &path, const Matrix4<double> &m)
{
    path.clear();
    for (const Vector3D<float> *p : points) {
        const float x = static_cast<float>(m.m[0] * p->x + m.m[1] * p->y + m.m[2] * p->z + m.m[3]);
        const float y = static_cast<float>(m.m[4] * p->x + m.m[5] * p->y + m.m[6] * p->z + m.m[7]);
        // The cast truncates towards zero: 1.2345 mm becomes 1234 and -1.2345 mm becomes -1234.
        path.emplace_back(static_cast<ClipperLib::cInt>(x * 1000.0f), static_cast<ClipperLib::cInt>(y * 1000.0f));
    }
}

void FloatBuffersToPaths(const std::vector<PointPtrList> &lists, ClipperLib::Paths &paths,
                         const Matrix4<double> &matrix)
{
    paths.clear();
    for (const PointPtrList &list : lists) {
        // Empty lists leave no path, so the index of a path can differ from that of its list.
        if (list.empty())
            continue;
        paths.emplace_back();
        FloatBufferToPath(list, paths.back(), matrix);
    }
}

// The area is signed by the winding of the projected points.
double Projected2DArea(const PointPtrList &points, const Matrix4<double> &matrix)
{
    ClipperLib::Path path;
    FloatBufferToPath(points, path, matrix);
    return ClipperLib::Area(path);
}

bool PolygonContainPt1(const ClipperLib::Path &path, const ClipperLib::IntPoint &point)
{
    bool inside = false;
    const std::size_t n = path.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const ClipperLib::IntPoint &a = path[i], &b = path[j];
        // Skips horizontal edges as well, so the division below never has a zero divisor.
        if ((a.Y > point.Y) == (b.Y > point.Y))
            continue;
        const double x = double(a.X) + double(b.X - a.X) * double(point.Y - a.Y) / double(b.Y - a.Y);
        if (x > double(point.X))
            inside = !inside;
    }
    return inside;
}

bool PushVertices(PointPtrList &list, Vector3D<float> *p, Vector3D<float> *q, const PointPtrList &points)
{
    const auto pi = std::find(list.begin(), list.end(), p);
    const auto qi = std::find(list.begin(), list.end(), q);
    const bool follows = pi != list.end() && qi != list.end() &&
                         (std::next(pi) == qi || (qi == list.begin() && std::next(pi) == list.end()));
    // When q is missing, after is the list's end and nothing is inserted.
    const auto after = follows ? pi : qi;
    if (after == list.end())
        return follows;
    list.insert(std::next(after), points.begin(), points.end());
    return follows;
}

void TessEdgeLink(const Vector3D<float> &p1, const Vector3D<float> &p2, int count, PointPtrList &list)
{
    list.clear();
    // The end points are left out: a count of 3 gives points at 1/4, 1/2 and 3/4.
    for (int i = 1; i <= count; ++i)
        list.push_back(new Vector3D<float>(p1 + (p2 - p1) * (static_cast<float>(i) / static_cast<float>(count + 1))));
}

// Share one map between lists that hold the same points, so that each is deleted once. Start a new
// map after allocating again, as a reused address would pass for already freed.
void cleanDuplicatePtrList(PointPtrList &list, std::map<long long, bool> &seen)
{
    for (Vector3D<float> *&p : list) {
        const long long key = static_cast<long long>(reinterpret_cast<std::intptr_t>(p));
        if (p && !seen[key]) {
            seen[key] = true;
            delete p;
        }
        p = nullptr;
    }
    list.clear();
}
