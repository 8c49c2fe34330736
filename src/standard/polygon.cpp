/*
 * Measures, tests, cleans, offsets and regroups closed integer polygons, leaving boolean and
 * offset work to Clipper. The operations that clip, unite or offset check the coordinate range
 * first and hand back an empty result when it fails. Regrouping runs a union into a PolyTree,
 * whose levels alternate between outlines and holes, and recursive walkers turn that tree into
 * parts, index lists or flat sets. Closed paths do not repeat their first point, so edge loops
 * start with the last point as the previous one. A PartsView refers to the set it was made from
 * and indexes its reordered paths, so that set must outlive the view and keep its order.
 */
#include "polygon.h"
#include "PolygonRange.h"
#include <algorithm>
#include <cmath>

namespace geom {

namespace {
// Largest deviation, in coordinate units, that Clipper may allow between a round join and the true
// arc. A smaller value puts more points on every rounded corner.
const double kArcTolerance = 10.0;
// All bits set, the "not found" result of findInside and getPartContaining. Polygon 0 is a valid
// answer, so 0 cannot play this role.
const unsigned int kNoIndex = std::numeric_limits<unsigned int>::max();

// Each length loses its fraction, so a sum can fall short by up to one unit per segment: (0,0) to
// (1,1) gives 1, not 1.41.
coord_t truncatedLength(const Point &a, const Point &b)
{
    const double dx = static_cast<double>(b.X - a.X), dy = static_cast<double>(b.Y - a.Y);
    return static_cast<coord_t>(std::sqrt(dx * dx + dy * dy));
}

// Within `length` of each other: axis box first, then Euclidean.
bool closeTo(const Point &a, const Point &b, coord_t length)
{
    const coord_t dx = b.X - a.X, dy = b.Y - a.Y;
    // The box test bounds both differences by length before they are squared, which keeps the
    // integer products below small. A negative length fails here even for equal points.
    if (dx > length || dx < -length || dy > length || dy < -length)
        return false;
    // The limit itself counts as close: differences 3 and 4 with length 5 compare 25 <= 25.
    return dx * dx + dy * dy <= length * length;
}

double vectorLength(const Point &v)
{
    return std::sqrt(static_cast<double>(v.X) * v.X + static_cast<double>(v.Y) * v.Y);
}

// Positive when b is turned counter-clockwise from a with y pointing up: (1,0) and (0,1) give 1.
// The products are formed in double, so large coordinates cannot overflow but may round.
double cross(const Point &a, const Point &b) { return static_cast<double>(a.X) * b.Y - static_cast<double>(a.Y) * b.X; }

Point minus(const Point &a, const Point &b) { return Point(a.X - b.X, a.Y - b.Y); }

// p on the segment a-b (collinear and inside its box).
bool onSegment(const Point &p, const Point &a, const Point &b)
{
    // For a zero-length edge the cross product is 0 whatever p is; the box test below then accepts
    // p only if it equals that point.
    if (cross(minus(b, a), minus(p, a)) != 0)
        return false;
    return p.X >= std::min(a.X, b.X) && p.X <= std::max(a.X, b.X) && p.Y >= std::min(a.Y, b.Y) &&
           p.Y <= std::max(a.Y, b.Y);
}

// x where the edge a-b meets the horizontal line through p, for an edge whose
// half-open y range holds p.Y; false otherwise.
bool crossingX(const Point &a, const Point &b, const Point &p, double &x)
{
    // Because the upper end is excluded, a vertex shared by two rising edges counts once: for
    // edges with y 0 to 5 and 5 to 10, p.Y = 5 matches just the second. Horizontal edges match
    // neither half, so the division below never has a zero divisor.
    if (!((a.Y <= p.Y && p.Y < b.Y) || (b.Y <= p.Y && p.Y < a.Y)))
        return false;
    // Linear interpolation in double: edge (0,0) to (10,20) at p.Y = 5 gives 0 + 10 * 5 / 20 =
    // 2.5.
    x = static_cast<double>(a.X) +
        static_cast<double>(b.X - a.X) * static_cast<double>(p.Y - a.Y) / static_cast<double>(b.Y - a.Y);
    return true;
}

// Non-zero merges overlapping paths that wind the same way, while even-odd turns an area covered
// twice into a hole.
ClipperLib::PolyFillType fillRule(bool unionAll) { return unionAll ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd; }

// On false the tree has not been touched, so callers must stop there. The tree owns its nodes, so
// it has to stay alive while a walker follows the node pointers.
bool uniteIntoTree(const ClipperLib::Paths &paths, ClipperLib::PolyFillType fill, ClipperLib::PolyTree &tree)
{
    if (!ArePathsInRange(paths))
        return false;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, tree, fill, fill);
    return true;
}
} // namespace

// ---- ConstPolygonRef ----

bool ConstPolygonRef::shorterThan(coord_t length) const
{
    // Without points there is no back() to start from; an empty path counts as shorter than any
    // length, even 0.
    if (path->empty())
        return true;
    coord_t total = 0;
    Point prev = path->back();
    for (const Point &p : *path) {
        total += truncatedLength(prev, p);
        // Stops as soon as the limit is reached, and reaching it exactly is not shorter: a square
        // of side 10 gives false for length 40 and true for 41.
        if (total >= length)
            return false;
        prev = p;
    }
    return true;
}

bool ConstPolygonRef::_inside(Point p, bool borderResult) const
{
    if (path->empty())
        return false;
    int crossings = 0;
    Point prev = path->back();
    for (const Point &cur : *path) {
        const Point a = prev;
        prev = cur;
        if (std::max(a.X, cur.X) < p.X)
            continue; // wholly left of p
        // Must come before the crossing count, since a boundary point returns borderResult
        // whatever the parity is. The edges skipped above end left of p and cannot contain it.
        if (onSegment(p, a, cur))
            return borderResult;
        double x;
        // Counts edges met by a ray from p towards larger x. In a square from 0 to 10 with p at
        // (5,5), only the right edge at x = 10 counts, and one crossing is odd, hence inside.
        if (crossingX(a, cur, p, x) && x > static_cast<double>(p.X))
            ++crossings;
    }
    return crossings % 2 == 1;
}

Polygons ConstPolygonRef::offset(int distance, ClipperLib::JoinType joinType, double miterLimit) const
{
    Polygons result;
    // Handled before the range check, so distance 0 copies the path whatever its coordinates are.
    if (distance == 0) {
        result.add(*path);
        return result;
    }
    if (!IsPathInRange(*path))
        return result;
    ClipperLib::ClipperOffset offsetter(miterLimit, kArcTolerance);
    offsetter.AddPath(*path, joinType, ClipperLib::etClosedPolygon);
    // A positive distance grows an outline and a negative one shrinks it. Shrinking can split the
    // path or make it vanish, which is why the result is a set and may be empty.
    offsetter.Execute(result.paths, static_cast<double>(distance));
    return result;
}

Polygons ConstPolygonRef::intersection(const ConstPolygonRef &other) const
{
    Polygons result;
    if (!IsPathInRange(*path) || !IsPathInRange(*other))
        return result;
    ClipperLib::Clipper clipper;
    clipper.AddPath(*path, ClipperLib::ptSubject, true);
    clipper.AddPath(*other, ClipperLib::ptClip, true);
    // Even-odd filling makes the result independent of the direction in which either path winds.
    clipper.Execute(ClipperLib::ctIntersection, result.paths, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return result;
}

void ConstPolygonRef::smooth(int removeLength, PolygonRef result) const
{
    // Points are appended to result while references into this path are held, so result must view
    // a different path. It is not cleared first.
    const ClipperLib::Path &in = *path;
    const size_t n = in.size();
    if (n == 0)
        return;
    result.add(in[0]);
    for (size_t i = 1; i < n; ++i) {
        const Point &p0 = in[i - 1];
        const Point &p1 = in[i];
        // The indices wrap, so the last point is judged with in[0] as p2 and in[1] as p3.
        const Point &p2 = in[(i + 1) % n];
        const Point &p3 = in[(i + 2) % n];
        const Point v12 = minus(p2, p1);
        const double len12 = vectorLength(v12);
        bool drop = false;
        if (len12 <= removeLength) {
            const Point reference = (i == 1) ? minus(p1, p0) : minus(p2, p0);
            const Point v13 = minus(p3, p1);
            // Turns clockwise from the reference, then the next chord turns back counter-clockwise.
            const bool turnsRight = cross(reference, v12) < -0.5 * vectorLength(reference) * len12;
            // Divided by both lengths, a cross product is the sine of the turn, so 0.5 asks for a
            // turn of more than 30 degrees (and less than 150). If two points coincide both sides
            // are 0, the strict comparison fails and p1 is kept.
            const bool turnsBack = cross(v12, v13) > 0.5 * len12 * vectorLength(v13);
            drop = turnsRight && turnsBack;
        }
        if (!drop) {
            result.add(p1);
            continue;
        }
        // The point after a dropped one is always kept.
        if (i + 1 < n) {
            // At the last index p2 wraps to in[0], which is already in the result, so p2 is added
            // only before the end. The extra increment keeps it from being judged and added again.
            result.add(p2);
            ++i;
        }
    }
}

void ConstPolygonRef::smooth2(int removeLength, PolygonRef result) const
{
    const ClipperLib::Path &in = *path;
    const size_t n = in.size();
    if (n == 0)
        return;
    result.add(in[0]);
    for (size_t i = 1; i < n; ++i) {
        const Point &p1 = in[i];
        // in[i - 1] is in the result at this point, because the point after a dropped one is added
        // and skipped; two points in a row are therefore never dropped. With x positions 0, 3, 6,
        // 9 and removeLength 5, 3 goes, 6 is kept unjudged, and 9 stays because it is 9 away from
        // 0.
        if (closeTo(in[i - 1], p1, removeLength) && closeTo(p1, in[(i + 1) % n], removeLength)) {
            if (i + 1 < n) {
                result.add(in[i + 1]);
                ++i;
            }
            continue;
        }
        result.add(p1);
    }
}

// ---- PolygonRef ----

void PolygonRef::applyMatrix(const PointMatrix &matrix)
{
    for (Point &p : *path)
        p = matrix.apply(p);
}

void PolygonRef::applyMatrix(const Point3Matrix &matrix)
{
    const double *m = matrix.matrix;
    for (Point &p : *path) {
        const double x = static_cast<double>(p.X), y = static_cast<double>(p.Y);
        const coord_t w = static_cast<coord_t>(m[6] * x + m[7] * y + m[8]);
        assert(w != 0 && "w != 0");
        // The assert vanishes when NDEBUG is defined, so this check still prevents a division by
        // zero; the point then keeps its old coordinates.
        if (w == 0)
            continue;
        p = Point(static_cast<coord_t>(m[0] * x + m[1] * y + m[2]) / w,
                  static_cast<coord_t>(m[3] * x + m[4] * y + m[5]) / w);
    }
}

namespace {
bool removable(const Point &prev, const Point &cur, const Point &next, coord_t segmentLimit, coord_t errorLimit)
{
    if (cur == next || cur == prev)
        return true;
    const Point toPrev = minus(cur, prev), toNext = minus(next, cur);
    const double d1 = static_cast<double>(toPrev.X) * toPrev.X + static_cast<double>(toPrev.Y) * toPrev.Y;
    const double d2 = static_cast<double>(toNext.X) * toNext.X + static_cast<double>(toNext.Y) * toNext.Y;
    // Both limits are squared lengths. With 100 and 25 the smaller is 25, so a point whose two
    // edges are both shorter than 5 units is removed whatever its angle.
    const double limit = static_cast<double>(std::min(segmentLimit, errorLimit));
    if (d1 < limit && d2 < limit)
        return true;
    const Point chord = minus(next, prev);
    const double chord2 = static_cast<double>(chord.X) * chord.X + static_cast<double>(chord.Y) * chord.Y;
    // prev and next coincide, so cur is the tip of a spike with no chord to measure against; it is
    // kept, and the division below is avoided.
    if (chord2 == 0)
        return false;
    const double t = static_cast<double>(toPrev.X) * chord.X + static_cast<double>(toPrev.Y) * chord.Y;
    // t is the projection of cur on the chord, scaled by the squared chord length. Outside 0 to
    // chord2 the point lies beyond an end, where the distance to the line would understate the
    // change in shape.
    if (t < 0 || t > chord2)
        return false;
    // Pythagoras gives the squared distance from the chord: for prev (0,0), cur (50,3), next
    // (100,0) it is 2509 - 5000 * 5000 / 10000 = 9, below 25, so cur is removed.
    const double dist2 = d1 - t * t / chord2;
    return dist2 < static_cast<double>(errorLimit);
}
} // namespace

void PolygonRef::simplify(coord_t segmentLimit, coord_t errorLimit)
{
    if (path->size() <= 2) {
        path->clear();
        return;
    }
    bool changed = true;
    // Removing a point gives its neighbours new edges, so passes repeat until one removes nothing.
    // Each repeated pass follows one that shortened the path, so the loop ends.
    while (changed && path->size() >= 3) {
        changed = false;
        ClipperLib::Path kept;
        const size_t n = path->size();
        for (size_t i = 0; i < n; ++i) {
            // Comparing with the last kept point, not the last input point, stops small errors
            // from adding up unseen along a run of removed points. The first point has none kept
            // yet and uses the end of the path.
            const Point &prev = kept.empty() ? (*path)[n - 1] : kept.back();
            const Point &cur = (*path)[i];
            const Point &next = (*path)[(i + 1) % n];
            if (removable(prev, cur, next, segmentLimit, errorLimit)) {
                changed = true;
                continue;
            }
            kept.push_back(cur);
        }
        path->swap(kept);
    }
    // A pass can leave one or two points, which enclose no area; callers then find an empty path.
    if (path->size() < 3)
        path->clear();
}

// ---- Polygons ----

unsigned int Polygons::pointCount() const
{
    size_t count = 0;
    for (const ClipperLib::Path &path : paths)
        count += path.size();
    return static_cast<unsigned int>(count);
}

Polygons Polygons::offset(int distance, ClipperLib::JoinType joinType, double miterLimit) const
{
    if (distance == 0)
        return *this;
    Polygons result;
    if (!ArePathsInRange(paths))
        return result;
    ClipperLib::Paths united;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    // Merging first keeps edges buried inside overlapping paths from being offset on their own.
    // Under non-zero filling a hole survives only if it winds against its outline.
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::ClipperOffset offsetter(miterLimit, kArcTolerance);
    offsetter.AddPaths(united, joinType, ClipperLib::etClosedPolygon);
    offsetter.Execute(result.paths, static_cast<double>(distance));
    return result;
}

std::vector<PolygonsPart> Polygons::splitIntoParts(bool unionAll) const
{
    std::vector<PolygonsPart> parts;
    ClipperLib::PolyTree tree;
    if (!uniteIntoTree(paths, fillRule(unionAll), tree))
        return parts;
    // The tree root is itself a node without a contour, and its children are the outermost
    // outlines.
    splitIntoParts_processPolyTreeNode(&tree, parts);
    return parts;
}

void Polygons::splitIntoParts_processPolyTreeNode(const ClipperLib::PolyNode *node,
                                                  std::vector<PolygonsPart> &parts) const
{
    for (const ClipperLib::PolyNode *outline : node->Childs) {
        PolygonsPart part;
        part.add(outline->Contour);
        for (const ClipperLib::PolyNode *hole : outline->Childs) {
            part.add(hole->Contour);
            // The children of a hole are outlines again, so the walk restarts there. It appends to
            // parts, which is why the current part is kept in a local until its holes are
            // complete.
            splitIntoParts_processPolyTreeNode(hole, parts);
        }
        parts.push_back(std::move(part));
    }
}

bool Polygons::inside(Point p, bool borderResult) const
{
    int containing = 0;
    for (const ClipperLib::Path &path : paths) {
        // Clipper returns 1 for inside, 0 for outside and -1 for on the boundary, so the sum
        // counts the paths around p. A point in a hole gets 1 + 1 = 2, which is even and so
        // outside.
        const int result = ClipperLib::PointInPolygon(p, path);
        if (result == -1)
            return borderResult;
        containing += result;
    }
    return containing % 2 == 1;
}

bool Polygons::insideOld(Point p, bool borderResult) const
{
    if (paths.empty())
        return false;
    // One count is shared by all paths: a hole adds its own crossings, so the parity is right
    // without knowing which path is a hole.
    int crossings = 0;
    for (const ClipperLib::Path &path : paths) {
        if (path.empty())
            continue;
        Point prev = path.back();
        for (const Point &cur : path) {
            const Point a = prev;
            prev = cur;
            if (std::max(a.X, cur.X) < p.X)
                continue;
            if (onSegment(p, a, cur))
                return borderResult;
            double x;
            if (crossingX(a, cur, p, x) && x > static_cast<double>(p.X))
                ++crossings;
        }
    }
    return crossings % 2 == 1;
}

unsigned int Polygons::findInside(Point p, bool borderResult) const
{
    if (paths.empty())
        return 0;
    unsigned int best = kNoIndex;
    double bestX = std::numeric_limits<double>::infinity();
    unsigned int oddCount = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        const ClipperLib::Path &path = paths[i];
        if (path.empty())
            continue;
        int crossings = 0;
        double minX = std::numeric_limits<double>::infinity();
        Point prev = path.back();
        for (const Point &cur : path) {
            const Point a = prev;
            prev = cur;
            if (onSegment(p, a, cur)) {
                // When the border does not count as inside, an edge through p is left out of the
                // crossings and the search goes on.
                if (borderResult)
                    return static_cast<unsigned int>(i);
                continue;
            }
            double x;
            if (crossingX(a, cur, p, x) && x > static_cast<double>(p.X)) {
                ++crossings;
                minX = std::min(minX, x);
            }
        }
        if (crossings % 2 == 1) {
            ++oddCount;
            // Of the polygons around p, the one whose edge the ray meets first is taken as the
            // innermost. With an outline to x = 100, a hole to 60 and an island to 55 around p,
            // the island wins at 55.
            if (minX < bestX) {
                bestX = minX;
                best = static_cast<unsigned int>(i);
            }
        }
    }
    // An even number of surrounding polygons means p is in a hole or outside everything, so the
    // nearest one found is not reported.
    return oddCount % 2 == 1 ? best : kNoIndex;
}

// Treats the paths as open lines: unlike shorterThan, it leaves out the segment from the last
// point to the first.
coord_t Polygons::polyLineLength() const
{
    coord_t total = 0;
    for (const ClipperLib::Path &path : paths)
        for (size_t i = 1; i < path.size(); ++i)
            total += truncatedLength(path[i - 1], path[i]);
    return total;
}

// The sum is signed, so holes winding against their outline subtract: a 10 by 10 square with a 2
// by 2 hole gives 100 - 4 = 96.
double Polygons::area() const
{
    double total = 0;
    for (const ClipperLib::Path &path : paths)
        total += ClipperLib::Area(path);
    return total;
}

Polygons Polygons::toPolygons(ClipperLib::PolyTree &polyTree)
{
    Polygons result;
    result.addPolyTreeNodeRecursive(polyTree);
    return result;
}

// Copies contours depth first, each before its descendants, and drops the nesting. The contour of
// the starting node itself is not added, which suits a tree root that has none.
void Polygons::addPolyTreeNodeRecursive(const ClipperLib::PolyNode &node)
{
    for (const ClipperLib::PolyNode *child : node.Childs) {
        paths.push_back(child->Contour);
        addPolyTreeNodeRecursive(*child);
    }
}

Polygons Polygons::intersectionPolyLines(const Polygons &polylines) const
{
    Polygons result;
    if (!ArePathsInRange(paths) || !ArePathsInRange(polylines.paths))
        return result;
    ClipperLib::Clipper clipper;
    // False marks the lines as open. Clipper accepts open paths only as subjects and needs a
    // PolyTree to return them, hence the tree and the flattening afterwards.
    clipper.AddPaths(polylines.paths, ClipperLib::ptSubject, false);
    clipper.AddPaths(paths, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    result.addPolyTreeNodeRecursive(tree);
    return result;
}

Polygons Polygons::getOutsidePolygons() const
{
    Polygons result;
    ClipperLib::PolyTree tree;
    if (!uniteIntoTree(paths, ClipperLib::pftEvenOdd, tree))
        return result;
    // Only the top level is read, so holes and the islands inside them are left out.
    for (const ClipperLib::PolyNode *outline : tree.Childs)
        result.add(outline->Contour);
    return result;
}

Polygons Polygons::removeEmptyHoles() const
{
    Polygons result;
    ClipperLib::PolyTree tree;
    if (uniteIntoTree(paths, ClipperLib::pftEvenOdd, tree))
        removeEmptyHoles_processPolyTreeNode(tree, true, result);
    return result;
}

Polygons Polygons::getEmptyHoles() const
{
    Polygons result;
    ClipperLib::PolyTree tree;
    if (uniteIntoTree(paths, ClipperLib::pftEvenOdd, tree))
        removeEmptyHoles_processPolyTreeNode(tree, false, result);
    return result;
}

// One walker serves both callers: with keepOutlines it writes everything but the empty holes,
// without it just empty holes.
void Polygons::removeEmptyHoles_processPolyTreeNode(const ClipperLib::PolyNode &node, bool keepOutlines,
                                                    Polygons &result) const
{
    for (const ClipperLib::PolyNode *outline : node.Childs) {
        if (keepOutlines)
            result.add(outline->Contour);
        for (const ClipperLib::PolyNode *hole : outline->Childs) {
            const bool holdsSomething = !hole->Childs.empty();
            if (keepOutlines && holdsSomething) {
                result.add(hole->Contour);
                // Restarting from the hole writes the islands in it and checks their holes in
                // turn.
                removeEmptyHoles_processPolyTreeNode(*hole, true, result);
            } else if (!keepOutlines && !holdsSomething) {
                result.add(hole->Contour);
            }
        }
    }
}

PartsView Polygons::splitIntoPartsView(bool unionAll)
{
    PartsView view(*this);
    ClipperLib::PolyTree tree;
    if (!uniteIntoTree(paths, fillRule(unionAll), tree)) {
        // The view has no parts at this point, so the set is emptied to agree with it.
        paths.clear();
        return view;
    }
    Polygons reordered;
    splitIntoPartsView_processPolyTreeNode(view, reordered, &tree);
    // The set itself now holds the united contours in the order the view refers to; indices taken
    // before the call no longer apply.
    paths.swap(reordered.paths);
    return view;
}

void Polygons::splitIntoPartsView_processPolyTreeNode(PartsView &view, Polygons &reordered,
                                                      const ClipperLib::PolyNode *node) const
{
    for (const ClipperLib::PolyNode *outline : node->Childs) {
        const size_t partIndex = view.parts.size();
        view.parts.emplace_back();
        // The size before adding is the index the contour is about to get.
        view.parts[partIndex].push_back(static_cast<unsigned int>(reordered.size()));
        reordered.add(outline->Contour);
        for (const ClipperLib::PolyNode *hole : outline->Childs) {
            view.parts[partIndex].push_back(static_cast<unsigned int>(reordered.size()));
            reordered.add(hole->Contour);
        }
        // A second loop, so that a part's outline and holes get consecutive indices before any
        // island is placed. An outline with two holes, one holding an island, gives {0,1,2} and
        // then {3}.
        for (const ClipperLib::PolyNode *hole : outline->Childs)
            splitIntoPartsView_processPolyTreeNode(view, reordered, hole);
    }
}

Polygons Polygons::approxConvexHull(int extraOutset) const
{
    // Every path is grown by this much with round joins, the results are united, and the union is
    // shrunk again. Dents and gaps that close while grown stay closed; wider ones remain, so the
    // hull is approximate.
    const int overshoot = 100000;
    Polygons grown;
    if (!ArePathsInRange(paths))
        return grown;
    for (const ClipperLib::Path &path : paths) {
        ClipperLib::ClipperOffset offsetter(1.2, kArcTolerance);
        offsetter.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths result;
        offsetter.Execute(result, overshoot);
        grown.paths.insert(grown.paths.end(), result.begin(), result.end());
    }
    ClipperLib::Paths united;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(grown.paths, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // The two offsets add up to extraOutset: for 500 this one is -99500.
    return Polygons(united).offset(extraOutset - overshoot, ClipperLib::jtRound, 1.2);
}

Polygons Polygons::smooth(int removeLength) const
{
    return smoothEach([removeLength](ConstPolygonRef polygon, PolygonRef out) { polygon.smooth(removeLength, out); });
}

Polygons Polygons::smooth2(int removeLength, int minArea) const
{
    Polygons result;
    for (const ClipperLib::Path &path : paths) {
        if (path.empty())
            continue;
        // Clipper gives clockwise paths a negative area, so holes are copied unchanged for any
        // minArea of 0 or more. From six points up, smooth2 leaves at least three, as it never
        // drops two in a row.
        if (ClipperLib::Area(path) < minArea || path.size() < 6) {
            result.add(path);
            continue;
        }
        ClipperLib::Path smoothed;
        ConstPolygonRef(path).smooth2(removeLength, PolygonRef(smoothed));
        result.add(smoothed);
    }
    return result;
}

// ---- PolygonsPart ----

bool PolygonsPart::inside(Point p, bool borderResult) const
{
    if (paths.empty())
        return false;
    const int outline = ClipperLib::PointInPolygon(p, paths[0]);
    if (outline == -1)
        return borderResult;
    // Outside the outline no hole can change the answer.
    if (outline == 0)
        return false;
    for (size_t i = 1; i < paths.size(); ++i) {
        const int hole = ClipperLib::PointInPolygon(p, paths[i]);
        if (hole == 1 || (hole == -1 && borderResult))
            return false;
    }
    return true;
}

// ---- PartsView ----

unsigned int PartsView::getPartContaining(unsigned int polygonIndex, unsigned int *outlineIndex) const
{
    for (size_t partIndex = 0; partIndex < parts.size(); ++partIndex) {
        const std::vector<unsigned int> &part = parts[partIndex];
        if (std::find(part.begin(), part.end(), polygonIndex) == part.end())
            continue;
        // Written only on success; after a kNoIndex result the caller's variable still has its old
        // value.
        if (outlineIndex)
            *outlineIndex = part.front();
        return static_cast<unsigned int>(partIndex);
    }
    return kNoIndex;
}

PolygonsPart PartsView::assemblePart(unsigned int partIndex) const
{
    PolygonsPart part;
    // Accepts the not-found value of getPartContaining, which lets assemblePartContaining chain
    // the two calls and return an empty part.
    if (partIndex == kNoIndex || partIndex >= parts.size())
        return part;
    // The index lists start with the outline, which gives the copy the order PolygonsPart relies
    // on.
    for (unsigned int index : parts[partIndex])
        part.add(polygons.paths[index]);
    return part;
}

PolygonsPart PartsView::assemblePartContaining(unsigned int polygonIndex, unsigned int *outlineIndex) const
{
    return assemblePart(getPartContaining(polygonIndex, outlineIndex));
}

} // namespace geom
