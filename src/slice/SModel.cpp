/*
 * Manages the memory of one sliced model: welding corner lists into shared vertices, freeing the
 * contour stage's data early, and tearing everything down at the end. Both release paths delete
 * the mesh only under ownsMesh, so a borrowed mesh survives.
 */
#include "slice/SModel.h"

#include "model/ModelMesh.h"
#include "slice/SliceMeshWeld.h"

SModel::~SModel()
{
    // Swapping with an empty temporary gives the capacity back as well, which clear() need not do.
    std::vector<TriangleFace>().swap(faces);
    if (ownsMesh)
        delete mesh;
    mesh = nullptr;
    std::vector<NeighbourTriangleFace>().swap(neighbours);
    vertexFaces.clear();
    std::vector<Vector3D<int>>().swap(vertices);
    layers.clear();
    supports.clear();
}

void SModel::PostProcess_d(ModelMesh *weldMesh, const std::vector<Vector3D<float>> *corners,
                           const std::vector<Vector3D<float> *> *, std::map<long long, int> *)
{
    if (!corners)
        return;
    weldCorners(weldMesh ? weldMesh->GetWeldThreadhold() : 0.0f, *corners);
}

void SModel::weldCorners(float threshold, const std::vector<Vector3D<float>> &corners)
{
    const std::size_t firstFace = weldedFaces.size();
    weldCornerList(threshold, corners, weldedVertices, weldedFaces);
    weldedFaceCount = static_cast<int32_t>(weldedFaces.size());
    weldedVertexCount = static_cast<int32_t>(weldedVertices.size());
    // Starts at firstFace so that a second weld does not list earlier faces again under their
    // corners.
    for (std::size_t f = firstFace; f < weldedFaces.size(); ++f)
        for (int corner = 0; corner < 3; ++corner)
            vertexFaces[weldedFaces[f].index[corner]].push_back(static_cast<int>(f));
}

void SModel::releaseMeshData()
{
    if (ownsMesh)
        delete mesh;
    if (ownsMesh)
        mesh = nullptr;
    // With the flag down and the pointer null, the destructor cannot delete the mesh a second
    // time.
    ownsMesh = false;
    std::map<int, std::vector<int>>().swap(vertexFaces);
    supports.clear();
    std::vector<NeighbourTriangleFace>().swap(neighbours);
    std::vector<Vector3D<int>>().swap(vertices);
    std::vector<TriangleFace>().swap(faces);
}
