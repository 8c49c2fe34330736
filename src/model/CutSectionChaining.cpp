// Chaining a side's section segments into loops. Continuations are found by
// the mesh's edge and vertex ids; coordinates are compared only against the
// visited points and the ends of the open paths.
#include "model/CutSection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool samePoint(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b) { return a.X == b.X && a.Y == b.Y; }

// Paths made so far with their closed marks.
struct ChainedPaths
{
    // Runs parallel to closed: entry i of both describes one path, so they must grow and shrink
    // together.
    ClipperLib::Paths paths;
    std::vector<bool> closed;

    // First open path that begins (tested first) or ends with p; -1 for none.
    int findOpenEnd(const ClipperLib::IntPoint &p, bool &atFront) const
    {
        // The lowest matching index wins. Closed paths are passed over because they have no free
        // end, and atFront keeps its old value when nothing is found.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (closed[i] || paths[i].empty())
                continue;
            if (samePoint(paths[i].front(), p)) {
                atFront = true;
                return static_cast<int>(i);
            }
            if (samePoint(paths[i].back(), p)) {
                atFront = false;
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Moves later paths down by one, so indexes above i that were found earlier are no longer
    // valid.
    void remove(int i)
    {
        paths.erase(paths.begin() + i);
        closed.erase(closed.begin() + i);
    }

    // Only used to compare two paths, so the truncation in PolyLength does no more than shift near
    // ties.
    double length(int i) const
    {
        const ClipperLib::Path &p = paths[static_cast<std::size_t>(i)];
        return PolyLength(p, p.begin(), p.end());
    }
};

ClipperLib::Path reversedPath(const ClipperLib::Path &p) { return ClipperLib::Path(p.rbegin(), p.rend()); }

ClipperLib::Path joined(const ClipperLib::Path &a, const ClipperLib::Path &b)
{
    ClipperLib::Path r(a);
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

// Cancels in-plane segments that another in-plane segment repeats.
void cancelInPlaneDuplicates(std::vector<IntersectLine> &lines)
{
    // Compares each remaining in-plane segment with those after it by vertex ids, not coordinates.
    // Segments of tag 0 take no part. Cancelling means marking as used, which keeps a segment out
    // of the chaining.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].used || lines[i].sideTag == 0)
            continue;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            IntersectLine &a = lines[i];
            IntersectLine &b = lines[j];
            if (b.used || b.sideTag == 0)
                continue;
            if (a.startVertex == b.startVertex && a.endVertex == b.endVertex) {
                b.used = true;
                // Of two segments in the same direction the later one always goes. With equal tags
                // the earlier goes too; with different tags it stays and is compared further.
                if (a.sideTag != b.sideTag)
                    continue;
                a.used = true;
                break;
            }
            // Opposite directions cancel only between two segments of tag 3.
            if (a.startVertex == b.endVertex && b.startVertex == a.endVertex && a.sideTag == 3 && b.sideTag == 3) {
                a.used = true;
                b.used = true;
                break;
            }
        }
    }
}

// Joins the open paths ending at the two points of a segment whose both ends
// were seen before; a path meeting itself becomes closed. False when either
// point ends no open path.
bool joinAtBothEnds(ChainedPaths &made, const IntersectLine &s)
{
    bool uFront = false, wFront = false;
    const int u = made.findOpenEnd(s.startPoint, uFront);
    if (u < 0)
        return false;
    const int w = made.findOpenEnd(s.endPoint, wFront);
    if (w < 0)
        return false;
    // The segment links the two ends of one path. Both its points are already in the path, so
    // setting the mark is enough.
    if (u == w) {
        made.closed[static_cast<std::size_t>(u)] = true;
        return true;
    }
    // Copies, because one of the two slots is overwritten and the other erased below.
    const ClipperLib::Path U = made.paths[static_cast<std::size_t>(u)];
    const ClipperLib::Path W = made.paths[static_cast<std::size_t>(w)];
    int keep = u, drop = w;
    ClipperLib::Path result;
    // The segment bridges the joint and adds no point of its own. With U = A B, W = C D and a
    // segment from A to D, the result is C D A B.
    if (uFront && !wFront)
        result = joined(W, U);
    else if (!uFront && wFront)
        result = joined(U, W);
    else if (!uFront && !wFront) {
        // Two ends of the same kind meet, so one path has to be turned round. The shorter is
        // reversed and the longer keeps its direction and its slot; on a tie U is kept.
        if (made.length(w) <= made.length(u))
            result = joined(U, reversedPath(W));
        else {
            result = joined(W, reversedPath(U));
            keep = w;
            drop = u;
        }
    } else {
        if (made.length(w) <= made.length(u))
            result = joined(reversedPath(W), U);
        else {
            result = joined(reversedPath(U), W);
            keep = w;
            drop = u;
        }
    }
    // Store before removing: the removal shifts indexes, and keep may lie above drop.
    made.paths[static_cast<std::size_t>(keep)] = std::move(result);
    made.remove(drop);
    return true;
}

// Attaches a segment with one seen end to the open path ending there. False
// when no open path ends there.
bool attachOneEnd(ChainedPaths &made, const ClipperLib::IntPoint &seen, const ClipperLib::IntPoint &other,
                  Int64PtMapType &visited)
{
    bool atFront = false;
    const int p = made.findOpenEnd(seen, atFront);
    if (p < 0)
        return false;
    ClipperLib::Path &path = made.paths[static_cast<std::size_t>(p)];
    // Only the unseen point is added, since the path already ends in the seen one.
    if (atFront)
        path.insert(path.begin(), other);
    else
        path.push_back(other);
    visited.InsertAndCheck(seen);
    // Records the new end, so that a later segment touching it is recognised as a continuation.
    visited.InsertAndCheck(other);
    return true;
}

// Grows paths from segments by following ids from the end of one segment to the start of another.
// The used marks in lines, the visited points and the paths in made are shared by all steps and
// only build up, so an object serves for a single run. It keeps a reference to lines, which must
// outlive it.
class Chainer
{
public:
    Chainer(std::vector<IntersectLine> &lines, int vertexCount, int faceCount)
        : lines(lines), byEdge(static_cast<std::size_t>(std::max(0, faceCount)) * 3),
          byVertex(static_cast<std::size_t>(std::max(0, vertexCount)))
    {
        // Only starts are indexed, because a chain is extended from its end. Segments already used
        // are left out, and ids outside the tables are ignored, so such a segment can begin a
        // chain but is not found as a continuation through that id.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const IntersectLine &l = lines[i];
            if (l.used)
                continue;
            if (l.startEdge >= 0 && static_cast<std::size_t>(l.startEdge) < byEdge.size())
                byEdge[static_cast<std::size_t>(l.startEdge)].push_back(static_cast<int>(i));
            if (l.startVertex >= 0 && static_cast<std::size_t>(l.startVertex) < byVertex.size())
                byVertex[static_cast<std::size_t>(l.startVertex)].push_back(static_cast<int>(i));
        }
    }

    void run(ClipperLib::Paths &out)
    {
        for (std::size_t next = 0; next < lines.size(); ++next) {
            IntersectLine &s = lines[next];
            if (s.used)
                continue;
            // Marked before chaining, so that the chain cannot pick its own first segment again.
            s.used = true;
            // Both ends are looked up before anything is placed, as placing the segment changes
            // the visited points.
            const bool startSeen = isVisited(s.startPoint);
            const bool endSeen = isVisited(s.endPoint);
            bool placed = false;
            if (startSeen && !endSeen)
                placed = attachOneEnd(made, s.startPoint, s.endPoint, visited);
            else if (!startSeen && endSeen)
                placed = attachOneEnd(made, s.endPoint, s.startPoint, visited);
            else if (startSeen && endSeen)
                placed = joinAtBothEnds(made, s);
            // A segment starting where the section touches itself (a point of
            // a closed loop or inside a path) starts a chain of its own rather
            // than being lost.
            if (!placed)
                chainFrom(static_cast<int>(next));
        }
        // Appends closed and open paths alike; the closed marks are not passed on.
        out.insert(out.end(), made.paths.begin(), made.paths.end());
    }

private:
    // Looks up without inserting, unlike InsertAndCheck, which records the point as well.
    bool isVisited(const ClipperLib::IntPoint &p) const
    {
        const auto it = visited.points.find(p.X);
        return it != visited.points.end() && it->second.count(p.Y) != 0;
    }

    // Continue means the chain grew by a segment and goes on from there. Closed means it came back
    // to its first point. Merged means its points went into an older open path, so no new path may
    // be made from it. None means no candidate could be used.
    enum class Step
    {
        Continue,
        Closed,
        Merged,
        None
    };

    // Tries the candidates of one index list as the chain's next segment.
    // When the only candidates lead back to a point already passed, where
    // the section touches itself, the first of them is followed all the same:
    // the loop goes on through the point instead of breaking there.
    Step tryCandidates(const std::vector<int> &candidates, std::vector<int> &chain)
    {
        int throughVisited = -1;
        for (int c : candidates) {
            IntersectLine &u = lines[static_cast<std::size_t>(c)];
            if (u.used)
                continue;
            // This check also records the end point. The first candidate leading to a new point is
            // taken at once, ahead of one remembered in throughVisited.
            if (!visited.InsertAndCheck(u.endPoint)) {
                u.used = true;
                chain.push_back(c);
                return Step::Continue;
            }
            // The end was passed before. If it is where this chain began, the loop is complete.
            const ClipperLib::IntPoint &first = lines[static_cast<std::size_t>(chain.front())].startPoint;
            if (samePoint(u.endPoint, first)) {
                u.used = true;
                chain.push_back(c);
                return Step::Closed;
            }
            // Otherwise the point may be the free end of an older open path. Points within the
            // current chain are not found here, since the chain enters made only when finished.
            bool atFront = false;
            const int p = made.findOpenEnd(u.endPoint, atFront);
            if (p < 0) {
                if (throughVisited < 0)
                    throughVisited = c;
                continue;
            }
            ClipperLib::Path &path = made.paths[static_cast<std::size_t>(p)];
            // The end point of u is left out because the path already holds it. With path P Q,
            // chain A to B and u from B to Q, the starts are A B and the path becomes P Q B A.
            ClipperLib::Path starts;
            for (int k : chain)
                starts.push_back(lines[static_cast<std::size_t>(k)].startPoint);
            starts.push_back(u.startPoint);
            if (atFront)
                path.insert(path.begin(), starts.begin(), starts.end());
            else
                path.insert(path.end(), starts.rbegin(), starts.rend());
            u.used = true;
            return Step::Merged;
        }
        if (throughVisited >= 0) {
            // Marking the segment used keeps the chain from running round the same loop for ever.
            // The repeated point stays in the path.
            lines[static_cast<std::size_t>(throughVisited)].used = true;
            chain.push_back(throughVisited);
            return Step::Continue;
        }
        return Step::None;
    }

    void chainFrom(int s)
    {
        std::vector<int> chain{s};
        visited.InsertAndCheck(lines[static_cast<std::size_t>(s)].startPoint);
        visited.InsertAndCheck(lines[static_cast<std::size_t>(s)].endPoint);
        bool closedByPoint = false;
        // Ends after at most as many rounds as there are segments, because each Continue uses one
        // up.
        for (;;) {
            const IntersectLine &t = lines[static_cast<std::size_t>(chain.back())];
            Step step = Step::None;
            if (t.endEdge >= 0 && static_cast<std::size_t>(t.endEdge) < byEdge.size())
                step = tryCandidates(byEdge[static_cast<std::size_t>(t.endEdge)], chain);
            // Vertex ids are tried only when the edge gave nothing, so a section passing through a
            // corner can still go on.
            if (step == Step::None && t.endVertex >= 0 && static_cast<std::size_t>(t.endVertex) < byVertex.size())
                step = tryCandidates(byVertex[static_cast<std::size_t>(t.endVertex)], chain);
            if (step == Step::Continue)
                continue;
            // The points already belong to the older path; going on would store them twice.
            if (step == Step::Merged)
                return;
            closedByPoint = step == Step::Closed;
            break;
        }
        const IntersectLine &head = lines[static_cast<std::size_t>(chain.front())];
        const IntersectLine &tail = lines[static_cast<std::size_t>(chain.back())];
        // Matching ids close a chain even when its first and last coordinates are not equal, for
        // example through rounding.
        const bool closed = closedByPoint || (head.startEdge != -1 && head.startEdge == tail.endEdge) ||
                            (head.startVertex != -1 && head.startVertex == tail.endVertex);
        ClipperLib::Path path;
        for (int k : chain)
            path.push_back(lines[static_cast<std::size_t>(k)].startPoint);
        // A closed path leaves out the repeated point: A to B, B to C, C to A gives A B C. An open
        // chain needs its last end point added, or its final segment would be lost.
        if (!closed)
            path.push_back(tail.endPoint);
        made.paths.push_back(std::move(path));
        made.closed.push_back(closed);
    }

    std::vector<IntersectLine> &lines;
    std::vector<std::vector<int>> byEdge;
    std::vector<std::vector<int>> byVertex;
    // Holds the end points of segments placed so far; points are added but never taken out.
    Int64PtMapType visited;
    ChainedPaths made;
};

} // namespace

double PolyLength(const ClipperLib::Path &path, ClipperLib::Path::const_iterator first,
                  ClipperLib::Path::const_iterator last)
{
    (void)path;
    std::int64_t total = 0;
    // Needed before the loop, which would otherwise step past the end of an empty range.
    if (first == last)
        return 0.0;
    for (auto it = first, next = std::next(first); next != last; ++it, ++next) {
        const double dx = static_cast<double>(next->X - it->X);
        const double dy = static_cast<double>(next->Y - it->Y);
        // The fraction is cut off at each step: two segments of length 1.414 give 1, then 2, not
        // 2.83.
        total = static_cast<std::int64_t>(static_cast<double>(total) + std::sqrt(dx * dx + dy * dy));
    }
    return static_cast<double>(total);
}

void BuildPolygons(std::vector<IntersectLine> &lines, ClipperLib::Paths &out, const int &vertexCount,
                   const int &faceCount)
{
    // Has to come before the Chainer is built, since its constructor indexes only segments not yet
    // used.
    cancelInPlaneDuplicates(lines);
    Chainer chainer(lines, vertexCount, faceCount);
    chainer.run(out);
}
