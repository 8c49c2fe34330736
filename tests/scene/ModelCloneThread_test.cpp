/*
 * Runs the clone worker against the shared scene and checks where the copies land, what they carry
 * and what the history records. Each test fills an emptied scene with boxes, selects some and
 * calls runClone. That helper marks the scene as cloning and busy, starts the thread and waits for
 * its result and its end, so the checks read the scene with no worker running.
 */
#include "SceneFixtures.h"
#include "scene/ModelCloneThread.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace model_clone_thread_test {

using scenetest::V;

namespace {

// Compares the footprints in x and y and ignores height. The comparisons are strict, so boxes that
// merely touch, such as 0 to 5 and 5 to 10, do not overlap.
bool overlap(const BoundingBox &a, const BoundingBox &b)
{
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

void runClone(int count)
{
    ModelManager *s = ModelManager::GetInstance();
    s->operationState = kStateCloning;
    s->busy = true;
    ModelCloneThread worker;
    worker.SetCloneCount(count);
    // The spy is attached before the start, or a fast worker could send its result unseen.
    QSignalSpy result(&worker, &ModelCloneThread::cloneResult);
    worker.start();
    ASSERT_TRUE(result.wait(20000));
    EXPECT_TRUE(result.at(0).at(0).toBool());
    // The result can arrive while the thread is still finishing, and destroying a running QThread
    // aborts the program.
    worker.wait();
}

TEST(ModelCloneThread, CopiesEachSelectedModelIntoFreePlacesAndSelectsOnlyTheCopies)
{
    ModelManager *s = scenetest::emptyScene();
    ModelRender *a = scenetest::addBox(s, V(-5, -5, 0), V(5, 5, 10));
    ModelRender *b = scenetest::addBox(s, V(20, -3, 0), V(26, 3, 6));
    ModelRender *c = scenetest::addBox(s, V(-40, -3, 0), V(-34, 3, 6));
    s->setSelected(0, true, -1);
    s->setSelected(1, true, -1);
    const std::size_t records = s->undoRedo.records().size();
    runClone(2);

    // Three boxes plus two copies of each of the two selected ones: 3 + 2 * 2 = 7. The copies are
    // appended, so indices 3 to 6 are new and the originals keep their places.
    ASSERT_EQ(s->models.size(), 7u);
    EXPECT_FALSE(a->isSelected() || b->isSelected() || c->isSelected());
    int lastOrder = -1;
    for (std::size_t i = 3; i < 7; ++i) {
        const ModelRender *copy = s->models[i];
        EXPECT_TRUE(copy->isSelected());
        EXPECT_GT(copy->getSelectionOrder(), lastOrder);
        lastOrder = copy->getSelectionOrder();
        const ModelRender *source = i < 5 ? a : b; // A, A, B, B
        EXPECT_NEAR(copy->getBoundingBox()->maxZ - copy->getBoundingBox()->minZ,
                    source->getBoundingBox()->maxZ - source->getBoundingBox()->minZ, 1e-4);
        for (std::size_t j = 0; j < 7; ++j) {
            if (j != i) {
                EXPECT_FALSE(overlap(*copy->getBoundingBox(), *s->models[j]->getBoundingBox())) << i << " " << j;
            }
        }
    }
    EXPECT_EQ(s->selectionCount, 4);
    // The whole job is one history record with four entries, so a single undo covers all the
    // copies.
    ASSERT_EQ(s->undoRedo.records().size(), records + 1);
    const UndoRedoItem &record = s->undoRedo.records().back();
    EXPECT_EQ(record.kind, AddState);
    ASSERT_EQ(record.items.size(), 4u);
    EXPECT_EQ(record.items[0].modelIndex, 3);
    EXPECT_EQ(record.items[3].modelIndex, 6);
}

TEST(ModelCloneThread, CopiesCarryTheSupportsAndSitBesideTheModel)
{
    ModelManager *s = scenetest::emptyScene();
    ModelRender *m = scenetest::addBox(s, V(-5, -5, 0), V(5, 5, 10));
    PillarSupportManager::PillarSupportItem pillar;
    pillar.base = V(1, 2, -5);
    pillar.width = 1.0f;
    pillar.height = 2.0f;
    pillar.vertices = {V(1, 2, -5), V(2, 2, -5), V(1, 3, -5)};
    m->getPillarManager().items = {pillar, pillar};
    s->setSelected(0, true, -1);
    runClone(1);

    ASSERT_EQ(s->models.size(), 2u);
    const ModelRender *copy = s->models[1];
    ASSERT_EQ(copy->getPillarManager().items.size(), 2u);
    EXPECT_EQ(copy->getPillarManager().items[0].vertices, pillar.vertices);
    EXPECT_EQ(copy->getPillarManager().items[1].base, pillar.base);
    // 4 mm beside the model, not on top of it.
    const BoundingBox &b = *copy->getBoundingBox();
    // The model spans -5 to 5 in x and y, so each term is the free distance on one side, negative
    // where there is none. The largest is the real gap: a copy starting at x 9 gives 9 - 5 = 4.
    const float gap = std::max({b.minX - 5.0f, -5.0f - b.maxX, b.minY - 5.0f, -5.0f - b.maxY});
    EXPECT_NEAR(gap, 4.0f, 1e-3);
    EXPECT_TRUE(s->sceneModified);
}

} // namespace

} // namespace model_clone_thread_test
