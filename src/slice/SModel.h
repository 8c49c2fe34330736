#pragma once
// One placed model within one slicing run: its integer mesh in world
// micrometres, its layers and what the stages derive from them. Created,
// filled and deleted by the run; never copied.
#include "model/NeighbourTriangleFace.h"
#include "model/PillarSupportManager.h"
#include "model/TriangleFace.h"
#include "slice/LayerInfo.h"
#include "standard/Vector3D.h"

#include <cstdint>
#include <map>
#include <polyclipping/clipper.hpp>
#include <vector>

class ModelMesh;

class SModel
{
public:
    SModel() = default;
    ~SModel();
    SModel(const SModel &) = delete;
    SModel &operator=(const SModel &) = delete;

    // Welds a corner list (three per triangle, millimetres) with the mesh's
    // weld threshold into weldedVertices / weldedFaces and their counts, and
    // appends every welded face to vertexFaces under each of its corners.
    // The last two parameters are not used.
    void PostProcess_d(ModelMesh *mesh, const std::vector<Vector3D<float>> *corners,
                       const std::vector<Vector3D<float> *> *cornerPointers = nullptr,
                       std::map<long long, int> *pointerToVertex = nullptr);
    // The same weld with the threshold given directly.
    void weldCorners(float threshold, const std::vector<Vector3D<float>> &corners);

    // Frees what only the contour stage needs: vertices, faces, vertex index,
    // neighbours and the pillar copy (and the mesh when owned).
    void releaseMeshData();

    std::vector<Vector3D<int>> vertices;
    std::vector<TriangleFace> faces;
    std::vector<NeighbourTriangleFace> neighbours;
    std::map<int, std::vector<int>> vertexFaces;
    Vector3D<int> boundsMin;
    Vector3D<int> boundsMax;
    std::vector<LayerInfo> layers;
    // The mesh the integer mesh was made from; borrowed unless ownsMesh.
    ModelMesh *mesh = nullptr;
    bool ownsMesh = false;
    // Highest layer with parts or extra paths; -1 when none.
    int32_t topLayer = -1;
    ClipperLib::IntPoint lastPoint;
    PillarSupportManager supports;
    // The weld of the model and its pillars, kept only while preparation
    // reads it; the counts stay.
    std::vector<Vector3D<float>> weldedVertices;
    std::vector<TriangleFace> weldedFaces;
    int32_t weldedVertexCount = 0;
    int32_t weldedFaceCount = 0;
};
