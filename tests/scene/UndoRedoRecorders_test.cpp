/*
 * Checks what the recording calls of UndoRedoManager write, on plain lists of cube models without
 * a ModelManager. Each test selects some models, calls one recorder and reads the newest record:
 * the indices, the states before and after, and the supports. The recorders read the model list
 * but do not take models out of it. Deleted or replaced models pass into the history's keeping
 * while they are still in the list, so the Scene helper has to sort out at the end who frees which
 * model.
 */
#include "../model/ModelTestMeshes.h"
#include "model/ModelRender.h"
#include "scene/UndoRedoManager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace undo_redo_recorders_test {

using modeltest::V;

namespace {

// The history files the last state of a model under its address as a number, so a test has to
// build the same key to look one up.
long long keyOf(const ModelRender *m) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(m)); }

// Owns the models until a recorder hands some of them to the history.
struct Scene
{
    std::vector<ModelRender *> models;
    UndoRedoManager::ReleaseList released;
    UndoRedoManager history; // destroyed first: it owns the kept models

    explicit Scene(int count)
    {
        for (int i = 0; i < count; ++i)
            models.push_back(modeltest::modelFromSoup(modeltest::cubeSoup(V(20.0f * i, 0, 5), 4.0f)).release());
    }
    // This body runs before the members are destroyed, so keptModels can still be read. Models
    // found there are left to the history; deleting them here as well would free them twice.
    ~Scene()
    {
        for (ModelRender *m : models)
            if (std::find(history.keptModels().begin(), history.keptModels().end(), m) == history.keptModels().end())
                delete m;
    }
};

TEST(UndoRecorders, TransformPreviousStateIsTheLastRecordedOne)
{
    Scene s(1);
    ModelRender *m = s.models[0];
    m->setSelected(true, 1);
    m->translationModel(3, 0, 0);
    s.history.setTransformState(s.models, s.released, true);
    EXPECT_EQ(s.history.currentIndex(), 0);
    // Never recorded before: the previous state equals the state after.
    const ModelItem &first = s.history.records()[0].items[0];
    EXPECT_EQ(first.previousState->position, first.state.position);
    // The previous state comes from the last record, not from the model before the edit, which the
    // recorder does not see.
    m->translationModel(2, 0, 0);
    s.history.setTransformState(s.models, s.released, true);
    const ModelItem &second = s.history.records()[1].items[0];
    EXPECT_EQ(second.previousState->position, first.state.position);
    // Nothing selected: no record.
    m->setSelected(false);
    s.history.setTransformState(s.models, s.released, true);
    EXPECT_EQ(s.history.records().size(), 2u);
}

// The record keeps the indices the models had before the deletion, 1 and 3. Their last states are
// dropped, while those of the unselected models stay.
TEST(UndoRecorders, DeleteKeepsTheSelectedModelsWithoutDeletingThem)
{
    Scene s(5);
    s.history.setAddState(s.models, 0, s.released);
    s.models[1]->setSelected(true, 1);
    s.models[3]->setSelected(true, 2);
    s.history.setDeleteState(s.models, s.released);
    const UndoRedoItem &record = s.history.records().back();
    ASSERT_EQ(record.items.size(), 2u);
    EXPECT_EQ(record.items[0].modelIndex, 1);
    EXPECT_EQ(record.items[1].modelIndex, 3);
    EXPECT_EQ(s.history.keptModels(), (std::vector<ModelRender *>{s.models[1], s.models[3]}));
    EXPECT_EQ(s.history.lastStates().count(keyOf(s.models[1])), 0u);
    EXPECT_EQ(s.history.lastStates().count(keyOf(s.models[0])), 1u);
}

TEST(UndoRecorders, AddDeleteNumbersPiecesAfterTheReplacedModelsLeave)
{
    Scene s(5); // M0 (selected), M1, M2 (selected), P0, P1
    s.models[0]->setSelected(true, 1);
    s.models[2]->setSelected(true, 2);
    // The last argument says how many models at the end of the list are new pieces. Once M0 and M2
    // leave, the list is M1, P0, P1, so the pieces are recorded at 1 and 2 instead of 3 and 4.
    s.history.setAddDeleteState(s.models, s.released, 2);
    const UndoRedoItem &record = s.history.records().back();
    ASSERT_EQ(record.replacedItems.size(), 2u);
    EXPECT_EQ(record.replacedItems[0].modelIndex, 0);
    EXPECT_EQ(record.replacedItems[1].modelIndex, 2);
    ASSERT_EQ(record.items.size(), 2u);
    EXPECT_EQ(record.items[0].modelIndex, 1);
    EXPECT_EQ(record.items[1].modelIndex, 2);
    EXPECT_EQ(s.history.keptModels(), (std::vector<ModelRender *>{s.models[0], s.models[2]}));
}

TEST(UndoRecorders, ClearingSupportsRecordsEmptySupportsForModelsWithoutPillars)
{
    Scene s(2);
    s.models[0]->setSelected(true, 1);
    s.models[1]->setSelected(true, 2);
    // Only the first model gets pillars; the second one covers the case of an empty set.
    s.models[0]->getPillarManager().items.resize(2);
    s.history.setPillarClearState(s.models, s.released);
    const UndoRedoItem &record = s.history.records().back();
    ASSERT_EQ(record.items.size(), 2u);
    ASSERT_NE(record.items[0].state.oldSupports, nullptr);
    EXPECT_EQ(record.items[0].state.oldSupports->items.size(), 2u);
    // A model without pillars gets an empty set, not a null pointer. The missing new supports mark
    // what the clearing leaves.
    ASSERT_NE(record.items[1].state.oldSupports, nullptr);
    EXPECT_TRUE(record.items[1].state.oldSupports->items.empty());
    EXPECT_EQ(record.items[0].state.newSupports, nullptr);
}

} // namespace

} // namespace undo_redo_recorders_test
