/*
 * Keeps the edit history as a list with a cursor, currentRecord, and adds new records behind it. A
 * new record first discards what lies after the cursor, then becomes the current one, and the list
 * is trimmed to its limit. Models in tempModels and the states in modelStates are owned and
 * deleted here; models in the records are only referenced.
 */
#include "scene/UndoRedoManager.h"

#include "model/ModelRender.h"

#include <cstdint>

namespace {
// The address is the key, so an entry must go before its model is deleted, or a later model at the
// same address would find it.
long long modelKey(const ModelRender *model) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(model)); }
} // namespace

UndoRedoManager::~UndoRedoManager()
{
    for (ModelRender *model : tempModels)
        delete model;
    tempModels.clear();
    for (auto &entry : modelStates)
        delete entry.second;
    modelStates.clear();
    history.clear();
}

void UndoRedoManager::setAddState(const std::vector<ModelRender *> &models, int firstIndex, ReleaseList &releaseList)
{
    if (models.empty())
        return;
    UndoRedoItem record;
    record.kind = AddState;
    for (int i = firstIndex < 0 ? 0 : firstIndex; i < static_cast<int>(models.size()); ++i) {
        ModelRender *model = models[static_cast<std::size_t>(i)];
        ModelItem item;
        item.modelIndex = i;
        item.model = model;
        item.state.setData(model);
        record.items.push_back(item);
        replaceLastState(model);
    }
    // A firstIndex at or past the end of the list collects nothing and leaves the history
    // untouched.
    if (!record.items.empty())
        addRecord(record, releaseList);
}

void UndoRedoManager::addRecord(const UndoRedoItem &record, ReleaseList &releaseList)
{
    deletePreviousRecords(releaseList);
    history.push_back(record);
    currentRecord = static_cast<int>(history.size()) - 1;
    trimToLimit(releaseList);
}

void UndoRedoManager::deletePreviousRecords(ReleaseList &releaseList)
{
    const int count = static_cast<int>(history.size());
    if (currentRecord < 0 || currentRecord >= count - 1)
        return;
    for (int r = currentRecord + 1; r < count; ++r) {
        UndoRedoItem &record = history[static_cast<std::size_t>(r)];
        if (record.kind != AddState)
            continue;
        for (ModelItem &item : record.items) {
            ModelRender *model = item.model;
            if (!model)
                continue;
            // The state entry and the buffers must be taken care of first, because deleteTempModel
            // may free the model.
            eraseLastState(model);
            releaseList.push_back(model->getVBOs());
            model->setVBONull();
            deleteTempModel(model, false);
        }
    }
    // With five records and the cursor at 2, records 3 and 4 go.
    history.erase(history.begin() + currentRecord + 1, history.end());
}

void UndoRedoManager::deleteTempModel(ModelRender *model, bool keep)
{
    for (auto it = tempModels.rbegin(); it != tempModels.rend(); ++it) {
        if (*it != model)
            continue;
        // A model is deleted only if it is found in the kept list; others are left alone.
        if (!keep)
            delete model;
        // A reverse iterator's base lies one element further on, so stepping once first makes base
        // point at the match itself.
        tempModels.erase(std::next(it).base());
        return;
    }
}

void UndoRedoManager::replaceLastState(const ModelRender *model)
{
    // Erasing first frees the old state, which overwriting the pointer would leak.
    eraseLastState(model);
    auto *state = new ModelState;
    state->setData(model);
    modelStates[modelKey(model)] = state;
}

void UndoRedoManager::eraseLastState(const ModelRender *model)
{
    auto it = modelStates.find(modelKey(model));
    if (it == modelStates.end())
        return;
    delete it->second;
    modelStates.erase(it);
}
