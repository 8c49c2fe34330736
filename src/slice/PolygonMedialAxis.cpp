/*
 * Finds the centre lines of a region and tidies them into printable polylines. AddLines collects
 * the boundary segments, RunVoronoi builds the diagram from them and chains its edges into lines,
 * and PostProcess clips those lines to the region, joins them where they cross near their ends and
 * stretches the free ends. SetWidth has to come before the last two, because both read its limits,
 * which are 0 until then. RunVoronoi filters the stored segments in place and uses the edge set as
 * its list of edges still to be chained.
 */
#include "PolygonMedialAxis.h"

#include "PolylineCollision.h"
#include "VoronoiInput.h"
#include "standard/PolygonHelpers.h"

#include <algorithm>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

IntPoint toIntPoint(const PolygonMedialAxis::Diagram::vertex_type *v)
{
    return IntPoint(TruncateCoordinate(v->x()), TruncateCoordinate(v->y()));
}

IntPoint toIntPoint(const Vector2D<double> &p) { return IntPoint(TruncateCoordinate(p.x), TruncateCoordinate(p.y)); }

// Which end of the first polyline was cut back to the crossing, and so where the second one can be
// attached.
enum class JoinMode
{
    None,
    Start,
    End
};

} // namespace

void PolygonMedialAxis::SetWidth(double minLength_, double joinWidth_)
{
    minLength = minLength_;
    joinWidth = joinWidth_;
}

void PolygonMedialAxis::AddLines(const Path &loop)
{
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        // The modulo closes the ring: a triangle gives 0-1, 1-2 and 2-0. An empty loop adds
        // nothing.
        const IntPoint &a = loop[i];
        const IntPoint &b = loop[(i + 1) % n];
        segments.emplace_back(Point2D(a.X, a.Y), Point2D(b.X, b.Y));
    }
}

PolygonMedialAxis::Segment2D PolygonMedialAxis::retrieve_segment(const Cell &cell) const
{
    // The diagram numbers point sites before segments, hence the subtraction. The index refers to
    // the list as filtered by RunVoronoi, so segments added since the last run have no cell.
    return segments[cell.source_index() - pointSites.size()];
}

void PolygonMedialAxis::dropUnusableSegments() { segments = UsableVoronoiSegments(segments); }

void PolygonMedialAxis::process_edge_neighbors(const Edge &e, Path *line)
{
    const Edge *current = &e;
    for (;;) {
        const Edge *twin = current->twin();
        const Edge *next = nullptr;
        int candidates = 0;
        // Turns around the vertex where current ends, counting only edges not yet claimed. At a
        // junction of three arms the first chain to arrive sees two and stops; a later one sees a
        // single edge left and runs on through.
        for (const Edge *around = twin->rot_next(); around != twin; around = around->rot_next()) {
            if (edges.count(around) != 0 && is_valid_edge(*around)) {
                ++candidates;
                next = around;
            }
        }
        // A free end or a junction of the axis ends the chain.
        if (candidates != 1)
            return;
        line->push_back(toIntPoint(next->vertex1()));
        // Both directions go, so the same centre line is not walked again backwards. The shrinking
        // set also guarantees that the loop ends, even on a ring.
        edges.erase(next);
        edges.erase(next->twin());
        current = next;
    }
}

void PolygonMedialAxis::RunVoronoi(Paths &lines)
{
    edges.clear();
    diagram.clear();
    dropUnusableSegments();
    if (segments.empty())
        return;
    boost::polygon::construct_voronoi(pointSites.begin(), pointSites.end(), segments.begin(), segments.end(), &diagram);

    for (const Edge &e : diagram.edges()) {
        // Edges that run to infinity lack a vertex, which toIntPoint would dereference.
        // Non-primary edges merely separate a segment from its own end point and are no centre
        // line.
        if (e.is_primary() && e.is_finite())
            edges.insert(&e);
    }

    while (!edges.empty()) {
        const Edge *e = *edges.begin();
        Path line{toIntPoint(e->vertex0()), toIntPoint(e->vertex1())};
        edges.erase(e);
        edges.erase(e->twin());
        process_edge_neighbors(*e, &line);
        Path back;
        // The twin starts at the other end, so this collects the points before vertex0 in outward
        // order. With line B C and back A Z, the reversal and insertion below give Z A B C.
        process_edge_neighbors(*e->twin(), &back);
        if (!back.empty()) {
            std::reverse(back.begin(), back.end());
            back.insert(back.end(), line.begin(), line.end());
            line.swap(back);
        }
        if (polylength(line) > minLength)
            lines.push_back(std::move(line));
    }
}

void PolygonMedialAxis::PostProcess(Paths &lines, const Paths &polygons) const
{
    Paths pieces;
    PolyIntersectionSubjectLines(lines, polygons, pieces);
    RemoveDuplicatePt(pieces);

    const double halfJoin = joinWidth / 2.0;
    auto isOpen = [this](const Path &line) {
        return !line.empty() && distance_to(line.front(), line.back()) >= minLength;
    };

    // Join polylines that cross near their ends. Boxes skip pairs that cannot meet.
    std::vector<PolylineBox> boxes;
    // Kept parallel to pieces by index. Merged polylines are therefore only emptied in the loops
    // and erased after them.
    boxes.reserve(pieces.size());
    for (const Path &piece : pieces)
        boxes.push_back(BoxOf(piece));
    for (size_t ia = 0; ia < pieces.size(); ++ia) {
        for (size_t ib = ia + 1; ib < pieces.size(); ++ib) {
            Path &a = pieces[ia];
            Path &b = pieces[ib];
            if (a.empty())
                break;
            if (b.empty() || !BoxesMeet(boxes[ia], boxes[ib]))
                continue;
            Vector2D<double> crossing;
            double alongA = 0.0;
            double alongB = 0.0;
            int segmentA = 0;
            int segmentB = 0;
            if (!PolylinePolylineCollision(a, b, crossing, alongA, alongB, segmentA, segmentB))
                continue;
            const IntPoint p = toIntPoint(crossing);

            JoinMode mode = JoinMode::None;
            if (isOpen(a)) {
                if (alongA < halfJoin) {
                    // segmentA is the index of the point that ends the crossed segment. For 2,
                    // points 0 and 1 are cut off and the crossing takes their place in front of
                    // point 2.
                    a.erase(a.begin(), a.begin() + segmentA);
                    if (a.empty() || a.front() != p)
                        a.insert(a.begin(), p);
                    mode = JoinMode::Start;
                } else if (polylength(a) - alongA < halfJoin) {
                    a.resize(static_cast<size_t>(segmentA));
                    if (a.empty() || a.back() != p)
                        a.push_back(p);
                    mode = JoinMode::End;
                }
            }

            // A closed b is never cut or merged, but a may have been trimmed above and needs its
            // new box.
            if (!isOpen(b)) {
                boxes[ia] = BoxOf(a);
                continue;
            }
            if (alongB < halfJoin) {
                b.erase(b.begin(), b.begin() + segmentB);
                if (mode == JoinMode::Start) {
                    // The crossing is already the first point of a, so b goes in front of it
                    // reversed, with its cut end next to the crossing. The other three merges
                    // follow the same rule.
                    a.insert(a.begin(), b.rbegin(), b.rend());
                    b.clear();
                } else if (mode == JoinMode::End) {
                    a.insert(a.end(), b.begin(), b.end());
                    b.clear();
                } else {
                    // Here a is crossed away from its ends or is closed, so b just stops on it. A
                    // doubled point is removed by RemoveDuplicatePt below.
                    b.insert(b.begin(), p);
                }
            } else if (polylength(b) - alongB < halfJoin) {
                b.resize(static_cast<size_t>(segmentB));
                if (mode == JoinMode::Start) {
                    a.insert(a.begin(), b.begin(), b.end());
                    b.clear();
                } else if (mode == JoinMode::End) {
                    a.insert(a.end(), b.rbegin(), b.rend());
                    b.clear();
                } else {
                    b.push_back(p);
                }
            }
            boxes[ia] = BoxOf(a);
            boxes[ib] = BoxOf(b);
        }
    }
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const Path &line) { return line.empty(); }),
                 pieces.end());
    RemoveDuplicatePt(pieces);
    // Erasing pieces has shifted the indexes, so the boxes are rebuilt to match.
    boxes.clear();
    for (const Path &piece : pieces)
        boxes.push_back(BoxOf(piece));

    // Stretch free ends onto the neighbouring lines. The other polylines are
    // read in their present state; only the line being stretched changes, so
    // no copy of them is needed.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!isOpen(pieces[i]))
            continue;
        // A stretched end stops on the other line it meets. Lines that merely
        // touch the end segment's inner point (a junction) do not count, or the
        // end would collapse onto its own inner point.
        Path &line = pieces[i];
        Vector2D<double> crossing;
        extendLineStart(line, joinWidth);
        // RemoveDuplicatePt has left at least two points per line, so line[1] exists. Without a
        // crossing the end stays stretched, and the last clipping cuts whatever leaves the region.
        if (NearestCrossingAwayFrom(line[0], line[1], line[0], line[1], pieces, crossing, i, &boxes))
            line[0] = toIntPoint(crossing);
        extendLineEnd(line, joinWidth);
        const size_t n = line.size();
        if (NearestCrossingAwayFrom(line[n - 2], line[n - 1], line[n - 2], line[n - 2], pieces, crossing, i, &boxes))
            line[n - 1] = toIntPoint(crossing);
        boxes[i] = BoxOf(line);
    }

    lines.clear();
    PolyIntersectionSubjectLines(pieces, polygons, lines);
    RemoveDuplicatePt(lines);
}
