// A sphere held above the plate by automatic pillars and their sled, sliced
// end to end: the lowest layers print the supports.
#include "../model/SupportFixtures.h"
#include "SliceRunFixtures.h"

#include "model/SledBuilder.h"
#include "scene/ModelAutoSupportTask.h"

#include <QTemporaryDir>

namespace supported_model_slice_test {

using namespace slicerun;
using supporttest::V;

namespace {
struct Point2
{
    double x, y;
};

// The printed points (ends of G1 moves) of each layer.
std::vector<std::vector<Point2>> printedPoints(const QStringList &lines)
{
    std::vector<std::vector<Point2>> layers;
    double x = 0, y = 0;
    for (const QString &line : lines) {
        if (line.startsWith(";LAYER:"))
            layers.emplace_back();
        if (line.startsWith("M724"))
            break;
        if (!line.startsWith("G0 ") && !line.startsWith("G1 "))
            continue;
        word(line, 'X', x);
        word(line, 'Y', y);
        if (line.startsWith("G1 ") && !layers.empty() && line.contains('X'))
            layers.back().push_back({x, y});
    }
    return layers;
}

double nearest(const Point2 &p, const std::vector<V> &centres)
{
    double best = 1e30;
    for (const V &c : centres)
        best = std::min(best, std::hypot(p.x - c.x, p.y - c.y));
    return best;
}
} // namespace

TEST(SupportedModelSlice, TheLowestLayersPrintThePillarsAndTheSled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A sphere of radius 6 whose bottom is 6 mm above the plate.
    auto sphere = supporttest::model(supporttest::sphereSoup(V(0, 0, 12), 6.0f, 24, 32));
    sphere->setFilename("/models/sphere.stl");
    std::vector<ModelRender *> models = {sphere.get()};
    AutoSupportResult r = ModelAutoSupportTask::generate(models, supporttest::templates(), 60.0, 2.0f, false);
    ASSERT_TRUE(r.ok);
    ModelAutoSupportTask::applyResult(r, models);
    QVector<QPointF> circle;
    SledBuilder::UntilPoint(circle);
    ASSERT_TRUE(SledBuilder::buildSled(*sphere, circle));

    std::vector<V> centres;
    for (const PillarSupportManager::PillarSupportItem &item : sphere->getPillarManager().items)
        if (item.reachesPlate && !item.isSled)
            centres.push_back(item.trunkCenter);
    ASSERT_GE(centres.size(), 4u);

    RunSettings settings;
    settings.layerHeight = 0.2f;
    settings.firstLayerHeight = 0.2f;
    Config config = runConfig(settings);
    SliceGeneratorNew generator;
    generator.AttachGeneralConfig(&config);
    FakeWindow window;
    const QString file = dir.filePath("sphere.lcp");
    ASSERT_TRUE(runOnWorker(generator, models, file, window)) << window.messages.join("|").toStdString();
    const std::vector<std::vector<Point2>> layers = printedPoints(readLines(file));
    ASSERT_GT(layers.size(), 50u);

    // Layer 0: the sled, reaching well beyond the pillars (discs of 6 mm
    // around each), and no farther than the sled's grown top.
    double farthest = 0.0;
    ASSERT_FALSE(layers[0].empty());
    for (const Point2 &p : layers[0]) {
        const double d = nearest(p, centres);
        farthest = std::max(farthest, d);
        EXPECT_LT(d, 8.5);
    }
    EXPECT_GT(farthest, 5.0);

    // Above the sled and below the sphere (z 2.6): only the pillars' trunks
    // and their bars, and every plate pillar is printed.
    const std::vector<Point2> &mid = layers[12];
    ASSERT_FALSE(mid.empty());
    for (const V &c : centres) {
        double closest = 1e30;
        for (const Point2 &p : mid)
            closest = std::min(closest, std::hypot(p.x - c.x, p.y - c.y));
        EXPECT_LT(closest, 0.6) << c.x << "," << c.y;
    }
    for (const Point2 &p : mid)
        EXPECT_LT(nearest(p, centres), 5.0);
}

} // namespace supported_model_slice_test
