// Pillars built from the tip and body templates: the automatic pillar, the
// tree pillar, their refusals and their move into a model's frame.
#include "SupportFixtures.h"

#include "model/PillarBracing.h"
#include "model/PillarSupportManager.h"

namespace pillar_template_builders_test {

using namespace supporttest;
using Item = PillarSupportManager::PillarSupportItem;

namespace {
// Starts inside out so that the first vertex sets both ends; an empty range keeps lo above hi.
struct Extent
{
    float lo = 1e30f, hi = -1e30f;
};

Extent zExtent(const std::vector<V> &soup, size_t from = 0, size_t to = SIZE_MAX)
{
    Extent e;
    for (size_t i = from; i < std::min(to, soup.size()); ++i) {
        e.lo = std::min(e.lo, soup[i].z);
        e.hi = std::max(e.hi, soup[i].z);
    }
    return e;
}

// A soup holds three vertices for each face, so 3 * facesOf(template) is the stretch that one
// piece takes in it.
size_t facesOf(const PillarSupportelement *t) { return static_cast<size_t>(t->getMesh()->GetFaceNum()); }
} // namespace

// trunkLength and the two heights count only when meshExpected is set; otherwise the test returns
// before it reads them.
struct AutoCase
{
    const char *name;
    V foot;
    float height;
    bool meshExpected;
    bool onPlate;
    float trunkLength;
    float zLow, zHigh; // extent of the whole pillar
};

class AutomaticPillar : public ::testing::TestWithParam<AutoCase>
{};

TEST_P(AutomaticPillar, BuildsClosedPiecesAtTheRightHeights)
{
    const AutoCase &c = GetParam();
    Item item;
    item.radius = 1.0f;
    item.height = c.height;
    // A pillar too short for a mesh is not a failure: the call returns true, records the foot and
    // leaves vertices empty, so a caller must look at the vertices as well as the result.
    ASSERT_TRUE(item.makeVertices(tip(), body(), c.foot, 1.0f, 0, 1.0));
    EXPECT_TRUE(item.footSet);
    EXPECT_EQ(item.footPoint, c.foot);
    EXPECT_EQ(item.reachesPlate, c.onPlate);
    if (!c.meshExpected) {
        EXPECT_TRUE(item.vertices.empty());
        EXPECT_FALSE(item.hasTrunk);
        return;
    }
    ASSERT_FALSE(item.vertices.empty());
    expectClosedOutward(item.vertices, c.name);
    EXPECT_TRUE(item.hasTrunk);
    // The recorded length is the height less 3, held at zero: 20 gives 17, 9 gives 6 and 2 gives
    // 0. hasTrunk is true even for the length of 0, so it does not prove that a trunk was meshed.
    EXPECT_NEAR(item.trunkLength, c.trunkLength, 1e-5);
    EXPECT_FLOAT_EQ(item.trunkCenter.x, c.foot.x);
    EXPECT_FLOAT_EQ(item.trunkCenter.y, c.foot.y);
    const Extent z = zExtent(item.vertices);
    // The top is foot plus height plus 0.3, as in 10 + 9 + 0.3 = 19.3. A short pillar on the plate
    // reaches below it: with height 2 the tip is centred at 0.5, and half of its 3.6 takes the low
    // end to -1.3.
    EXPECT_NEAR(z.lo, c.zLow, 1e-4);
    EXPECT_NEAR(z.hi, c.zHigh, 1e-4);
    // The radius field scales a template of half-width 0.5, so a radius of 1 allows no vertex
    // farther than 0.5 from the axis.
    for (const V &v : item.vertices)
        EXPECT_LE(std::hypot(v.x - c.foot.x, v.y - c.foot.y), 0.5f + 1e-4f);
}

// The lambda turns each case name into part of the test's name, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, AutomaticPillar,
                         ::testing::Values(
                             // Tip 3.6 tall around h - 1.5, trunk from the plate to h - 3.
                             AutoCase{"OnPlate", V(2, 3, 0), 20.0f, true, true, 17.0f, 0.0f, 20.3f},
                             // Shorter than its tip: no trunk, never one turned inside out.
                             AutoCase{"ShortOnPlate", V(2, 3, 0), 2.0f, true, true, 0.0f, -1.3f, 2.3f},
                             AutoCase{"TooShortOnPlate", V(2, 3, 0), 0.55f, false, false, 0.0f, 0.0f, 0.0f},
                             // Foot piece from the model up to 2.2, trunk 2..h-2, tip to h + 0.3.
                             AutoCase{"OnModel", V(-1, 4, 10), 9.0f, true, false, 6.0f, 10.0f, 19.3f},
                             // Height 4 on a model: the trunk has no length and is left out.
                             AutoCase{"ShortestOnModel", V(-1, 4, 10), 4.0f, true, false, 1.0f, 10.0f, 14.3f},
                             AutoCase{"TooShortOnModel", V(-1, 4, 10), 3.9f, false, false, 0.0f, 0.0f, 0.0f},
                             // A foot just above the plate counts as on a model.
                             AutoCase{"FootJustAbovePlate", V(0, 0, 0.01f), 3.0f, false, false, 0.0f, 0.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<AutoCase> &info) { return info.param.name; });

TEST(AutomaticPillar, FootOnAModelStandsOnItsNarrowEnd)
{
    Item item;
    item.radius = 2.0f;
    item.height = 9.0f;
    const V foot(5, 6, 10);
    ASSERT_TRUE(item.makeVertices(tip(), body(), foot, 1.0f, 0, 1.0));
    // The foot is the last piece: the tip template turned upside down, its
    // narrow end (radius 0.15 of the unit template) on the model.
    const size_t footStart = item.vertices.size() - 3 * facesOf(tip());
    // Only the two ends are held to a limit: 0.15 * 2 = 0.3 at the model and 0.5 * 2 = 1 at the
    // top. Vertices between them are not checked.
    for (size_t i = footStart; i < item.vertices.size(); ++i) {
        const V &v = item.vertices[i];
        const float r = std::hypot(v.x - foot.x, v.y - foot.y);
        if (v.z < foot.z + 1e-4f) {
            EXPECT_LE(r, 0.15f * 2.0f + 1e-4f);
        } else if (v.z > foot.z + 2.2f - 1e-4f) {
            EXPECT_LE(r, 1.0f + 1e-4f);
        }
    }
    // The foot is 2.2 tall here just as with radius 1, so the radius widens it without stretching
    // it.
    const Extent z = zExtent(item.vertices, footStart);
    EXPECT_NEAR(z.lo, 10.0f, 1e-4);
    EXPECT_NEAR(z.hi, 12.2f, 1e-4);
}

// height runs down from the knee, and what remains decides the foot: 8 - 8.05 falls below the
// plate, while 8 - 7.8 leaves 0.2 and so needs a foot on a model.
struct TreeCase
{
    const char *name;
    V contact, knee;
    float height;
    bool onPlate;
};

class TreePillar : public ::testing::TestWithParam<TreeCase>
{};

TEST_P(TreePillar, StrutTrunkAndFootAreClosed)
{
    const TreeCase &c = GetParam();
    Item item;
    item.contactPoint = c.contact;
    item.kneePoint = c.knee;
    item.radius = 1.0f;
    item.height = c.height;
    ASSERT_TRUE(item.makeVertices(tip(), body()));
    EXPECT_EQ(item.builtContactPoint, c.contact);
    EXPECT_EQ(item.builtKneePoint, c.knee);
    EXPECT_EQ(item.reachesPlate, c.onPlate);
    EXPECT_TRUE(item.hasTrunk);
    expectClosedOutward(item.vertices, c.name);
    // On the plate the soup is a strut and a trunk; on a model a second copy of the tip template
    // is added as the foot, which is why its faces count twice.
    const size_t pieces = item.vertices.size() / 3;
    EXPECT_EQ(pieces, c.onPlate ? facesOf(tip()) + facesOf(body()) : 2 * facesOf(tip()) + facesOf(body()));
    // The strut joins the contact point and the knee.
    const size_t strut = 3 * facesOf(tip());
    float toContact = 1e30f;
    for (size_t i = 0; i < strut; ++i)
        toContact = std::min(toContact, (item.vertices[i] - c.contact).Length());
    EXPECT_LT(toContact, 0.2f);
    if (c.onPlate) {
        EXPECT_NEAR(zExtent(item.vertices).lo, c.knee.z - c.height - 0.25f, 0.6f);
    }
}

// In the two cases with contact and knee on one vertical line, the cross product of the strut with
// the z axis is zero and gives no axis to turn about, so they need handling apart from the slanted
// ones.
INSTANTIATE_TEST_SUITE_P(Cases, TreePillar,
                         ::testing::Values(TreeCase{"SlantedOnPlate", V(3, 0, 12), V(0, 0, 8), 8.05f, true},
                                           TreeCase{"SlantedOnModel", V(3, 0, 12), V(0, 0, 8), 7.8f, false},
                                           TreeCase{"VerticalOnModel", V(0, 0, 12), V(0, 0, 8), 6.0f, false},
                                           // A contact below its knee: the strut turns half a turn, never a reflection.
                                           TreeCase{"StrutPointingUp", V(0, 0, 5), V(0, 0, 8), 8.0f, true}),
                         [](const ::testing::TestParamInfo<TreeCase> &info) { return info.param.name; });

TEST(PillarBuilders, RefuseMissingTemplatesAndSizesOfNothing)
{
    PillarSupportelement empty;
    struct Case
    {
        const char *name;
        const PillarSupportelement *tip, *body;
        float radius;
    };
    // NaN compares false with everything, so a plain test for radius <= 0 would let it through.
    // EmptyTemplate is a template that exists but never loaded a mesh.
    const Case cases[] = {{"NoTip", nullptr, body(), 1.0f},         {"NoBody", tip(), nullptr, 1.0f},
                          {"EmptyTemplate", &empty, body(), 1.0f},  {"ZeroRadius", tip(), body(), 0.0f},
                          {"NegativeRadius", tip(), body(), -1.0f}, {"NaNRadius", tip(), body(), std::nanf("")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Item automatic;
        automatic.radius = c.radius;
        automatic.height = 10.0f;
        // Stale vertices go in first to show that a refusal empties the mesh rather than leaving
        // the old one behind.
        automatic.vertices.assign(3, V(1, 1, 1));
        EXPECT_FALSE(automatic.makeVertices(c.tip, c.body, V(0, 0, 0), 1.0f, 0, 1.0));
        EXPECT_TRUE(automatic.vertices.empty());
        EXPECT_FALSE(automatic.hasTrunk);

        Item tree;
        tree.radius = c.radius;
        tree.height = 5.0f;
        tree.contactPoint = V(1, 0, 10);
        tree.kneePoint = V(0, 0, 8);
        EXPECT_FALSE(tree.makeVertices(c.tip, c.body));
        EXPECT_TRUE(tree.vertices.empty());
    }
}

TEST(PillarBuilders, MoveIntoTheModelFrameOrRefuseAFlatOne)
{
    Matrix4<double> m; // rotation by 90 degrees about z, scaled by 2
    m.m[0] = 0;
    m.m[1] = -2;
    m.m[4] = 2;
    m.m[5] = 0;
    m.m[10] = 2;
    const V c(1, 2, 3), p(10, 0, 0);
    Item item;
    item.radius = 1.0f;
    item.height = 12.0f;
    item.position = V(4, 5, 0);
    ASSERT_TRUE(PillarSupportManager::transformSupportsToModel(tip(), body(), item, true, true, c, p, m, 1.0f, 0, 1.0));
    ASSERT_EQ(item.normals.size(), item.vertices.size());
    // Back in the world it is the pillar built at (4, 5).
    Item world = item;
    PillarSupportManager::transformSupportsToAbsolute(world, false, true, c, p, m, 0.0f);
    modeltest::expectNear(world.position, V(4, 5, 0), 1e-4f);
    Item direct;
    direct.radius = 1.0f;
    direct.height = 12.0f;
    ASSERT_TRUE(direct.makeVertices(tip(), body(), V(4, 5, 0), 1.0f, 0, 1.0));
    ASSERT_EQ(world.vertices.size(), direct.vertices.size());
    // Vertices are compared by index, so the move there and back must keep their order as well as
    // their places.
    for (size_t i = 0; i < direct.vertices.size(); ++i)
        modeltest::expectNear(world.vertices[i], direct.vertices[i], 1e-4f);
    expectClosedOutward(world.vertices, "back in the world");

    // A default matrix is the identity, so zeroing this one entry flattens z and makes the
    // determinant 0. There is then no inverse to bring world points into the model's frame.
    Matrix4<double> flat;
    flat.m[10] = 0.0;
    Item refused;
    refused.radius = 1.0f;
    refused.height = 12.0f;
    refused.position = V(4, 5, 0);
    EXPECT_FALSE(
        PillarSupportManager::transformSupportsToModel(tip(), body(), refused, true, true, c, p, flat, 1.0f, 0, 1.0));
    // The position is still the world one: a refusal must come before any field is converted, or
    // the item would be left half moved.
    EXPECT_EQ(refused.position, V(4, 5, 0));
    EXPECT_TRUE(refused.vertices.empty());
    Item tree;
    tree.radius = 1.0f;
    tree.height = 5.0f;
    tree.contactPoint = V(1, 0, 10);
    tree.kneePoint = V(0, 0, 8);
    EXPECT_FALSE(PillarSupportManager::transformSupportsToModel(tree, tip(), body(), true, true, c, p, flat, -0.03f));
    EXPECT_TRUE(tree.vertices.empty());
}

} // namespace pillar_template_builders_test
