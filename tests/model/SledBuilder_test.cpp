// The sled under a model's plate-reaching pillars: foot circle, chained
// outline, offsets and rings, and the closed slab stored as a support item.
#include "SupportFixtures.h"

#include "ClipperShapes.h"
#include "model/SledBuilder.h"
#include "scene/ModelAutoSupportTask.h"

namespace sled_builder_test {

using namespace supporttest;
using Item = PillarSupportManager::PillarSupportItem;
using ClipperLib::IntPoint;
using ClipperLib::Path;

using shapes::squarePath;

namespace {
// The outline handed to every buildSled call here: 30 points at radius 6 mm around the origin, as
// the first test below checks.
QVector<QPointF> footCircle()
{
    QVector<QPointF> c;
    SledBuilder::UntilPoint(c);
    return c;
}

// Only the fields set here differ from a default item; base in particular stays unset. The tests
// pass a centre at z 5, so half the trunk length of 10 reaches down to z 0.
Item plated(const V &centre)
{
    Item item;
    item.hasTrunk = true;
    item.reachesPlate = true;
    item.trunkCenter = centre;
    item.trunkLength = 10.0f;
    return item;
}

// A model far from the pillars, its frame as the loader leaves it.
std::unique_ptr<ModelRender> owner(const std::vector<Item> &items)
{
    // Each item is a copy that receives the model's current frame, so the stored supports and the
    // model agree on how to get to world coordinates. An empty list gives a model without
    // supports.
    auto m = model(modeltest::cubeSoup(V(-40, -40, 5), 4));
    for (Item item : items) {
        item.modelInnerPosition = m->getModelInnerPosition();
        item.modelPosition = m->getModelPosition();
        item.modelMatrix = m->getModelMatrix();
        m->getPillarManager().items.push_back(item);
    }
    return m;
}

// Null when there is no sled. The pointer leads into the model's own items, so it must not be kept
// across a call that adds or removes items; a second sled fails the test, but the last one is
// still returned.
const Item *sledOf(const ModelRender &m)
{
    const Item *found = nullptr;
    for (const Item &item : m.getPillarManager().items)
        if (item.isSled) {
            EXPECT_EQ(found, nullptr) << "two sled items";
            found = &item;
        }
    return found;
}

// Transforms a copy, so the stored sled keeps its own coordinates and can be compared between
// builds. The result of sledOf is dereferenced unchecked: call this only after a successful
// buildSled.
std::vector<V> worldSled(const ModelRender &m)
{
    Item world = *sledOf(m);
    m.transformSupportsToAbsolute(world, false, false, 0.0f);
    return world.vertices;
}

// Triangle soups sorted by their place on the slab, which lies between z 0 and z 2.
struct Faces
{
    std::vector<V> bottom, top, side; // three corners each
};

// Heights are compared exactly, without a tolerance. A triangle at z 2 counts as top only if its
// normal points up; one facing down lands in side together with the sloping walls, and so adds
// nothing to the top area.
Faces split(const std::vector<V> &soup)
{
    Faces f;
    for (size_t i = 0; i + 2 < soup.size(); i += 3) {
        const V n = (soup[i + 1] - soup[i]).Cross(soup[i + 2] - soup[i]);
        std::vector<V> &to = soup[i].z == 0 && soup[i + 1].z == 0 && soup[i + 2].z == 0              ? f.bottom
                             : soup[i].z == 2 && soup[i + 1].z == 2 && soup[i + 2].z == 2 && n.z > 0 ? f.top
                                                                                                     : f.side;
        to.insert(to.end(), soup.begin() + static_cast<long>(i), soup.begin() + static_cast<long>(i + 3));
    }
    return f;
}

// Half the z part of the cross product is the area seen from above, and the absolute value makes
// the winding irrelevant, so downward bottom triangles count as positive too.
double area(const std::vector<V> &triangles)
{
    double a = 0.0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        a += std::fabs((triangles[i + 1] - triangles[i]).Cross(triangles[i + 2] - triangles[i]).z) / 2.0;
    return a;
}

// A point is inside a triangle when it lies on the same side of all three edges. Both signs are
// accepted because bottom and top wind in opposite ways, and zero counts as inside, so points on
// an edge are covered.
bool covered(const std::vector<V> &triangles, float x, float y)
{
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const V &a = triangles[i], &b = triangles[i + 1], &c = triangles[i + 2];
        auto side = [&](const V &p, const V &q) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
        const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))
            return true;
    }
    return false;
}

// Shoelace formula; the modulo closes the polygon from the last point to the first.
double polygonArea(const QVector<QPointF> &c)
{
    double a = 0.0;
    for (int i = 0; i < c.size(); ++i) {
        const QPointF &p = c[i], &q = c[(i + 1) % c.size()];
        a += p.x() * q.y() - q.x() * p.y();
    }
    return std::fabs(a) / 2.0;
}

} // namespace

TEST(SledBuilder, FootCircleRunsClockwiseJustShortOfAFullTurn)
{
    const QVector<QPointF> c = footCircle();
    ASSERT_EQ(c.size(), 30);
    // The angle is about -0.01911 / 6 = -0.0032 radians, which is 6.28 instead of a full 2 pi.
    EXPECT_NEAR(c[0].x(), 5.99997, 1e-5);
    EXPECT_NEAR(c[0].y(), -0.01911, 1e-5);
    for (int i = 0; i < 30; ++i) {
        EXPECT_NEAR(std::hypot(c[i].x(), c[i].y()), 6.0, 1e-9);
        const QPointF &p = c[i], &q = c[(i + 1) % 30];
        // A negative cross product of neighbouring points means a clockwise step; the modulo
        // includes the closing step from point 29 to point 0.
        EXPECT_LT(p.x() * q.y() - q.x() * p.y(), 0.0) << i;
    }
}

TEST(SledBuilder, OnePillarGetsADiscWithAChamferAndAGrownTop)
{
    auto m = owner({plated(V(10, 20, 5))});
    const float spacing = m->getPillarManager().spacing;
    ASSERT_TRUE(SledBuilder::buildSled(*m, footCircle()));
    ASSERT_EQ(m->getPillarManager().items.size(), 2u);
    // The first build widens the model's pillar spacing by 1; the rebuild test below shows that
    // this happens once, not on every build.
    EXPECT_FLOAT_EQ(m->getPillarManager().spacing, spacing + 1.0f);
    const Item &sled = *sledOf(*m);
    EXPECT_EQ(sled.normals.size(), sled.vertices.size());

    const std::vector<V> world = worldSled(*m);
    expectClosedOutward(world, "sled");
    const Faces f = split(world);
    // The bottom is the 30-sided disc, the top that disc grown by 2 mm.
    const double disc = polygonArea(footCircle());
    EXPECT_NEAR(area(f.bottom), disc, 1e-3 * disc);
    // Growing a convex shape by r adds its perimeter times r plus pi * r * r. With r = 2 that is
    // about 112.3 + 75.4 + 12.6 = 200.3 mm2. The perimeter is taken from the true circle, slightly
    // longer than the 30-sided one, which the tolerance absorbs.
    EXPECT_NEAR(area(f.top), disc + 2.0 * 2.0 * M_PI + 2.0 * 2 * M_PI * 6.0, 0.02 * disc);
    for (const V &v : f.bottom)
        EXPECT_LE(std::hypot(v.x - 10, v.y - 20), 6.0 + 1e-3);
    for (const V &v : world) {
        EXPECT_TRUE(v.z == 0.0f || v.z == 2.0f);
        EXPECT_LE(std::hypot(v.x - 10, v.y - 20), 8.0 + 1e-3);
        // Bottom corners stay on the rim at radius 6, with none in the middle of the disc, while
        // the top may reach 8: the wall leans outwards by 2 mm over its 2 mm height.
        if (v.z == 0.0f) {
            EXPECT_GE(std::hypot(v.x - 10, v.y - 20), 5.9);
        }
    }
}

TEST(SledBuilder, RebuildingKeepsOneSledItem)
{
    auto m = owner({plated(V(0, 0, 5)), plated(V(30, 0, 5))});
    ASSERT_TRUE(SledBuilder::buildSled(*m, footCircle()));
    // Read after the first build, which has already raised it, so that the comparison below
    // isolates the second build.
    const float spacing = m->getPillarManager().spacing;
    const std::vector<V> first = sledOf(*m)->vertices;
    ASSERT_TRUE(SledBuilder::buildSled(*m, footCircle()));
    EXPECT_EQ(m->getPillarManager().items.size(), 3u);
    EXPECT_FLOAT_EQ(m->getPillarManager().spacing, spacing);
    EXPECT_EQ(sledOf(*m)->vertices, first);
    // Both discs and the thin band between the chain's two jumps: one slab.
    const std::vector<V> world = worldSled(*m);
    expectClosedOutward(world, "two pillars");
    const Faces f = split(world);
    // The pillars stand 30 mm apart and the discs have radius 6, so they cannot overlap; whatever
    // exceeds two discs is the band joining them.
    EXPECT_GT(area(f.bottom), 2.0 * polygonArea(footCircle()));
    EXPECT_TRUE(covered(f.bottom, 15.0f, -0.6f));
    EXPECT_FALSE(covered(f.bottom, 15.0f, 1.0f));
}

TEST(SledBuilder, PillarsOffThePlateGiveAnEmptySledAndNoSupportsNone)
{
    Item high = plated(V(0, 0, 5));
    // Supports exist but none stands on the plate: the build still succeeds and stores a sled item
    // without vertices. Only a model with no supports at all gets false, and then no item is
    // added.
    high.reachesPlate = false;
    auto m = owner({high});
    ASSERT_TRUE(SledBuilder::buildSled(*m, footCircle()));
    ASSERT_NE(sledOf(*m), nullptr);
    EXPECT_TRUE(sledOf(*m)->vertices.empty());

    auto bare = owner({});
    EXPECT_FALSE(SledBuilder::buildSled(*bare, footCircle()));
    EXPECT_TRUE(bare->getPillarManager().items.empty());
}

TEST(SledBuilder, CoversEveryPlatePillarOfTheT)
{
    auto t = model(tShapeSoup());
    const std::vector<ModelRender *> models = {t.get()};
    AutoSupportResult r = ModelAutoSupportTask::generate(models, templates(), 60.0, 2.0f, false);
    ASSERT_TRUE(r.ok);
    ModelAutoSupportTask::applyResult(r, models);
    // Starts at -1 so that the 0 expected below must have been written by buildSled.
    int regionsLeftOut = -1;
    ASSERT_TRUE(SledBuilder::buildSled(*t, footCircle(), nullptr, &regionsLeftOut));
    EXPECT_EQ(regionsLeftOut, 0);
    const std::vector<V> world = worldSled(*t);
    expectClosedOutward(world, "the T's sled");
    const Faces f = split(world);
    int plated = 0;
    for (const Item &item : t->getPillarManager().items) {
        if (!item.reachesPlate || item.isSled)
            continue;
        ++plated;
        // Twelve points at 5.5 mm around each foot. The flat sides of the 30-sided disc come no
        // closer than 6 * cos(6 degrees) = 5.97 mm to its centre, so all of them must be covered.
        for (int k = 0; k < 12; ++k) {
            const double a = k * M_PI / 6.0;
            EXPECT_TRUE(covered(f.bottom, static_cast<float>(item.base.x + 5.5 * std::cos(a)),
                                static_cast<float>(item.base.y + 5.5 * std::sin(a))))
                << item.base.x << "," << item.base.y << " at " << k;
        }
    }
    // Without this count the loop would also pass if no pillar reached the plate.
    EXPECT_EQ(plated, 24);
}

TEST(SledBuilder, FollowsThePillarsWhenTheModelHasMoved)
{
    auto t = model(tShapeSoup());
    const std::vector<ModelRender *> models = {t.get()};
    AutoSupportResult r = ModelAutoSupportTask::generate(models, templates(), 60.0, 2.0f, false);
    ASSERT_TRUE(r.ok);
    ModelAutoSupportTask::applyResult(r, models);
    // The supports were stored before this move, so the sled has to be built from where they stand
    // now, not from the positions at generation.
    t->translationModel(15.0f, -5.0f, 0.0f);
    ASSERT_TRUE(SledBuilder::buildSled(*t, footCircle()));
    const Faces f = split(worldSled(*t));
    float lo = 1e30f, hi = -1e30f;
    for (const V &v : f.bottom) {
        lo = std::min(lo, v.x);
        hi = std::max(hi, v.x);
    }
    // The arms' pillars stand at x -8..8, now moved to 7..23; the discs reach 6 beyond.
    EXPECT_NEAR(lo, 7.0f - 6.0f, 0.05f);
    EXPECT_NEAR(hi, 23.0f + 6.0f, 0.05f);
    EXPECT_TRUE(covered(f.bottom, 15.0f + 8.0f, -5.0f + 3.0f));
}

TEST(SledBuilder, ARegionThatCannotBeTriangulatedIsLeftOut)
{
    PolygonWithHolesAndDir good, bowTie;
    good.outline = squarePath(0, 0, 10000);
    // The edges cross at (25000, 5000). The bad region comes first, to show that it does not keep
    // the good one after it from being appended.
    bowTie.outline = {IntPoint(20000, 0), IntPoint(30000, 10000), IntPoint(30000, 0), IntPoint(20000, 10000)};
    std::vector<V> out;
    EXPECT_EQ(SledBuilder::appendBottom({bowTie, good}, out), 1);
    // Clipper units are thousandths of a millimetre: a side of 10000 becomes 10 mm, the area 100
    // mm2. The bow tie starts at x = 20 mm, so the limit of 10 below rules out any piece of it.
    EXPECT_NEAR(area(out), 100.0, 1e-6);
    for (const V &v : out)
        EXPECT_LE(v.x, 10.0f);
    // Facing down.
    for (size_t i = 0; i + 2 < out.size(); i += 3)
        EXPECT_LT((out[i + 1] - out[i]).Cross(out[i + 2] - out[i]).z, 0.0f);
}

TEST(SledBuilder, RingsKnowWhichBoundariesLieOnTheInnerOffset)
{
    // A 20 mm square with a 10 mm hole, grown by 0 and by 2 mm.
    geom::PolygonsPart part;
    part.add(squarePath(0, 0, 20000));
    Path hole = squarePath(5000, 5000, 10000);
    // A hole has to run against its outline, and squarePath gives both the same direction.
    std::reverse(hole.begin(), hole.end());
    part.add(hole);
    std::vector<geom::PolygonsPart> parts = {part};
    std::vector<PolygonWithHolesAndDir> rings;
    SledBuilder::Cal_Side_PlanePolys(parts, 0.0, 2.0, true, rings);
    ASSERT_EQ(rings.size(), 2u);
    int outerRings = 0, holeRings = 0;
    for (const PolygonWithHolesAndDir &ring : rings) {
        ASSERT_EQ(ring.holes.size(), 1u);
        if (ring.dir == 0) {
            // Around the outside: the grown outline, the square as its hole.
            ++outerRings;
            EXPECT_EQ(ring.outerHoleCount, 0);
            EXPECT_TRUE(SledBuilder::IntersectionPolygon(ring.holes[0], squarePath(0, 0, 20000)));
        } else {
            // Inside the hole: the hole as outline, the shrunk hole inside.
            ++holeRings;
            EXPECT_EQ(ring.outerHoleCount, 1);
            EXPECT_TRUE(SledBuilder::IntersectionPolygon(ring.outline, squarePath(5000, 5000, 10000)));
            // The hole spans 5000 to 15000 and shrinks by 2000 on each side to 7000 to 13000, so
            // none of its corners touches the old boundary.
            EXPECT_FALSE(SledBuilder::IntersectionPolygon(ring.holes[0], squarePath(5000, 5000, 10000)));
        }
    }
    EXPECT_EQ(outerRings, 1);
    EXPECT_EQ(holeRings, 1);

    std::vector<PolygonWithHolesAndDir> grown;
    SledBuilder::Cal_Offset_PlanePolys(parts, 2.0, false, grown);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_EQ(grown[0].holes.size(), 1u);
    EXPECT_EQ(grown[0].dir, 0);
    // 20 mm plus 2 mm on each side is 24 mm. The full square is expected, so corners stay sharp;
    // rounding them would lose about 3.4 mm2.
    EXPECT_NEAR(std::fabs(ClipperLib::Area(grown[0].outline)), 24000.0 * 24000.0, 1.0);
}

// The test is one of touching, not of overlap: a polygon that lies inside, or whose edges cross
// the boundary between its corners, does not count.
TEST(SledBuilder, IntersectionPolygonNeedsAVertexOnTheBoundary)
{
    const Path s = squarePath(0, 0, 100);
    struct Case
    {
        const char *name;
        Path a;
        bool touches;
    };
    const Case cases[] = {
        {"VertexOnEdge", {IntPoint(50, 0), IntPoint(60, -10), IntPoint(40, -10)}, true},
        {"Inside", {IntPoint(10, 10), IntPoint(20, 10), IntPoint(20, 20)}, false},
        {"CrossingWithoutVertexOnIt", {IntPoint(50, 50), IntPoint(150, 40), IntPoint(150, 60)}, false},
        {"Empty", {}, false}};
    for (const Case &c : cases)
        EXPECT_EQ(SledBuilder::IntersectionPolygon(c.a, s), c.touches) << c.name;
    EXPECT_FALSE(SledBuilder::IntersectionPolygon(s, Path()));
    // With several paths one touched path is enough, and the empty one before it does no harm.
    EXPECT_TRUE(SledBuilder::IntersectionPolygon(cases[0].a, ClipperLib::Paths{Path(), s}));
}

TEST(SledBuilder, ThreePillarsEitherWayRoundCoverTheTriangleAndEveryDisc)
{
    const std::vector<V> corners = {V(0, 0, 5), V(20, 0, 5), V(0, 20, 5)};
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        std::vector<Item> items;
        // Clockwise, the indices run 0, 2, 1: the same first corner, then the other way round.
        for (int k = 0; k < 3; ++k)
            items.push_back(plated(corners[static_cast<size_t>(clockwise ? (3 - k) % 3 : k)]));
        auto m = owner(items);
        ASSERT_TRUE(SledBuilder::buildSled(*m, footCircle()));
        const std::vector<V> world = worldSled(*m);
        expectClosedOutward(world, "three pillars");
        const Faces f = split(world);
        // (6, 6) is about 8.5 mm from the nearest pillar, outside all discs of radius 6, so only a
        // filled triangle covers it.
        EXPECT_TRUE(covered(f.bottom, 6.0f, 6.0f));
        for (const V &c : corners)
            for (int k = 0; k < 12; ++k) {
                const double a = k * M_PI / 6.0;
                EXPECT_TRUE(covered(f.bottom, static_cast<float>(c.x + 5.5 * std::cos(a)),
                                    static_cast<float>(c.y + 5.5 * std::sin(a))))
                    << c.x << "," << c.y << " at " << k;
            }
    }
}

} // namespace sled_builder_test
