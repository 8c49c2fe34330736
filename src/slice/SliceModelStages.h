#pragma once
// The two geometric stages of a run over the whole model list: preparation
// (one SModel per placed model, in list order) and layers (contours and
// islands of every model, then equal layer counts and the cross-model merge).
#include "slice/LayerParts.h"
#include "slice/ModelPreparation.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class ModelRender;

// Prepares the models in list order while the flag holds; out gets one record
// per prepared model (also the refused one). Stops at the first refusal,
// which clears the flag, and returns its reason.
PrepareResult prepareSliceModels(const std::vector<ModelRender *> &models, const SliceGeometry &geometry,
                                 std::vector<std::unique_ptr<SModel>> &out, SliceVolume &volume,
                                 std::atomic<bool> &keepRunning, const PrepareTick &tick = PrepareTick());

// Plain pointers to the records, in the same order.
std::vector<SModel *> sliceModelPointers(const std::vector<std::unique_ptr<SModel>> &models);

// Contours and islands of every model, then every model padded to the same
// layer count and, with two or more models, touching islands merged. Returns
// the common layer count, or -1 when the flag fell.
int makeSliceLayers(const std::vector<SModel *> &models, const SliceLayerPlan &plan, int fixHorrible,
                    const std::atomic<bool> &keepRunning, const std::function<void()> &tickPerLayer = {});
