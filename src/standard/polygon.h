#pragma once
// Integer polygon sets and views of single polygons (the geom utilities).
#include "GeomTypes.h"
#include <cassert>
#include <limits>
#include <vector>

namespace geom {

class Polygons;
class PolygonRef;
class ListPolyIt;

// Read-only view of one path owned elsewhere.
class ConstPolygonRef
{
public:
    ConstPolygonRef(const ClipperLib::Path &polygon) : path(const_cast<ClipperLib::Path *>(&polygon)) {}
    virtual ~ConstPolygonRef() {}

    size_t size() const { return path->size(); }
    bool empty() const { return path->empty(); }
    const Point &operator[](unsigned int index) const
    {
        assert(index < size());
        return (*path)[index];
    }
    const ClipperLib::Path &operator*() const { return *path; }
    const ClipperLib::Path *operator->() const { return path; }
    ClipperLib::Path::const_iterator begin() const { return path->begin(); }
    ClipperLib::Path::const_iterator end() const { return path->end(); }
    const Point &back() const { return path->back(); }

    // Perimeter (closing segment included, segments truncated) below length.
    bool shorterThan(coord_t length) const;
    // Crossing test; a point on the boundary gives borderResult.
    bool _inside(Point p, bool borderResult = false) const;
    // Offset of this path alone (no union); distance 0 gives a copy.
    Polygons offset(int distance, ClipperLib::JoinType joinType = ClipperLib::jtMiter, double miterLimit = 1.2) const;
    // Even-odd intersection with another closed path.
    Polygons intersection(const ConstPolygonRef &other) const;

    void smooth(int removeLength, PolygonRef result) const;
    void smooth2(int removeLength, PolygonRef result) const;
    // Cuts corners sharper than maxAngle degrees that lie left of the line between
    // their neighbours (inward corners of a counter-clockwise outline), leaving
    // chords of about shortcutLength.
    void smooth_outward(float maxAngle, int shortcutLength, PolygonRef result) const;

    // Replaces corner b (neighbours a and d at least shortcutLength apart) by a chord.
    static void smooth_corner_simple(const ListPolyIt &a, const ListPolyIt &b, const ListPolyIt &d,
                                     coord_t shortcutLength, double cosAngle);
    // Cuts corner `corner` whose neighbours (start values of backward and forward)
    // lie closer than shortcutLength; true when the walk used the polygon up.
    static bool smooth_corner_complex(const Point &corner, ListPolyIt &backward, ListPolyIt &forward,
                                      coord_t shortcutLength);
    // Moves one end of the walk of smooth_corner_complex by one point.
    static void smooth_outward_step(const Point &corner, coord_t shortcutLength, ListPolyIt &backward,
                                    ListPolyIt &forward, bool &forwardBlocked, bool &backwardBlocked,
                                    bool &forwardTooFar, bool &backwardTooFar);

protected:
    ClipperLib::Path *path;
};

// Writable view of one path owned elsewhere.
class PolygonRef : public ConstPolygonRef
{
public:
    PolygonRef(ClipperLib::Path &polygon) : ConstPolygonRef(polygon) {}
    ~PolygonRef() override {}

    Point &operator[](unsigned int index)
    {
        assert(index < size());
        return (*path)[index];
    }
    ClipperLib::Path &operator*() { return *path; }
    ClipperLib::Path *operator->() { return path; }
    void add(const Point &p) { path->push_back(p); }
    void clear() { path->clear(); }

    // x' = trunc(m0 x + m1 y), y' = trunc(m2 x + m3 y).
    void applyMatrix(const PointMatrix &matrix);
    // Projective transform on (x, y, 1); the third row must not give 0.
    void applyMatrix(const Point3Matrix &matrix);
    // Removes needless points; both limits are squared lengths.
    void simplify(coord_t segmentLimit = 100, coord_t errorLimit = 25);
};

class PolygonsPart;
class PartsView;

// A set of closed polygons.
class Polygons
{
public:
    ClipperLib::Paths paths;

    Polygons() = default;
    explicit Polygons(const ClipperLib::Paths &p) : paths(p) {}

    size_t size() const { return paths.size(); }
    bool empty() const { return paths.empty(); }
    unsigned int pointCount() const;
    ConstPolygonRef operator[](unsigned int index) const
    {
        assert(index < size() && index <= static_cast<unsigned int>(std::numeric_limits<int>::max()));
        return ConstPolygonRef(paths[index]);
    }
    PolygonRef operator[](unsigned int index)
    {
        assert(index < size() && index <= static_cast<unsigned int>(std::numeric_limits<int>::max()));
        return PolygonRef(paths[index]);
    }
    void add(const ClipperLib::Path &path) { paths.push_back(path); }
    void add(const Polygons &other) { paths.insert(paths.end(), other.paths.begin(), other.paths.end()); }
    PolygonRef newPoly()
    {
        paths.emplace_back();
        return PolygonRef(paths.back());
    }
    void clear() { paths.clear(); }
    ClipperLib::Paths::const_iterator begin() const { return paths.begin(); }
    ClipperLib::Paths::const_iterator end() const { return paths.end(); }

    // Union (non-zero) of the set, then offset with the given joins and arc tolerance 10.
    // Distance 0 returns the set unchanged.
    Polygons offset(int distance, ClipperLib::JoinType joinType = ClipperLib::jtMiter, double miterLimit = 1.2) const;
    // One part per outer outline at any depth, each with its direct holes; an island
    // inside a hole comes before the part owning the hole.
    std::vector<PolygonsPart> splitIntoParts(bool unionAll = false) const;

    bool inside(Point p, bool borderResult = false) const;
    bool insideOld(Point p, bool borderResult = false) const;
    // Index of the polygon that immediately contains p, or all bits set.
    unsigned int findInside(Point p, bool borderResult = false) const;
    coord_t polyLineLength() const;
    double area() const;

    static Polygons toPolygons(ClipperLib::PolyTree &polyTree);
    void addPolyTreeNodeRecursive(const ClipperLib::PolyNode &node);
    Polygons intersectionPolyLines(const Polygons &polylines) const;
    Polygons getOutsidePolygons() const;
    Polygons removeEmptyHoles() const;
    Polygons getEmptyHoles() const;
    PartsView splitIntoPartsView(bool unionAll = false);
    Polygons approxConvexHull(int extraOutset = 0) const;
    Polygons smooth(int removeLength) const;
    Polygons smooth2(int removeLength, int minArea) const;
    Polygons smooth_outward(float maxAngle, int shortcutLength) const;

private:
    void splitIntoParts_processPolyTreeNode(const ClipperLib::PolyNode *node, std::vector<PolygonsPart> &parts) const;
    void removeEmptyHoles_processPolyTreeNode(const ClipperLib::PolyNode &node, bool keepOutlines,
                                              Polygons &result) const;
    void splitIntoPartsView_processPolyTreeNode(PartsView &view, Polygons &reordered,
                                                const ClipperLib::PolyNode *node) const;
    // smoothOne(polygon, out) for each polygon of more than 3 points; triangles
    // stay as they are, and anything under 3 points is dropped.
    template <typename SmoothOne>
    Polygons smoothEach(SmoothOne smoothOne) const;
};

template <typename SmoothOne>
Polygons Polygons::smoothEach(SmoothOne smoothOne) const
{
    Polygons result;
    for (const ClipperLib::Path &path : paths) {
        if (path.size() < 3)
            continue;
        if (path.size() == 3) {
            result.add(path);
            continue;
        }
        ClipperLib::Path smoothed;
        smoothOne(ConstPolygonRef(path), PolygonRef(smoothed));
        // Fewer than 3 points is no polygon any more.
        if (smoothed.size() >= 3)
            result.add(smoothed);
    }
    return result;
}

// One part: path 0 is the outline, later paths its holes.
class PolygonsPart : public Polygons
{
public:
    bool inside(Point p, bool borderResult = false) const;
};

// Parts of a set as lists of indices into it (outline first).
class PartsView
{
public:
    std::vector<std::vector<unsigned int>> parts;
    Polygons &polygons;

    explicit PartsView(Polygons &polys) : polygons(polys) {}

    unsigned int getPartContaining(unsigned int polygonIndex, unsigned int *outlineIndex = nullptr) const;
    PolygonsPart assemblePart(unsigned int partIndex) const;
    PolygonsPart assemblePartContaining(unsigned int polygonIndex, unsigned int *outlineIndex = nullptr) const;
};

} // namespace geom
