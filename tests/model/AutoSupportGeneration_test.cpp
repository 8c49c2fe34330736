// Automatic pillars under overhangs: the expected grid on the plate and on
// the model below, closed meshes, and a job that leaves the scene alone
// until its result is installed.
#include "SupportFixtures.h"

#include "scene/ModelAutoSupportTask.h"

#include <map>
#include <set>
#include <tuple>

namespace auto_support_generation_test {

using namespace supporttest;
using Item = PillarSupportManager::PillarSupportItem;

namespace {
// list() puts the T first, so results built from it index the T as 0 and the sphere as 1. The
// fixture owns both models, and the raw pointers are valid only while it lives.
struct Fixture
{
    std::unique_ptr<ModelRender> tShape = model(tShapeSoup());
    // Bottom at z 30, above the T's top at z 25.
    std::unique_ptr<ModelRender> sphere = model(sphereSoup(V(0, 0, 42), 12.0f, 90, 100));
    std::vector<ModelRender *> list() const { return {tShape.get(), sphere.get()}; }
};

// Pillar feet by grid position (world, mm) to (foot height, height).
std::map<std::pair<int, int>, std::pair<float, float>> feet(const PillarSupportManager &s)
{
    std::map<std::pair<int, int>, std::pair<float, float>> out;
    for (const Item &item : s.items) {
        const std::pair<int, int> key(static_cast<int>(std::lround(item.base.x)),
                                      static_cast<int>(std::lround(item.base.y)));
        // Makes sure the foot lies on a whole millimetre before the rounded key stands for it; 1.4
        // would otherwise pass as 1.
        EXPECT_NEAR(item.base.x, key.first, 1e-4);
        EXPECT_NEAR(item.base.y, key.second, 1e-4);
        // emplace keeps the first pillar of a cell and reports false for a second, so a duplicate
        // fails here instead of vanishing from the map.
        EXPECT_TRUE(out.emplace(key, std::make_pair(item.base.z, item.height)).second) << "two pillars in a cell";
    }
    return out;
}

// Finds a model's pillars by its index in the generated list. changed and supports run in parallel
// and hold only rebuilt models: with changed {1}, model 1 is found at k = 0.
const PillarSupportManager &supportsOf(const AutoSupportResult &r, int model)
{
    for (size_t k = 0; k < r.changed.size(); ++k)
        if (r.changed[k] == model)
            return r.supports[k];
    // Static so that the returned reference outlives the call. ADD_FAILURE does not stop the test,
    // so the caller goes on with an empty manager.
    static PillarSupportManager none;
    ADD_FAILURE() << "model " << model << " was not rebuilt";
    return none;
}

// Height of the lower half of the sphere: at (1, 1) it is 42 - sqrt(142), about 30.08. Needs x^2 +
// y^2 <= 144, or the root is NaN.
double sphereBottomAt(int x, int y) { return 42.0 - std::sqrt(144.0 - x * x - y * y); }
} // namespace

TEST(AutoSupportGeneration, PillarsUnderTheTAndTheSphereStandOnThePlateOrOnTheT)
{
    Fixture f;
    const AutoSupportResult r = ModelAutoSupportTask::generate(f.list(), templates(), 60.0, 2.0f, false);
    ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.changed, (std::vector<int>{0, 1}));

    // The T: one 20 mm plate pillar under each cell centre of the two arms
    // (x -8..-4 and 4..8, y -3..3); none under the stem.
    const auto t = feet(supportsOf(r, 0));
    std::set<std::pair<int, int>> tCells;
    for (const auto &e : t) {
        tCells.insert(e.first);
        EXPECT_FLOAT_EQ(e.second.first, 0.0f);
        EXPECT_NEAR(e.second.second, 20.0f, 1e-3);
    }
    std::set<std::pair<int, int>> tExpected;
    for (int x : {-8, -6, -4, 4, 6, 8})
        for (int y : {-3, -1, 1, 3})
            tExpected.insert({x, y});
    EXPECT_EQ(tCells, tExpected);
    EXPECT_FLOAT_EQ(supportsOf(r, 0).spacing, 2.0f);

    // The sphere: cells of odd coordinates under the part of its bottom
    // steeper than 60 degrees (x^2 + y^2 <= 34). Over the T's top (|y| <= 3)
    // they stand on it at z 25; the rest reach the plate.
    const auto s = feet(supportsOf(r, 1));
    // The 60 degree limit falls at radius 12 * cos(60) = 6, that is x^2 + y^2 = 36. Sums of two
    // odd squares go from 34 straight to 50, so no cell centre is close enough to the limit for
    // the mesh facets to decide it.
    std::set<std::pair<int, int>> sCells, sExpected;
    for (int x = -11; x <= 11; x += 2)
        for (int y = -11; y <= 11; y += 2)
            if (x * x + y * y <= 34)
                sExpected.insert({x, y});
    for (const auto &e : s) {
        sCells.insert(e.first);
        const int x = e.first.first, y = e.first.second;
        const float footZ = std::abs(y) <= 3 ? 25.0f : 0.0f;
        EXPECT_NEAR(e.second.first, footZ, 1e-3) << x << "," << y;
        // The tolerance is wider than for the foot because the underside is faceted, not a true
        // sphere. At (1, 3) the height is about 30.42 - 25 = 5.42.
        EXPECT_NEAR(e.second.second, sphereBottomAt(x, y) - footZ, 0.05) << x << "," << y;
    }
    EXPECT_EQ(sCells, sExpected);
    // Guards the expectation itself: the sums 2, 10, 18, 26 and 34 contribute 4 + 8 + 4 + 8 + 8
    // cells.
    EXPECT_EQ(sExpected.size(), 32u);

    // Every pillar is closed and faces outward; in the world it stands on
    // its foot.
    for (int mi = 0; mi < 2; ++mi)
        for (const Item &item : supportsOf(r, mi).items) {
            ASSERT_FALSE(item.vertices.empty());
            ASSERT_EQ(item.normals.size(), item.vertices.size());
            // A copy, because the transform rewrites the item in place and the result is const.
            // base is already in world coordinates, so it serves as the reference for the moved
            // vertices.
            Item world = item;
            f.list()[static_cast<size_t>(mi)]->transformSupportsToAbsolute(world, false, false, 0.0f);
            float low = 1e30f;
            for (const V &v : world.vertices)
                low = std::min(low, v.z);
            EXPECT_NEAR(low, item.base.z, 1e-3);
            expectClosedOutward(world.vertices, "generated pillar");
        }
}

TEST(AutoSupportGeneration, TouchPlateOnlyKeepsThePlatePillars)
{
    Fixture f;
    const AutoSupportResult r = ModelAutoSupportTask::generate(f.list(), templates(), 60.0, 2.0f, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(supportsOf(r, 0).items.size(), 24u);
    const auto s = feet(supportsOf(r, 1));
    // The 24 sphere cells with |y| <= 3 would stand on the T and are left out, not run down to the
    // plate. What remains is x -3, -1, 1 and 3 at y 5 and -5.
    EXPECT_EQ(s.size(), 8u);
    for (const auto &e : s) {
        EXPECT_EQ(std::abs(e.first.second), 5);
        EXPECT_FLOAT_EQ(e.second.first, 0.0f);
    }
}

TEST(AutoSupportGeneration, OnlySelectedModelsAreRebuiltAndTheSceneIsLeftAlone)
{
    Fixture f;
    f.tShape->setSelected(false);
    Item old;
    old.width = old.depth = 1.0f;
    f.tShape->getPillarManager().items.push_back(old);
    f.sphere->getPillarManager().items.push_back(old);
    // A copy, not a reference, so that a change made by generate would show in the comparison.
    const std::vector<V> cornersBefore = f.sphere->getTransformVertices();

    AutoSupportResult r = ModelAutoSupportTask::generate(f.list(), templates(), 60.0, 2.0f, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.changed, std::vector<int>{1});
    // Nothing the drawing reads has changed yet.
    EXPECT_EQ(f.sphere->getPillarManager().items.size(), 1u);
    EXPECT_EQ(f.tShape->getPillarManager().items.size(), 1u);
    EXPECT_EQ(f.sphere->getTransformVertices(), cornersBefore);

    ModelAutoSupportTask::applyResult(r, f.list());
    // 32 and not 33: the old pillar is replaced, not added to. The unselected T keeps its own.
    EXPECT_EQ(f.sphere->getPillarManager().items.size(), 32u);
    EXPECT_FLOAT_EQ(f.sphere->getPillarManager().spacing, 2.0f);
    EXPECT_EQ(f.tShape->getPillarManager().items.size(), 1u);
}

TEST(AutoSupportGeneration, RefusesWhatCannotBeBuilt)
{
    Fixture f;
    PillarSupportelement empty;
    const std::vector<PillarSupportelement *> missing = {templates()[0]};
    const std::vector<PillarSupportelement *> damaged = {templates()[0], &empty};
    struct Case
    {
        const char *name;
        std::vector<ModelRender *> models;
        std::vector<PillarSupportelement *> templates;
        float size;
    };
    std::unique_ptr<ModelRender> flat = model(tShapeSoup());
    // Index 5 is the second diagonal element, so the matrix flattens y to zero just as the scale
    // V(1, 0, 1) does.
    Matrix4<double> squashed;
    squashed.m[5] = 0.0;
    flat->setModelFromPosRotScale(V(), V(), V(1, 0, 1), squashed);
    std::unique_ptr<ModelRender> unselected = model(tShapeSoup(), false);
    // NaN has a row of its own because ordered comparisons with it are false, so a check such as
    // size <= 0 would let it through.
    const Case cases[] = {
        {"EmptyPlate", {}, templates(), 2.0f},
        {"NothingSelected", {unselected.get()}, templates(), 2.0f},
        {"ZeroSize", f.list(), templates(), 0.0f},
        {"NegativeSize", f.list(), templates(), -2.0f},
        {"NaNSize", f.list(), templates(), std::nanf("")},
        {"SizeBelowAMicrometre", f.list(), templates(), 0.0004f},
        {"SizeTooSmallForThePlate", f.list(), templates(), 0.005f},
        {"MissingTemplate", f.list(), missing, 2.0f},
        {"EmptyTemplate", f.list(), damaged, 2.0f},
        {"FlatModel", {flat.get()}, templates(), 2.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AutoSupportResult r = ModelAutoSupportTask::generate(c.models, c.templates, 60.0, c.size, false);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.refusal.isEmpty());
        EXPECT_TRUE(r.changed.empty());
    }
}

// Clearing is neither success nor refusal: ok is false but the refusal text is empty, unlike in
// the cases above. The result must still go through applyResult, which empties the selected model
// and ignores the size of 2 passed in.
TEST(AutoSupportGeneration, NegativeAngleClearsThePillarsAndKeepsTheSpacing)
{
    Fixture f;
    f.tShape->setSelected(false);
    f.sphere->getPillarManager().spacing = 3.0f;
    f.sphere->getPillarManager().items.emplace_back();
    AutoSupportResult r = ModelAutoSupportTask::generate(f.list(), templates(), -1.0, 2.0f, false);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.refusal.isEmpty());
    ModelAutoSupportTask::applyResult(r, f.list());
    EXPECT_TRUE(f.sphere->getPillarManager().items.empty());
    EXPECT_FLOAT_EQ(f.sphere->getPillarManager().spacing, 3.0f);
}

// Items are compared by index and vertices without tolerance, so two runs must agree in order and
// in every bit of rounding, not just in the set of pillars.
TEST(AutoSupportGeneration, TheSameSceneGivesTheSamePillarsEveryTime)
{
    Fixture f;
    const AutoSupportResult a = ModelAutoSupportTask::generate(f.list(), templates(), 60.0, 2.0f, false);
    const AutoSupportResult b = ModelAutoSupportTask::generate(f.list(), templates(), 60.0, 2.0f, false);
    ASSERT_EQ(a.supports.size(), b.supports.size());
    for (size_t k = 0; k < a.supports.size(); ++k) {
        ASSERT_EQ(a.supports[k].items.size(), b.supports[k].items.size());
        for (size_t i = 0; i < a.supports[k].items.size(); ++i) {
            EXPECT_EQ(a.supports[k].items[i].vertices, b.supports[k].items[i].vertices);
            EXPECT_EQ(a.supports[k].items[i].networkId, b.supports[k].items[i].networkId);
        }
    }
    ASSERT_EQ(a.links.size(), b.links.size());
    for (size_t i = 0; i < a.links.size(); ++i)
        EXPECT_EQ(std::make_tuple(a.links[i].model, a.links[i].item, a.links[i].networkId),
                  std::make_tuple(b.links[i].model, b.links[i].item, b.links[i].networkId));
}

} // namespace auto_support_generation_test
