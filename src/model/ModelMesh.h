/*
 * Stores a mesh as positions plus index triples, and beside them the counters and lookup
 * structures derived from those. Building from a soup fills everything in one pass, while several
 * edits touch only positions, faces and counters, so whoever edits decides when to rebuild the
 * rest. The getters hand out pointers to the members themselves, so outside code can change the
 * data without the counters or topology following. A second vertex and face set lives in the same
 * object and shares some of that state.
 */
#pragma once

#include "model/EdgeHash.h"
#include "model/NeighbourTriangleFace.h"
#include "model/TriangleFace.h"
#include "standard/Matrix4.h"
#include "standard/Vector3D.h"

#include <atomic>
#include <map>
#include <vector>

// Indexed triangle mesh in millimetres, in its model's own frame, with the
// topology derived from its triangles (edge map, feature lines, border edges,
// defect counts and the vertex-to-face index).
class ModelMesh
{
public:
    explicit ModelMesh(float weldThreshold);
    ~ModelMesh();
    // Copy construction is off, so a mesh cannot be passed by value by accident; a copy is made
    // through Clone or by assigning to an existing mesh.
    ModelMesh(const ModelMesh &) = delete;
    ModelMesh &operator=(const ModelMesh &other);

    // The caller owns the returned mesh and must delete it; the same holds for
    // CloneWithVerticesOnly and ClonePartMesh.
    ModelMesh *Clone() const;
    ModelMesh *CloneWithVerticesOnly() const;
    void Cleanup();
    void CleanVertices();
    void CleanVertices2();

    int GetVertexNum() const { return vertexNum; }
    int GetFaceNum() const { return faceNum; }
    int GetEdgeNum() const { return edgeNum; }
    int GetBorderEdgeNum() const { return borderEdgeNum; }
    void SetVertexNum(int n) { vertexNum = n; }
    // Changes the counter only. The vertex and normal sequences use the smaller of this and the
    // real face count, so with 10 faces and a count of 4 they return 12 entries.
    void SetFaceNum(int n) { faceNum = n; }
    // The pointer is valid as long as the mesh lives, but references to elements break when the
    // vector grows. After adding or removing elements through it, set vertexNum to match.
    std::vector<Vector3D<float>> *GetVerticesVecPtr() { return &vertices; }
    const std::vector<Vector3D<float>> *GetVerticesVecPtr() const { return &vertices; }
    std::vector<Vector3D<float>> *GetVerticesVecPtr2() { return &vertices2; }
    std::vector<TriangleFace> *GetFacesVecPtr() { return &faces; }
    const std::vector<TriangleFace> *GetFacesVecPtr() const { return &faces; }
    const std::vector<TriangleFace> *GetFacesVecPtr2() const { return &faces2; }
    // Holds vertex numbers, not positions or edge numbers, so it must be shifted whenever vertices
    // are renumbered, as Merge does.
    std::vector<int> *GetEdgeLinesIndexPtr() { return &edgeLinesIndex; }
    const std::vector<int> *GetEdgeLinesIndexPtr() const { return &edgeLinesIndex; }
    std::vector<int> *GetBorderEdgesIndexPtr() { return &borderEdgesIndex; }
    const std::vector<int> *GetBorderEdgesIndexPtr() const { return &borderEdgesIndex; }
    EdgeHash *GetEdgeMapPtr() { return &modelEdgeMap; }
    const EdgeHash *GetEdgeMapPtr() const { return &modelEdgeMap; }
    // Maps a vertex number to the numbers of the faces that use it. It is empty on a clone or a
    // part mesh, where it is not built.
    const std::map<int, std::vector<int>> *GetVertexFaceIndexPtr() const { return &vertexFaceIndex; }
    int GetNonManifoldEdgeNum() const { return nonManifoldEdgeNum; }
    int GetErrorOrientationFaceNum() const { return errorOrientationFaceNum; }
    void SetNonManifoldEdgeNum(int n) { nonManifoldEdgeNum = n; }
    void SetErrorOrientationFaceNum(int n) { errorOrientationFaceNum = n; }
    float GetWeldThreadhold() const { return weldThreshold; }

    // Geometry.
    void Translate(Vector3D<float> d);
    void Transform(Matrix4<double> m, Vector3D<float> position, Vector3D<float> innerPosition);
    void GetBoundingBox(Vector3D<float> &min, Vector3D<float> &max) const;

    // Building from a triangle soup (three corners per triangle). A set stop
    // ends it within a few thousand triangles with the mesh half built, for
    // the caller to drop.
    void PostProcess(const std::vector<Vector3D<float>> *soup, bool weld, bool unused, bool buildEdges,
                     bool analyseEdges, const std::vector<Vector3D<float> *> *cornerPointers,
                     std::map<long long, int> *pointerToVertex, const std::atomic<bool> *stop = nullptr);
    // pointerToVertex may be null when the caller does not need to trace corners to welded
    // vertices.
    void Construct(const std::vector<Vector3D<float> *> &cornerPointers, std::map<long long, int> *pointerToVertex);
    void Construct(const std::vector<Vector3D<float>> &soup);

    // Topology.
    static void BuildEdgeMap(EdgeHash &map, const std::vector<TriangleFace> &triangles,
                             const std::atomic<bool> *stop = nullptr);
    // Runs after BuildEdgeMap, an order that PostProcess and ClonePartMesh both keep.
    void BuildEdgeLines();
    static void BuildNeightbourFaces(const std::vector<TriangleFace> &triangles,
                                     const std::vector<Vector3D<float>> &positions,
                                     const std::map<int, std::vector<int>> &index,
                                     std::vector<NeighbourTriangleFace> &out, bool abortable);
    // Static and given its triangles, so it can index the second face set as well as the main one.
    static void BuildVertexFaceIndex(const std::vector<TriangleFace> &triangles, std::map<int, std::vector<int>> &index,
                                     bool abortable, const std::atomic<bool> *stop = nullptr);
    void BuildFaceEdgeMap(std::vector<std::vector<int>> &out) const;
    void ExpandPartMesh(std::vector<int> &list, int rings) const;
    void FlipEdge(int f1, int f2, int a, int b, std::vector<int> &out);

    // Sequences for drawing and measuring.
    int GetMeshVerticesAndNormalsSequence(std::vector<Vector3D<float>> &positions,
                                          std::vector<Vector3D<float>> &normals) const;
    void GetMeshVerticesSequence(std::vector<Vector3D<float>> &positions) const;
    // Entry i belongs to the same corner as entry i of GetMeshVerticesSequence, so the two arrays
    // can be drawn together.
    void GetMeshNormalsSequence(std::vector<Vector3D<float>> &normals) const;
    void GetMeshEdgeLinesSequence(std::vector<Vector3D<float>> &positions) const;
    void GetMeshBorderEdgesSequence(std::vector<Vector3D<float>> &positions) const;
    // The matrix is used for testing only; the points returned are in the mesh's own frame.
    void GetMeshOverHangSequence(std::vector<Vector3D<float>> &out, Matrix4<double> m) const;
    double volume(std::vector<Vector3D<float>> soup);
    double volume1(std::vector<Vector3D<float>> soup);

    // Parts and edits.
    ModelMesh *ClonePartMesh(const std::vector<int> &list) const;
    void Merge(const ModelMesh *other);
    void Add(const std::vector<Vector3D<float>> &positions, const std::vector<TriangleFace> &triangles);
    void AddFaceSplit(int f, const Vector3D<float> &point, std::vector<int> &out);
    int AddFaceWithExistingVertex(const TriangleFace &t);
    void PostProcess_d(const std::vector<Vector3D<float>> *soup, const std::vector<Vector3D<float> *> *unusedPointers,
                       std::map<long long, int> *unusedMap);

private:
    void AnalyseEdges();
    Vector3D<float> FaceNormal(const TriangleFace &f) const;

    // Passed to the welder on each weld, and handed on to clones, part meshes and cut results so
    // that they weld alike.
    float weldThreshold;
    // Kept by hand beside vertices. Merge and AddFaceSplit use it as the number of the next
    // vertex, so it must equal the vector's size when they start.
    int vertexNum = 0;
    int faceNum = 0;
    int edgeNum = 0;
    int borderEdgeNum = 0;
    std::vector<Vector3D<float>> vertices;
    // Second set, filled by PostProcess_d and left alone by Cleanup and by assignment.
    std::vector<Vector3D<float>> vertices2;
    std::vector<TriangleFace> faces2;
    std::vector<TriangleFace> faces;
    std::vector<int> edgeLinesIndex;
    std::vector<int> borderEdgesIndex;
    // An ordered map, so walking it visits vertices in ascending number.
    std::map<int, std::vector<int>> vertexFaceIndex;
    // An edge's entry lists its faces and, at the same positions, whether each face runs along it
    // from the lower to the higher vertex number.
    EdgeHash modelEdgeMap;
    int nonManifoldEdgeNum = 0;
    int errorOrientationFaceNum = 0;
    // In cubic centimetres, since volume divides cubic millimetres by 1000.
    double meshVolume = 0.0;
};
