// Dropping models onto the plate and placing a new model beside the others.
#include "SceneFixtures.h"

namespace model_manager_placement_test {

using namespace scenetest;

TEST(SceneDrop, OneModelSettlesOnThePlate)
{
    struct Case
    {
        float bottom;
    } cases[] = {{5.0f}, {-3.0f}, {0.0005f}, {1.0e6f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bottom);
        ModelManager *s = emptyScene();
        ModelRender *m = addBox(s, V(0, 0, c.bottom), V(10, 10, c.bottom + 10));
        s->ValidateModel(m);
        EXPECT_LE(std::fabs(m->getBoundingBox()->minZ), 0.001f);
        EXPECT_NEAR(m->getBoundingBox()->maxZ, 10.0f, 0.01f);
    }
    emptyScene()->ValidateModel(nullptr);
}

TEST(SceneDrop, SelectedModelsDropAsAGroup)
{
    ModelManager *s = emptyScene();
    ModelRender *a = addBox(s, V(0, 0, 5), V(10, 10, 15));
    ModelRender *b = addBox(s, V(20, 0, 8), V(30, 10, 18));
    ModelRender *idle = addBox(s, V(40, 0, 20), V(50, 10, 30));
    s->ValidateSelectedModel(); // nothing selected: nothing moves
    EXPECT_NEAR(a->getBoundingBox()->minZ, 5.0f, 1e-4f);
    a->setSelected(true, 0);
    b->setSelected(true, 1);
    s->ValidateSelectedModel();
    EXPECT_NEAR(a->getBoundingBox()->minZ, 0.0f, 1e-3f);
    EXPECT_NEAR(b->getBoundingBox()->minZ, 3.0f, 1e-3f);
    EXPECT_NEAR(idle->getBoundingBox()->minZ, 20.0f, 1e-4f);
    EXPECT_TRUE(s->sceneModified);
}

TEST(SceneDrop, AModelWithoutFacesIsLeftWhereItIs)
{
    ModelManager *s = emptyScene();
    auto *empty = new ModelRender;
    s->models.push_back(empty);
    s->ValidateModel(empty); // must return: no box can ever reach the plate
    EXPECT_GT(empty->getBoundingBox()->minZ, empty->getBoundingBox()->maxZ);
    empty->setSelected(true, 0);
    s->ValidateSelectedModel();
    addBox(s, V(0, 0, 0), V(10, 10, 10));
    ModelManager::PutModelInValidPosition(s->models, empty);
    EXPECT_EQ(empty->getModelPosition(), V());
}

TEST(SceneFreePlace, NewModelGoesToTheNearestFreePlaceFourMillimetresAway)
{
    ModelManager *s = emptyScene();
    std::vector<ModelRender *> none;
    ModelRender *first = addBox(s, V(-5, -5, 0), V(5, 5, 10));
    ModelManager::PutModelInValidPosition(none, first);
    expectBox(*first->getBoundingBox(), V(-5, -5, 0), V(5, 5, 10));

    // Equally near candidates on +x, -x, +y, -y: the first direction wins.
    std::unique_ptr<ModelRender> second(modeltest::modelFromSoup(modeltest::cubeSoup(V(), 10.0f)));
    second->translationModel(0, 0, 5);
    s->ReCalcBoundingBox(second.get());
    ModelManager::PutModelInValidPosition(s->models, second.get());
    expectBox(*second->getBoundingBox(), V(9, -5, 0), V(19, 5, 10));

    // With +x taken the nearest free place is -x.
    s->models.push_back(second.release());
    std::unique_ptr<ModelRender> third(modeltest::modelFromSoup(modeltest::cubeSoup(V(), 10.0f)));
    third->translationModel(0, 0, 5);
    s->ReCalcBoundingBox(third.get());
    ModelManager::PutModelInValidPosition(s->models, third.get());
    expectBox(*third->getBoundingBox(), V(-19, -5, 0), V(-9, 5, 10));
}

TEST(SceneFreePlace, TouchingBoxesCountAsOverlapping)
{
    ModelManager *s = emptyScene();
    // A box exactly where the +x candidate would end (its edge at x = 9).
    addBox(s, V(-5, -5, 0), V(5, 5, 10));
    addBox(s, V(19, -5, 0), V(29, 5, 10));
    std::unique_ptr<ModelRender> m(modeltest::modelFromSoup(modeltest::cubeSoup(V(), 10.0f)));
    m->translationModel(0, 0, 5);
    s->ReCalcBoundingBox(m.get());
    ModelManager::PutModelInValidPosition(s->models, m.get());
    // (9..19) touches (19..29): not free, so the -x place is taken.
    expectBox(*m->getBoundingBox(), V(-19, -5, 0), V(-9, 5, 10));
}

} // namespace model_manager_placement_test
