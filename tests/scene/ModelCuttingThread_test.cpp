/*
 * Cuts box models with the scissor worker and checks the parts, the selection and the history
 * record that result. boxCutAt places a box with a flat cutting plane, and runCut puts the shared
 * scene into its cutting state, runs the worker to its end and checks that the scene is released.
 * The caller creates the worker, so spies and prepared answers can be attached before it starts.
 * Besides the plain cut, the tests cover several selected models, a plane that misses, an empty
 * selection and the question about supports.
 */
#include "ModelWorkerFixtures.h"
#include "scene/ModelCuttingThread.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace model_cutting_thread_test {

using scenetest::V;

namespace {

// A box model whose scissor rectangle lies flat at height z.
ModelRender *boxCutAt(ModelManager *s, const V &lo, const V &hi, float z, const char *name)
{
    // The scissor is first reset to the model and its position set afterwards, so the height z
    // given here is the one that stands.
    ModelRender *m = scenetest::addBox(s, lo, hi);
    m->resetScissorWithModel();
    m->scissorPos = Vector3D<double>((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, z);
    m->setFilename(name);
    return m;
}

void runCut(ModelCuttingThread &worker)
{
    ModelManager *s = ModelManager::GetInstance();
    s->operationState = kStateCutting;
    s->busy = true;
    s->editMode = ViewModeScissor;
    QSignalSpy finished(&worker, &QThread::finished);
    worker.start();
    ASSERT_TRUE(finished.wait(20000));
    // Delivers whatever the worker still left queued for this thread, so the state is read after
    // that work is done.
    QCoreApplication::processEvents();
    EXPECT_FALSE(s->busy);
    // The scene has to reach this end state even when nothing was cut, since the tests for a
    // missed plane and a refused question also go through here. A job that ended early without it
    // would leave the scene busy.
    EXPECT_EQ(s->operationState, kStateCut);
    EXPECT_EQ(s->editMode, ViewModeMove);
}

TEST(ModelCuttingThread, ReplacesTheCutModelByItsNamedParts)
{
    ModelManager *s = scenetest::emptyScene();
    ModelRender *m = boxCutAt(s, V(0, 0, 0), V(10, 10, 10), 4.0f, "part.stl");
    m->setSelected(true, 1);
    const std::size_t records = s->undoRedo.records().size();
    ModelCuttingThread worker;
    runCut(worker);
    ASSERT_EQ(s->models.size(), 2u);
    EXPECT_EQ(s->models[0]->getFilename(), "part_part0.stl");
    EXPECT_EQ(s->models[1]->getFilename(), "part_part1.stl");
    EXPECT_TRUE(s->models[0]->isSelected() && s->models[1]->isSelected());
    EXPECT_EQ(s->selectionCount, 2);
    EXPECT_TRUE(s->sceneModified);
    // The upper part first; both closed boxes on their side of the plane.
    EXPECT_NEAR(s->models[0]->getBoundingBox()->minZ, 4.0f, 1e-4);
    EXPECT_NEAR(s->models[1]->getBoundingBox()->maxZ, 4.0f, 1e-4);
    ASSERT_EQ(s->undoRedo.records().size(), records + 1);
    const UndoRedoItem &record = s->undoRedo.records().back();
    EXPECT_EQ(record.kind, AddDeleteState);
    EXPECT_EQ(record.items.size(), 2u);
    ASSERT_EQ(record.replacedItems.size(), 1u);
    // The cut model leaves the scene but is not deleted: the record and the list of kept models
    // still point to it, so an undo can bring it back.
    EXPECT_EQ(record.replacedItems[0].model, m);
    EXPECT_EQ(s->undoRedo.keptModels().back(), m);
}

TEST(ModelCuttingThread, OtherSelectedModelsStayInTheScene)
{
    ModelManager *s = scenetest::emptyScene();
    ModelRender *a = boxCutAt(s, V(0, 0, 0), V(10, 10, 10), 5.0f, "a.stl");
    ModelRender *b = boxCutAt(s, V(20, 0, 0), V(30, 10, 10), 5.0f, "b.stl");
    ModelRender *c = boxCutAt(s, V(40, 0, 0), V(50, 10, 10), 5.0f, "c.stl");
    // The second argument is the selection order. Model a comes first and is the one cut, while b
    // merely loses its selection.
    a->setSelected(true, 1);
    b->setSelected(true, 2);
    ModelCuttingThread worker;
    runCut(worker);
    ASSERT_EQ(s->models.size(), 4u);
    EXPECT_EQ(s->models[0], b);
    // Taking a out moves b and c down to 0 and 1, and the two parts follow at 2 and 3. The record
    // must hold these final indices, not those from before the removal.
    EXPECT_EQ(s->models[1], c);
    EXPECT_FALSE(b->isSelected());
    const UndoRedoItem &record = s->undoRedo.records().back();
    ASSERT_EQ(record.replacedItems.size(), 1u);
    EXPECT_EQ(record.replacedItems[0].model, a);
    EXPECT_EQ(record.items[0].modelIndex, 2);
    EXPECT_EQ(record.items[1].modelIndex, 3);
}

TEST(ModelCuttingThread, PlaneMissingTheModelOrNoSelectionChangesNothing)
{
    ModelManager *s = scenetest::emptyScene();
    // The plane lies at z 30 while the box ends at 10, so there is nothing to cut even when the
    // model is selected.
    ModelRender *m = boxCutAt(s, V(0, 0, 0), V(10, 10, 10), 30.0f, "m.stl");
    const std::size_t records = s->undoRedo.records().size();
    // Building the scene may already have set the flag, so it is cleared to show that the worker
    // does not set it.
    s->sceneModified = false;
    for (bool select : {true, false}) {
        m->setSelected(select, select ? 1 : -1);
        ModelCuttingThread worker;
        runCut(worker);
        ASSERT_EQ(s->models.size(), 1u);
        EXPECT_EQ(s->models[0], m);
        EXPECT_EQ(s->undoRedo.records().size(), records);
        EXPECT_FALSE(s->sceneModified);
    }
}

TEST(ModelCuttingThread, SupportsQuestionIsAskedAndNoEndsTheJob)
{
    ModelManager *s = scenetest::emptyScene();
    ModelRender *m = boxCutAt(s, V(0, 0, 0), V(10, 10, 10), 5.0f, "m.stl");
    // A single default pillar is enough to make the worker ask its question; no mesh is needed.
    m->getPillarManager().items.resize(1);
    m->setSelected(true, 1);
    s->sceneModified = false;
    {
        ModelCuttingThread worker;
        scenetest::Answerer answers(&worker, {QMessageBox::No});
        QSignalSpy result(&worker, &ModelCuttingThread::cutResult);
        runCut(worker);
        EXPECT_EQ(answers.asked.size(), 1);
        // The refused job still sends its result, once and with false, so a listener is not left
        // waiting.
        ASSERT_EQ(result.size(), 1);
        EXPECT_FALSE(result.at(0).at(0).toBool());
        ASSERT_EQ(s->models.size(), 1u);
        EXPECT_FALSE(s->sceneModified);
    }
    ModelCuttingThread worker;
    // The same model is cut this time. The refused run must have left it and its selection intact,
    // or this one would have nothing to work on.
    scenetest::Answerer answers(&worker, {QMessageBox::Yes});
    QSignalSpy result(&worker, &ModelCuttingThread::cutResult);
    runCut(worker);
    ASSERT_EQ(result.size(), 1);
    EXPECT_TRUE(result.at(0).at(0).toBool());
    ASSERT_EQ(s->models.size(), 2u);
    EXPECT_TRUE(s->models[0]->getPillarManager().items.empty());
    EXPECT_TRUE(s->models[1]->getPillarManager().items.empty());
    EXPECT_EQ(m->getPillarManager().items.size(), 1u); // kept by the history
}

} // namespace

} // namespace model_cutting_thread_test
