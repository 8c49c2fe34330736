/*
 * Expands the indexed mesh into flat arrays for drawing, and measures volume and overhang points.
 * The array getters empty the caller's vector, then look up the position for each stored index, so
 * a shared vertex is repeated for each face or line that uses it. They read the mesh without
 * changing it and expect its indices to be valid, whereas the overhang search checks them. The
 * volume methods work on a soup passed in, not on the mesh's own faces.
 */
#include "model/ModelMesh.h"

#include <cmath>

namespace {

// Swapping drops the old capacity, so a buffer once used for a large mesh does not keep its
// memory.
template <typename T>
void releaseAndClear(std::vector<T> &v)
{
    std::vector<T>().swap(v);
}

} // namespace

// Returns the number of faces, not of positions: 12 faces give 36 entries in each array and a
// result of 12. The face normal is repeated for its three corners, which gives flat shading.
int ModelMesh::GetMeshVerticesAndNormalsSequence(std::vector<Vector3D<float>> &positions,
                                                 std::vector<Vector3D<float>> &normals) const
{
    releaseAndClear(positions);
    releaseAndClear(normals);
    positions.reserve(faces.size() * 3);
    normals.reserve(faces.size() * 3);
    for (const TriangleFace &f : faces) {
        const Vector3D<float> n = FaceNormal(f);
        for (int k = 0; k < 3; ++k) {
            positions.push_back(vertices[static_cast<std::size_t>(f.index[k])]);
            normals.push_back(n);
        }
    }
    return static_cast<int>(faces.size());
}

void ModelMesh::GetMeshVerticesSequence(std::vector<Vector3D<float>> &positions) const
{
    releaseAndClear(positions);
    // Bounded by both the counter and the vector, so a counter that is too high cannot read past
    // the faces and a negative one gives an empty result.
    const std::size_t n = std::min(faces.size(), static_cast<std::size_t>(std::max(faceNum, 0)));
    positions.resize(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k)
            positions[3 * i + static_cast<std::size_t>(k)] = vertices[static_cast<std::size_t>(faces[i].index[k])];
    }
}

void ModelMesh::GetMeshNormalsSequence(std::vector<Vector3D<float>> &normals) const
{
    releaseAndClear(normals);
    const std::size_t n = std::min(faces.size(), static_cast<std::size_t>(std::max(faceNum, 0)));
    normals.resize(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3D<float> normal = FaceNormal(faces[i]);
        for (std::size_t k = 0; k < 3; ++k)
            normals[3 * i + k] = normal;
    }
}

// The output has one position per stored index in the same order, so the grouping of the line list
// carries over.
void ModelMesh::GetMeshEdgeLinesSequence(std::vector<Vector3D<float>> &positions) const
{
    releaseAndClear(positions);
    positions.resize(edgeLinesIndex.size());
    for (std::size_t i = 0; i < edgeLinesIndex.size(); ++i)
        positions[i] = vertices[static_cast<std::size_t>(edgeLinesIndex[i])];
}

void ModelMesh::GetMeshBorderEdgesSequence(std::vector<Vector3D<float>> &positions) const
{
    releaseAndClear(positions);
    positions.resize(borderEdgesIndex.size());
    for (std::size_t i = 0; i < borderEdgesIndex.size(); ++i)
        positions[i] = vertices[static_cast<std::size_t>(borderEdgesIndex[i])];
}

// A vertex is returned when none of its faces points upward after placing and none has a corner
// lower than it. Equal heights pass: a vertex at 2 with corners at 2, 5 and 6 qualifies, but one
// neighbour at 1 rules it out.
void ModelMesh::GetMeshOverHangSequence(std::vector<Vector3D<float>> &out, Matrix4<double> m) const
{
    releaseAndClear(out);
    const double *e = m.m;
    const auto transformed = [&](const Vector3D<float> &v) {
        const double x = v.x, y = v.y, z = v.z;
        // The matrix is read row by row, with the translation in elements 3, 7 and 11.
        return Vector3D<float>(static_cast<float>(e[0] * x + e[1] * y + e[2] * z + e[3]),
                               static_cast<float>(e[4] * x + e[5] * y + e[6] * z + e[7]),
                               static_cast<float>(e[8] * x + e[9] * y + e[10] * z + e[11]));
    };
    const auto known = [&](int v) { return v >= 0 && static_cast<std::size_t>(v) < vertices.size(); };
    if (vertexFaceIndex.empty())
        return; // a copy without the index has no points to test
    // Each vertex is placed once and each face judged once, however many
    // vertices share it: its corner heights, and whether it fails every
    // vertex on it (a corner outside the vertex list, or facing up).
    struct PlacedFace
    {
        float z0, z1, z2;
        bool fails;
    };
    std::vector<Vector3D<float>> placed(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        placed[i] = transformed(vertices[i]);
    std::vector<PlacedFace> judged(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const TriangleFace &t = faces[f];
        if (!known(t.index[0]) || !known(t.index[1]) || !known(t.index[2])) {
            // Marked as failing before the corners are looked up, since a bad index would read
            // outside placed.
            judged[f] = {0.0f, 0.0f, 0.0f, true};
            continue;
        }
        const Vector3D<float> &p0 = placed[static_cast<std::size_t>(t.index[0])];
        const Vector3D<float> &p1 = placed[static_cast<std::size_t>(t.index[1])];
        const Vector3D<float> &p2 = placed[static_cast<std::size_t>(t.index[2])];
        // Only the sign of z matters, so the normal is not normalised. A vertical wall gives 0 and
        // does not count as facing up.
        judged[f] = {p0.z, p1.z, p2.z, (p1 - p0).Cross(p2 - p0).z > 0.0f};
    }
    for (const auto &entry : vertexFaceIndex) {
        // The index outlives the positions on a mesh whose vertices were released.
        if (!known(entry.first))
            continue;
        const float h = placed[static_cast<std::size_t>(entry.first)].z;
        bool fails = false;
        for (int f : entry.second) {
            // The index may refer to faces the list does not hold; such a vertex is left out
            // rather than judged on part of its faces.
            if (f < 0 || static_cast<std::size_t>(f) >= faces.size()) {
                fails = true;
                break;
            }
            const PlacedFace &j = judged[static_cast<std::size_t>(f)];
            if (j.fails || h > j.z0 || h > j.z1 || h > j.z2) {
                fails = true;
                break;
            }
        }
        // The point is taken from vertices, not placed, so the caller must apply the matrix to
        // position it.
        if (!fails)
            out.push_back(vertices[static_cast<std::size_t>(entry.first)]);
    }
}

// Sums the signed volumes of the tetrahedra between the origin and each triangle. For a closed
// mesh the parts outside it cancel, so the origin may lie anywhere.
double ModelMesh::volume(std::vector<Vector3D<float>> soup)
{
    // Drops an incomplete last triangle: 7 corners are read as 6, and an empty soup adds nothing.
    const std::size_t whole = soup.size() - soup.size() % 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        // Corners (10,0,0), (0,10,0), (0,0,10) give 1000 / 6, about 166.7 cubic millimetres,
        // stored as about 0.167 cubic centimetres.
        const float six = soup[i].Dot(soup[i + 1].Cross(soup[i + 2])) / 6.0f;
        meshVolume += static_cast<double>(six / 1000.0f);
    }
    // A mesh wound inside out sums to a negative volume, so the sign is dropped at the end. Doing
    // so per triangle would stop the outside parts from cancelling.
    if (meshVolume < 0.0)
        meshVolume = std::fabs(meshVolume);
    return meshVolume;
}

// Uses the same formula with a local float sum that starts at zero, so the result depends on the
// soup alone and meshVolume is not touched.
double ModelMesh::volume1(std::vector<Vector3D<float>> soup)
{
    float sum = 0.0f;
    const std::size_t whole = soup.size() - soup.size() % 3;
    for (std::size_t i = 0; i < whole; i += 3)
        sum += soup[i].Dot(soup[i + 1].Cross(soup[i + 2])) / 6.0f / 1000.0f;
    return std::fabs(static_cast<double>(sum));
}
