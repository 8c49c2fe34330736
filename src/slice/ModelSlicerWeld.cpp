/*
 * Passes the corner list and the mesh's threshold to weldCornerList, then records the sizes of the
 * two lists it fills.
 */
#include "slice/ModelSlicer.h"

#include "model/ModelMesh.h"
#include "slice/SliceMeshWeld.h"
#include "standard/TraceCategory.h"

#include <QDebug>

void ModelSlicer::PostProcess_d(ModelMesh *mesh, const std::vector<Vector3D<float>> *corners,
                                const std::vector<Vector3D<float> *> *, std::map<long long, int> *)
{
    // Without a corner list the earlier weld lists and counts stay as they were.
    if (!corners)
        return;
    qCDebug(lcTrace) << "weld corners:" << corners->size();
    weldCornerList(mesh ? mesh->GetWeldThreadhold() : 0.0f, *corners, weldVertices, weldFaces);
    weldVertexCount = static_cast<int>(weldVertices.size());
    weldFaceCount = static_cast<int>(weldFaces.size());
}
