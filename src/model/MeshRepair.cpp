/*
 * Splits the mesh into groups of triangles connected through shared edges and reports, for each
 * group, the triangles wound against the rest. A breadth-first walk from a seed triangle puts each
 * neighbour it reaches into one of two classes, depending on whether its winding agrees with the
 * triangle it was reached from. When the walk ends, the class with the smaller area is reported
 * and the next unvisited triangle becomes the seed. The edge map must match the current faces,
 * since it alone supplies the neighbours.
 */
#include "model/MeshRepair.h"

#include "model/ModelMesh.h"

#include <cmath>
#include <deque>

namespace {

// Half the length of the cross product of two sides. The indices are used unchecked, so they must
// name existing vertices.
float triangleArea(const std::vector<Vector3D<float>> &v, const TriangleFace &t)
{
    const Vector3D<float> &p0 = v[static_cast<std::size_t>(t.index[0])];
    const Vector3D<float> &p1 = v[static_cast<std::size_t>(t.index[1])];
    const Vector3D<float> &p2 = v[static_cast<std::size_t>(t.index[2])];
    return (p1 - p0).Cross(p2 - p0).Length() * 0.5f;
}

struct OrientationClass
{
    std::vector<int> members;
    float area = 0.0f;
};

} // namespace

int MeshRepair::CalcErrorFaceOrientation(const ModelMesh &mesh, std::vector<int> *out)
{
    out->clear();
    const std::vector<TriangleFace> &faces = *mesh.GetFacesVecPtr();
    const std::vector<Vector3D<float>> &vertices = *mesh.GetVerticesVecPtr();
    const auto &edges = mesh.GetEdgeMapPtr()->edgeHashSet;
    // The smaller of the array size and the face count bounds the work, and a negative count is
    // treated as zero.
    const std::size_t count = std::min(faces.size(), static_cast<std::size_t>(std::max(mesh.GetFaceNum(), 0)));

    std::vector<bool> visited(count, false);
    // Class of each visited triangle: false = the seed's class, true = flipped against it.
    std::vector<bool> flipped(count, false);
    int total = 0;
    std::size_t seed = 0;
    std::deque<int> queue;
    while (true) {
        // The seed only moves forward, so finding all the groups takes a single pass over the
        // faces.
        while (seed < count && visited[seed])
            ++seed;
        if (seed >= count)
            return total;
        OrientationClass classes[2];
        visited[seed] = true;
        queue.push_back(static_cast<int>(seed));
        classes[0].members.push_back(static_cast<int>(seed));
        classes[0].area += triangleArea(vertices, faces[seed]);
        while (!queue.empty()) {
            const int g = queue.front();
            queue.pop_front();
            const TriangleFace &tg = faces[static_cast<std::size_t>(g)];
            for (int k = 0; k < 3; ++k) {
                const int from = tg.index[k];
                const int to = tg.index[(k + 1) % 3];
                const auto it = edges.find(EdgeHash::Key(from, to));
                if (it == edges.end() || it->second.faces.empty())
                    continue;
                const EdgeInfo &edge = it->second;
                // Direction in which g runs along the edge, true from the lower index to the
                // higher. Consistent neighbours run opposite ways: if g goes 2 to 5, a good
                // neighbour goes 5 to 2.
                const bool d = from <= to;
                for (std::size_t j = 0; j < edge.faces.size(); ++j) {
                    const int h = edge.faces[j];
                    if (h < 0 || static_cast<std::size_t>(h) >= count || visited[static_cast<std::size_t>(h)])
                        continue;
                    const bool sameDirection = j < edge.directions.size() && edge.directions[j] == d;
                    if (sameDirection && edge.faces.size() > 2)
                        continue; // a flipped neighbour across a non-manifold edge stays unvisited
                    // A neighbour that runs the same way as g is flipped against g, so it
                    // takes the other class than g's; a consistent one takes g's class.
                    const bool hFlipped =
                        sameDirection ? !flipped[static_cast<std::size_t>(g)] : flipped[static_cast<std::size_t>(g)];
                    flipped[static_cast<std::size_t>(h)] = hFlipped;
                    // Marked when queued, not when taken out, so a triangle reachable over several
                    // edges joins a class only once.
                    visited[static_cast<std::size_t>(h)] = true;
                    OrientationClass &target = classes[hFlipped ? 1 : 0];
                    target.members.push_back(h);
                    target.area += triangleArea(vertices, faces[static_cast<std::size_t>(h)]);
                    queue.push_back(h);
                }
            }
        }
        const OrientationClass *reported;
        // Nearly equal areas are decided by triangle count, and a full tie reports the class
        // flipped against the seed. A lone triangle without area thus reports the empty class and
        // adds nothing.
        if (std::fabs(classes[0].area - classes[1].area) < 1e-6f)
            reported = classes[0].members.size() < classes[1].members.size() ? &classes[0] : &classes[1];
        else
            reported = classes[0].area < classes[1].area ? &classes[0] : &classes[1];
        out->insert(out->end(), reported->members.begin(), reported->members.end());
        total += static_cast<int>(reported->members.size());
    }
}
