// Edits of the selected models shared by the panels and the commands: one
// undo step each, the busy refusal, flat models, scales that would not be
// positive, the cut-plane centre, the angle folding and deletion.
#include "SceneFixtures.h"

#include "scene/SelectionEdits.h"

namespace selection_edits_test {

using namespace scenetest;

namespace {

// Undo steps recorded so far; the tests look at the difference across an edit.
std::size_t steps(const ModelManager *s) { return s->undoRedo.records().size(); }

// A box selected with the given selection order.
ModelRender *selectedBox(ModelManager *s, const V &lo, const V &hi, int order)
{
    // The new model is appended, so its index is the last one. selectionCount is held apart from
    // the models' own selection flags and has to be brought in line with them here.
    ModelRender *m = addBox(s, lo, hi);
    s->setSelected(static_cast<int>(s->models.size()) - 1, true, order);
    s->selectionCount = s->GetSelectedModelCount();
    return m;
}

} // namespace

// Each row: the selection, one panel edit, what the models show after it.
TEST(SelectionEdits, TransformPanelEdits)
{
    struct Model
    {
        // lo and hi give the box before scale is applied to the model.
        V lo, hi, scale;
    };
    enum Kind
    {
        Position,
        Size,
        Percent
    };
    const struct Case
    {
        const char *name;
        std::vector<Model> models; // all selected; the last one is the last selected
        Kind kind;
        // 0, 1 and 2 stand for X, Y and Z.
        int axis;
        // The number typed into the field: a coordinate, a size or a percentage, depending on
        // kind.
        double value;
        // Not used by Position rows.
        bool uniform;
        std::vector<V> positions; // expected position of each model (empty: not checked)
        std::vector<V> scales;    // expected scale of each model (empty: not checked)
        // Whether the edit is expected to take effect. The return value, one more undo step and
        // sceneModified must all agree with it.
        bool step;
    } cases[] = {
        {"mean X 20 typed 50 moves both by 30",
         {{V(5, 0, 0), V(15, 10, 10), V(1, 1, 1)}, {V(25, 0, 0), V(35, 10, 10), V(1, 1, 1)}},
         Position,
         0,
         50,
         false,
         {V(40, 5, 5), V(60, 5, 5)},
         {},
         true},
        {"Z -5 sinks below the plate",
         {{V(0, 0, 0), V(10, 10, 10), V(1, 1, 1)}},
         Position,
         2,
         -5,
         false,
         {V(5, 5, -5)},
         {},
         true},
        {"size 40 uniform", {{V(0, 0, 0), V(20, 10, 5), V(1, 1, 1)}}, Size, 0, 40, true, {}, {V(2, 2, 2)}, true},
        {"size 40 single axis", {{V(0, 0, 0), V(20, 10, 5), V(1, 1, 1)}}, Size, 0, 40, false, {}, {V(2, 1, 1)}, true},
        {"percent 50 adds the same change to every model",
         {{V(0, 0, 0), V(10, 10, 10), V(3, 1, 1)}, {V(40, 0, 0), V(50, 10, 10), V(2, 1, 1)}},
         Percent,
         0,
         50,
         false,
         {},
         {V(1.5f, 1, 1), V(0.5f, 1, 1)},
         true},
        {"percent 200 uniform",
         {{V(0, 0, 0), V(10, 20, 30), V(1, 1, 1)}},
         Percent,
         1,
         200,
         true,
         {},
         {V(2, 2, 2)},
         true},
        {"an additive change going negative keeps that model's scale",
         {{V(0, 0, 0), V(10, 10, 10), V(1, 1, 1)}, {V(40, 0, 0), V(50, 10, 10), V(3, 1, 1)}},
         Percent,
         0,
         50,
         false,
         {},
         {V(1, 1, 1), V(0.5f, 1, 1)},
         true},
        {"the current percentage again: nothing, no step",
         {{V(0, 0, 0), V(10, 10, 10), V(1, 1, 1)}, {V(40, 0, 0), V(50, 10, 10), V(3, 1, 1)}},
         Percent,
         0,
         300,
         false,
         {},
         {V(1, 1, 1), V(3, 1, 1)},
         false},
        {"flat model: size edit on the flat axis",
         {{V(0, 0, 0), V(10, 10, 0), V(1, 1, 1)}},
         Size,
         2,
         5,
         true,
         {},
         {V(1, 1, 1)},
         false},
        {"flat model: uniform percent divides by the flat extent",
         {{V(0, 0, 0), V(10, 10, 0), V(1, 1, 1)}},
         Percent,
         0,
         50,
         true,
         {},
         {V(1, 1, 1)},
         false},
        {"flat model: single-axis percent on a full axis",
         {{V(0, 0, 0), V(10, 10, 0), V(1, 1, 1)}},
         Percent,
         0,
         50,
         false,
         {},
         {V(0.5f, 1, 1)},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModelManager *s = emptyScene();
        s->config.drop_to_plate = true;
        std::vector<ModelRender *> models;
        // Rising order numbers make the last model of a row the last selected one, whose size the
        // size and percent fields refer to.
        int order = 1;
        for (const Model &m : c.models) {
            ModelRender *r = selectedBox(s, m.lo, m.hi, order++);
            if (m.scale.x != 1 || m.scale.y != 1 || m.scale.z != 1)
                r->scaleModelRatio(m.scale.x, m.scale.y, m.scale.z);
            models.push_back(r);
        }
        // Both the count and the flag are taken after the set-up, so that adding and scaling the
        // models cannot pass for the edit under test.
        const std::size_t before = steps(s);
        s->sceneModified = false;
        bool applied = false;
        if (c.kind == Position) {
            // The position field stands for the mean of the selection. Models at X 10 and 30 have
            // the mean 20, so typing 50 moves both by 30, to 40 and 60, and their distance stays.
            applied = MoveSelection(*s, PositionEditDelta(c.axis, c.value, s->GetSelectedModelPosition()));
        } else {
            // A single-axis percent edit takes its change from the last selected model and adds it
            // to each one. From scale 2, typing 50 means 0.5, a change of -1.5, so the model at 3
            // goes to 1.5. From scale 3 the change is -2.5, which would take a model at 1 to -1.5,
            // so that model keeps its scale while the other goes to 0.5.
            const ScaleEdit edit = c.kind == Size
                                       ? SizeFieldEdit(c.axis, c.value, s->GetLastSelectedModelSize(), c.uniform)
                                       : PercentFieldEdit(c.axis, c.value, s->GetLastSelectedModelSize(),
                                                          s->GetLastSelectedOrignModelSize(), c.uniform);
            // A row may be refused in two places: the field edit can say that there is nothing to
            // apply, in which case ScaleSelection is not called, or ScaleSelection itself returns
            // false.
            applied = edit.apply && ScaleSelection(*s, edit.change, edit.ratio);
        }
        EXPECT_EQ(applied, c.step);
        EXPECT_EQ(steps(s), before + (c.step ? 1 : 0));
        EXPECT_EQ(s->sceneModified.load(), c.step);
        // An empty list skips its check, so a row names only the values its edit is about.
        for (std::size_t i = 0; i < c.positions.size(); ++i)
            modeltest::expectNear(models[i]->getModelPosition(), c.positions[i], 1e-3f);
        for (std::size_t i = 0; i < c.scales.size(); ++i)
            modeltest::expectNear(models[i]->getModelScale(), c.scales[i], 1e-5f);
    }
}

// Typing 40 for a length of 20 means a factor of 2, and a uniform edit gives it to the other axes
// too: 10 becomes 20 and 5 becomes 10. Growing to twice the height about its middle would push the
// box below the plate, so the bottom is checked as well.
TEST(SelectionEdits, SizeEditOfAUniformBoxGivesTheSizesOfEveryAxis)
{
    ModelManager *s = emptyScene();
    selectedBox(s, V(0, 0, 0), V(20, 10, 5), 1);
    const ScaleEdit edit = SizeFieldEdit(0, 40, s->GetLastSelectedModelSize(), true);
    ASSERT_TRUE(ScaleSelection(*s, edit.change, edit.ratio));
    modeltest::expectNear(s->GetLastSelectedModelSize(), V(40, 20, 10), 1e-3f);
    EXPECT_NEAR(s->models[0]->getBoundingBox()->minZ, 0.0f, 1e-4f); // set down again
}

TEST(SelectionEdits, TurningTwoModelsTurnsThemAboutTheirCommonCentreAndSetsThemDown)
{
    ModelManager *s = emptyScene();
    s->config.drop_to_plate = true;
    ModelRender *a = selectedBox(s, V(0, 0, 0), V(10, 10, 10), 1);
    ModelRender *b = selectedBox(s, V(30, 0, 0), V(40, 10, 10), 2);
    const std::size_t before = steps(s);
    // The three components are angles about X, Y and Z. The whole turn counts as one undo step,
    // although it moves two models and then sets them down.
    ASSERT_TRUE(RotateSelection(*s, V(0, 90, 0)));
    EXPECT_EQ(steps(s), before + 1);
    // About Y through (20, 5, 5): the pair now stands one above the other,
    // and the lower one is set down on the plate.
    const BoundingBox &ba = *a->getBoundingBox(), &bb = *b->getBoundingBox();
    // Which model ends up lower depends on the sense of the turn and is left open. The lower one
    // must stand at 0, and the distance of 30 along X must reappear as 30 in height.
    EXPECT_NEAR(std::min(ba.minZ, bb.minZ), 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(ba.minZ - bb.minZ), 30.0f, 1e-3f);
    EXPECT_NEAR(ba.minX, bb.minX, 1e-3f);
    // A change without a non-zero component turns nothing and records nothing.
    EXPECT_FALSE(RotateSelection(*s, V(0, 0, 0)));
    EXPECT_EQ(steps(s), before + 1);
}

TEST(SelectionEdits, TrimAngleFoldsIntoMinus359To360)
{
    // 360 itself stays, while larger angles keep their remainder: 720 gives 0 and 100000 gives
    // 280. Below -359 the remainder gets 360 added: -1000 leaves -280 and gives 80, and -360
    // leaves 0 and gives 360. So the two full turns 720 and -360 do not fold to the same number.
    const double cases[][2] = {{360, 360},  {720, 0}, {370.5, 10.5}, {-360, 360},   {-359.5, 0.5},
                               {-1000, 80}, {90, 90}, {-359, -359},  {100000, 280}, {-100000, 80}};
    for (const auto &c : cases)
        EXPECT_NEAR(TrimAngle(c[0]), c[1], 1e-9) << c[0];
}

// The first model in the list is not selected, so the edit has to skip it and reach the second.
TEST(SelectionEdits, CutPlaneCentreMovesOnlyOnTheFirstSelectedModel)
{
    ModelManager *s = emptyScene();
    ModelRender *a = addBox(s, V(0, 0, 0), V(10, 10, 10));
    ModelRender *b = selectedBox(s, V(20, 0, 0), V(30, 10, 10), 1);
    // Six different values, so that a write to the wrong model or the wrong axis shows up.
    a->scissorPos = Vector3D<double>(1, 2, 3);
    b->scissorPos = Vector3D<double>(4, 5, 6);
    EXPECT_TRUE(SetSelectedScissorCentre(*s, 0, 12.5));
    EXPECT_EQ(b->scissorPos.x, 12.5);
    EXPECT_EQ(b->scissorPos.y, 5.0);
    EXPECT_EQ(a->scissorPos.x, 1.0);
    s->busy = true;
    EXPECT_FALSE(SetSelectedScissorCentre(*s, 2, 7.0));
    s->busy = false;
    // With the busy flag off again, the next refusal can only come from the empty selection. The
    // count is cleared by hand together with the flags.
    s->setSelectedAll(false, -1);
    s->selectionCount = 0;
    EXPECT_FALSE(SetSelectedScissorCentre(*s, 2, 7.0));
    // Both refused calls asked for Z = 7, so the old 6 shows that neither wrote anything.
    EXPECT_EQ(b->scissorPos.z, 6.0);
}

// The model is selected and each edit would change something, so the running job is the reason for
// each refusal. A refused edit must leave the history, the position and the model list untouched.
TEST(SelectionEdits, EveryEditIsRefusedWhileAJobRuns)
{
    ModelManager *s = emptyScene();
    ModelRender *m = selectedBox(s, V(0, 0, 0), V(10, 10, 10), 1);
    s->busy = true;
    const std::size_t before = steps(s);
    EXPECT_FALSE(MoveSelection(*s, V(5, 0, 0)));
    EXPECT_FALSE(RotateSelection(*s, V(90, 0, 0)));
    EXPECT_FALSE(ScaleSelection(*s, V(2, 2, 2), true));
    EXPECT_FALSE(DeleteSelectedModels(*s));
    EXPECT_EQ(steps(s), before);
    modeltest::expectNear(m->getModelPosition(), V(5, 5, 5));
    EXPECT_EQ(s->models.size(), 1u);
    s->busy = false;
}

TEST(SelectionEdits, DeleteTakesTheSelectedModelsOutAndTheHistoryKeepsThem)
{
    ModelManager *s = emptyScene();
    ModelRender *a = selectedBox(s, V(0, 0, 0), V(10, 10, 10), 1);
    // The unselected model stands between the two selected ones, so the deletion has to take out
    // indices 0 and 2 without losing the one in the middle.
    ModelRender *b = addBox(s, V(20, 0, 0), V(30, 10, 10));
    ModelRender *c = selectedBox(s, V(40, 0, 0), V(50, 10, 10), 2);
    const std::size_t before = steps(s);
    s->sceneModified = false;
    ASSERT_TRUE(DeleteSelectedModels(*s));
    ASSERT_EQ(s->models.size(), 1u);
    EXPECT_EQ(s->models[0], b);
    EXPECT_EQ(s->selectionCount, 0);
    EXPECT_TRUE(s->sceneModified);
    EXPECT_EQ(steps(s), before + 1);
    // The deleted models are only taken out of the scene's list. The history holds on to the same
    // pointers, so a and c can still be looked up here and must not be deleted by anyone else.
    const auto &kept = s->undoRedo.keptModels();
    EXPECT_NE(std::find(kept.begin(), kept.end(), a), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), c), kept.end());
    // The deletion emptied the selection, so a second call has nothing to take out and is refused.
    EXPECT_FALSE(DeleteSelectedModels(*s)); // nothing selected now
}

} // namespace selection_edits_test
