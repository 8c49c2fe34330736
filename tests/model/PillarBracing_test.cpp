// Cross-bracing: partner search, the ladder of bars, links, obstruction and
// partners found where their model is now.
#include "SupportFixtures.h"

#include "model/PillarBracing.h"
#include "scene/ModelAutoSupportTask.h"

namespace pillar_bracing_test {

using namespace supporttest;
using Item = PillarSupportManager::PillarSupportItem;

namespace {
Item trunk(const V &centre, float length)
{
    Item item;
    item.hasTrunk = true;
    item.trunkCenter = centre;
    item.trunkLength = length;
    return item;
}

size_t barVertices() { return 3 * static_cast<size_t>(body()->getMesh()->GetFaceNum()); }

// Heights of the bar centres of a pillar, in the order they were added.
std::vector<float> barHeights(const Item &pillar)
{
    std::vector<float> out;
    if (pillar.braceVertexBegin == 65536)
        return out;
    const size_t end =
        pillar.braceVertexEnd == 65536 ? pillar.vertices.size() : static_cast<size_t>(pillar.braceVertexEnd);
    for (size_t b = static_cast<size_t>(pillar.braceVertexBegin); b + barVertices() <= end; b += barVertices()) {
        float lo = 1e30f, hi = -1e30f;
        for (size_t i = b; i < b + barVertices(); ++i) {
            lo = std::min(lo, pillar.vertices[i].z);
            hi = std::max(hi, pillar.vertices[i].z);
        }
        out.push_back((lo + hi) / 2.0f);
    }
    return out;
}

// Distance of p from the segment a..b in XY.
float offSegment(const V &p, const V &a, const V &b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = std::max(0.0f, std::min(1.0f, ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy)));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
} // namespace

struct LadderCase
{
    const char *name;
    std::vector<Item> scene; // one model's list, the new pillar last
    std::vector<float> heights;
    bool linked;
};

class BracingLadder : public ::testing::TestWithParam<LadderCase>
{};

TEST_P(BracingLadder, BarsAlternateEveryThreeMillimetres)
{
    const LadderCase &c = GetParam();
    std::vector<Item> items = c.scene;
    Item &pillar = items.back();
    PillarBracing bracing;
    bracing.nextNetworkId = 7;
    bracing.models.push_back(BracingModel{&items, V(), V(), Matrix4<double>()});
    bracing.braceAuto(pillar, pillar.trunkCenter, pillar.trunkLength, body());
    EXPECT_EQ(barHeights(pillar).size(), c.heights.size());
    const std::vector<float> heights = barHeights(pillar);
    for (size_t i = 0; i < std::min(heights.size(), c.heights.size()); ++i)
        EXPECT_NEAR(heights[i], c.heights[i], 1e-3) << "bar " << i;
    EXPECT_EQ(bracing.links.size(), c.linked ? 1u : 0u);
    if (!c.linked) {
        EXPECT_TRUE(pillar.vertices.empty());
        EXPECT_EQ(bracing.nextNetworkId, 7);
        return;
    }
    EXPECT_EQ(pillar.networkId, 7);
    EXPECT_EQ(bracing.nextNetworkId, 8);
    EXPECT_EQ(bracing.links[0].item, 1);
    EXPECT_EQ(bracing.links[0].networkId, 7);
    EXPECT_EQ(pillar.braceVertexBegin, 0);
    EXPECT_EQ(pillar.braceVertexEnd, static_cast<int>(pillar.vertices.size()));
    // Each bar lies between the two trunks and is a closed piece. (Bars of
    // a ladder may meet at a point on a trunk's axis, so they are checked one
    // by one.)
    for (const V &v : pillar.vertices)
        EXPECT_LT(offSegment(v, pillar.trunkCenter, items[1].trunkCenter), 0.3f);
    for (size_t b = 0; b < pillar.vertices.size(); b += barVertices())
        expectClosedOutward(std::vector<V>(pillar.vertices.begin() + static_cast<long>(b),
                                           pillar.vertices.begin() + static_cast<long>(b + barVertices())),
                            c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BracingLadder,
    ::testing::Values(
        // Common height 0..10: the first loop at 3 and 9, the second at 6.
        LadderCase{
            "TenMillimetres", {trunk(V(40, 0, 5), 10), trunk(V(4, 0, 5), 10), trunk(V(0, 0, 5), 10)}, {3, 9, 6}, true},
        // Only the common height counts: 4..12.
        LadderCase{"CommonPart", {trunk(V(40, 0, 5), 10), trunk(V(0, 6, 8), 8), trunk(V(0, 0, 10), 20)}, {7, 10}, true},
        LadderCase{"ThreeMillimetresOrLess",
                   {trunk(V(40, 0, 5), 10), trunk(V(4, 0, 1.5f), 3), trunk(V(0, 0, 5), 10)},
                   {},
                   true},
        LadderCase{"PartnerFartherThanTen",
                   {trunk(V(40, 0, 5), 10), trunk(V(10.5f, 0, 5), 10), trunk(V(0, 0, 5), 10)},
                   {},
                   false},
        // The first pillar scanned is never a partner.
        LadderCase{"NearestIsTheFirstScanned",
                   {trunk(V(4, 0, 5), 10), trunk(V(8, 0, 5), 10), trunk(V(0, 0, 5), 10)},
                   {},
                   false},
        // The sled and pillars that never got a trunk are not partners.
        LadderCase{"NoTrunkNoPartner", {trunk(V(40, 0, 5), 10), Item(), trunk(V(0, 0, 5), 10)}, {}, false}),
    [](const ::testing::TestParamInfo<LadderCase> &info) { return info.param.name; });

TEST(Bracing, PartnersAreFoundWhereTheirModelIsNow)
{
    // A pillar built while its model sat at the origin; the model has since
    // moved 20 mm along x and turned a quarter turn about z.
    Item built = trunk(V(3, 0, 5), 10);
    std::vector<Item> moved = {trunk(V(60, 0, 5), 10), built, Item()};
    BracingModel now{&moved, V(), V(20, 0, 0), Matrix4<double>()};
    now.matrix.m[0] = 0;
    now.matrix.m[1] = -1;
    now.matrix.m[4] = 1;
    now.matrix.m[5] = 0;
    Vector3D<float> where;
    ASSERT_TRUE(PillarBracing::currentTrunkCenter(built, now, where));
    modeltest::expectNear(where, V(20, 3, 5));

    std::vector<Item> mine = {trunk(V(80, 0, 5), 10), trunk(V(22, 5, 5), 10)};
    PillarBracing bracing;
    bracing.models = {now, BracingModel{&mine, V(), V(), Matrix4<double>()}};
    bracing.braceAuto(mine.back(), mine.back().trunkCenter, 10.0f, body());
    ASSERT_EQ(bracing.links.size(), 1u);
    EXPECT_EQ(bracing.links[0].model, 0);
    EXPECT_EQ(bracing.links[0].item, 1);
    ASSERT_FALSE(mine.back().vertices.empty());
    for (const V &v : mine.back().vertices)
        EXPECT_LT(offSegment(v, V(22, 5, 5), V(20, 3, 5)), 0.3f);

    // A recorded frame that cannot be inverted gives no position.
    Item flat = built;
    flat.modelMatrix.m[10] = 0.0;
    EXPECT_FALSE(PillarBracing::currentTrunkCenter(flat, now, where));
}

TEST(Bracing, AnObstructedBarStopsTheLadder)
{
    for (int allowed : {0, 1}) {
        SCOPED_TRACE(allowed);
        std::vector<Item> items = {trunk(V(40, 0, 5), 10), trunk(V(4, 0, 5), 10), trunk(V(0, 0, 5), 10)};
        PillarBracing bracing;
        bracing.models.push_back(BracingModel{&items, V(), V(), Matrix4<double>()});
        int asked = 0;
        bracing.obstructed = [&](const V &from, const V &to) {
            EXPECT_NEAR(std::hypot(to.x - from.x, to.y - from.y), 4.0f, 0.01f);
            return asked++ >= allowed;
        };
        bracing.braceAuto(items.back(), items.back().trunkCenter, 10.0f, body());
        EXPECT_EQ(barHeights(items.back()).size(), static_cast<size_t>(allowed));
        EXPECT_EQ(items.back().braceVertexEnd, 65536); // the ladder did not run to its end
        EXPECT_EQ(bracing.links.size(), 1u);
    }
}

TEST(Bracing, HandPlacedPillarsBraceToTheNearestOther)
{
    std::vector<Item> items = {trunk(V(9, 0, 5), 10), trunk(V(5, 0, 5), 10)};
    PillarBracing bracing;
    bracing.nextNetworkId = 3;
    bracing.models.push_back(BracingModel{&items, V(), V(), Matrix4<double>()});
    Item pillar = trunk(V(0, 0, 5), 10);
    bracing.braceManual(pillar, pillar.trunkCenter, pillar.trunkLength, body());
    EXPECT_EQ(barHeights(pillar), (std::vector<float>{3, 9, 6}));
    for (const V &v : pillar.vertices)
        EXPECT_LT(offSegment(v, V(0, 0, 5), V(5, 0, 5)), 0.3f);
    EXPECT_EQ(pillar.braceVertexBegin, 0);
    EXPECT_EQ(pillar.braceVertexEnd, static_cast<int>(pillar.vertices.size()));

    // The only other pillar at the very same place: no bars, and nothing is
    // remembered from the call before.
    std::vector<Item> same = {trunk(V(0, 0, 5), 10)};
    bracing.models[0].items = &same;
    Item twin = trunk(V(0, 0, 5), 10);
    bracing.braceManual(twin, twin.trunkCenter, twin.trunkLength, body());
    EXPECT_TRUE(twin.vertices.empty());
    EXPECT_EQ(twin.braceVertexBegin, 65536);
    EXPECT_EQ(twin.networkId, 3);
    EXPECT_EQ(bracing.nextNetworkId, 4);
}

TEST(Bracing, LinksAndNetworkIdsAcrossTheScene)
{
    auto a = model(modeltest::cubeSoup(V(0, 0, 5), 4)), b = model(modeltest::cubeSoup(V(10, 0, 5), 4));
    a->getPillarManager().items = {Item(), Item()};
    b->getPillarManager().items = {Item()};
    b->getPillarManager().items[0].linkedIds = {4, 11};
    b->getPillarManager().items[0].networkId = 2;
    const std::vector<ModelRender *> models = {a.get(), b.get()};
    EXPECT_EQ(PillarBracing::nextFreeNetworkId(models), 12);
    PillarBracing::applyLinks({{0, 1, 12}, {1, 0, 13}, {0, 2, 99}, {2, 0, 99}, {-1, 0, 99}}, models);
    EXPECT_TRUE(a->getPillarManager().items[1].footSet);
    EXPECT_EQ(a->getPillarManager().items[1].linkedIds, std::vector<int>{12});
    EXPECT_EQ(b->getPillarManager().items[0].linkedIds, (std::vector<int>{4, 11, 13}));
    EXPECT_FALSE(a->getPillarManager().items[0].footSet);
}

TEST(Bracing, SegmentAgainstTriangles)
{
    const std::vector<V> square = {V(0, 0, 0), V(2, 0, 0), V(0, 2, 0), V(2, 0, 0), V(2, 2, 0), V(0, 2, 0)};
    struct Case
    {
        const char *name;
        V from, to;
        bool crosses;
    };
    const Case cases[] = {{"Through", V(1, 1, -1), V(1, 1, 1), true},
                          {"StopsShort", V(1, 1, -1), V(1, 1, -0.1f), false},
                          {"StartsBeyond", V(1, 1, 0.1f), V(1, 1, 1), false},
                          {"Beside", V(3, 1, -1), V(3, 1, 1), false},
                          {"Slanted", V(-1, -1, -1), V(3, 3, 1), true}};
    for (const Case &c : cases)
        EXPECT_EQ(PillarBracing::segmentCrossesTriangles(c.from, c.to, square), c.crosses) << c.name;
}

TEST(Bracing, TheTsArmPillarsAreBracedToTheirNeighbours)
{
    auto t = model(tShapeSoup());
    const std::vector<ModelRender *> models = {t.get()};
    AutoSupportResult r = ModelAutoSupportTask::generate(models, templates(), 60.0, 2.0f, false);
    ASSERT_TRUE(r.ok);
    const std::vector<Item> items = r.supports[0].items;
    ASSERT_EQ(items.size(), 24u);
    // All trunks are 17 mm from the plate: full ladders of five bars to a
    // pillar 2 mm away, except where the nearest pillar scanned is across
    // the stem: that ladder stops before its first bar would pass through it.
    int braced = 0, stopped = 0;
    for (const Item &item : items) {
        if (item.braceVertexBegin == 65536)
            continue;
        ++braced;
        if (item.braceVertexEnd == 65536) {
            ++stopped;
            EXPECT_EQ(static_cast<size_t>(item.braceVertexBegin), item.vertices.size());
            continue;
        }
        EXPECT_EQ(item.braceVertexEnd - item.braceVertexBegin, static_cast<int>(5 * barVertices()));
        Item world = item;
        t->transformSupportsToAbsolute(world, false, false, 0.0f);
        for (size_t i = static_cast<size_t>(item.braceVertexBegin); i < static_cast<size_t>(item.braceVertexEnd); ++i)
            EXPECT_GT(std::fabs(world.vertices[i].x), 3.0f) << "a bar inside the stem";
    }
    EXPECT_EQ(stopped, 1);
    EXPECT_GE(braced, 20);
    ASSERT_EQ(r.links.size(), static_cast<size_t>(braced));
    ModelAutoSupportTask::applyResult(r, models);
    int linkedPartners = 0;
    for (const Item &item : t->getPillarManager().items)
        linkedPartners += item.footSet && !item.linkedIds.empty();
    EXPECT_GT(linkedPartners, 0);
    for (const Item &item : t->getPillarManager().items)
        for (int id : item.linkedIds) {
            int owners = 0;
            for (const Item &other : t->getPillarManager().items)
                owners += other.networkId == id && other.braceVertexBegin != 65536;
            EXPECT_EQ(owners, 1) << "network id " << id;
        }
}

} // namespace pillar_bracing_test
