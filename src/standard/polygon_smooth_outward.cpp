// Outward corner smoothing of the geom utilities, worked on a linked list of points.
#include "LinearAlg2D.h"
#include "ListPolyIt.h"
#include "polygon.h"
#include <cassert>
#include <cmath>

namespace geom {

namespace {
double dist2(const Point &a, const Point &b)
{
    const double dx = static_cast<double>(a.X - b.X), dy = static_cast<double>(a.Y - b.Y);
    return dx * dx + dy * dy;
}

// Positive when c lies left of the line directed from a to b.
double side(const Point &a, const Point &b, const Point &c)
{
    return static_cast<double>(b.X - a.X) * (c.Y - a.Y) - static_cast<double>(b.Y - a.Y) * (c.X - a.X);
}

Point along(const Point &from, const Point &to, double fraction)
{
    // Only the offset is truncated, so the point lands at or just short of the exact position, on
    // the side of from: a quarter of the way from (0,0) to (10,0) gives x = 2.
    return Point(from.X + static_cast<coord_t>((to.X - from.X) * fraction),
                 from.Y + static_cast<coord_t>((to.Y - from.Y) * fraction));
}

// Erases the points strictly between two positions, walking forward.
void eraseBetween(const ListPolyIt &from, const ListPolyIt &to)
{
    ListPolygon &list = from.getPoly();
    ListPolyIt it = from.next();
    while (it != to && list.size() > 2) {
        // The successor is fetched first, because the walk cannot continue from a point that has
        // been removed.
        const ListPolyIt after = it.next();
        it.remove();
        it = after;
    }
}
} // namespace

void ConstPolygonRef::smooth_outward_step(const Point &corner, coord_t shortcutLength, ListPolyIt &backward,
                                          ListPolyIt &forward, bool &forwardBlocked, bool &backwardBlocked,
                                          bool &forwardTooFar, bool &backwardTooFar)
{
    const double limit2 = static_cast<double>(shortcutLength) * shortcutLength;
    const bool forwardCanMove = !forwardBlocked && !forwardTooFar;
    const bool backwardStuck = backwardBlocked || backwardTooFar;
    // The end nearer the corner moves, which keeps the cut roughly even on both sides; on a tie
    // the backward end moves.
    const bool forwardNearer = dist2(forward.p(), corner) < dist2(backward.p(), corner);
    if (forwardCanMove && (backwardStuck || forwardNearer)) {
        const ListPolyIt candidate = forward.next();
        // The corner lies left of the line from backward to forward, so a next point on that side
        // too would be cut off from outside the chord; this end has to wait.
        if (side(backward.p(), forward.p(), candidate.p()) > 0) {
            forwardBlocked = true;
        } else if (dist2(backward.p(), candidate.p()) > limit2) {
            forwardTooFar = true;
        } else {
            forward = candidate;
            // The chord has changed, so what stopped the other end must be tested again.
            backwardBlocked = false;
            backwardTooFar = false;
        }
    } else {
        // The caller steps only while at least one end is free, so if the forward end cannot move,
        // this one can.
        const ListPolyIt candidate = backward.prev();
        if (side(backward.p(), forward.p(), candidate.p()) > 0) {
            backwardBlocked = true;
        } else if (dist2(forward.p(), candidate.p()) > limit2) {
            backwardTooFar = true;
        } else {
            backward = candidate;
            forwardBlocked = false;
            forwardTooFar = false;
        }
    }
}

bool ConstPolygonRef::smooth_corner_complex(const Point &corner, ListPolyIt &backward, ListPolyIt &forward,
                                            coord_t shortcutLength)
{
    const double limit2 = static_cast<double>(shortcutLength) * shortcutLength;
    bool forwardBlocked = false, backwardBlocked = false, forwardTooFar = false, backwardTooFar = false;
    // Each move clears the other end's flags, so the flags alone do not bound the walk; this cap
    // does. Running into it counts as having used the polygon up.
    const size_t maxSteps = 4 * backward.getPoly().size() + 8;
    size_t steps = 0;
    while (true) {
        while (!((forwardBlocked || forwardTooFar) && (backwardBlocked || backwardTooFar))) {
            smooth_outward_step(corner, shortcutLength, backward, forward, forwardBlocked, backwardBlocked,
                                forwardTooFar, backwardTooFar);
            if (backward == forward)
                return !(forwardTooFar && backwardTooFar);
            if (++steps > maxSteps)
                return true;
        }
        if (forwardTooFar && backwardTooFar) {
            const ListPolyIt beyondBackward = backward.prev();
            const ListPolyIt beyondForward = forward.next();
            // Each end alone would make the chord too long, but where the sides converge moving
            // both may not. If so, both advance and the single steps start over.
            if (dist2(beyondBackward.p(), beyondForward.p()) < limit2) {
                backward = beyondBackward;
                forward = beyondForward;
                if (backward == forward)
                    return false;
                forwardBlocked = backwardBlocked = forwardTooFar = backwardTooFar = false;
                if (++steps > maxSteps)
                    return true;
                continue;
            }
        }
        break;
    }

    const double endDistance2 = dist2(backward.p(), forward.p());
    // Compares squares: the difference is about 2 * shortcutLength times the error in length, so
    // this accepts chords within roughly 5 units.
    if (std::fabs(endDistance2 - limit2) < 10.0 * shortcutLength) {
        // Already a chord of about the right length.
    } else if (backwardBlocked) {
        Point q;
        const ListPolyIt beyond = forward.next();
        // The blocked end stays, and the other slides along its next segment to a point q at
        // shortcutLength from it. If there is no such point, forward stays where it is.
        if (LinearAlg2D::getPointOnLineWithDist(backward.p(), forward.p(), beyond.p(), shortcutLength, q))
            forward = ListPolyIt::insertPointNonDuplicate(forward, beyond, q);
    } else if (forwardBlocked) {
        Point q;
        const ListPolyIt beyond = backward.prev();
        if (LinearAlg2D::getPointOnLineWithDist(forward.p(), backward.p(), beyond.p(), shortcutLength, q))
            backward = ListPolyIt::insertPointNonDuplicate(beyond, backward, q);
    } else {
        const ListPolyIt beyondBackward = backward.prev();
        const ListPolyIt beyondForward = forward.next();
        const double endDistance = std::sqrt(endDistance2);
        const double furtherDistance = std::sqrt(dist2(beyondBackward.p(), beyondForward.p()));
        // Share of the way from the present chord to the next longer one: for a shortcut of 100
        // between chords of 80 and 120 it is 20 / 40 = 0.5, and both ends move half of their next
        // segment.
        double progress = (shortcutLength - endDistance) / (furtherDistance - endDistance);
        progress = std::min(1.0, progress);
        assert(progress >= 0.0f && progress <= 1.0f && "shortcut length must be between last length and new length");
        if (std::isfinite(progress) && progress >= 0.0) {
            const Point newBackward = along(backward.p(), beyondBackward.p(), progress);
            const Point newForward = along(forward.p(), beyondForward.p(), progress);
            backward = ListPolyIt::insertPointNonDuplicate(beyondBackward, backward, newBackward);
            forward = ListPolyIt::insertPointNonDuplicate(forward, beyondForward, newForward);
        }
    }
    // The corner itself goes here too, together with every other point between the two final ends.
    eraseBetween(backward, forward);
    return false;
}

void ConstPolygonRef::smooth_corner_simple(const ListPolyIt &a, const ListPolyIt &b, const ListPolyIt &d,
                                           coord_t shortcutLength, double cosAngle)
{
    const Point pa = a.p(), pb = b.p(), pd = d.p();
    const double ad2 = dist2(pa, pd);
    const double s = static_cast<double>(shortcutLength);
    // If a and d are at most about 5 units further apart than the shortcut, dropping b leaves a
    // good enough chord: for s = 100 that is ad2 up to 11000, or a distance near 104.9. The second
    // test drops b from a nearly folded corner of under one degree.
    if (s * (s + 10) >= ad2 || (cosAngle > 0.9999 && LinearAlg2D::getDist2FromLine(pb, pa, pd) < 400)) {
        b.remove();
        return;
    }
    // Rounding can push the cosine slightly past 1, where acos would give NaN.
    const double angle = std::acos(std::max(-1.0, std::min(1.0, cosAngle)));
    // Leg length of the isosceles triangle with its apex at b and base s: a 60 degree corner with
    // s = 100 gives 100 / (2 * 0.5) = 100.
    const double r = s / (2 * std::sin(angle / 2));
    const double legA = std::sqrt(dist2(pb, pa)), legD = std::sqrt(dist2(pb, pd));
    ListPolygon &list = b.getPoly();
    if (legA > r && legD > r) {
        // Both points go in front of b, the one on the leg to a first, so the order along the
        // polygon is kept once b is removed.
        list.insert(b.getIt(), along(pb, pa, r / legA));
        list.insert(b.getIt(), along(pb, pd, r / legD));
        b.remove();
        return;
    }
    // One point on the longer leg, a shortcut away from the far end of the shorter leg.
    Point q;
    const bool found = legA < legD ? LinearAlg2D::getPointOnLineWithDist(pa, pb, pd, shortcutLength, q)
                                   : LinearAlg2D::getPointOnLineWithDist(pd, pb, pa, shortcutLength, q);
    if (!found)
        return;
    list.insert(b.getIt(), q);
    b.remove();
}

void ConstPolygonRef::smooth_outward(float maxAngle, int shortcutLength, PolygonRef result) const
{
    ListPolygon poly;
    ListPolyIt::convertPolygonToList(*this, poly);

    // Points within 10 units of their successor go first.
    for (auto it = poly.begin(); it != poly.end() && poly.size() > 1;) {
        auto next = std::next(it);
        // The list is a closed ring, so the last point is compared with the first.
        const Point &following = (next == poly.end()) ? poly.front() : *next;
        if (dist2(*it, following) < 100)
            it = poly.erase(it);
        else
            ++it;
    }

    // The cosine falls as the angle grows, so a corner sharper than maxAngle has the larger
    // cosine. For 90 degrees cosMax is about 0, and a 60 degree corner with 0.5 is cut.
    const double cosMax = std::cos(maxAngle * M_PI / 180.0);
    // Cutting inserts points that would be visited as well; the budget limits the corners handled
    // to the number of points at the start.
    size_t budget = poly.size();
    auto it = poly.begin();
    while (it != poly.end() && budget-- > 0 && poly.size() >= 3) {
        ListPolyIt b(poly, it);
        ListPolyIt a = b.prev();
        ListPolyIt d = b.next();
        // Copies, because the node of b may be erased while smooth_corner_complex still uses pb as
        // the corner.
        const Point pa = a.p(), pb = b.p(), pd = d.p();
        const double la = std::sqrt(dist2(pa, pb)), ld = std::sqrt(dist2(pd, pb));
        // Zero-length legs would divide by zero below; the side test passes over corners that do
        // not lie left of the line between their neighbours.
        if (la == 0 || ld == 0 || side(pa, pd, pb) <= 0) {
            ++it;
            continue;
        }
        const double cosAngle =
            (static_cast<double>(pa.X - pb.X) * (pd.X - pb.X) + static_cast<double>(pa.Y - pb.Y) * (pd.Y - pb.Y)) /
            (la * ld);
        if (cosAngle <= cosMax) {
            ++it;
            continue;
        }
        if (dist2(pa, pd) >= static_cast<double>(shortcutLength) * shortcutLength) {
            smooth_corner_simple(a, b, d, shortcutLength, cosAngle);
            it = d.getIt();
        } else {
            if (smooth_corner_complex(pb, a, d, shortcutLength))
                return; // used up: the result stays empty
            // The call moved d to the forward end of the chord, so the erased points are not
            // visited.
            it = d.getIt();
        }
        if (it == poly.begin())
            break; // wrapped around
    }
    ListPolyIt::convertListPolygonToPolygon(poly, result);
}

Polygons Polygons::smooth_outward(float maxAngle, int shortcutLength) const
{
    // When a polygon is used up, out stays empty and smoothEach leaves it out of the set.
    return smoothEach([maxAngle, shortcutLength](ConstPolygonRef polygon, PolygonRef out) {
        polygon.smooth_outward(maxAngle, shortcutLength, out);
    });
}

} // namespace geom
