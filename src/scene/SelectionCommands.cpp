/*
 * Carries out the commands on the selected models and enters them in the undo history. Transform
 * commands change the models first, through selectiondrag or the models' own methods, and then
 * call RecordSelectionTransform. Clearing supports records first, while the pillars still exist.
 * Automatic support instead compares and records against a pillar snapshot, whose entries match
 * the model list by position. CheckSelection gives the reason a command cannot run, but the
 * commands here do not call it themselves.
 */
#include "scene/SelectionCommands.h"

#include "model/ModelRender.h"
#include "model/PillarSupportManager.h"
#include "scene/ModelManager.h"
#include "scene/SelectionDrag.h"
#include "settings/PrinterChoice.h"

#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <limits>

namespace selectioncommands {
namespace {
// Fills only the extents, not the corners, which is enough for the middle that CenterSelection and
// MaxFitSelection need. Null models are skipped.
BoundingBox unionBox(const ModelManager &scene)
{
    BoundingBox box;
    for (const ModelRender *model : scene.models) {
        if (!model || !model->isSelected())
            continue;
        const BoundingBox *b = model->getBoundingBox();
        box.minX = std::min(box.minX, b->minX);
        box.minY = std::min(box.minY, b->minY);
        box.minZ = std::min(box.minZ, b->minZ);
        box.maxX = std::max(box.maxX, b->maxX);
        box.maxY = std::max(box.maxY, b->maxY);
        box.maxZ = std::max(box.maxZ, b->maxZ);
    }
    return box;
}
} // namespace

// The first reason that applies is returned, so a busy scene reports Busy even when its plate is
// empty.
Guard CheckSelection(const ModelManager &scene)
{
    if (scene.busy)
        return Guard::Busy;
    if (scene.models.empty())
        return Guard::EmptyPlate;
    // Either count is enough to pass: a stored count of 0 with one flagged model is still a
    // selection.
    if (scene.selectionCount < 1 && scene.GetSelectedModelCount() < 1)
        return Guard::NoSelection;
    return Guard::Ok;
}

// The history is handed the release list, so its lock is held for the call. The mutex is not
// recursive, so a caller that already holds releaseListLock would block here for ever.
void RecordSelectionTransform(ModelManager &scene)
{
    QMutexLocker lock(&scene.releaseListLock);
    scene.undoRedo.setTransformState(scene.models, scene.releaseList, true);
}

bool CenterSelection(ModelManager &scene)
{
    // Held until the function returns, so releaseListLock is taken inside it. Code that needs both
    // locks must take them in this order to avoid a deadlock.
    QMutexLocker stateLock(&scene.stateLock);
    const BoundingBox box = unionBox(scene);
    const float cx = (box.minX + box.maxX) / 2.0f;
    const float cy = (box.minY + box.maxY) / 2.0f;
    // A box from x = 10 to x = 30 has cx = 20 and moves by -20. Offsets up to a millionth count as
    // centred, so rounding alone causes no move.
    if (std::fabs(cx) > 1e-6f || std::fabs(cy) > 1e-6f) {
        scene.sceneModified = true;
        selectiondrag::MoveSelection(scene, Vector3D<float>(-cx, -cy, 0.0f));
    }
    // One record for the move, or for the changes since the last one.
    if (!scene.sceneModified)
        return false;
    RecordSelectionTransform(scene);
    return true;
}

// The inner block releases stateLock before the record takes releaseListLock. The flag may already
// be set from an earlier change; a record is then made even if nothing had to drop.
bool PutSelectionOnPlatform(ModelManager &scene)
{
    {
        QMutexLocker stateLock(&scene.stateLock);
        scene.ValidateSelectedModel();
    }
    if (!scene.sceneModified)
        return false;
    RecordSelectionTransform(scene);
    return true;
}

// Each model is set down by itself through ValidateModel, so differences in height within the
// selection are not kept, unlike with ValidateSelectedModel.
void ResetSelection(ModelManager &scene, Reset what)
{
    if (what == Reset::Rotation)
        std::fill(std::begin(scene.dragAngles), std::end(scene.dragAngles), 0.0f);
    for (ModelRender *model : scene.models) {
        if (!model || !model->isSelected())
            continue;
        switch (what) {
        case Reset::Position:
            model->resetPosition();
            break;
        case Reset::Rotation:
            model->resetRotation();
            break;
        case Reset::Scale:
            model->resetScale();
            break;
        }
        scene.ValidateModel(model);
        scene.sceneModified = true;
    }
    RecordSelectionTransform(scene);
}

// The tightest axis decides. A box of 50 x 100 x 50 on a printer of 220.5 x 220 x 250 has limits
// 215, 215 and 245 and ratios 4.3, 2.15 and 4.9, so the factor is 2.15.
float MaxFitFactor(const BoundingBox &box, float width, float depth, float height)
{
    const float limits[3] = {std::trunc(width - 5.0f), std::trunc(depth - 5.0f), height - 5.0f};
    const float extents[3] = {std::fabs(box.maxX - box.minX), std::fabs(box.maxY - box.minY),
                              std::fabs(box.maxZ - box.minZ)};
    float factor = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // An axis without extent does not limit the factor.
        if (!(extents[i] > 0.0f) || !std::isfinite(extents[i]))
            continue;
        factor = std::min(factor, limits[i] / extents[i]);
    }
    // Zero means no usable factor: no axis had an extent, which leaves infinity, or a limiting
    // printer dimension is 5 or less.
    return std::isfinite(factor) && factor > 0.0f ? factor : 0.0f;
}

bool MaxFitSelection(ModelManager &scene)
{
    const PrinterInfo *printer = currentPrinter(scene.config);
    if (!printer)
        return false;
    const float s = MaxFitFactor(scene.GetSelectedModelBoundingBox(), printer->machine_width, printer->machine_depth,
                                 printer->machine_height);
    if (!(s > 0.0f))
        return false;
    // Taken before the loop so that all models scale about one fixed point; asking again after
    // each model could shift it.
    const Vector3D<float> centre = scene.GetSelectedModelCenter();
    const bool several = scene.GetSelectedModelCount() > 1;
    for (ModelRender *model : scene.models) {
        if (!model || !model->isSelected())
            continue;
        if (several)
            model->scaleModelRatio(s, s, s, centre);
        else
            model->scaleModelRatio(s, s, s);
        model->resetClipPlane();
        model->resetScissorWithModel();
    }
    const Vector3D<float> middle = unionBox(scene).middle();
    // Centres on all three axes, which puts half the height below the plate: a selection 100 high
    // starts at -50 until ValidateSelectedModel raises it.
    selectiondrag::MoveSelection(scene, -middle);
    scene.ValidateSelectedModel();
    scene.sceneModified = true;
    RecordSelectionTransform(scene);
    return true;
}

// Nothing sets the selection down afterwards, so a shift in z is kept.
void MoveSelectionBy(ModelManager &scene, const Vector3D<float> &delta)
{
    selectiondrag::MoveSelection(scene, delta);
    RecordSelectionTransform(scene);
}

void RotateSelectionBy(ModelManager &scene, const Vector3D<float> &delta)
{
    // One call turns about one axis, the first non-zero one in the order x, y, z: (0, 30, 45)
    // turns by 30 about y and leaves the 45 unused.
    const int axis = delta.x != 0.0f ? 0 : delta.y != 0.0f ? 1 : delta.z != 0.0f ? 2 : -1;
    const int selected = scene.GetSelectedModelCount();
    if (axis >= 0)
        selectiondrag::RotateSelection(scene, axis, delta[axis]);
    // With drop_to_plate off the models keep their height, but their boxes must still be measured
    // again after the turn.
    if (selected > 0) {
        if (scene.config.drop_to_plate)
            scene.ValidateSelectedModel();
        else
            scene.ReCalcBoundingBoxSelectedModel();
    }
    RecordSelectionTransform(scene);
}

// Several models scale about their shared centre, fixed before the loop, so their distances scale
// with them; a single model uses the overload without a centre.
void ScaleSelectionBy(ModelManager &scene, const Vector3D<float> &delta, bool ratio)
{
    const int selected = scene.GetSelectedModelCount();
    const Vector3D<float> centre = scene.GetSelectedModelCenter();
    for (ModelRender *model : scene.models) {
        if (!model || !model->isSelected())
            continue;
        if (ratio)
            selected > 1 ? model->scaleModelRatio(delta.x, delta.y, delta.z, centre)
                         : model->scaleModelRatio(delta.x, delta.y, delta.z);
        else
            selected > 1 ? model->scaleModel(delta.x, delta.y, delta.z, centre)
                         : model->scaleModel(delta.x, delta.y, delta.z);
    }
    if (selected > 0) {
        if (scene.config.drop_to_plate)
            scene.ValidateSelectedModel();
        else
            scene.ReCalcBoundingBoxSelectedModel();
    }
    RecordSelectionTransform(scene);
}

bool ClearSelectedSupports(ModelManager &scene)
{
    bool any = false;
    for (const ModelRender *model : scene.models)
        any = any || (model && model->isSelected() && !model->getPillarManager().items.empty());
    if (!any)
        return false;
    {
        // Recorded before the loop below clears the pillars, because afterwards the history would
        // find none left to keep.
        QMutexLocker lock(&scene.releaseListLock);
        scene.undoRedo.setPillarClearState(scene.models, scene.releaseList);
    }
    for (ModelRender *model : scene.models)
        if (model && model->isSelected())
            model->getPillarManager().clear();
    return true;
}

float LiftSelection(ModelManager &scene, float dz)
{
    if (scene.busy || scene.GetSelectedModelCount() < 1)
        return 0.0f;
    const double mean = scene.GetSelectedModelPosition().z;
    // Steps start from the height rounded to two decimals: a mean of 1.234 with dz = 0.5 aims at
    // 1.23 + 0.5 = 1.73, so delta is 0.496.
    const double shown = std::round(mean * 100.0) / 100.0;
    float delta = float(shown + dz - mean);
    if (delta < 0.0f) {
        // Never below the plate: the lowest point stops at z = 0.
        const float lowest = scene.GetSelectedModelBoundingBox().minZ;
        // With the lowest point at 0.3, a delta of -1 becomes -0.3. A selection already below the
        // plate gets 0 and does not move further down.
        delta = std::max(delta, std::min(0.0f, -lowest));
    }
    if (delta == 0.0f || !std::isfinite(delta))
        return 0.0f;
    selectiondrag::MoveSelection(scene, Vector3D<float>(0.0f, 0.0f, delta));
    RecordSelectionTransform(scene);
    scene.sceneModified = true;
    // The distance really moved, which can differ from dz after the rounding and the stop at the
    // plate.
    return delta;
}

// A run without a result still counts as a change if a selected model had pillars in the snapshot,
// since those may be gone now. Null entries stand for models that were not selected.
bool AutoSupportChangedPillars(bool result, const std::vector<PillarSupportManager *> &snapshot)
{
    if (result)
        return true;
    for (const PillarSupportManager *before : snapshot)
        if (before && !before->items.empty())
            return true;
    return false;
}

bool RecordAutoSupportResult(ModelManager &scene, bool result, const std::vector<PillarSupportManager *> &snapshot)
{
    if (!AutoSupportChangedPillars(result, snapshot))
        return false;
    {
        QMutexLocker lock(&scene.releaseListLock);
        scene.undoRedo.setPillarAddState(scene.models, snapshot, scene.releaseList);
    }
    scene.sceneModified = true;
    return true;
}

// Keeps one entry per model, null for unselected ones, so that index i here means scene.models[i].
// The copies are allocated here and deleted by FreePillarSnapshot.
std::vector<PillarSupportManager *> TakePillarSnapshot(const ModelManager &scene)
{
    std::vector<PillarSupportManager *> snapshot;
    for (const ModelRender *model : scene.models) {
        if (!model || !model->isSelected()) {
            snapshot.push_back(nullptr);
            continue;
        }
        auto *copy = new PillarSupportManager;
        copy->spacing = 4.0f;
        model->getPillarManager().cloneBasic(copy);
        snapshot.push_back(copy);
    }
    return snapshot;
}

void FreePillarSnapshot(std::vector<PillarSupportManager *> &snapshot)
{
    for (PillarSupportManager *entry : snapshot) {
        if (entry)
            entry->clear();
        delete entry;
    }
    // Emptying the vector drops the dangling pointers, so a second call does nothing.
    snapshot.clear();
}

} // namespace selectioncommands
