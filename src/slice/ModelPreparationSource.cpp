/*
 * Collects what slicing needs from a placed model. The source borrows the mesh lists, pillars and
 * matrix by pointer, so the model must outlive it; the run's supports are instead cloned into the
 * target and moved to world coordinates there.
 */
#include "slice/ModelPreparation.h"

#include "model/ModelMesh.h"
#include "model/ModelRender.h"

SliceModelSource sliceModelSource(ModelRender *model)
{
    SliceModelSource source;
    if (!model)
        return source;
    ModelMesh *mesh = model->getRawMesh();
    // Without a mesh the vertex and face pointers stay null, yet pillars, matrix and positions are
    // still filled in.
    if (mesh) {
        source.vertices = mesh->GetVerticesVecPtr();
        source.faces = mesh->GetFacesVecPtr();
        source.weldThreshold = mesh->GetWeldThreadhold();
    }
    source.mesh = mesh;
    source.pillars = &model->getPillarManager().items;
    source.matrix = model->getModelMatrixPtr()->data();
    source.innerPosition = model->getModelInnerPosition();
    source.position = model->getModelPosition();
    return source;
}

void copyRunSupports(SModel &target, ModelRender *model)
{
    // Cleared before the null check, so a null model leaves no supports from earlier.
    target.supports.clear();
    if (!model)
        return;
    model->getPillarManager().cloneBasic(&target.supports);
    const Matrix4<double> &m = *model->getModelMatrixPtr();
    for (PillarSupportManager::PillarSupportItem &item : target.supports.items)
        PillarSupportManager::transformSupportsToAbsolute(item, false, false, model->getModelInnerPosition(),
                                                          model->getModelPosition(), m, 0.0f);
}
