// The pillar sub-modes' casts: through trees and kept pillar corners they
// give the plain scans' results, and a frame whose pointer, camera and scene
// did not change casts nothing.
#include "MeshBuilders.h"
#include "SceneFixtures.h"
#include "scene/HoverCast.h"
#include "scene/ModelAutoSupportTask.h"

#include <cmath>

namespace hover_cast_test {

using namespace manualpillar;
using scenetest::V;

namespace {
// Compares the fast ways of casting a ray into the scene with the plain scans, which serve as the
// reference. The helpers build a scene and a fan of rays, and each ray goes through both ways
// while models are moved, turned or lose pillars between rounds. The trees, corners and caster
// live across those rounds on purpose, so anything kept too long shows up as a difference. The
// last test also counts casts, to show that an unchanged frame makes none.
ModelRender *addSoup(ModelManager *s, const std::vector<V> &soup)
{
    // After release the smart pointer no longer frees the model; the raw pointer goes into the
    // scene's list a few lines below.
    ModelRender *m = modeltest::modelFromSoup(soup).release();
    s->ReCalcBoundingBox(m);
    s->models.push_back(m);
    return m;
}

// A sphere floating over a slab, a box overlapping the sphere's side, and a
// second sphere turned and scaled: shared edges, ties and several models.
void buildScene(ModelManager *s)
{
    // The order matters, as the tests address models by index: 0 is the slab, 1 the large sphere,
    // 2 the box at its side and 3 the turned sphere.
    scenetest::addBox(s, V(-30, -30, 0), V(30, 30, 3));
    addSoup(s, meshbuilders::sphereSoupFromTop(V(0, 0, 25), 12.0f, 16, 32));
    scenetest::addBox(s, V(8, -4, 14), V(20, 4, 22));
    ModelRender *turned = addSoup(s, meshbuilders::sphereSoupFromTop(V(-18, 10, 20), 6.0f, 10, 20));
    turned->rotateXModel(30.0f);
    turned->scaleModelRatio(1.2f, 0.9f, 1.0f);
    // The slab alone stays unselected, so a cast over the selection has other candidates than one
    // over all models.
    s->setSelected(1, true, -1);
    s->setSelected(2, true, -1);
    s->setSelected(3, true, -1);
}

// Rays from below, from the side and from above over the scene.
std::vector<Ray> raysOver()
{
    std::vector<Ray> rays;
    // 25 steps along X, 7 along Y and 3 rays at each give 525 rays. The starts reach 24 and 15 mm
    // from the middle, within the slab's 30. The directions are not unit vectors, so both ways of
    // casting must treat their length alike.
    for (int i = -12; i <= 12; ++i)
        for (int j = -6; j <= 6; j += 2) {
            const float x = 2.0f * float(i), y = 2.5f * float(j);
            rays.push_back(Ray{V(x, y, -40), V(0.1f * float(j), 0.05f * float(i), 200)});
            rays.push_back(Ray{V(x, y, 80), V(0, 0, -300)});
            rays.push_back(Ray{V(-60, y, 10 + 0.5f * float(i)), V(150, 0.3f * float(i), 0)});
        }
    return rays;
}

void expectSamePick(const PillarPick &a, const PillarPick &b)
{
    // Equality is asked for without a tolerance. If only one side hit, this line has already
    // failed; on a miss the three points are left out, as there is no pillar for them to describe.
    EXPECT_EQ(a.hit, b.hit);
    EXPECT_EQ(a.model, b.model);
    if (!a.hit || !b.hit)
        return;
    EXPECT_EQ(a.contact, b.contact);
    EXPECT_EQ(a.knee, b.knee);
    EXPECT_EQ(a.trunk, b.trunk);
}
} // namespace

TEST(HoverCast, TreesGiveThePlainScansResults)
{
    ModelManager *s = scenetest::emptyScene();
    buildScene(s);
    // Made once, before the placements, so the same trees are asked again after the models have
    // moved.
    PickTrees trees;
    int hits = 0, picks = 0;
    // The trees follow the models through a move and a turn.
    for (int placement = 0; placement < 3; ++placement) {
        SCOPED_TRACE(placement);
        if (placement == 1)
            s->models[1]->translationModel(1.5f, -2.0f, 0.5f);
        if (placement == 2)
            s->models[2]->rotateZModel(25.0f);
        for (const Ray &ray : raysOver()) {
            for (bool onlySelected : {false, true}) {
                const ModelHit plain = PickNearestModel(s->models, ray, onlySelected);
                const ModelHit treed = PickNearestModel(s->models, ray, onlySelected, trees);
                // Ties between faces at the same distance must fall the same way, so the face is
                // compared and not just the distance. ASSERT ends the test at the first
                // difference, which would otherwise be repeated over thousands of casts.
                ASSERT_EQ(treed.model, plain.model);
                ASSERT_EQ(treed.face, plain.face);
                ASSERT_EQ(treed.distance2, plain.distance2);
                if (plain.model >= 0) {
                    EXPECT_EQ(treed.point, plain.point);
                    ++hits;
                }
            }
            const PillarPick plain = ComputePillarPick(s->models, ray, 45, 0.2f, 3.0f);
            expectSamePick(ComputePillarPick(s->models, ray, 45, 0.2f, 3.0f, trees), plain);
            picks += plain.hit ? 1 : 0;
        }
    }
    // Two casts that both miss agree as well, so the comparison proves something only if many rays
    // hit.
    EXPECT_GT(hits, 500);
    EXPECT_GT(picks, 100) << "many rays find a face that takes a pillar";

    // The face a trunk starts from is skipped alike.
    for (int face = 0; face < 40; ++face) {
        int f1 = -1, f2 = -1;
        double d1 = 0, d2 = 0;
        V p1, p2;
        const V knee(0.5f * float(face % 7), 0.25f * float(face), 16.0f);
        ModelRender &sphere = *s->models[1];
        const bool a = sphere.checkCollision(knee, V(0, 0, -1), f1, d1, p1, face);
        // The last face argument of the plain call and the one in the middle here name the same
        // face to skip. Both sides start from equal values, so the comparison below also holds on
        // a miss that writes nothing.
        const bool b = NearestFaceHit(sphere, trees.of(sphere), knee, V(0, 0, -1), face, f2, d2, p2);
        EXPECT_EQ(a, b);
        EXPECT_EQ(f1, f2);
        EXPECT_EQ(d1, d2);
    }
}

TEST(HoverCast, KeptPillarCornersGiveThePlainScansResults)
{
    ModelManager *s = scenetest::emptyScene();
    ModelRender *sphere = addSoup(s, meshbuilders::sphereSoupFromTop(V(0, 0, 22), 10.0f, 16, 32));
    ModelRender *box = scenetest::addBox(s, V(14, -5, 8), V(24, 5, 12));
    s->setSelectedAll(true, -1); // supports are made for the selection
    AutoSupportResult result = ModelAutoSupportTask::generate(s->models, s->supportTemplates, 60.0, 2.0f, false);
    ModelAutoSupportTask::applyResult(result, s->models);
    // Enough pillars must exist before anything is compared; the erase of the fourth one further
    // down also relies on it.
    ASSERT_GT(sphere->getPillarManager().items.size(), 10u);
    ASSERT_GT(box->getPillarManager().items.size(), 2u);
    PillarCorners corners;
    int hits = 0;
    // Round 0 casts on the pillars as made, round 1 after their model moved and round 2 after one
    // was erased. The erase moves every later pillar down by one, so corners kept from before
    // would name pillar 5 where the scan says 4.
    for (int change = 0; change < 3; ++change) {
        SCOPED_TRACE(change);
        if (change == 1)
            sphere->translationModel(0.7f, 0.0f, 0.0f); // pillars move with their model
        if (change == 2)
            sphere->getPillarManager().items.erase(sphere->getPillarManager().items.begin() + 3);
        for (int i = -30; i <= 30; i += 2)
            for (int k = 0; k < 4; ++k) {
                // The level rays pass at heights 1, 3, 5 and 7, through the pillars from the side.
                // The second set goes straight up from below.
                const Ray level{V(-60, 0.5f * float(i), 1.0f + 2.0f * float(k)), V(150, 0.01f * float(k), 0)};
                const Ray up{V(0.5f * float(i), 0.4f * float(k) - 1.0f, -20), V(0, 0, 60)};
                for (const Ray &ray : {level, up}) {
                    const PillarHit plain = PickNearestPillar(s->models, ray);
                    const PillarHit kept = corners.nearest(s->models, ray);
                    ASSERT_EQ(kept.model, plain.model);
                    ASSERT_EQ(kept.pillar, plain.pillar);
                    ASSERT_EQ(kept.distance2, plain.distance2);
                    hits += plain.pillar >= 0 ? 1 : 0;
                }
            }
    }
    EXPECT_GT(hits, 100);
    // An empty scene must not be answered from the corners still kept from the rounds before.
    const PillarHit none = corners.nearest({}, Ray{V(0, 0, -20), V(0, 0, 60)});
    EXPECT_EQ(none.model, -1);
    EXPECT_TRUE(std::isinf(none.distance2)) << "as the scan says for a scene without models";
}

TEST(HoverCast, AStillPointerCastsOnlyAfterAChange)
{
    ModelManager *s = scenetest::emptyScene();
    buildScene(s);
    Config &c = s->config;
    c.overhang_angle = 45;
    const Ray under{V(1, 2, -40), V(0, 0, 200)};
    struct Change
    {
        const char *name;
        std::function<void()> apply;
        long casts; // made by the next frame
    };
    Ray ray = under;
    // The changes add up, as each works on what the rows before it left. The first and last rows
    // change nothing and must cost no cast, the last one even after all the others.
    const Change changes[] = {
        {"nothing", [] {}, 0},
        {"the pointer moved", [&] { ray.origin.x += 0.01f; }, 1},
        {"the model moved", [&] { s->models[1]->translationModel(0.5f, 0, 0); }, 1},
        {"the model turned", [&] { s->models[1]->rotateZModel(3.0f); }, 1},
        {"the model scaled", [&] { s->models[1]->scaleModelRatio(1.01f, 1.01f, 1.01f); }, 1},
        {"the selection changed", [&] { s->setSelected(3, false, -1); }, 1},
        {"the overhang angle changed", [&] { c.overhang_angle = 50; }, 1},
        {"a model was added", [&] { scenetest::addBox(s, V(40, 40, 0), V(45, 45, 5)); }, 1},
        {"nothing again", [] {}, 0},
    };
    HoverCaster caster;
    // This first pick is made before counting starts; without it the row that changes nothing
    // would count one cast.
    caster.pillarPick(s->models, ray, c.overhang_angle, c.pillar_contact_depth, c.pillar_branch_length);
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        const long before = caster.casts();
        // Of the five frames only the first may cast, and the other four must answer from what it
        // found. Each is still compared with a fresh computation, so a cast saved by giving an
        // outdated answer fails.
        for (int frame = 0; frame < 5; ++frame) {
            const PillarPick pick =
                caster.pillarPick(s->models, ray, c.overhang_angle, c.pillar_contact_depth, c.pillar_branch_length);
            expectSamePick(pick, ComputePillarPick(s->models, ray, c.overhang_angle, c.pillar_contact_depth,
                                                   c.pillar_branch_length));
        }
        EXPECT_EQ(caster.casts() - before, change.casts);
    }

    // The pillar pick: a still pointer casts once; a pillar added or removed
    // under it casts again.
    const Ray level{V(-60, 0, 8), V(150, 0, 0)};
    PillarHit hit = caster.pillarHit(s->models, level);
    long before = caster.casts();
    for (int frame = 0; frame < 5; ++frame)
        caster.pillarHit(s->models, level);
    // The count was taken after the first pick, so the five repeats must add nothing. No pillar
    // has been added by then: finding none is an answer that is kept too.
    EXPECT_EQ(caster.casts(), before);
    const PillarPick pick = ComputePillarPick(s->models, Ray{V(0, 0, -40), V(0, 0, 200)}, 45, 0.2f, 3.0f);
    ASSERT_TRUE(pick.hit);
    ASSERT_EQ(AddHandPillar(*s, pick, 1.0f), AddResult::Added);
    // Both the ray and the pillars differ from the last frame, and one cast covers the two
    // changes. The ray is the one the pillar was picked with, so it meets the new pillar.
    hit = caster.pillarHit(s->models, Ray{V(0, 0, -40), V(0, 0, 200)});
    EXPECT_EQ(caster.casts(), before + 1);
    EXPECT_EQ(hit.model, pick.model);
    before = caster.casts();
    // The ray stays the same from here on, so the removal alone has to bring about the next cast.
    ASSERT_TRUE(RemoveHandPillar(*s, hit.model, hit.pillar));
    hit = caster.pillarHit(s->models, Ray{V(0, 0, -40), V(0, 0, 200)});
    EXPECT_EQ(caster.casts(), before + 1);
    EXPECT_EQ(hit.pillar, -1);

    // Forgetting makes the next frame cast.
    before = caster.casts();
    // Neither ray nor scene changes here, so the one cast that follows comes from forgetting
    // alone.
    caster.forget();
    caster.pillarHit(s->models, Ray{V(0, 0, -40), V(0, 0, 200)});
    EXPECT_EQ(caster.casts(), before + 1);
}

} // namespace hover_cast_test
