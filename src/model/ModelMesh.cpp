/*
 * Builds, copies, moves and empties an indexed triangle mesh. Construct flattens its input to a
 * triangle soup and passes it to PostProcess, which welds it into vertices and faces, then derives
 * the edge map, the lines and finally the vertex-to-face index, each from the result before it.
 * The counters are stored apart from the vectors, so steps that change one must keep the other in
 * line. Moving a mesh changes positions only, and its topology stays valid.
 */
#include "model/ModelMesh.h"

#include "model/MeshWelder.h"
#include "model/StopFlag.h"
#include "standard/TraceCategory.h"

#include <QDebug>

#include <algorithm>

ModelMesh::ModelMesh(float threshold) : weldThreshold(threshold) {}

ModelMesh::~ModelMesh() { Cleanup(); }

// The self check matters because Cleanup would empty the source as well. The vertex-to-face index
// is not copied, so after assignment it is empty until rebuilt.
ModelMesh &ModelMesh::operator=(const ModelMesh &other)
{
    if (this == &other)
        return *this;
    Cleanup();
    weldThreshold = other.weldThreshold;
    vertexNum = other.vertexNum;
    faceNum = other.faceNum;
    edgeNum = other.edgeNum;
    borderEdgeNum = other.borderEdgeNum;
    vertices = other.vertices;
    faces = other.faces;
    edgeLinesIndex = other.edgeLinesIndex;
    borderEdgesIndex = other.borderEdgesIndex;
    modelEdgeMap = other.modelEdgeMap;
    nonManifoldEdgeNum = other.nonManifoldEdgeNum;
    errorOrientationFaceNum = other.errorOrientationFaceNum;
    return *this;
}

ModelMesh *ModelMesh::Clone() const
{
    ModelMesh *copy = new ModelMesh(weldThreshold);
    *copy = *this;
    return copy;
}

ModelMesh *ModelMesh::CloneWithVerticesOnly() const
{
    ModelMesh *copy = new ModelMesh(weldThreshold);
    copy->vertexNum = vertexNum;
    copy->faceNum = faceNum;
    copy->vertices = vertices;
    copy->faces = faces;
    return copy;
}

// Swapping with an empty vector gives the memory back, which clear() need not do. The weld
// threshold stays, so the mesh can be built again.
void ModelMesh::Cleanup()
{
    vertexNum = 0;
    faceNum = 0;
    edgeNum = 0;
    borderEdgeNum = 0;
    nonManifoldEdgeNum = 0;
    errorOrientationFaceNum = 0;
    std::vector<Vector3D<float>>().swap(vertices);
    std::vector<TriangleFace>().swap(faces);
    std::vector<int>().swap(edgeLinesIndex);
    std::vector<int>().swap(borderEdgesIndex);
    modelEdgeMap.edgeHashSet.clear();
    vertexFaceIndex.clear();
}

// Faces, counters and the vertex-to-face index stay, so face indices no longer have positions
// behind them. Calls that look up corners, such as FaceNormal, must wait until vertices are filled
// again.
void ModelMesh::CleanVertices()
{
    std::vector<Vector3D<float>>().swap(vertices);
    std::vector<int>().swap(edgeLinesIndex);
    std::vector<int>().swap(borderEdgesIndex);
    modelEdgeMap.edgeHashSet.clear();
}

void ModelMesh::CleanVertices2()
{
    std::vector<Vector3D<float>>().swap(vertices2);
    std::vector<int>().swap(edgeLinesIndex);
    std::vector<int>().swap(borderEdgesIndex);
    modelEdgeMap.edgeHashSet.clear();
}

void ModelMesh::Translate(Vector3D<float> d)
{
    // The counter can differ from the vector, for example after CleanVertices or SetVertexNum, so
    // the smaller one bounds the loop and a negative count becomes 0.
    const std::size_t n = std::min(vertices.size(), static_cast<std::size_t>(std::max(vertexNum, 0)));
    for (std::size_t i = 0; i < n; ++i)
        vertices[i] += d;
}

// The order is fixed: the inner offset is applied before the matrix, so it is transformed too,
// while position is added afterwards and is not.
void ModelMesh::Transform(Matrix4<double> m, Vector3D<float> position, Vector3D<float> innerPosition)
{
    const std::size_t n = std::min(vertices.size(), static_cast<std::size_t>(std::max(vertexNum, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        Vector3D<float> w = vertices[i] + innerPosition;
        w.Multiple4(m.m);
        vertices[i] = w + position;
    }
}

void ModelMesh::GetBoundingBox(Vector3D<float> &min, Vector3D<float> &max) const
{
    min = Vector3D<float>();
    max = Vector3D<float>();
    if (vertices.empty())
        return;
    // Starting from a real vertex keeps the origin out of the box: heights 5 and 8 give 5 to 8,
    // not 0 to 8. An empty mesh returns two zero vectors.
    min = vertices.front();
    max = vertices.front();
    for (const Vector3D<float> &v : vertices) {
        min.x = std::min(min.x, v.x);
        min.y = std::min(min.y, v.y);
        min.z = std::min(min.z, v.z);
        max.x = std::max(max.x, v.x);
        max.y = std::max(max.y, v.y);
        max.z = std::max(max.z, v.z);
    }
}

// Without welding or a soup, the later steps work on the vertices and faces already held. The stop
// flag is checked again between steps because a stopped step may leave partial data that the next
// must not use. The unnamed flag has no effect.
void ModelMesh::PostProcess(const std::vector<Vector3D<float>> *soup, bool weld, bool, bool buildEdges,
                            bool analyseEdges, const std::vector<Vector3D<float> *> *cornerPointers,
                            std::map<long long, int> *pointerToVertex, const std::atomic<bool> *stop)
{
    if (weld && soup) {
        vertices.clear();
        faces.clear();
        MeshWelder::Weld(weldThreshold, *soup, cornerPointers, pointerToVertex, vertices, faces, stop);
        vertexNum = static_cast<int>(vertices.size());
        faceNum = static_cast<int>(faces.size());
    }
    if (stopflag::IsSet(stop))
        return;
    if (buildEdges) {
        BuildEdgeMap(modelEdgeMap, faces, stop);
        if (stopflag::IsSet(stop))
            return;
        BuildEdgeLines();
        qCDebug(lcTrace) << "modelEdgeMap size" << modelEdgeMap.edgeHashSet.size();
    }
    if (stopflag::IsSet(stop))
        return;
    if (analyseEdges)
        AnalyseEdges();
    if (stopflag::IsSet(stop))
        return;
    BuildVertexFaceIndex(faces, vertexFaceIndex, false, stop);
}

void ModelMesh::Construct(const std::vector<Vector3D<float> *> &cornerPointers,
                          std::map<long long, int> *pointerToVertex)
{
    Cleanup();
    std::vector<Vector3D<float>> soup;
    soup.reserve(cornerPointers.size());
    // A null pointer becomes a corner at the origin rather than being skipped, which keeps three
    // corners per triangle and keeps soup positions aligned with cornerPointers.
    for (const Vector3D<float> *p : cornerPointers)
        soup.push_back(p ? *p : Vector3D<float>());
    vertexNum = static_cast<int>(soup.size());
    // Provisional counts, replaced after welding: 12 corners give 12 vertices and 4 faces here.
    faceNum = vertexNum / 3;
    PostProcess(&soup, true, false, true, true, pointerToVertex ? &cornerPointers : nullptr, pointerToVertex);
}

// The soup must not be this mesh's own vertex vector, because Cleanup empties that before the soup
// is read. Unlike the pointer version, this one skips AnalyseEdges.
void ModelMesh::Construct(const std::vector<Vector3D<float>> &soup)
{
    Cleanup();
    vertexNum = static_cast<int>(soup.size());
    faceNum = vertexNum / 3;
    PostProcess(&soup, true, false, true, false, nullptr, nullptr);
}

// The indices are not checked, so they must lie within vertices. Corners (0,0,0), (1,0,0), (0,1,0)
// give (0,0,1): counter-clockwise faces point at the viewer.
Vector3D<float> ModelMesh::FaceNormal(const TriangleFace &f) const
{
    const Vector3D<float> &p0 = vertices[static_cast<std::size_t>(f.index[0])];
    const Vector3D<float> &p1 = vertices[static_cast<std::size_t>(f.index[1])];
    const Vector3D<float> &p2 = vertices[static_cast<std::size_t>(f.index[2])];
    return (p1 - p0).Cross(p2 - p0).Normalize();
}
