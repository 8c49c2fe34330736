#include "model/ModelRender.h"
#include "model/STLFile.h"

bool STLFile::SaveFile(int index, QString path, const ModelMesh &mesh, std::vector<ModelRender *> models, bool binary)
{
    if (index < 0 || static_cast<std::size_t>(index) >= models.size() || !models[static_cast<std::size_t>(index)])
        return false;
    // Only read from the model: the export runs on a worker thread.
    const ModelRender &model = *models[static_cast<std::size_t>(index)];
    StlPillarFacets pillars;
    pillars.modelMatrix = model.getModelMatrix();
    pillars.modelCenter = model.getBoundingBox()->middle(); // the centre as last computed from the box
    pillars.innerPosition = model.getModelInnerPosition();
    for (const PillarSupportManager::PillarSupportItem &item : model.getPillarManager().items)
        pillars.pillarVertices.push_back(&item.vertices);
    return SaveFile(path, mesh, pillars, binary);
}
