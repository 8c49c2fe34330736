// The workspace's picking and hand-placed pillar rules, without a window.
#include "SceneFixtures.h"
#include "scene/ManualPillar.h"

#include <QMutexLocker>
#include <cmath>
#include <limits>

namespace manual_pillar_test {

using namespace manualpillar;
using scenetest::V;

namespace {
constexpr double kPi = 3.14159265358979323846;

// A ray straight up from below the plate through (x, y).
Ray upward(float x, float y) { return Ray{V(x, y, -50.0f), V(0.0f, 0.0f, 100.0f)}; }

// A triangle whose normal (b - a) x (c - a) leans `tilt` degrees away from
// straight down.
void tiltedFace(double tilt, V &a, V &b, V &c)
{
    const double t = tilt * kPi / 180.0;
    const V n(float(std::sin(t)), 0.0f, float(-std::cos(t)));
    const V u(0.0f, 1.0f, 0.0f);
    // The normal comes out as n itself: n has no y part, so u is perpendicular to it and u x (n x
    // u) gives n back. For tilt 0, n is (0, 0, -1) and c is (1, 0, 0), a triangle lying flat and
    // facing down.
    a = V(0, 0, 0);
    b = u;
    c = n.Cross(u);
}

// Takes back one history record with releaseListLock held around the call. The two indices that
// undoState fills in are dropped, because the callers look at the model's pillar list instead.
void undoOnce(ModelManager *s)
{
    int model = -1, pillar = -1;
    QMutexLocker lock(&s->releaseListLock);
    s->undoRedo.undoState(s->models, model, pillar);
}
} // namespace

// The limit on |n.z| / |n| is the cosine of 90 minus the overhang angle, so a larger angle is
// stricter. At 45 a face may lean up to 45 degrees from straight down, and cos 44 = 0.719 still
// passes 0.707. At 60 it may lean just 30: tilt 25 gives 0.906 against 0.866 and passes, tilt 45
// does not.
TEST(ManualPillar, DownwardFaceAgainstTheOverhangAngle)
{
    struct Case
    {
        float overhang;
        double tilt; // of the normal from straight down, degrees
        bool takesPillar;
    };
    const Case cases[] = {
        {45, 60, false},                   // |n.z| / |n| = 0.5 < cos 45
        {45, 30, true},                    // 0.866
        {45, 0, true},                     // horizontal bottom face
        {45, 44, true},                    // just inside the threshold
        {60, 45, false},                   // 0.7071 < cos 30
        {60, 25, true},  {45, 120, false}, // facing up
    };
    for (const Case &c : cases) {
        V a, b, d;
        tiltedFace(c.tilt, a, b, d);
        EXPECT_EQ(IsDownwardFace(a, b, d, c.overhang), c.takesPillar) << c.overhang << " / " << c.tilt;
    }
    // The three points lie on one line, so the cross product is zero and there is no normal length
    // to divide by. The answer must be a plain false, not the outcome of a comparison with NaN.
    EXPECT_FALSE(IsDownwardFace(V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), 45)) << "a face without area";
}

TEST(ManualPillar, FailedOrNonFiniteUnprojectionGivesNoRay)
{
    const double nearPoint[3] = {0, 0, 10}, farPoint[3] = {0, 0, -10};
    // One bad component is enough to refuse the point. NaN is tried in the near point and infinity
    // in the far point, so both inputs have to be checked.
    const double nan[3] = {0, std::numeric_limits<double>::quiet_NaN(), 0};
    const double inf[3] = {std::numeric_limits<double>::infinity(), 0, 0};
    Ray ray;
    EXPECT_TRUE(RayFromUnprojection(true, nearPoint, true, farPoint, ray));
    // The direction is the whole step from the near to the far point, -10 - 10 = -20, and is not
    // scaled to unit length.
    EXPECT_FLOAT_EQ(ray.direction.z, -20.0f);
    EXPECT_FALSE(RayFromUnprojection(false, nearPoint, true, farPoint, ray));
    EXPECT_FALSE(RayFromUnprojection(true, nearPoint, false, farPoint, ray));
    EXPECT_FALSE(RayFromUnprojection(true, nan, true, farPoint, ray));
    EXPECT_FALSE(RayFromUnprojection(true, nearPoint, true, inf, ray));
    // Both calls succeed with finite values here, yet far minus near is the zero vector, which
    // cannot aim a ray.
    EXPECT_FALSE(RayFromUnprojection(true, nearPoint, true, nearPoint, ray)) << "no direction";
}

TEST(ManualPillar, TheNearerOfTwoOverlappingModelsIsPicked)
{
    ModelManager *s = scenetest::emptyScene();
    scenetest::addBox(s, V(-5, -5, 0), V(5, 5, 10));  // far from the camera above
    scenetest::addBox(s, V(-5, -5, 20), V(5, 5, 30)); // near
    const Ray down{V(0, 0, 100), V(0, 0, -200)};
    // Distance along the ray decides, not the order in the list. Going down from z 100, the top of
    // model 1 at 30 is met before the top of model 0 at 10. From below, the bottom of model 0 at 0
    // comes first.
    EXPECT_EQ(PickNearestModel(s->models, down, false).model, 1);
    EXPECT_EQ(PickNearestModel(s->models, upward(0, 0), false).model, 0);
    // A ray that passes beside both boxes reports model -1, which is also what ApplySelectionClick
    // takes as a click on empty space.
    EXPECT_EQ(PickNearestModel(s->models, Ray{V(50, 50, 100), V(0, 0, -200)}, false).model, -1);
    // Only selected models take part in the add sub-mode.
    s->setSelected(0, true, -1);
    // Model 1 still lies in front but is not selected, so it neither gets picked nor hides model 0
    // behind it.
    EXPECT_EQ(PickNearestModel(s->models, down, true).model, 0);
}

TEST(ManualPillar, SelectionClickTable)
{
    ModelManager *s = scenetest::emptyScene();
    for (int i = 0; i < 3; ++i)
        scenetest::addBox(s, V(10.0f * i, 0, 0), V(10.0f * i + 5, 5, 5));
    // Rebuilds the selection from the flags of the models in index order, so the checks do not
    // depend on selectionCount. That counter is compared separately and has to move in step with
    // the flags.
    auto selected = [&] {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i)
            if (s->isSelected(i))
                out.push_back(i);
        return out;
    };
    EXPECT_TRUE(ApplySelectionClick(*s, 1, false));
    EXPECT_EQ(selected(), std::vector<int>({1}));
    EXPECT_TRUE(ApplySelectionClick(*s, 2, true)) << "Shift adds";
    EXPECT_EQ(selected(), std::vector<int>({1, 2}));
    EXPECT_EQ(s->selectionCount, 2);
    EXPECT_TRUE(ApplySelectionClick(*s, 1, true)) << "Shift on a selected model removes only it";
    EXPECT_EQ(selected(), std::vector<int>({2}));
    // In this table the return value tells whether the selection changed, and this is the one
    // click that leaves it as it was.
    EXPECT_FALSE(ApplySelectionClick(*s, -1, true)) << "Shift on empty space keeps the selection";
    EXPECT_EQ(selected(), std::vector<int>({2}));
    EXPECT_TRUE(ApplySelectionClick(*s, 0, false));
    EXPECT_EQ(selected(), std::vector<int>({0}));
    EXPECT_TRUE(ApplySelectionClick(*s, -1, false)) << "a plain click on empty space clears";
    EXPECT_EQ(selected(), std::vector<int>());
    EXPECT_EQ(s->selectionCount, 0);
}

TEST(ManualPillar, PickUnderAnOverhangWithItsKneeAndTrunk)
{
    ModelManager *s = scenetest::emptyScene();
    scenetest::addBox(s, V(-20, -20, 0), V(20, 20, 4)); // a slab below
    scenetest::addBox(s, V(-5, -5, 10), V(5, 5, 15));   // the picked model floats above it
    s->setSelected(1, true, -1);
    // The ray meets the slab at z 0 first, but the slab is not selected, so the pick goes on to
    // the bottom of model 1 at z 10. The slab still counts as an obstacle when the trunk is
    // measured.
    const PillarPick pick = ComputePillarPick(s->models, upward(1, 2), 45, 0.2f, 3.0f);
    ASSERT_TRUE(pick.hit);
    EXPECT_EQ(pick.model, 1);
    // Straight down from a flat bottom: contact inside the model, knee below.
    EXPECT_NEAR(pick.contact.z, 10.2f, 1e-4);
    // The knee hangs the given 3.0 below the face, 10 - 3 = 7, while the contact goes 0.2 into the
    // model, 10 + 0.2. The trunk is then 7 - 4 = 3.
    EXPECT_NEAR(pick.knee.z, 7.0f, 1e-4);
    EXPECT_NEAR(pick.trunk, 3.0f, 1e-4) << "down to the slab's top at z 4";

    // Without the slab the trunk reaches the plate.
    s->setSelected(0, false, -1);
    // The list passed here holds just the floating model, whose bottom at 10 is above the knee at
    // 7. Nothing stops the trunk, so its length is the knee's own height.
    EXPECT_NEAR(TrunkBelowKnee({s->models[1]}, pick.knee, -1, -1), 7.0f, 1e-4);
    // The length is cut off at zero and must not turn negative, or a pillar would be built upward
    // from the knee.
    EXPECT_EQ(TrunkBelowKnee(s->models, V(0, 0, -1), -1, -1), 0.0f) << "a knee below the plate";

    // The slab is not selected, so a ray onto it picks nothing to add.
    EXPECT_FALSE(ComputePillarPick(s->models, upward(15, 15), 45, 0.2f, 3.0f).hit);
}

// The foot is the knee's z less the trunk, and the height is the trunk, so foot plus height meets
// the knee again: 7 - 3 = 4 and 4 + 3 = 7. A negative trunk leaves the foot at the knee and gives
// its magnitude as height, so -2 yields foot 7 and height 2. The 0.005 case shows that a very
// short trunk is not rounded away.
TEST(ManualPillar, PillarFromPickStandsOnThePlateOrTheModelBelow)
{
    struct Case
    {
        float kneeZ, trunk;
        float positionZ, height;
    };
    const Case cases[] = {
        {7.0f, 3.0f, 4.0f, 3.0f},       // onto a model whose top is at 4
        {7.0f, 7.0f, 0.0f, 7.0f},       // down to the plate
        {0.005f, 0.005f, 0.0f, 0.005f}, // a knee 0.005 above the plate
        {7.0f, -2.0f, 7.0f, 2.0f},      // a model above the knee: no lowering
    };
    for (const Case &c : cases) {
        PillarPick pick;
        pick.hit = true;
        pick.knee = V(1, 2, c.kneeZ);
        pick.contact = V(1, 2, c.kneeZ + 3);
        pick.trunk = c.trunk;
        const Item item = PillarFromPick(pick, 1.5f);
        EXPECT_NEAR(item.position.z, c.positionZ, 1e-6) << c.kneeZ << " " << c.trunk;
        EXPECT_NEAR(item.height, c.height, 1e-6) << c.kneeZ << " " << c.trunk;
        EXPECT_EQ(item.base, item.position);
        // The size passed in goes unchanged into both radius and width; neither is halved.
        EXPECT_EQ(item.radius, 1.5f);
        EXPECT_EQ(item.width, 1.5f);
    }
}

TEST(ManualPillar, AHandPillarIsAppendedWithOneUndoStep)
{
    ModelManager *s = scenetest::emptyScene();
    ModelRender *m = scenetest::addBox(s, V(-5, -5, 10), V(5, 5, 15));
    s->setSelected(0, true, -1);
    const PillarPick pick = ComputePillarPick(s->models, upward(0, 0), 45, 0.2f, 3.0f);
    ASSERT_TRUE(pick.hit);
    // The history may already hold records from the setup, so the later checks count from this
    // base: one more after the add, two more after the removal.
    const size_t records = s->undoRedo.records().size();
    int index = -1;
    ASSERT_EQ(AddHandPillar(*s, pick, 1.0f, &index), AddResult::Added);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(m->getPillarManager().items.size(), 1u);
    EXPECT_FALSE(m->getPillarManager().items[0].vertices.empty());
    EXPECT_EQ(m->getPillarManager().spacing, 1.0f);
    EXPECT_EQ(s->undoRedo.records().size(), records + 1);
    EXPECT_TRUE(s->sceneModified);

    // The pillar is found again under the pointer and removed with a step.
    const PillarHit hit = PickNearestPillar(s->models, Ray{V(0, 0, -50), V(0, 0, 100)});
    EXPECT_EQ(hit.model, 0);
    EXPECT_EQ(hit.pillar, 0);
    // Receives the removed pillar complete with its mesh, which is why its vertices are still
    // there after the model's list is empty.
    Item removed;
    ASSERT_TRUE(RemoveHandPillar(*s, 0, 0, &removed));
    EXPECT_TRUE(m->getPillarManager().items.empty());
    EXPECT_FALSE(removed.vertices.empty());
    EXPECT_EQ(s->undoRedo.records().size(), records + 2);
    // Undo runs from the newest record back, so the removal is reverted first and the add second.
    // With one record for each action, two calls return the list to empty.
    undoOnce(s);
    EXPECT_EQ(m->getPillarManager().items.size(), 1u) << "undoing the removal brings the pillar back";
    undoOnce(s);
    EXPECT_TRUE(m->getPillarManager().items.empty()) << "undoing the add takes it away";
    EXPECT_FALSE(RemoveHandPillar(*s, 0, 0)) << "nothing left to remove";
    // The scene holds one model, so index 3 is out of range and has to be refused before it is
    // used.
    EXPECT_FALSE(RemoveHandPillar(*s, 3, 0));
    // With nothing hit the squared distance is infinite, so a comparison with a real hit favours
    // the hit without a special case.
    EXPECT_EQ(PickNearestPillar({}, upward(0, 0)).distance2, std::numeric_limits<double>::infinity());
}

TEST(ManualPillar, EachRefusalAppendsNothing)
{
    ModelManager *s = scenetest::emptyScene();
    ModelRender *m = scenetest::addBox(s, V(-5, -5, 10), V(5, 5, 15));
    s->setSelected(0, true, -1);
    const PillarPick pick = ComputePillarPick(s->models, upward(0, 0), 45, 0.2f, 3.0f);
    ASSERT_TRUE(pick.hit);
    const size_t records = s->undoRedo.records().size();

    // The pick stays valid through this test, and each step spoils a single input. The result
    // therefore names that input, and the final checks cover all the refusals together.
    EXPECT_EQ(AddHandPillar(*s, pick, 0.0f), AddResult::NotBuildable) << "diameter 0";

    // Keeps the pointers so that the full list can be put back. If the short list stayed, the next
    // steps could be refused for missing templates and not for their own reason.
    const std::vector<PillarSupportelement *> templates = s->supportTemplates;
    s->supportTemplates = {templates[0]};
    EXPECT_EQ(AddHandPillar(*s, pick, 1.0f), AddResult::NoTemplates);
    s->supportTemplates = templates;

    const Matrix4<double> kept = m->getModelMatrix();
    m->getModelMatrixPtr()->m[10] = 0.0; // flat along z: no inverse
    EXPECT_EQ(AddHandPillar(*s, pick, 1.0f), AddResult::NotBuildable);
    *m->getModelMatrixPtr() = kept;

    PillarPick outside = pick;
    outside.model = 5;
    EXPECT_EQ(AddHandPillar(*s, outside, 1.0f), AddResult::NoPick);

    EXPECT_TRUE(m->getPillarManager().items.empty());
    EXPECT_EQ(s->undoRedo.records().size(), records);
    // A refusal for want of a buildable pillar has a text to show, while a click that picked
    // nothing has an empty one, so there is nothing to tell the user.
    EXPECT_FALSE(AddRefusalText(AddResult::NotBuildable).isEmpty());
    EXPECT_TRUE(AddRefusalText(AddResult::NoPick).isEmpty());
}

TEST(ManualPillar, RemovalClearsOnlyTheBracesOfItsNetworks)
{
    // Every vertex starts at (1, 1, 1), so those that a removal clears to the origin stand out
    // from those it left alone.
    auto pillar = [](int network, int vertices, int begin, int end) {
        Item item;
        item.networkId = network;
        item.vertices.assign(size_t(vertices), V(1, 1, 1));
        item.braceVertexBegin = begin;
        item.braceVertexEnd = end;
        return item;
    };
    ModelRender model;
    auto &items = model.getPillarManager().items;
    // Begin equals end, so this pillar has no brace vertices of its own. Its linkedIds below name
    // networks 7 and 9, the ones whose braces have to go with it.
    items.push_back(pillar(0, 3, 65536, 65536));
    items.back().linkedIds = {7, 9};
    items.push_back(pillar(7, 12, 3, 9));    // braced to the removed one
    items.push_back(pillar(8, 12, 3, 9));    // braced elsewhere
    // Network 9 is linked, so the range is applied, but -4 to 1000 must first be cut to 0 to 6.
    // Using it uncut would write outside the vector.
    items.push_back(pillar(9, 6, -4, 1000)); // a range beyond its own list
    items.push_back(pillar(7, 6, 5, 2));     // an empty range

    Item removed;
    ASSERT_TRUE(RemovePillar(model, 0, &removed));
    EXPECT_EQ(removed.linkedIds, std::vector<int>({7, 9}));
    // Removal moves the rest down by one, so items[0] is now the pillar of network 7 that stood at
    // index 1.
    ASSERT_EQ(items.size(), 4u);
    for (int v = 0; v < 12; ++v) {
        // The range is half open: vertices 3 to 8 are cleared and 9 is kept. They are set to zero
        // rather than erased, so the list keeps its length.
        const bool cleared = v >= 3 && v < 9;
        EXPECT_EQ(items[0].vertices[size_t(v)], cleared ? V(0, 0, 0) : V(1, 1, 1)) << v;
        EXPECT_EQ(items[1].vertices[size_t(v)], V(1, 1, 1)) << "other network, vertex " << v;
    }
    for (const V &v : items[2].vertices)
        EXPECT_EQ(v, V(0, 0, 0)) << "cut to its own six vertices";
    for (const V &v : items[3].vertices)
        EXPECT_EQ(v, V(1, 1, 1));
    // Four pillars remain, so index 4 is one past the end although it was valid before the
    // removal.
    EXPECT_FALSE(RemovePillar(model, 4));
    EXPECT_FALSE(RemovePillar(model, -1));
}

} // namespace manual_pillar_test
