#pragma once
// The scene's edit history: the records, the models edits took out of the
// scene (owned here), and the last recorded state of every model. Not safe for
// concurrent use: callers record under the scene's lock.
#include "model/PillarSupportManager.h"
#include "scene/UndoRedoItem.h"

#include <map>
#include <vector>

class GLVBO;
class ModelRender;

class UndoRedoManager
{
public:
    using ReleaseList = std::vector<std::vector<GLVBO *>>;

    UndoRedoManager() = default;
    ~UndoRedoManager();
    UndoRedoManager(const UndoRedoManager &) = delete;
    UndoRedoManager &operator=(const UndoRedoManager &) = delete;

    // Records the models from firstIndex to the end of the list as added.
    void setAddState(const std::vector<ModelRender *> &models, int firstIndex, ReleaseList &releaseList);

    // ---- the other recorders ----
    void setTransformState(const std::vector<ModelRender *> &models, ReleaseList &releaseList, bool onlySelected);
    // The selected models leave the scene into the kept-model list.
    void setDeleteState(const std::vector<ModelRender *> &models, ReleaseList &releaseList);
    // The last newCount models replace the selected models before them.
    void setAddDeleteState(const std::vector<ModelRender *> &models, ReleaseList &releaseList, int newCount);
    // before: one entry per model (the selected ones' supports before the
    // change, null for the others).
    void setPillarAddState(const std::vector<ModelRender *> &models, const std::vector<PillarSupportManager *> &before,
                           ReleaseList &releaseList);
    void setPillarClearState(const std::vector<ModelRender *> &models, ReleaseList &releaseList);
    // Single-pillar records; an index outside the pillar list records nothing.
    void setPillarEditState(ModelRender *model, int modelIndex, int pillarIndex,
                            const PillarSupportManager::PillarSupportItem *oldPillar, ReleaseList &releaseList);
    void setPillarAddState(ModelRender *model, int modelIndex, int pillarIndex, ReleaseList &releaseList);
    void setPillarDeleteState(ModelRender *model, int modelIndex, int pillarIndex,
                              const PillarSupportManager::PillarSupportItem &removed, ReleaseList &releaseList);
    void saveState(ReleaseList &releaseList) { deletePreviousRecords(releaseList); }

    // ---- replay ----
    bool isUndoExist() const;
    bool isRedoExist() const;
    // Both step the current record; a record whose model or pillar indices
    // no longer fit the scene is skipped without changes. The out values
    // name the pillar a pillar-edit record touched (-1 otherwise).
    void undoState(std::vector<ModelRender *> &models, int &modelIndex, int &pillarIndex);
    void redoState(std::vector<ModelRender *> &models, int &modelIndex, int &pillarIndex);
    // Empties the history; kept models are deleted, their buffers queued.
    void resetAll(ReleaseList &releaseList);

    // At most this many records are kept; the oldest go first.
    static constexpr int kDefaultMaxRecords = 100;
    void setMaxRecords(int count);
    int maxRecords() const { return recordLimit; }

    // Drops the records after the current one; the buffers of models that
    // only those records brought in go to the release list.
    void deletePreviousRecords(ReleaseList &releaseList);
    // Takes a model out of the kept-model list, deleting it unless keep.
    void deleteTempModel(ModelRender *model, bool keep);

    int currentIndex() const { return currentRecord; }
    const std::vector<UndoRedoItem> &records() const { return history; }
    const std::vector<ModelRender *> &keptModels() const { return tempModels; }
    const std::map<long long, ModelState *> &lastStates() const { return modelStates; }

private:
    void addRecord(const UndoRedoItem &record, ReleaseList &releaseList);
    void trimToLimit(ReleaseList &releaseList);
    void keepModel(ModelRender *model) { tempModels.push_back(model); }
    void addPillarRecord(int kind, ModelRender *model, int modelIndex, int pillarIndex,
                         const PillarSupportManager::PillarSupportItem *oldPillar,
                         const PillarSupportManager::PillarSupportItem *newPillar, ReleaseList &releaseList);
    void addSupportsRecord(int kind, const std::vector<ModelRender *> &models,
                           const std::vector<PillarSupportManager *> *before, ReleaseList &releaseList);
    bool applyUndo(const UndoRedoItem &record, std::vector<ModelRender *> &models, int &modelIndex, int &pillarIndex);
    bool applyRedo(const UndoRedoItem &record, std::vector<ModelRender *> &models, int &modelIndex, int &pillarIndex);
    void undoAdded(const std::vector<ModelItem> &items, std::vector<ModelRender *> &models);
    void undoDeleted(const std::vector<ModelItem> &items, std::vector<ModelRender *> &models);
    void redoAdded(const std::vector<ModelItem> &items, std::vector<ModelRender *> &models);
    void redoDeleted(const std::vector<ModelItem> &items, std::vector<ModelRender *> &models);
    void replaceLastState(const ModelRender *model);
    void eraseLastState(const ModelRender *model);

    int currentRecord = -1;
    std::vector<UndoRedoItem> history;
    std::vector<ModelRender *> tempModels;
    std::map<long long, ModelState *> modelStates;
    int recordLimit = kDefaultMaxRecords;
};

// The last-state entry of a model, created from the model when missing.
ModelState *getModelState(std::map<long long, ModelState *> &states, const ModelRender *model);
// The same, with its transform and clip fields refreshed from the model.
ModelState *ModifyModelState(std::map<long long, ModelState *> &states, const ModelRender *model);
// Rebuilds one pillar as a box pillar in its model's frame.
void makePillarList(PillarSupportManager::PillarSupportItem &pillar);
