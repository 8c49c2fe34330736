#pragma once
// The scene's edit history: the records, the models edits took out of the
// scene (owned here), and the last recorded state of every model. Not safe for
// concurrent use: callers record under the scene's lock.
#include "model/UndoRedoItem.h"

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
    void replaceLastState(const ModelRender *model);
    void eraseLastState(const ModelRender *model);

    int currentRecord = -1;
    std::vector<UndoRedoItem> history;
    std::vector<ModelRender *> tempModels;
    std::map<long long, ModelState *> modelStates;
};
