// The main window's selection and support commands as scene rules.
#include "SceneFixtures.h"
#include "scene/ManualPillar.h"
#include "scene/SelectionCommands.h"

#include <QMutexLocker>

namespace selection_commands_test {

using namespace selectioncommands;
using scenetest::V;

namespace {
// Models dropped to the plate on a 200 x 150 x 180 printer.
ModelManager *sceneOnPrinter()
{
    // The one printer sits at index 0 and select_item names it as the current one. The dimensions
    // differ on each axis so that a mix-up of width, depth and height shows up in the results.
    ModelManager *s = scenetest::emptyScene();
    s->config.drop_to_plate = true;
    s->config.printers.resize(1);
    s->config.select_item = 0;
    PrinterInfo &p = s->config.printers[0];
    p.machine_width = 200;
    p.machine_depth = 150;
    p.machine_height = 180;
    return s;
}

// Undo steps recorded so far. Where set-up may already have left steps, the tests compare this
// number before and after a command.
size_t recordCount(ModelManager *s) { return s->undoRedo.records().size(); }

// Takes back one step with releaseListLock held for the whole call. The two indices start at -1
// and whatever undoState leaves in them is ignored.
void undoOnce(ModelManager *s)
{
    int model = -1, pillar = -1;
    QMutexLocker lock(&s->releaseListLock);
    s->undoRedo.undoState(s->models, model, pillar);
}

// A hand pillar under the middle of a model floating above the plate.
void addHandPillar(ModelManager *s, int model)
{
    const BoundingBox *b = s->models[size_t(model)]->getBoundingBox();
    const V middle = b->middle();
    // The ray starts below the plate at z = -50 and points straight up, so the first surface it
    // meets is the model's underside, z = 10 for the box these tests use. A model standing on the
    // plate would leave no room for the pillar.
    manualpillar::Ray ray{V(middle.x, middle.y, -50), V(0, 0, 100)};
    const manualpillar::PillarPick pick = manualpillar::ComputePillarPick(s->models, ray, 45, 0.2f, 3.0f);
    // A fatal assertion ends only this helper, not the calling test, so the callers check the
    // effect of the pillar themselves.
    ASSERT_TRUE(pick.hit);
    ASSERT_EQ(manualpillar::AddHandPillar(*s, pick, 1.0f), manualpillar::AddResult::Added);
}
} // namespace

// Walks through the refusals in turn: no models, then a model that is not selected, then a valid
// selection.
TEST(SelectionCommands, Guards)
{
    ModelManager *s = sceneOnPrinter();
    EXPECT_EQ(CheckSelection(*s), Guard::EmptyPlate);
    scenetest::addBox(s, V(0, 0, 0), V(1, 1, 1));
    EXPECT_EQ(CheckSelection(*s), Guard::NoSelection);
    s->setSelected(0, true, -1);
    EXPECT_EQ(CheckSelection(*s), Guard::Ok);
    // The selection is still valid here, so a running job has to win over Ok.
    s->busy = true;
    EXPECT_EQ(CheckSelection(*s), Guard::Busy);
    s->busy = false;
}

// The union box spans 10..40 in X and 10..30 in Y, so its centre is (25, 20) and both models shift
// by (-25, -20). The first goes from X 10..20 to -15..-5, the second from 30..40 to 5..15. Z is
// left alone: the second model keeps its bottom at 5 although drop_to_plate is on.
TEST(SelectionCommands, MakeCenterCentresTheUnionBoxOnly)
{
    ModelManager *s = sceneOnPrinter();
    ModelRender *a = scenetest::addBox(s, V(10, 10, 0), V(20, 20, 10));
    ModelRender *b = scenetest::addBox(s, V(30, 10, 5), V(40, 30, 15));
    s->setSelectedAll(true, -1);
    // Cleared so that the step recorded next can only come from the command itself.
    s->sceneModified = false;
    EXPECT_TRUE(CenterSelection(*s));
    EXPECT_EQ(recordCount(s), 1u) << "one step for one command";
    scenetest::expectBox(*a->getBoundingBox(), V(-15, -10, 0), V(-5, 0, 10));
    scenetest::expectBox(*b->getBoundingBox(), V(5, -10, 5), V(15, 10, 15));

    // Centred already: nothing moves; the earlier change still records.
    EXPECT_TRUE(CenterSelection(*s));
    EXPECT_EQ(recordCount(s), 2u);
    scenetest::expectBox(*a->getBoundingBox(), V(-15, -10, 0), V(-5, 0, 10));
    // The return value depends on sceneModified as well as on movement. The call above still
    // recorded because the flag was set; with it cleared, centring a centred selection has nothing
    // to record.
    s->sceneModified = false;
    EXPECT_FALSE(CenterSelection(*s)) << "centred and unchanged: no record";
    EXPECT_EQ(recordCount(s), 2u);
}

// The lowest bottom of the selection decides one common drop: 3 for both models, which takes the
// upper one from 13 to 10. Dropping each model by itself would put both at 0, one inside the
// other.
TEST(SelectionCommands, OnPlatformDropsTheSelectionAsAGroup)
{
    ModelManager *s = sceneOnPrinter();
    ModelRender *low = scenetest::addBox(s, V(0, 0, 3), V(10, 10, 13));
    ModelRender *onTop = scenetest::addBox(s, V(0, 0, 13), V(10, 10, 23));
    s->setSelectedAll(true, -1);
    EXPECT_TRUE(PutSelectionOnPlatform(*s));
    EXPECT_NEAR(low->getBoundingBox()->minZ, 0.0f, 1e-3);
    EXPECT_NEAR(onTop->getBoundingBox()->minZ, 10.0f, 1e-3) << "keeps its place on the other";
    EXPECT_EQ(recordCount(s), 1u);
}

TEST(SelectionCommands, ResetsSetEachModelOnThePlate)
{
    ModelManager *s = sceneOnPrinter();
    ModelRender *m = scenetest::addBox(s, V(0, 0, 0), V(10, 10, 10));
    s->setSelected(0, true, -1);
    // The turn makes the box higher than 10 and the move lifts it by 7, so the checks after the
    // reset can tell that the turn is gone and that the model was set down again.
    m->rotateXModel(30);
    m->translationModel(5, 0, 7);
    s->dragAngles[0] = 30;
    ResetSelection(*s, Reset::Rotation);
    EXPECT_EQ(s->dragAngles[0], 0.0f);
    EXPECT_NEAR(m->getBoundingBox()->maxZ - m->getBoundingBox()->minZ, 10.0f, 1e-3);
    EXPECT_NEAR(m->getBoundingBox()->minZ, 0.0f, 1e-3);
    // Scaled directly on the model, which records nothing. The two steps counted at the end are
    // the two resets.
    m->scaleModelRatio(2, 2, 2);
    ResetSelection(*s, Reset::Scale);
    EXPECT_NEAR(m->getModelScale().x, 1.0f, 1e-6);
    EXPECT_NEAR(m->getBoundingBox()->minZ, 0.0f, 1e-3);
    EXPECT_EQ(recordCount(s), 2u);
}

// The factor is the smallest ratio of room to model size over the axes that have an extent.
TEST(SelectionCommands, MaxFitFactor)
{
    struct Case
    {
        V size;
        float width, depth, height;
        float factor;
    };
    // Each printer dimension first loses 5: 200 x 150 x 180 leaves 195 x 145 x 175, and for a cube
    // of 10 the depth decides, 145 / 10 = 14.5. Width is cut to a whole number, so 120.7 leaves
    // 115, while a height of 100.5 leaves 95.5. A width of 4 leaves less than nothing and gives 0.
    const Case cases[] = {
        {V(10, 10, 10), 200, 150, 180, 14.5f},    {V(10, 10, 1), 120.7f, 300, 300, 11.5f}, // 115, not 115.7
        {V(10, 10, 10), 200, 150, 100.5f, 9.55f},                                          // the height is not cut
        {V(10, 10, 0), 200, 150, 180, 14.5f}, // a flat model: Z does not limit
        {V(0, 0, 0), 200, 150, 180, 0.0f},    // no extent: no factor
        {V(10, 10, 10), 4, 150, 180, 0.0f},   // no room at all
    };
    for (const Case &c : cases) {
        // The box reaches from the origin to size, so a zero component gives an axis without
        // extent, the case in which a plain division would fail.
        BoundingBox box;
        box.include(V(0, 0, 0));
        box.include(c.size);
        EXPECT_NEAR(MaxFitFactor(box, c.width, c.depth, c.height), c.factor, 1e-4) << c.size.x << " " << c.width;
    }
}

// The cube of 10 grows by 14.5 to 145, which centred gives -72.5..72.5 in X and Y. Its bottom goes
// from 4 to 0, and scaling, centring and setting down together make one undo step.
TEST(SelectionCommands, MaxFitScalesCentresAndSetsDown)
{
    ModelManager *s = sceneOnPrinter();
    ModelRender *cube = scenetest::addBox(s, V(20, 30, 4), V(30, 40, 14));
    s->setSelected(0, true, -1);
    ASSERT_TRUE(MaxFitSelection(*s));
    scenetest::expectBox(*cube->getBoundingBox(), V(-72.5f, -72.5f, 0), V(72.5f, 72.5f, 145), 2e-2f);
    EXPECT_EQ(recordCount(s), 1u);

    // Two models scale about their common centre and move as one.
    s = sceneOnPrinter();
    // The union centre is at x = 15, so this model lies at -15..-5 from it, which times 6.5 gives
    // -97.5..-32.5. The gap of 10 between the two models grows with them to 65.
    ModelRender *a = scenetest::addBox(s, V(0, 0, 0), V(10, 10, 10));
    ModelRender *b = scenetest::addBox(s, V(20, 0, 0), V(30, 10, 10));
    s->setSelectedAll(true, -1);
    ASSERT_TRUE(MaxFitSelection(*s));
    // Union 30 x 10 x 10: the factor is min(195/30, 145/10, 175/10) = 6.5.
    scenetest::expectBox(*a->getBoundingBox(), V(-97.5f, -32.5f, 0), V(-32.5f, 32.5f, 65), 2e-2f);
    scenetest::expectBox(*b->getBoundingBox(), V(32.5f, -32.5f, 0), V(97.5f, 32.5f, 65), 2e-2f);

    // Without a current printer nothing changes and nothing is recorded.
    s->config.select_item = 5;
    // A copy of the box, not the pointer: through the pointer the later check would compare the
    // box with itself.
    const BoundingBox before = *a->getBoundingBox();
    const size_t records = recordCount(s);
    EXPECT_FALSE(MaxFitSelection(*s));
    scenetest::expectBox(*a->getBoundingBox(), V(before.minX, before.minY, before.minZ),
                         V(before.maxX, before.maxY, before.maxZ));
    EXPECT_EQ(recordCount(s), records);
    s->config.select_item = 0;
}

// Clearing needs a selected model that carries pillars. Without one the command returns false and
// leaves the history as it was.
TEST(SelectionCommands, ClearSupports)
{
    ModelManager *s = sceneOnPrinter();
    scenetest::addBox(s, V(-5, -5, 10), V(5, 5, 15));
    scenetest::addBox(s, V(20, -5, 0), V(30, 5, 5));
    EXPECT_FALSE(ClearSelectedSupports(*s));
    s->setSelected(0, true, -1);
    addHandPillar(s, 0);
    // Counted after the pillar was added, so that any step made by adding it stays out of the
    // comparison.
    const size_t records = recordCount(s);
    s->setSelectedAll(false, -1);
    s->setSelected(1, true, -1);
    EXPECT_FALSE(ClearSelectedSupports(*s)) << "no selected model carries pillars";
    EXPECT_EQ(recordCount(s), records);
    // Adds the first model to the selection, so one model with pillars and one without are
    // selected. One with pillars is enough for the command to run, and it records a single step
    // for both.
    s->setSelected(0, true, -1);
    EXPECT_TRUE(ClearSelectedSupports(*s));
    EXPECT_TRUE(s->models[0]->getPillarManager().items.empty());
    EXPECT_EQ(recordCount(s), records + 1);
    // The recorded step has to hold the removed pillar, or undo could not bring it back.
    undoOnce(s);
    EXPECT_EQ(s->models[0]->getPillarManager().items.size(), 1u);
}

// Replacing existing pillars with none is a change too, although the run made nothing. Only the
// snapshot taken beforehand can show that.
TEST(SelectionCommands, AnAutomaticRunWithoutPillarsThatReplacedSomeIsUndone)
{
    ModelManager *s = sceneOnPrinter();
    scenetest::addBox(s, V(-5, -5, 10), V(5, 5, 15));
    s->setSelected(0, true, -1);
    addHandPillar(s, 0);
    // Taken before the pillars are touched, with one entry for the single model. It must live
    // until the result has been recorded; FreePillarSnapshot then releases the entries and empties
    // the list, so the vector can be used again below.
    std::vector<PillarSupportManager *> snapshot = TakePillarSnapshot(*s);
    ASSERT_EQ(snapshot.size(), 1u);
    ASSERT_NE(snapshot[0], nullptr);
    EXPECT_EQ(snapshot[0]->items.size(), 1u);
    // The run made nothing and its result replaced the hand pillar.
    s->models[0]->getPillarManager().clear();
    // Cleared so that the flag found set afterwards must come from recording the result.
    s->sceneModified = false;
    const size_t records = recordCount(s);
    EXPECT_TRUE(RecordAutoSupportResult(*s, false, snapshot));
    EXPECT_TRUE(s->sceneModified);
    EXPECT_EQ(recordCount(s), records + 1);
    FreePillarSnapshot(snapshot);
    EXPECT_TRUE(snapshot.empty());
    undoOnce(s);
    EXPECT_EQ(s->models[0]->getPillarManager().items.size(), 1u) << "the hand pillar is back";

    // Nothing before and nothing made: no step.
    s->models[0]->getPillarManager().clear();
    snapshot = TakePillarSnapshot(*s);
    EXPECT_FALSE(RecordAutoSupportResult(*s, false, snapshot));
    FreePillarSnapshot(snapshot);
    // A run that made pillars counts as a change even with an empty snapshot.
    EXPECT_TRUE(AutoSupportChangedPillars(true, {}));
}

// LiftSelection returns the distance really moved, not the one asked for. The bottom goes 3, 8, 3,
// 0: the second lowering by 5 is cut to 3, and the next one returns 0.
TEST(SelectionCommands, LiftAndLowering)
{
    ModelManager *s = sceneOnPrinter();
    ModelRender *m = scenetest::addBox(s, V(0, 0, 3), V(10, 10, 13));
    s->setSelected(0, true, -1);
    const float z = m->getModelPosition().z;
    EXPECT_NEAR(LiftSelection(*s, 5.0f), 5.0f, 1e-3);
    EXPECT_NEAR(m->getModelPosition().z, z + 5.0f, 1e-3);
    EXPECT_EQ(recordCount(s), 1u);
    EXPECT_NEAR(LiftSelection(*s, -5.0f), -5.0f, 1e-3);
    // 3 mm above the plate: lowering by 5 stops on the plate.
    EXPECT_NEAR(LiftSelection(*s, -5.0f), -3.0f, 1e-3);
    EXPECT_NEAR(m->getBoundingBox()->minZ, 0.0f, 1e-3);
    EXPECT_EQ(LiftSelection(*s, -5.0f), 0.0f) << "on the plate already";
    s->busy = true;
    EXPECT_EQ(LiftSelection(*s, 5.0f), 0.0f) << "no lift while a job runs";
    s->busy = false;
    // Three steps for the three calls that moved something. The call on the plate and the one
    // refused while busy add none.
    EXPECT_EQ(recordCount(s), 3u);
}

} // namespace selection_commands_test
