// Add records of the undo history.
#include "SceneFixtures.h"

#include "scene/UndoRedoManager.h"

namespace undo_add_state_test {

using namespace scenetest;

// Uses a history of its own rather than the scene's, so the indices start from a known point; -1
// means that there is no record yet.
TEST(UndoAddState, RecordsTheModelsFromTheFirstNewOne)
{
    ModelManager *s = emptyScene();
    UndoRedoManager history;
    UndoRedoManager::ReleaseList release;
    history.setAddState(s->models, 0, release); // empty list: nothing
    EXPECT_EQ(history.currentIndex(), -1);

    ModelRender *a = addBox(s, V(0, 0, 0), V(10, 10, 10));
    ModelRender *b = addBox(s, V(20, 0, 0), V(30, 10, 10));
    // Gives the second model a clip plane that can be recognised in its recorded state.
    b->setClipPlane(1.0, 2.0, 3.0);
    history.setAddState(s->models, 0, release);
    ASSERT_EQ(history.currentIndex(), 0);
    const UndoRedoItem &record = history.records()[0];
    EXPECT_EQ(record.kind, AddState);
    ASSERT_EQ(record.items.size(), 2u);
    EXPECT_EQ(record.items[1].modelIndex, 1);
    EXPECT_EQ(record.items[1].model, b);
    EXPECT_EQ(record.items[1].state.position, b->getModelPosition());
    EXPECT_EQ(record.items[1].state.clipPlanePos[2], 3.0);
    // A model that has just been added has no state before the record.
    EXPECT_EQ(record.items[1].previousState, nullptr);
    EXPECT_EQ(history.lastStates().size(), 2u);

    history.setAddState(s->models, 2, release); // first == count: no record
    EXPECT_EQ(history.records().size(), 1u);
    // Starting at 1 records only the second model. Its last state is already known from the first
    // record and is replaced, so the number of last states stays at 2.
    history.setAddState(s->models, 1, release);
    EXPECT_EQ(history.currentIndex(), 1);
    EXPECT_EQ(history.records()[1].items.size(), 1u);
    EXPECT_EQ(history.lastStates().size(), 2u);
    EXPECT_TRUE(release.empty());
    (void)a;
}

} // namespace undo_add_state_test
