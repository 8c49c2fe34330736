// Stepping the scene back and forth through the history. Pillars come back
// as box pillars. A record whose indices no longer fit the scene is skipped.
#include "model/ModelRender.h"
#include "model/ModelState.h"
#include "scene/UndoRedoManager.h"
#include "standard/TraceCategory.h"

#include <QDebug>

#include <algorithm>

namespace {

using Pillar = PillarSupportManager::PillarSupportItem;

// One constant for both steps of makePillarList, so that the vertices and the transform are made
// with the same value.
constexpr float kBoxGrow = -0.03f;

// Leaves the clip planes alone. The functions that move models in and out of the scene use this
// one, while transform records use restoreFullTransform.
void restoreTransform(ModelRender *model, const ModelState &state)
{
    model->setModelFromPosRotScale(state.position, state.rotation, state.scale);
}

void restoreFullTransform(ModelRender *model, const ModelState &state)
{
    model->setModelFromPosRotScale(state.position, state.rotation, state.scale, state.modelMatrix);
    model->setClipPlane(state.clipPlanePos[0], state.clipPlanePos[1], state.clipPlanePos[2]);
    for (int i = 0; i < 3; ++i) {
        // All three planes share one enable flag, whereas the reverse flag is kept per axis.
        model->toggleClipPlaneEnable(i, state.clipEnable);
        model->toggleClipPlaneReverse(i, state.clipReverse[i]);
    }
}

bool atIndex(const std::vector<ModelRender *> &models, const ModelItem &item)
{
    // An index within range is not enough, since another model may have moved to that place; the
    // pointer must match as well.
    return item.model && item.modelIndex >= 0 && item.modelIndex < static_cast<int>(models.size()) &&
           models[static_cast<std::size_t>(item.modelIndex)] == item.model;
}

bool allAtIndex(const std::vector<ModelRender *> &models, const std::vector<ModelItem> &items)
{
    // Checking every item before anything is changed lets a caller refuse a record as a whole. An
    // empty list passes.
    return std::all_of(items.begin(), items.end(), [&](const ModelItem &i) { return atIndex(models, i); });
}

// For models that are outside the scene, where there is no place to compare. An index beyond the
// end is accepted, because undoDeleted then appends the model.
bool allSet(const std::vector<ModelItem> &items)
{
    return std::all_of(items.begin(), items.end(), [](const ModelItem &i) { return i.model && i.modelIndex >= 0; });
}

// Gives every model of a transform record the full transform pick(item)
// chooses; nothing changes unless all of them are still where recorded.
template <typename PickState>
bool restoreTransforms(const std::vector<ModelRender *> &models, const std::vector<ModelItem> &items,
                       std::map<long long, ModelState *> &states, PickState pick)
{
    if (!allAtIndex(models, items))
        return false;
    for (const ModelItem &item : items) {
        restoreFullTransform(item.model, pick(item));
        // The last-state entry must follow the restored model, or the next transform record would
        // take the undone state as its previous one.
        ModifyModelState(states, item.model);
    }
    return true;
}

int pillarCount(const ModelRender *model) { return static_cast<int>(model->getPillarManager().items.size()); }

void insertPillar(ModelRender *model, int index, const Pillar &source)
{
    auto &items = model->getPillarManager().items;
    Pillar copy;
    copyPillarRecordFields(source, copy);
    // An index past the end is clamped, so index 5 in a list of three pillars inserts at 3, the
    // end. Callers have already ruled out negative indices.
    const std::size_t at = std::min(static_cast<std::size_t>(index), items.size());
    items.insert(items.begin() + static_cast<long>(at), copy);
    // Run on the element in the vector rather than on the local copy, since the stored pillar is
    // the one that stays.
    makePillarList(items[at]);
}

// Puts the recorded copy back over pillar pi and points the selection at it.
bool restoreEditedPillar(const ModelItem &item, const Pillar *recorded, int &modelIndex, int &pillarIndex)
{
    const int pi = item.state.pillarIndex;
    // The outputs are written only after this test, so a refused record leaves them as undoState
    // or redoState set them, at -1.
    if (pi < 0 || pi >= pillarCount(item.model) || !recorded)
        return false;
    Pillar &pillar = item.model->getPillarManager().items[static_cast<std::size_t>(pi)];
    copyPillarRecordFields(*recorded, pillar);
    makePillarList(pillar);
    modelIndex = item.modelIndex;
    pillarIndex = pi;
    return true;
}

void replaceSupports(ModelRender *model, const PillarSupportManager *source)
{
    PillarSupportManager &supports = model->getPillarManager();
    // The old supports go in any case; a null source therefore leaves the model with none, which
    // is how the undo of a first support run ends.
    supports.clear();
    if (source)
        source->cloneBasic(&supports);
    supports.makeList();
}

} // namespace

void makePillarList(PillarSupportManager::PillarSupportItem &pillar)
{
    pillar.makeVertices(pillar.base, kBoxGrow);
    const Vector3D<float> kept = pillar.position;
    // The position is replaced by the base just for the transform call and put back below. If it
    // were not, the pillar would keep its base as its position and later records would copy that.
    pillar.position = pillar.base;
    PillarSupportManager::transformSupportsToModel(pillar, false, true, pillar.modelInnerPosition, pillar.modelPosition,
                                                   pillar.modelMatrix, kBoxGrow);
    pillar.position = kept;
}

bool UndoRedoManager::isUndoExist() const
{
    // currentRecord is the index of the last record in effect, or -1 when there is none. With
    // three records and currentRecord 2, undo is possible and redo is not; after one undo it is 1
    // and both are possible.
    return currentRecord >= 0 && currentRecord < static_cast<int>(history.size());
}

bool UndoRedoManager::isRedoExist() const { return currentRecord + 1 < static_cast<int>(history.size()); }

void UndoRedoManager::undoState(std::vector<ModelRender *> &models, int &modelIndex, int &pillarIndex)
{
    // -1 tells the caller that there is no pillar to select. Only a restored pillar edit sets
    // these two.
    modelIndex = -1;
    pillarIndex = -1;
    if (!isUndoExist())
        return;
    const UndoRedoItem record = history[static_cast<std::size_t>(currentRecord)];
    if (!applyUndo(record, models, modelIndex, pillarIndex))
        qCDebug(lcTrace) << "undo: record skipped, its indices do not fit the scene";
    // Steps back even when the record was skipped; otherwise one record that no longer fits would
    // block all older ones.
    --currentRecord;
}

void UndoRedoManager::redoState(std::vector<ModelRender *> &models, int &modelIndex, int &pillarIndex)
{
    modelIndex = -1;
    pillarIndex = -1;
    if (!isRedoExist())
        return;
    // Redo takes the record after the current one, and only then does currentRecord move onto it.
    const UndoRedoItem record = history[static_cast<std::size_t>(currentRecord + 1)];
    if (!applyRedo(record, models, modelIndex, pillarIndex))
        qCDebug(lcTrace) << "redo: record skipped, its indices do not fit the scene";
    ++currentRecord;
}

void UndoRedoManager::undoAdded(const std::vector<ModelItem> &items, std::vector<ModelRender *> &models)
{
    for (const ModelItem &item : items) {
        // The model leaves the scene but must stay alive, because redoAdded puts this same object
        // back.
        keepModel(item.model);
        restoreTransform(item.model, item.state);
        ModifyModelState(modelStates, item.model);
    }
    for (const ModelItem &item : items)
        models.erase(std::remove(models.begin(), models.end(), item.model), models.end());
}

// Relies on ascending indices. If models 1 and 3 of four were deleted, two remain; inserting at 1
// makes three, and index 3 then equals the size, so the second one is appended. In reverse order
// the later model would end up in the wrong place.
void UndoRedoManager::undoDeleted(const std::vector<ModelItem> &items, std::vector<ModelRender *> &models)
{
    for (const ModelItem &item : items) {
        const std::size_t k = static_cast<std::size_t>(item.modelIndex);
        if (k < models.size()) {
            // A model already standing at its place is not inserted a second time.
            if (models[k] != item.model)
                models.insert(models.begin() + static_cast<long>(k), item.model);
        } else {
            models.push_back(item.model);
        }
        // Once back in the scene the model must leave tempModels, or resetAll and trimToLimit
        // could delete it while the scene still uses it.
        deleteTempModel(item.model, true);
        restoreTransform(item.model, item.state);
        ModifyModelState(modelStates, item.model);
    }
}

void UndoRedoManager::redoAdded(const std::vector<ModelItem> &items, std::vector<ModelRender *> &models)
{
    for (const ModelItem &item : items) {
        // Added models go to the end whatever their recorded index.
        models.push_back(item.model);
        deleteTempModel(item.model, true);
        restoreTransform(item.model, item.state);
        ModifyModelState(modelStates, item.model);
    }
}

void UndoRedoManager::redoDeleted(const std::vector<ModelItem> &items, std::vector<ModelRender *> &models)
{
    // One forward pass is enough because the items are in list order, and after an erase position
    // already names the following model. The search goes by pointer since the recorded indices
    // predate the removals: with 1 and 3 deleted, the second stands at 2 once the first is gone.
    std::size_t position = 0;
    for (const ModelItem &item : items) {
        while (position < models.size() && models[position] != item.model)
            ++position;
        if (position >= models.size())
            return;
        restoreTransform(item.model, item.state);
        ModifyModelState(modelStates, item.model);
        keepModel(item.model);
        models.erase(models.begin() + static_cast<long>(position));
    }
}

// The first switch deals with kinds that move models or change the list, and each of its cases
// returns. Pillar kinds fall through to the loop below. False means the record did not fit, which
// undoState logs.
bool UndoRedoManager::applyUndo(const UndoRedoItem &record, std::vector<ModelRender *> &models, int &modelIndex,
                                int &pillarIndex)
{
    switch (record.kind) {
    case TransformState:
        return restoreTransforms(models, record.items, modelStates, [](const ModelItem &item) -> const ModelState & {
            // Without a recorded previous state the item's own state is used, so the model is set
            // to the transform it had when recorded.
            return item.previousState ? *item.previousState : item.state;
        });
    case AddState:
        if (!allAtIndex(models, record.items))
            return false;
        undoAdded(record.items, models);
        return true;
    case DeleteState:
        if (!allSet(record.items))
            return false;
        undoDeleted(record.items, models);
        return true;
    case AddDeleteState:
        // The pieces must stand exactly where recorded, but the replaced originals are outside the
        // scene, so for them only a model and a non-negative index are required.
        if (!allAtIndex(models, record.items) || !allSet(record.replacedItems))
            return false;
        undoAdded(record.items, models);
        undoDeleted(record.replacedItems, models);
        return true;
    default:
        break;
    }
    // Compares the kinds as numbers, so every pillar kind has to be numbered between
    // PillarEditState and PillarClearState; one placed outside would be ignored without a message.
    if (record.kind < PillarEditState || record.kind > PillarClearState)
        return true; // unknown kinds change nothing
    if (!allAtIndex(models, record.items))
        return false;
    for (const ModelItem &item : record.items) {
        const ModelState &state = item.state;
        const ModelState *previous = item.previousState;
        const int pi = state.pillarIndex;
        auto &pillars = item.model->getPillarManager().items;
        switch (record.kind) {
        case PillarEditState:
            if (!restoreEditedPillar(item, state.oldPillar, modelIndex, pillarIndex))
                return false;
            break;
        case PillarAddState:
            // A negative index marks a change to the whole set of supports, as addSupportsRecord
            // makes; zero or more names a single pillar.
            if (pi < 0) {
                replaceSupports(item.model, state.oldSupports);
                break;
            }
            if (pi >= pillarCount(item.model)) {
                qCDebug(lcTrace) << "undo add, exceed size" << pi << pillarCount(item.model);
                return false;
            }
            pillars.erase(pillars.begin() + pi);
            // The entry is built from the model as it is after the erase, with the pillars of the
            // previous state. The continue skips the general copy below, which would overwrite it.
            getModelState(modelStates, item.model)
                ->setData(item.model, pi, previous ? previous->oldPillar : nullptr,
                          previous ? previous->newPillar : nullptr);
            continue;
        case PillarDeleteState:
            if (pi < 0 || !state.oldPillar) {
                qCDebug(lcTrace) << "undo delete, exceed size" << pi << pillarCount(item.model);
                return false;
            }
            insertPillar(item.model, pi, *state.oldPillar);
            break;
        case PillarClearState:
            replaceSupports(item.model, state.oldSupports);
            break;
        default:
            break;
        }
        // Sets the last-state entry back along with the model, so that the next recorder starts
        // from the state the user now sees.
        if (previous)
            previous->copyToOther(*getModelState(modelStates, item.model));
    }
    return true;
}

// Counterpart of applyUndo that works from item.state, the result of the change, instead of
// previousState.
bool UndoRedoManager::applyRedo(const UndoRedoItem &record, std::vector<ModelRender *> &models, int &modelIndex,
                                int &pillarIndex)
{
    switch (record.kind) {
    case TransformState:
        return restoreTransforms(models, record.items, modelStates,
                                 [](const ModelItem &item) -> const ModelState & { return item.state; });
    case AddState:
        // The models to add are still outside the scene, so their places cannot be checked.
        if (!allSet(record.items))
            return false;
        redoAdded(record.items, models);
        return true;
    case DeleteState:
        redoDeleted(record.items, models);
        return true;
    case AddDeleteState:
        if (!allSet(record.items))
            return false;
        // The pieces are appended first and reach their recorded places when the originals go:
        // with three originals, one of them replaced, pieces at 3 and 4 move to 2 and 3.
        redoAdded(record.items, models);
        redoDeleted(record.replacedItems, models);
        return true;
    default:
        break;
    }
    if (record.kind < PillarEditState || record.kind > PillarClearState)
        return true;
    if (!allAtIndex(models, record.items))
        return false;
    for (const ModelItem &item : record.items) {
        const ModelState &state = item.state;
        const int pi = state.pillarIndex;
        auto &pillars = item.model->getPillarManager().items;
        switch (record.kind) {
        case PillarEditState:
            if (!restoreEditedPillar(item, state.newPillar, modelIndex, pillarIndex))
                return false;
            break;
        case PillarAddState:
            if (pi < 0) {
                replaceSupports(item.model, state.newSupports);
                break;
            }
            // The index needs no upper check because insertPillar clamps it; only a missing copy
            // of the pillar prevents the redo.
            if (!state.newPillar) {
                qCDebug(lcTrace) << "redo add, exceed size" << pi << pillarCount(item.model);
                return false;
            }
            insertPillar(item.model, pi, *state.newPillar);
            getModelState(modelStates, item.model)->setData(item.model, pi, state.oldPillar, state.newPillar);
            continue;
        case PillarDeleteState:
            if (pi < 0 || pi >= pillarCount(item.model)) {
                qCDebug(lcTrace) << "redo delete, exceed size" << pi << pillarCount(item.model);
                return false;
            }
            // Later pillars move down by one, which undo reverses by inserting at the same index.
            pillars.erase(pillars.begin() + pi);
            break;
        case PillarClearState:
            item.model->getPillarManager().clear();
            break;
        default:
            break;
        }
        // After a redo the recorded result is the last known state, so the entry takes item.state
        // and not previousState.
        state.copyToOther(*getModelState(modelStates, item.model));
    }
    return true;
}

void UndoRedoManager::resetAll(ReleaseList &releaseList)
{
    currentRecord = -1;
    // Records go first, since their items point at the models deleted below. Only models in
    // tempModels are deleted; those in the scene are not touched.
    history.clear();
    for (ModelRender *model : tempModels) {
        releaseList.push_back(model->getVBOs());
        model->setVBONull();
        delete model;
    }
    tempModels.clear();
    // The map holds plain pointers created by getModelState, and clear alone would leave those
    // objects allocated.
    for (auto &entry : modelStates)
        delete entry.second;
    modelStates.clear();
}
