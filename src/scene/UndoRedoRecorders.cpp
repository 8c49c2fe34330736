// Recorders of transforms, deletions, cuts and support edits, the last-state
// map helpers and the bound on the history's length.
#include "model/ModelRender.h"
#include "scene/UndoRedoManager.h"
#include "standard/TraceCategory.h"

#include <QDebug>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

// The map key is the model's address, so an entry means something only while that model lives.
// That is why trimToLimit calls eraseLastState before it deletes a model: a later one could be
// allocated at the same address and take over the stale state.
long long keyOf(const ModelRender *model) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(model)); }

} // namespace

ModelState *getModelState(std::map<long long, ModelState *> &states, const ModelRender *model)
{
    // For an unknown key the map inserts a null pointer, and the reference lets the next lines
    // fill that same slot. The result is therefore never null, but a mere lookup can add an entry,
    // which then holds the model's present data.
    ModelState *&entry = states[keyOf(model)];
    if (!entry) {
        entry = new ModelState;
        entry->setData(model);
    }
    return entry;
}

ModelState *ModifyModelState(std::map<long long, ModelState *> &states, const ModelRender *model)
{
    ModelState *entry = getModelState(states, model);
    // An entry that already existed still holds older data; getModelState fills only new ones.
    // Overwriting it here makes the present state the starting point for the next record.
    entry->setData(model);
    return entry;
}

// A count of zero or less still leaves room for one record. The history is not shortened here; the
// new bound takes effect when trimToLimit next runs.
void UndoRedoManager::setMaxRecords(int count) { recordLimit = std::max(1, count); }

void UndoRedoManager::trimToLimit(ReleaseList &releaseList)
{
    // The size is cast before the subtraction, because in unsigned arithmetic a history shorter
    // than the limit would give a huge number instead of a negative one.
    const int excess = static_cast<int>(history.size()) - recordLimit;
    if (excess <= 0)
        return;
    history.erase(history.begin(), history.begin() + excess);
    // With 12 records, a limit of 10 and currentRecord 11, excess is 2, the two oldest records go
    // and 11 becomes 9, which names the same record as before. The lower bound is -1, meaning
    // nothing to undo.
    currentRecord = std::max(-1, currentRecord - excess);
    // A kept model that no remaining record names can never come back.
    std::set<const ModelRender *> named;
    for (const UndoRedoItem &record : history) {
        for (const ModelItem &item : record.items)
            named.insert(item.model);
        // Models replaced in an AddDeleteState record are listed only in replacedItems. Without
        // this loop they would be deleted although an undo can still bring them back.
        for (const ModelItem &item : record.replacedItems)
            named.insert(item.model);
    }
    // Walking from the end means that an erase shifts only entries already visited, and testing
    // before the decrement stops the unsigned index at zero.
    for (std::size_t i = tempModels.size(); i-- > 0;) {
        ModelRender *model = tempModels[i];
        if (named.count(model))
            continue;
        tempModels.erase(tempModels.begin() + static_cast<long>(i));
        eraseLastState(model);
        // The buffers are handed to releaseList before setVBONull and delete; in any other order
        // the caller would receive no usable handles.
        releaseList.push_back(model->getVBOs());
        model->setVBONull();
        delete model;
    }
}

// Expects the models to be in their new place already. The new transform is read from the model
// and the old one from the last-state map: if the map holds x = 0 and the model now stands at 5,
// state gets 5, previousState gets 0 and the map moves on to 5.
void UndoRedoManager::setTransformState(const std::vector<ModelRender *> &models, ReleaseList &releaseList,
                                        bool onlySelected)
{
    UndoRedoItem record;
    record.kind = TransformState;
    for (std::size_t i = 0; i < models.size(); ++i) {
        ModelRender *model = models[i];
        if (!model || (onlySelected && !model->isSelected()))
            continue;
        ModelItem item;
        item.modelIndex = static_cast<int>(i);
        item.model = model;
        item.state.setData(model);
        // Has to come before ModifyModelState, which overwrites the entry; the other way round
        // both states would be equal and an undo would change nothing.
        item.previousState = new ModelState(*getModelState(modelStates, model));
        ModifyModelState(modelStates, model);
        record.items.push_back(item);
    }
    // When no model qualifies, no record is added, so there is no undo step without effect.
    if (!record.items.empty())
        addRecord(record, releaseList);
}

void UndoRedoManager::setDeleteState(const std::vector<ModelRender *> &models, ReleaseList &releaseList)
{
    if (models.empty())
        return;
    UndoRedoItem record;
    record.kind = DeleteState;
    for (std::size_t i = 0; i < models.size(); ++i) {
        ModelRender *model = models[i];
        if (!model || !model->isSelected())
            continue;
        ModelItem item;
        // The index is the place in the list before any removal, so the caller must record first
        // and take the models out afterwards. Items end up in ascending order, which undoDeleted
        // and redoDeleted depend on.
        item.modelIndex = static_cast<int>(i);
        item.model = model;
        item.state.setData(model);
        record.items.push_back(item);
        keepModel(model);
        eraseLastState(model);
    }
    addRecord(record, releaseList);
}

// Expects the originals still in the list, followed by the newCount new pieces at its end.
// Selected originals become replacedItems and each non-null piece becomes an item, so one record
// covers both halves of the change.
void UndoRedoManager::setAddDeleteState(const std::vector<ModelRender *> &models, ReleaseList &releaseList,
                                        int newCount)
{
    if (models.empty())
        return;
    const int total = static_cast<int>(models.size());
    // Clamping keeps the border inside the list. Five models with newCount 2 give firstPiece 3, so
    // indices 0 to 2 are originals; a newCount above the total makes every model a piece.
    const int firstPiece = total - std::clamp(newCount, 0, total);
    UndoRedoItem record;
    record.kind = AddDeleteState;
    int replaced = 0;
    for (int i = 0; i < total; ++i) {
        ModelRender *model = models[static_cast<std::size_t>(i)];
        if (!model)
            continue;
        ModelItem item;
        item.model = model;
        item.state.setData(model);
        if (i < firstPiece) {
            if (!model->isSelected())
                continue;
            item.modelIndex = i;
            record.replacedItems.push_back(item);
            ++replaced;
            keepModel(model);
            eraseLastState(model);
        } else {
            // Pieces are stored at the place they have once the selected originals are gone. With
            // five models, two pieces and one original replaced, pieces at 3 and 4 are recorded as
            // 2 and 3. The count is final by now, since all originals come first.
            item.modelIndex = i - replaced;
            record.items.push_back(item);
            replaceLastState(model);
        }
    }
    addRecord(record, releaseList);
}

void UndoRedoManager::addSupportsRecord(int kind, const std::vector<ModelRender *> &models,
                                        const std::vector<PillarSupportManager *> *before, ReleaseList &releaseList)
{
    UndoRedoItem record;
    record.kind = kind;
    for (std::size_t i = 0; i < models.size(); ++i) {
        ModelRender *model = models[i];
        if (!model || !model->isSelected())
            continue;
        const PillarSupportManager *now = &model->getPillarManager();
        // Without a before list the present supports count as the old ones and there are no new
        // ones, so a clear must be recorded while the supports are still there. With a list the
        // present supports are the new ones, so an addition is recorded afterwards.
        const PillarSupportManager *oldSupports = now;
        const PillarSupportManager *newSupports = nullptr;
        if (before) {
            // A before list shorter than models gives null, which replaceSupports treats as a
            // model without supports.
            oldSupports = i < before->size() ? (*before)[i] : nullptr;
            newSupports = now;
        }
        ModelItem item;
        item.modelIndex = static_cast<int>(i);
        item.model = model;
        item.state.setData(model);
        DeepCopyPtr(oldSupports, &item.state.oldSupports, QString());
        DeepCopyPtr(newSupports, &item.state.newSupports, QString());
        ModelState *entry = getModelState(modelStates, model);
        // Copied before the entry is refreshed, so previousState keeps the supports and transform
        // of the preceding record.
        item.previousState = new ModelState(*entry);
        entry->setData(model);
        DeepCopyPtr(oldSupports, &entry->oldSupports, QStringLiteral(" "));
        DeepCopyPtr(newSupports, &entry->newSupports, QStringLiteral(" "));
        record.items.push_back(item);
    }
    if (!record.items.empty())
        addRecord(record, releaseList);
}

void UndoRedoManager::setPillarAddState(const std::vector<ModelRender *> &models,
                                        const std::vector<PillarSupportManager *> &before, ReleaseList &releaseList)
{
    addSupportsRecord(PillarAddState, models, &before, releaseList);
}

void UndoRedoManager::setPillarClearState(const std::vector<ModelRender *> &models, ReleaseList &releaseList)
{
    addSupportsRecord(PillarClearState, models, nullptr, releaseList);
}

// Shared by the three single-pillar recorders. A null oldPillar stands for a pillar that did not
// exist before, a null newPillar for one that no longer exists.
void UndoRedoManager::addPillarRecord(int kind, ModelRender *model, int modelIndex, int pillarIndex,
                                      const PillarSupportManager::PillarSupportItem *oldPillar,
                                      const PillarSupportManager::PillarSupportItem *newPillar,
                                      ReleaseList &releaseList)
{
    UndoRedoItem record;
    record.kind = kind;
    ModelItem item;
    item.modelIndex = modelIndex;
    item.model = model;
    item.state.setData(model, pillarIndex, oldPillar, newPillar);
    ModelState *entry = getModelState(modelStates, model);
    item.previousState = new ModelState(*entry);
    entry->setData(model, pillarIndex, oldPillar, newPillar);
    record.items.push_back(item);
    addRecord(record, releaseList);
}

namespace {

// The pillar at index, or null (with the debug line) when it is outside the list.
const PillarSupportManager::PillarSupportItem *pillarAt(const ModelRender *model, int index, const char *what)
{
    const auto &items = model->getPillarManager().items;
    if (index < 0 || index >= static_cast<int>(items.size())) {
        qCDebug(lcTrace) << what << index << items.size();
        return nullptr;
    }
    // Points into the vector, so it holds only until the list changes; the callers pass it
    // straight on to be recorded.
    return &items[static_cast<std::size_t>(index)];
}

} // namespace

void UndoRedoManager::setPillarEditState(ModelRender *model, int modelIndex, int pillarIndex,
                                         const PillarSupportManager::PillarSupportItem *oldPillar,
                                         ReleaseList &releaseList)
{
    if (!model)
        return;
    const auto *now = pillarAt(model, pillarIndex, "pillar edit, exceed size");
    if (!now)
        return;
    addPillarRecord(PillarEditState, model, modelIndex, pillarIndex, oldPillar, now, releaseList);
}

void UndoRedoManager::setPillarAddState(ModelRender *model, int modelIndex, int pillarIndex, ReleaseList &releaseList)
{
    if (!model)
        return;
    const auto *now = pillarAt(model, pillarIndex, "pillar add, exceed size");
    if (!now)
        return;
    addPillarRecord(PillarAddState, model, modelIndex, pillarIndex, nullptr, now, releaseList);
}

void UndoRedoManager::setPillarDeleteState(ModelRender *model, int modelIndex, int pillarIndex,
                                           const PillarSupportManager::PillarSupportItem &removed,
                                           ReleaseList &releaseList)
{
    // Only a negative index is refused, because the pillar may have left the list already: after
    // deleting the last of four, index 3 lies outside the remaining three and pillarAt would
    // reject it.
    if (!model || pillarIndex < 0)
        return;
    addPillarRecord(PillarDeleteState, model, modelIndex, pillarIndex, &removed, nullptr, releaseList);
}
