/*
 * Builds the edge and face adjacency of a triangle mesh and answers questions from it.
 * BuildEdgeMap files triangles under their edges, and BuildEdgeLines, AnalyseEdges and
 * ExpandPartMesh read such a map from modelEdgeMap, so it must be filled for the current faces
 * before they run. BuildVertexFaceIndex lists the faces at each vertex, the form of index that
 * BuildNeightbourFaces searches for faces sharing two vertices. BuildFaceEdgeMap numbers edges
 * from faces alone, and FlipEdge rewrites two faces in place.
 */
#include "model/MeshRepair.h"
#include "model/ModelMesh.h"
#include "model/StopFlag.h"
#include "standard/SliceRunFlag.h"
#include "standard/TraceCategory.h"

#include <QDebug>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Reads the program-wide run flag. The builders below poll it only when abortable is true, so
// other calls run on whatever its state.
bool keepRunning() { return SliceRunFlag::sliceFlag.load(); }

// Files face f under its three edges. The faces and directions lists grow together, so entry i of
// one belongs to entry i of the other. A direction is true when the face walks from the lower to
// the higher index: face (0,1,2) gives true for 0-1 and 1-2, and false for 2-0.
void enterTriangle(EdgeHash &map, const TriangleFace &t, int f)
{
    for (int k = 0; k < 3; ++k) {
        const int from = t.index[k];
        const int to = t.index[(k + 1) % 3];
        EdgeInfo &edge = map.edgeHashSet[EdgeHash::Key(from, to)];
        if (std::find(edge.faces.begin(), edge.faces.end(), f) != edge.faces.end())
            continue; // a triangle with a repeated vertex meets one edge twice
        ++edge.faceNum;
        edge.faces.push_back(f);
        edge.directions.push_back(from <= to);
    }
}

} // namespace

void ModelMesh::BuildEdgeMap(EdgeHash &map, const std::vector<TriangleFace> &triangles, const std::atomic<bool> *stop)
{
    map.edgeHashSet.clear();
    for (std::size_t f = 0; f < triangles.size(); ++f) {
        // The test also hits at f = 0, so a stop set beforehand leaves an empty map and a later
        // one leaves a map of the first faces only.
        if (f % stopflag::kCheckInterval == 0 && stopflag::IsSet(stop))
            return;
        enterTriangle(map, triangles[f], static_cast<int>(f));
    }
}

// Collects the edges worth drawing as vertex index pairs: those with a single face, and those
// where the surface bends sharply. With more than two faces on an edge, the first two decide.
void ModelMesh::BuildEdgeLines()
{
    edgeLinesIndex.clear();
    if (modelEdgeMap.edgeHashSet.empty()) {
        edgeNum = 0;
        return;
    }
    for (const auto &entry : modelEdgeMap.edgeHashSet) {
        const EdgeInfo &edge = entry.second;
        if (edge.faces.empty())
            continue;
        bool feature = edge.faces.size() == 1;
        if (!feature) {
            const Vector3D<float> na = FaceNormal(faces[static_cast<std::size_t>(edge.faces[0])]);
            const Vector3D<float> nb = FaceNormal(faces[static_cast<std::size_t>(edge.faces[1])]);
            // The dot product is |na||nb|cos(angle), so this holds from 60 degrees upward without
            // normalising. A cube edge (90 degrees, dot 0) passes; a 30 degree bend (cosine 0.87)
            // doesn't. A zero-length normal makes both sides 0, so the edge counts as a feature.
            feature = na.Dot(nb) <= 0.5f * na.Length() * nb.Length();
        }
        if (feature) {
            // The key carries one vertex index in its upper 32 bits and the other in its lower 32.
            edgeLinesIndex.push_back(static_cast<int>(entry.first >> 32));
            edgeLinesIndex.push_back(static_cast<int>(entry.first & 0xffffffffu));
        }
    }
    edgeNum = static_cast<int>(edgeLinesIndex.size() / 2);
}

void ModelMesh::AnalyseEdges()
{
    qCDebug(lcTrace) << "1227 edgeMap.edgeHashSet" << modelEdgeMap.edgeHashSet.size();
    std::vector<int> border;
    for (const auto &entry : modelEdgeMap.edgeHashSet) {
        // A closed surface has exactly two faces on each edge, so this catches open edges (one
        // face) as well as edges shared by three or more.
        if (entry.second.faceNum != 2) {
            border.push_back(static_cast<int>(entry.first >> 32));
            border.push_back(static_cast<int>(entry.first & 0xffffffffu));
        }
    }
    qCDebug(lcTrace) << "1241 borderEdges" << border.size();
    borderEdgesIndex = std::move(border);
    // Two indices are stored per edge, so the edge count is half the list length.
    nonManifoldEdgeNum = static_cast<int>(borderEdgesIndex.size() / 2);
    std::vector<int> scratch;
    errorOrientationFaceNum = MeshRepair::CalcErrorFaceOrientation(*this, &scratch);
    borderEdgeNum = static_cast<int>(borderEdgesIndex.size() / 2);
}

// For side k of each triangle, running from corner k to corner k + 1, finds another face that
// holds both end vertices. A side without one keeps the default value of NeighbourTriangleFace. An
// aborted call leaves out untouched if it ends before the assign, otherwise filled only up to the
// point reached.
void ModelMesh::BuildNeightbourFaces(const std::vector<TriangleFace> &triangles, const std::vector<Vector3D<float>> &,
                                     const std::map<int, std::vector<int>> &index,
                                     std::vector<NeighbourTriangleFace> &out, bool abortable)
{
    if (abortable && !keepRunning())
        return;
    out.assign(triangles.size(), NeighbourTriangleFace());
    static const std::vector<int> none;
    const auto listOf = [&](int v) -> const std::vector<int> & {
        const auto it = index.find(v);
        return it == index.end() ? none : it->second;
    };
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (abortable && !keepRunning())
            return;
        const int self = static_cast<int>(i);
        for (int k = 0; k < 3; ++k) {
            const std::vector<int> &aList = listOf(triangles[i].index[k]);
            const std::vector<int> &bList = listOf(triangles[i].index[(k + 1) % 3]);
            for (int candidate : aList) {
                if (abortable && !keepRunning())
                    return;
                if (candidate == self)
                    continue;
                if (std::find(bList.begin(), bList.end(), candidate) != bList.end()) {
                    out[i].face[k] = candidate;
                    // The first match wins. With lists in ascending face order, as
                    // BuildVertexFaceIndex makes them, that is the lowest-numbered other face,
                    // even where three or more meet.
                    break;
                }
            }
        }
    }
}

// Maps each used vertex to its faces in ascending order. A triangle that repeats a vertex is
// listed there once per corner.
void ModelMesh::BuildVertexFaceIndex(const std::vector<TriangleFace> &triangles, std::map<int, std::vector<int>> &index,
                                     bool abortable, const std::atomic<bool> *stop)
{
    // A stopped build leaves the index partial; its mesh is dropped.
    const auto stopAt = [&](std::size_t f) { return f % stopflag::kCheckInterval == 0 && stopflag::IsSet(stop); };
    if (abortable && !keepRunning())
        return;
    index.clear();
    int low = 0;
    int high = -1;
    for (const TriangleFace &t : triangles) {
        for (int v : t.index) {
            // True just for the first corner. Seeding both ends from it keeps 0 out of the span:
            // vertices 500 to 600 give a range of 101, not 601.
            if (high < low) {
                low = high = v;
            } else {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    }
    const long long range = static_cast<long long>(high) - low + 1;
    // The array costs one list per number in the span, so it is used only while the span stays in
    // proportion to the mesh: two triangles allow up to 1036. An empty mesh gives range 0 and
    // takes the map branch, which then adds nothing.
    if (range <= 0 || range > 6 * static_cast<long long>(triangles.size()) + 1024) {
        // Sparse vertex numbers: fill the map directly.
        for (std::size_t f = 0; f < triangles.size(); ++f) {
            if ((abortable && !keepRunning()) || stopAt(f))
                return;
            for (int k = 0; k < 3; ++k)
                index[triangles[f].index[k]].push_back(static_cast<int>(f));
        }
        return;
    }
    // Gather the lists in an array first and hand them to the map in key order,
    // which is much cheaper than a tree lookup per corner on large meshes.
    std::vector<std::vector<int>> lists(static_cast<std::size_t>(range));
    for (std::size_t f = 0; f < triangles.size(); ++f) {
        if ((abortable && !keepRunning()) || stopAt(f))
            break;
        for (int k = 0; k < 3; ++k)
            lists[static_cast<std::size_t>(triangles[f].index[k] - low)].push_back(static_cast<int>(f));
    }
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (stopAt(i))
            return;
        if (!lists[i].empty())
            index.emplace_hint(index.end(), static_cast<int>(i) + low, std::move(lists[i]));
    }
}

// Gives each undirected edge an id in order of first appearance and writes three ids per face.
// Faces (0,1,2) and (2,1,3) yield rows 0,1,2 and 1,3,4, sharing id 1 for edge 1-2. If faceNum
// exceeds the stored faces, the surplus rows stay empty.
void ModelMesh::BuildFaceEdgeMap(std::vector<std::vector<int>> &out) const
{
    out.assign(static_cast<std::size_t>(std::max(faceNum, 0)), std::vector<int>());
    std::map<std::pair<int, int>, int> ids;
    int count = 0;
    const std::size_t n = std::min(out.size(), faces.size());
    for (std::size_t f = 0; f < n; ++f) {
        std::vector<int> &entry = out[f];
        entry.resize(3);
        for (int k = 0; k < 3; ++k) {
            const int a = faces[f].index[k];
            const int b = faces[f].index[(k + 1) % 3];
            // Neighbours wound the same way walk a shared edge in opposite directions, so the
            // reversed pair is tried first.
            auto it = ids.find(std::make_pair(b, a));
            if (it == ids.end())
                it = ids.find(std::make_pair(a, b));
            if (it == ids.end())
                it = ids.emplace(std::make_pair(a, b), count++).first;
            entry[static_cast<std::size_t>(k)] = it->second;
        }
    }
}

// Grows the face selection by the given number of rings across shared edges, appending to list in
// place. Existing entries keep their order, and zero or fewer rings change nothing.
void ModelMesh::ExpandPartMesh(std::vector<int> &list, int rings) const
{
    std::vector<bool> taken(faces.size(), false);
    for (int f : list) {
        if (f >= 0 && static_cast<std::size_t>(f) < taken.size())
            taken[static_cast<std::size_t>(f)] = true;
    }
    std::vector<int> frontier(list);
    std::size_t start = 0;
    for (int ring = 0; ring < rings; ++ring) {
        // Faces found in this ring land behind end and wait for the next one; without this fixed
        // bound, a single ring would spread over the whole connected part.
        const std::size_t end = frontier.size();
        for (std::size_t i = start; i < end; ++i) {
            const int g = frontier[i];
            if (g < 0 || static_cast<std::size_t>(g) >= faces.size())
                continue;
            for (int k = 0; k < 3; ++k) {
                const auto it =
                    modelEdgeMap.edgeHashSet.find(EdgeHash::Key(faces[g].index[k], faces[g].index[(k + 1) % 3]));
                if (it == modelEdgeMap.edgeHashSet.end())
                    continue;
                for (int h : it->second.faces) {
                    if (h == g || h < 0 || static_cast<std::size_t>(h) >= taken.size() || taken[h])
                        continue;
                    // Marking at once keeps a face reachable over several edges from being added
                    // twice.
                    taken[static_cast<std::size_t>(h)] = true;
                    list.push_back(h);
                    frontier.push_back(h);
                }
            }
        }
        start = end;
    }
}

// Swaps the diagonal a-b of two adjacent triangles for g-h, the corners opposite it. With f1 =
// (a,b,g) and f2 = (b,a,h) the result is (a,h,g) and (b,g,h), so the winding is kept. Only faces
// changes; modelEdgeMap still describes the old diagonal.
void ModelMesh::FlipEdge(int f1, int f2, int a, int b, std::vector<int> &out)
{
    TriangleFace &t1 = faces[static_cast<std::size_t>(f1)];
    TriangleFace &t2 = faces[static_cast<std::size_t>(f2)];
    const auto other = [&](const TriangleFace &t) {
        for (int k = 0; k < 3; ++k) {
            if (t.index[k] != a && t.index[k] != b)
                return t.index[k];
        }
        return 0;
    };
    // Both opposite corners must be read before either face is written, since t1 contains h
    // afterwards.
    const int g = other(t1);
    const int h = other(t2);
    for (int k = 0; k < 3; ++k) {
        if (t1.index[k] == b) {
            t1.index[k] = h;
            break;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (t2.index[k] == a) {
            t2.index[k] = g;
            break;
        }
    }
    // The outline of the two triangles, in order around the quad.
    out.clear();
    out.push_back(a);
    out.push_back(h);
    out.push_back(b);
    out.push_back(g);
}
