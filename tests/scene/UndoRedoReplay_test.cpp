/*
 * Replays recorded edits of scene models backwards and forwards and checks that each step brings
 * back the earlier state. The fixture plays the scene: it owns the model list, which the history
 * changes in place on undo and redo, and passes one release list to each recording call. A test
 * edits a model, records the edit, takes a Snapshot, and later compares the live model with it
 * through expectSame. The order of edit and record matters: transforms are recorded after the
 * change, while model deletions and the clearing of pillars are recorded before it.
 */
#include "../model/ModelTestMeshes.h"
#include "model/ModelRender.h"
#include "scene/UndoRedoManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace undo_redo_replay_test {

using modeltest::V;
using Pillar = PillarSupportManager::PillarSupportItem;

namespace {

// Copies the model's state by value, pillar list included, so a snapshot stays as it was while the
// model is edited further.
struct Snapshot
{
    V position, rotation, scale;
    Matrix4<double> matrix;
    Vector3D<double> clip;
    bool clipEnabled[3];
    std::vector<Pillar> pillars;

    explicit Snapshot(const ModelRender *m)
        : position(m->getModelPosition()), rotation(m->getModelRotation()), scale(m->getModelScale()),
          matrix(m->getModelMatrix()), clip(m->getModelClipPlane()), pillars(m->getPillarManager().items)
    {
        for (int i = 0; i < 3; ++i)
            clipEnabled[i] = m->getClipPlaneEnableState(i);
    }
};

// Compares without a tolerance, so an undo that recomputed a state with rounding, for example by
// applying the inverse of a rotation, would fail. The stored state itself has to come back.
void expectSame(const Snapshot &a, const ModelRender *m)
{
    const Snapshot b(m);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_TRUE(a.matrix == b.matrix);
    EXPECT_EQ(a.clip.x, b.clip.x);
    EXPECT_EQ(a.clip.z, b.clip.z);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.clipEnabled[i], b.clipEnabled[i]);
    // Stops before the loop indexes a shorter list. A failed ASSERT leaves this helper only; the
    // calling test runs on.
    ASSERT_EQ(a.pillars.size(), b.pillars.size());
    for (std::size_t i = 0; i < a.pillars.size(); ++i) {
        EXPECT_EQ(a.pillars[i].base, b.pillars[i].base);
        EXPECT_EQ(a.pillars[i].position, b.pillars[i].position);
        EXPECT_EQ(a.pillars[i].height, b.pillars[i].height);
        EXPECT_EQ(a.pillars[i].vertices, b.pillars[i].vertices);
    }
}

// A box pillar as the history restores it.
Pillar boxPillar(const ModelRender *m, float x, float y, float height)
{
    Pillar p;
    p.base = V(x, y, 0);
    p.position = V(x, y, height);
    p.width = 1.0f;
    p.depth = 0.8f;
    p.height = height;
    // Taken from the model as it stands at the call, so a pillar built before a transform would
    // carry the old matrix and positions.
    p.modelMatrix = m->getModelMatrix();
    p.modelPosition = m->getModelPosition();
    p.modelInnerPosition = m->getModelInnerPosition();
    makePillarList(p);
    return p;
}

class History : public ::testing::Test
{
protected:
    // The raw pointer is released into the list, which owns it from here until TearDown or until
    // an undo or redo moves the model into the history.
    ModelRender *addModel(float x)
    {
        ModelRender *m = modeltest::modelFromSoup(modeltest::cubeSoup(V(x, 0, 5), 10.0f)).release();
        models.push_back(m);
        return m;
    }
    void undo()
    {
        int mi = 0, pi = 0;
        history.undoState(models, mi, pi);
    }
    void redo()
    {
        int mi = 0, pi = 0;
        history.redoState(models, mi, pi);
    }
    // Deletes what is still in the list. Models held by the history have left the list by then, so
    // they are not deleted here; a test that takes a model out by hand must delete it itself.
    void TearDown() override
    {
        for (ModelRender *m : models)
            delete m;
    }

    UndoRedoManager history;
    std::vector<ModelRender *> models;
    UndoRedoManager::ReleaseList released;
};

// Builds three records, add, move and scale, at indices 0 to 2. Undo walks the current index from
// 2 down to -1, and redo walks back up.
TEST_F(History, TransformsUndoAndRedoExactlyDownToTheFirstRecord)
{
    ModelRender *m = addModel(0);
    // The second argument is the index from which the models in the list count as added: 0 covers
    // the whole list, and 1 in a list of two covers just the second.
    history.setAddState(models, 0, released);
    const Snapshot loaded(m);
    EXPECT_TRUE(history.isUndoExist()); // the first record can be undone
    EXPECT_FALSE(history.isRedoExist());

    m->setSelected(true, 1);
    m->translationModel(5, -3, 2);
    m->rotateZModel(30.0f);
    m->setClipPlane(1.0, 2.0, 3.0);
    for (int i = 0; i < 3; ++i) // one flag stands for the three planes
        m->toggleClipPlaneEnable(i, true);
    history.setTransformState(models, released, true);
    const Snapshot moved(m);
    // The record before the move is an add and not a transform, so the move record needs its own
    // link to the state that the second undo restores.
    ASSERT_NE(history.records().back().items[0].previousState, nullptr);
    m->scaleModel(2, 2, 2);
    history.setTransformState(models, released, true);
    const Snapshot scaled(m);

    undo();
    expectSame(moved, m);
    undo();
    expectSame(loaded, m);
    undo(); // the add record: the model leaves the scene into the history
    EXPECT_TRUE(models.empty());
    ASSERT_EQ(history.keptModels().size(), 1u);
    EXPECT_FALSE(history.isUndoExist());
    // One undo too many has to be harmless: the index stays at -1, the position before the first
    // record.
    undo();
    EXPECT_EQ(history.currentIndex(), -1);

    // Redoing the add moves the kept object itself back into the list, which is why m is still a
    // valid pointer in the comparisons below.
    redo();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_TRUE(history.keptModels().empty());
    redo();
    expectSame(moved, m);
    redo();
    expectSame(scaled, m);
    EXPECT_FALSE(history.isRedoExist());
}

TEST_F(History, DeleteAndCutRecordsPutModelsBackAtTheirPlaces)
{
    ModelRender *a = addModel(0), *b = addModel(20), *c = addModel(40);
    history.setAddState(models, 0, released);
    b->setSelected(true, 1);
    // The selection tells the history which model is going, so the record is made while b is still
    // in the list. Erasing it afterwards is the caller's job the first time; a redo does it
    // itself.
    history.setDeleteState(models, released);
    models.erase(models.begin() + 1);
    undo();
    ASSERT_EQ(models, (std::vector<ModelRender *>{a, b, c}));
    redo();
    ASSERT_EQ(models, (std::vector<ModelRender *>{a, c}));
    EXPECT_EQ(history.keptModels(), std::vector<ModelRender *>{b});

    // Cut a into two pieces appended at the end.
    a->setSelected(true, 2);
    ModelRender *p0 = addModel(60), *p1 = addModel(80);
    history.setAddDeleteState(models, released, 2);
    models.erase(models.begin());
    ASSERT_EQ(models, (std::vector<ModelRender *>{c, p0, p1}));
    // The index counts in the list after the cut. The first piece stood at 2 in a, c, p0, p1 and
    // moves to 1 once a is erased.
    EXPECT_EQ(history.records().back().items[0].modelIndex, 1);
    undo();
    EXPECT_EQ(models, (std::vector<ModelRender *>{a, c}));
    redo();
    EXPECT_EQ(models, (std::vector<ModelRender *>{c, p0, p1}));
}

TEST_F(History, SupportRecordsRestorePillarsAsBoxes)
{
    ModelRender *m = addModel(0);
    m->setSelected(true, 1);
    history.setAddState(models, 0, released);
    const Snapshot bare(m);

    // Automatic supports: the before-copy of a model without pillars.
    std::vector<PillarSupportManager *> before{new PillarSupportManager};
    m->getPillarManager().cloneBasic(before[0]);
    m->getPillarManager().items = {boxPillar(m, 1, 1, 3), boxPillar(m, -2, 1, 4)};
    history.setPillarAddState(models, before, released);
    // Deleted before any undo runs, so the step back to the bare model cannot work from the
    // caller's copy; the record has to hold its own.
    delete before[0];
    ASSERT_NE(history.records().back().items[0].state.oldSupports, nullptr);
    const Snapshot supported(m);

    // One pillar edited, one added, one deleted.
    const Pillar old = m->getPillarManager().items[0];
    m->getPillarManager().items[0] = boxPillar(m, 2, 2, 5);
    // The edit is recorded after the fact, so the caller must have copied the old pillar before
    // overwriting it.
    history.setPillarEditState(m, 0, 0, &old, released);
    const Snapshot edited(m);
    m->getPillarManager().items.push_back(boxPillar(m, 3, -3, 2));
    history.setPillarAddState(m, 0, 2, released);
    const Snapshot added(m);
    const Pillar removed = m->getPillarManager().items[1];
    m->getPillarManager().items.erase(m->getPillarManager().items.begin() + 1);
    // By now the pillar is gone from the list, so the caller hands over both its former index and
    // a copy of it.
    history.setPillarDeleteState(m, 0, 1, removed, released);
    const Snapshot deleted(m);
    history.setPillarClearState(models, released);
    m->getPillarManager().clear();
    const Snapshot cleared(m);

    // Entry i is the state after record i: 0 is the add of the model, 1 the automatic supports, 5
    // the clearing. Undoing record 5 therefore has to give entry 4, and the five undos leave the
    // add record applied.
    const Snapshot *states[] = {&bare, &supported, &edited, &added, &deleted, &cleared};
    for (int i = 4; i >= 0; --i) {
        // Starting at -1 shows that the undo wrote the indices, since the expected values are 0.
        int mi = -1, pi = -1;
        history.undoState(models, mi, pi);
        expectSame(*states[i], m);
        if (i == 1) {
            EXPECT_EQ(mi, 0); // undoing the edit names the pillar
            EXPECT_EQ(pi, 0);
        }
    }
    for (int i = 1; i <= 5; ++i) {
        redo();
        expectSame(*states[i], m);
    }
}

TEST_F(History, RecordsWhoseIndicesNoLongerFitAreSkipped)
{
    addModel(0);
    ModelRender *b = addModel(20);
    history.setAddState(models, 0, released);
    b->setSelected(true, 1);
    b->translationModel(4, 0, 0);
    history.setTransformState(models, released, true);
    const Snapshot moved(b);
    // The model left the list behind the history's back.
    models.pop_back();
    // The record points at list index 1 but the list now has one entry. The model stays as it is,
    // yet the index still steps from 1 to 0, so the history does not get stuck on the record.
    undo();
    expectSame(moved, b);
    EXPECT_EQ(history.currentIndex(), 0);
    delete b;

    // Pillar indices outside the list record nothing.
    const std::size_t count = history.records().size();
    // This model has no pillars, so 3 lies past the end and -1 before the start.
    history.setPillarAddState(models[0], 0, 3, released);
    history.setPillarEditState(models[0], 0, -1, nullptr, released);
    EXPECT_EQ(history.records().size(), count);
}

// With a limit of 3, the five records add, delete and three moves shrink to the three moves, and
// the current index ends at 2 instead of 4.
TEST_F(History, LengthIsBoundedAndUnreachableModelsAreFreed)
{
    EXPECT_EQ(history.maxRecords(), UndoRedoManager::kDefaultMaxRecords);
    history.setMaxRecords(3);
    ModelRender *a = addModel(0);
    addModel(20);
    history.setAddState(models, 0, released);
    a->setSelected(true, 1);
    history.setDeleteState(models, released);
    models.erase(models.begin());
    ASSERT_EQ(history.keptModels().size(), 1u);
    models[0]->setSelected(true, 1);
    for (int i = 0; i < 3; ++i) {
        models[0]->translationModel(1, 0, 0);
        history.setTransformState(models, released, true);
    }
    EXPECT_EQ(history.records().size(), 3u);
    EXPECT_EQ(history.currentIndex(), 2);
    // The delete record fell off the end: its model can never return.
    EXPECT_TRUE(history.keptModels().empty());
    // Three undos use up the three moves. The add record is gone as well, so the remaining model
    // can no longer be undone out of the scene.
    undo();
    undo();
    undo();
    EXPECT_FALSE(history.isUndoExist());
}

TEST_F(History, NewRecordAfterUndoDropsTheRedoBranchAndItsAddedModels)
{
    addModel(0);
    history.setAddState(models, 0, released);
    addModel(20);
    history.setAddState(models, 1, released);
    undo();
    ASSERT_EQ(models.size(), 1u);
    ASSERT_EQ(history.keptModels().size(), 1u);
    models[0]->setSelected(true, 1);
    // Recording at this point replaces the undone second add. Its model was reachable through that
    // redo alone, so it goes from the kept models to the release list.
    history.setTransformState(models, released, true);
    EXPECT_TRUE(history.keptModels().empty());
    EXPECT_EQ(released.size(), 1u);
    EXPECT_FALSE(history.isRedoExist());

    history.resetAll(released);
    EXPECT_FALSE(history.isUndoExist());
    EXPECT_TRUE(history.records().empty());
}

} // namespace

} // namespace undo_redo_replay_test
