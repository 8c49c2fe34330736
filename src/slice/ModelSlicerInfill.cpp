/*
 * Passes one layer's fill work on with the model's whole layer list, because the layer below is
 * read too; a null model is skipped.
 */
#include "slice/LayerFill.h"
#include "slice/ModelSlicer.h"
#include "slice/SModel.h"

void ModelSlicer::parallelPrepareModelLayer(int layer, SModel *model, int sparseSpacing, int width, int overlap,
                                            int sparsePattern, int skinPattern, int firstLayerWidth)
{
    if (!model)
        return;
    PrepareLayerFills(model->layers, layer, sparseSpacing, width, overlap, sparsePattern, skinPattern, firstLayerWidth);
}
