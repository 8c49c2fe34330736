#pragma once
// One record of the scene's edit history and the models it touched.
#include "model/ModelState.h"

#include <vector>

class ModelRender;

// Record kinds, kept as plain ints in the records.
enum UndoRedoType
{
    TransformState = 0,
    AddState = 1,
    DeleteState = 2,
    AddDeleteState = 3,
    PillarEditState = 4,
    PillarAddState = 5,
    PillarDeleteState = 6,
    PillarClearState = 7
};

struct ModelItem
{
    ModelItem() = default;
    ~ModelItem() { delete previousState; }
    ModelItem(const ModelItem &other)
        : modelIndex(other.modelIndex), model(other.model), state(other.state),
          previousState(other.previousState ? new ModelState(*other.previousState) : nullptr)
    {
    }
    ModelItem &operator=(const ModelItem &other)
    {
        if (this != &other) {
            modelIndex = other.modelIndex;
            model = other.model;
            state = other.state;
            delete previousState;
            previousState = other.previousState ? new ModelState(*other.previousState) : nullptr;
        }
        return *this;
    }

    int modelIndex = 0;
    ModelRender *model = nullptr;        // not owned
    ModelState state;                    // the model after the edit
    ModelState *previousState = nullptr; // owned; before the edit, when recorded
};

struct UndoRedoItem
{
    int kind = TransformState;
    std::vector<ModelItem> items;
    std::vector<ModelItem> replacedItems; // only for AddDeleteState
};
