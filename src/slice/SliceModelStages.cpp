/*
 * Runs preparation and layer building over a whole list of models, one model after another. The
 * records made by the first stage are owned by the caller's list, and the second stage works on
 * plain pointers borrowed from it. Both stages share the run flag and give up early when it falls.
 */
#include "slice/SliceModelStages.h"

PrepareResult prepareSliceModels(const std::vector<ModelRender *> &models, const SliceGeometry &geometry,
                                 std::vector<std::unique_ptr<SModel>> &out, SliceVolume &volume,
                                 std::atomic<bool> &keepRunning, const PrepareTick &tick)
{
    for (ModelRender *render : models) {
        if (!keepRunning)
            return PrepareResult::Stopped;
        auto model = std::make_unique<SModel>();
        copyRunSupports(*model, render);
        const PrepareResult result =
            prepareSliceModel(*model, sliceModelSource(render), geometry, volume, keepRunning, tick);
        // Stored before the result is tested, so that a refused model's record also reaches the
        // caller.
        out.push_back(std::move(model));
        if (result != PrepareResult::Ok)
            return result;
    }
    // Catches a flag that fell after the last model's own check.
    return keepRunning ? PrepareResult::Ok : PrepareResult::Stopped;
}

std::vector<SModel *> sliceModelPointers(const std::vector<std::unique_ptr<SModel>> &models)
{
    // The pointers own nothing and stay valid only while the unique_ptrs keep their records.
    std::vector<SModel *> pointers;
    pointers.reserve(models.size());
    for (const auto &model : models)
        pointers.push_back(model.get());
    return pointers;
}

int makeSliceLayers(const std::vector<SModel *> &models, const SliceLayerPlan &plan, int fixHorrible,
                    const std::atomic<bool> &keepRunning, const std::function<void()> &tickPerLayer)
{
    // A null entry also ends the run with -1; models handled before it keep the layers they got.
    for (SModel *model : models)
        if (!model || !makeModelLayerParts(*model, plan, fixHorrible, keepRunning, tickPerLayer))
            return -1;
    const int count = equalizeLayerCounts(models, plan);
    mergeModels(models, keepRunning);
    return keepRunning ? count : -1;
}
