// Selection orders of the scene.
#include "SceneFixtures.h"

namespace model_manager_selection_test {

using namespace scenetest;

namespace {
// Checks how selection orders are given out and how the stored maximum follows them. The tests
// start from a new row of three boxes, change the selection through the scene or the models, and
// then read back each model's order and the maximum. An order grows with each selection, so the
// highest one marks the model selected last.
ModelManager *threeModels()
{
    ModelManager *s = emptyScene();
    for (int i = 0; i < 3; ++i)
        addBox(s, V(20.0f * i, 0, 0), V(20.0f * i + 10, 10, 10));
    return s;
}

std::vector<int> orders(const ModelManager *s)
{
    std::vector<int> out;
    // The value -100 keeps an unselected model apart from a selected one whose order is -1.
    for (const ModelRender *m : s->models)
        out.push_back(m->isSelected() ? m->getSelectionOrder() : -100);
    return out;
}
} // namespace

TEST(SceneSelection, SelectAllRenumbersFromTheHighestOrder)
{
    struct Case
    {
        bool select;
        int except;
        std::vector<int> expected; // -100: not selected
        int stored;
    } cases[] = {
        {true, -1, {5, 6, 7}, 7},
        {false, -1, {-100, -100, -100}, -1},
        {false, 1, {-100, 4, -100}, 4}, // the excepted model keeps its order
        {true, 0, {-100, 5, 6}, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "select " << c.select << " except " << c.except);
        ModelManager *s = threeModels();
        // Model 1 starts with order 4, so numbering goes on at 5. Selecting all renumbers it too,
        // from 4 to 6, while an excepted model is left as it was, selected or not.
        s->models[1]->setSelected(true, 4);
        s->setSelectedAll(c.select, c.except);
        EXPECT_EQ(orders(s), c.expected);
        EXPECT_EQ(s->GetMaxSelectionOrderValue(), c.stored);
    }
}

TEST(SceneSelection, SelectingOneModelContinuesTheStoredOrCountedMaximum)
{
    ModelManager *s = threeModels();
    s->maxSelectionOrder = 9;
    // The 3 is not used as the order: a value of zero or more continues the stored maximum, 9 + 1
    // = 10.
    EXPECT_TRUE(s->setSelected(0, true, 3));
    EXPECT_EQ(s->models[0]->getSelectionOrder(), 10);
    EXPECT_EQ(s->GetMaxSelectionOrderValue(), 10);

    // A negative order counts the highest order among the selected models.
    s->maxSelectionOrder = 50;
    EXPECT_TRUE(s->setSelected(2, true, -1));
    // The stored 50 is passed over: the highest order in use is 10, so the model gets 11, and 11
    // replaces the stored value.
    EXPECT_EQ(s->models[2]->getSelectionOrder(), 11);
    EXPECT_EQ(s->GetMaxSelectionOrderValue(), 11);
    EXPECT_EQ(s->GetSelectedModelCount(), 2);

    // Deselecting resets the order to -1, whatever order is passed.
    EXPECT_TRUE(s->setSelected(0, false, 7));
    EXPECT_FALSE(s->isSelected(0));
    EXPECT_EQ(s->models[0]->getSelectionOrder(), -1);

    // These are the indexes just outside both ends of the three models.
    for (int bad : {-1, 3}) {
        EXPECT_FALSE(s->setSelected(bad, true, 0));
        EXPECT_FALSE(s->isSelected(bad));
    }
}

TEST(SceneSelection, HighestOrderNamesTheFirstOfEqualModels)
{
    ModelManager *s = threeModels();
    // Starting at 7 shows that the call overwrites the index even when nothing is selected.
    int index = 7;
    EXPECT_EQ(s->CalcMaxSelectionOrderValue(index), -1);
    EXPECT_EQ(index, -1);
    s->models[0]->setSelected(true, 2);
    s->models[1]->setSelected(true, 5);
    s->models[2]->setSelected(true, 5);
    EXPECT_EQ(s->CalcMaxSelectionOrderValue(index), 5);
    EXPECT_EQ(index, 1);
}

} // namespace model_manager_selection_test
