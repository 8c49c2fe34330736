/*
 * Extracts, joins, extends and splits meshes by editing the index lists directly. New vertices and
 * faces go to the end, so the numbers of existing ones stay valid. ClonePartMesh derives fresh
 * edge data and Merge carries it over, while Add, AddFaceSplit and AddFaceWithExistingVertex leave
 * the edge map, lines and vertex-to-face index as they were, for the caller to rebuild after a
 * batch of edits.
 */
#include "model/MeshWelder.h"
#include "model/ModelMesh.h"
#include "standard/TraceCategory.h"

#include <QDebug>

#include <algorithm>

#include <unordered_map>

// Vertices are renumbered in order of first use: faces (40,12,30) and (12,40,55) become (0,1,2)
// and (1,0,3) over four vertices. The list must hold valid face numbers, and a number given twice
// yields the face twice.
ModelMesh *ModelMesh::ClonePartMesh(const std::vector<int> &list) const
{
    ModelMesh *part = new ModelMesh(weldThreshold);
    part->faceNum = static_cast<int>(list.size());
    part->faces.resize(list.size());
    std::unordered_map<int, int> renumbered;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TriangleFace &source = faces[static_cast<std::size_t>(list[i])];
        for (int k = 0; k < 3; ++k) {
            const int old = source.index[k];
            auto it = renumbered.find(old);
            if (it == renumbered.end()) {
                it = renumbered.emplace(old, static_cast<int>(part->vertices.size())).first;
                part->vertices.push_back(vertices[static_cast<std::size_t>(old)]);
            }
            part->faces[i].index[k] = it->second;
        }
    }
    part->vertexNum = static_cast<int>(part->vertices.size());
    // The order matters: the lines and the analysis come after the edge map is filled.
    BuildEdgeMap(part->modelEdgeMap, part->faces);
    part->BuildEdgeLines();
    part->AnalyseEdges();
    return part;
}

// Joins the lists without welding, so coincident vertices stay separate and the two meshes share
// no edge; that is why the edge counters can simply be added. Merging with itself is refused
// because a vector cannot insert its own range. The vertex-to-face index is not extended.
void ModelMesh::Merge(const ModelMesh *other)
{
    if (!other || other == this)
        return;
    // Taken before the counter grows. With 8 vertices here, the other mesh's vertex 2 becomes 10.
    const int offset = vertexNum;
    const std::size_t firstFace = faces.size();
    vertices.insert(vertices.end(), other->vertices.begin(), other->vertices.end());
    faces.insert(faces.end(), other->faces.begin(), other->faces.end());
    for (std::size_t f = firstFace; f < faces.size(); ++f) {
        for (int k = 0; k < 3; ++k)
            faces[f].index[k] += offset;
    }
    const std::size_t firstLine = edgeLinesIndex.size();
    edgeLinesIndex.insert(edgeLinesIndex.end(), other->edgeLinesIndex.begin(), other->edgeLinesIndex.end());
    for (std::size_t i = firstLine; i < edgeLinesIndex.size(); ++i)
        edgeLinesIndex[i] += offset;
    const std::size_t firstBorder = borderEdgesIndex.size();
    borderEdgesIndex.insert(borderEdgesIndex.end(), other->borderEdgesIndex.begin(), other->borderEdgesIndex.end());
    for (std::size_t i = firstBorder; i < borderEdgesIndex.size(); ++i)
        borderEdgesIndex[i] += offset;
    for (std::size_t f = firstFace; f < faces.size(); ++f) {
        const TriangleFace &t = faces[f];
        for (int k = 0; k < 3; ++k) {
            const int from = t.index[k];
            const int to = t.index[(k + 1) % 3];
            EdgeInfo &edge = modelEdgeMap.edgeHashSet[EdgeHash::Key(from, to)];
            const int id = static_cast<int>(f);
            // Lists a face once per edge entry, even if two of its sides give the same key.
            if (std::find(edge.faces.begin(), edge.faces.end(), id) != edge.faces.end())
                continue;
            ++edge.faceNum;
            edge.faces.push_back(id);
            edge.directions.push_back(from <= to);
        }
    }
    vertexNum += other->vertexNum;
    faceNum += other->faceNum;
    edgeNum += other->edgeNum;
    borderEdgeNum += other->borderEdgeNum;
    nonManifoldEdgeNum += other->nonManifoldEdgeNum;
    errorOrientationFaceNum += other->errorOrientationFaceNum;
}

// The triangles are stored unshifted, so they must already use the final numbering: with 8
// vertices present, the first new position is vertex 8.
void ModelMesh::Add(const std::vector<Vector3D<float>> &positions, const std::vector<TriangleFace> &triangles)
{
    vertexNum += static_cast<int>(positions.size());
    faceNum += static_cast<int>(triangles.size());
    faces.insert(faces.end(), triangles.begin(), triangles.end());
    vertices.insert(vertices.end(), positions.begin(), positions.end());
}

// Replaces face (a,b,c) by (a,b,n), (n,b,c) and (n,c,a), all with the old winding, where n is the
// new point. Splitting face 3 of 10 returns 3, 10 and 11 in out.
void ModelMesh::AddFaceSplit(int f, const Vector3D<float> &point, std::vector<int> &out)
{
    const int n = vertexNum;
    vertices.push_back(point);
    TriangleFace &t = faces[static_cast<std::size_t>(f)];
    // The corners are copied first because adding faces may move the vector and leave t dangling.
    const int a = t.index[0];
    const int b = t.index[1];
    const int c = t.index[2];
    for (int k = 0; k < 3; ++k) {
        if (t.index[k] == c) {
            t.index[k] = n;
            break;
        }
    }
    const int oldFaceNum = faceNum;
    faces.emplace_back(n, b, c);
    faces.emplace_back(n, c, a);
    out.clear();
    out.push_back(f);
    out.push_back(oldFaceNum);
    out.push_back(oldFaceNum + 1);
    vertexNum += 1;
    faceNum += 2;
}

int ModelMesh::AddFaceWithExistingVertex(const TriangleFace &t)
{
    faces.push_back(t);
    // The old count is the new face's number, provided faceNum matched the vector's size
    // beforehand.
    return faceNum++;
}

void ModelMesh::PostProcess_d(const std::vector<Vector3D<float>> *soup, const std::vector<Vector3D<float> *> *,
                              std::map<long long, int> *)
{
    qCDebug(lcTrace) << (soup ? static_cast<qulonglong>(soup->size()) : 0ull);
    vertices2.clear();
    faces2.clear();
    if (soup)
        MeshWelder::Weld(weldThreshold, *soup, nullptr, nullptr, vertices2, faces2);
    // From here the counters, and the index built next, describe the second set, while vertices
    // and faces are untouched.
    vertexNum = static_cast<int>(vertices2.size());
    faceNum = static_cast<int>(faces2.size());
    BuildVertexFaceIndex(faces2, vertexFaceIndex, false);
}
