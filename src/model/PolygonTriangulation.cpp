/*
 * Fills an outline with holes by triangles. The rings go into a CGAL triangulation as constraints,
 * a flood fill from the outside counts how many constraints lie between each face and the infinite
 * face, and the faces with an odd count are kept. They gather in a local list that reaches the
 * caller only after every corner has proved to be an input point, so a failure half way leaves the
 * caller's list alone.
 */
#include "model/PolygonTriangulation.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <set>
#include <utility>

namespace {

// The value -1 marks a face not visited yet; the fill relies on it to number each face once and to
// terminate.
struct FaceInfo
{
    // Number of constrained edges crossed from the outside; odd means inside.
    int nesting = -1;
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_2<Kernel>;
using InfoFaceBase = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, InfoFaceBase>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Crossing constraints are split at constructed points instead of throwing;
// the corner check below then rejects the result.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;
using FaceHandle = Cdt::Face_handle;

// Largest magnitude a double holds exactly, as an integer coordinate.
constexpr ClipperLib::cInt kExactLimit = ClipperLib::cInt(1) << 53;

// Beyond 2^53 neighbouring integers share one double (2^53 + 1 becomes 2^53), so a corner read
// back from the triangulation could miss its input point.
bool exactInDouble(const ClipperLib::IntPoint &p)
{
    return p.X <= kExactLimit && p.X >= -kExactLimit && p.Y <= kExactLimit && p.Y >= -kExactLimit;
}

// Flood fill from one face across unconstrained edges; constrained edges met on
// the way are queued to start the next nesting level.
void markRegion(Cdt &cdt, FaceHandle start, int nesting, std::deque<Cdt::Edge> &border)
{
    if (start->info().nesting != -1)
        return;
    std::deque<FaceHandle> queue{start};
    while (!queue.empty()) {
        FaceHandle face = queue.front();
        queue.pop_front();
        // Two neighbours can queue the same face before its turn comes; the second copy is dropped
        // here.
        if (face->info().nesting != -1)
            continue;
        face->info().nesting = nesting;
        for (int i = 0; i < 3; ++i) {
            FaceHandle next = face->neighbor(i);
            if (next->info().nesting != -1)
                continue;
            if (cdt.is_constrained(Cdt::Edge(face, i)))
                border.push_back(Cdt::Edge(face, i));
            else
                queue.push_back(next);
        }
    }
}

// Numbers the regions from the outside inwards. For a square with a hole the outside gets 0, the
// square 1 and the hole 2; an island inside the hole would get 3 and be filled again.
void markNesting(Cdt &cdt)
{
    std::deque<Cdt::Edge> border;
    markRegion(cdt, cdt.infinite_face(), 0, border);
    while (!border.empty()) {
        const Cdt::Edge edge = border.front();
        border.pop_front();
        FaceHandle next = edge.first->neighbor(edge.second);
        // A region is usually reached over several border edges. The first one fills it, and for
        // the others markRegion returns at once.
        markRegion(cdt, next, edge.first->info().nesting + 1, border);
    }
}

void insertRing(Cdt &cdt, const ClipperLib::Path &ring)
{
    if (ring.size() < 2)
        return;
    std::vector<Cdt::Vertex_handle> handles;
    handles.reserve(ring.size());
    for (const ClipperLib::IntPoint &p : ring)
        handles.push_back(cdt.insert(Cdt::Point(static_cast<double>(p.X), static_cast<double>(p.Y))));
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const Cdt::Vertex_handle a = handles[i];
        const Cdt::Vertex_handle b = handles[(i + 1) % handles.size()];
        // Equal points share one vertex, so a repeated point, or a last point equal to the first,
        // would ask for a constraint without length.
        if (a != b)
            cdt.insert_constraint(a, b);
    }
}

} // namespace

bool TriangulatePolygonWithHoles(const ClipperLib::Path &outline, const ClipperLib::Paths &holes,
                                 ClipperLib::Paths &triangles)
{
    std::set<std::pair<ClipperLib::cInt, ClipperLib::cInt>> inputPoints;
    auto collect = [&](const ClipperLib::Path &ring) {
        for (const ClipperLib::IntPoint &p : ring) {
            if (!exactInDouble(p))
                return false;
            inputPoints.emplace(p.X, p.Y);
        }
        return true;
    };
    if (!collect(outline))
        return false;
    for (const ClipperLib::Path &hole : holes)
        if (!collect(hole))
            return false;

    Cdt cdt;
    insertRing(cdt, outline);
    for (const ClipperLib::Path &hole : holes)
        insertRing(cdt, hole);
    // Without a two-dimensional triangulation there are no faces for markNesting to walk.
    if (cdt.dimension() < 2)
        return true; // every point on one line: nothing to cover

    markNesting(cdt);

    ClipperLib::Paths found;
    for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face) {
        if (face->info().nesting % 2 != 1)
            continue;
        ClipperLib::Path triangle;
        for (int k = 0; k < 3; ++k) {
            const Cdt::Point &p = face->vertex(k)->point();
            const double x = p.x(), y = p.y();
            if (x != std::trunc(x) || y != std::trunc(y))
                return false; // a constructed crossing point
            const ClipperLib::IntPoint corner(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
            // A crossing can also fall on whole coordinates, so passing the fraction test is not
            // enough; the corner has to be one of the points collected at the start.
            if (inputPoints.count({corner.X, corner.Y}) == 0)
                return false;
            triangle.push_back(corner);
        }
        found.push_back(std::move(triangle));
    }
    triangles.insert(triangles.end(), found.begin(), found.end());
    return true;
}
