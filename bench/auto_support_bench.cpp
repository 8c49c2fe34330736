// Cost of automatic supports: generation under a sphere held above the plate
// (face buckets, pillar grid, foot search, template pillars and bracing) at
// several pillar spacings, and the sled under the resulting pillars.
#include <benchmark/benchmark.h>

#include <QPointF>
#include <QString>
#include <QVector>
#include <cmath>
#include <memory>
#include <vector>

#include "MeshBuilders.h"
#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "model/PillarSupportelement.h"
#include "model/SledBuilder.h"
#include "scene/ModelAutoSupportTask.h"

namespace {
using V = Vector3D<float>;

// A sphere of radius 20 (2 * rings * segments triangles), bottom 10 mm above the plate.
std::unique_ptr<ModelRender> sphere(int rings, int segments)
{
    std::vector<V> soup = meshbuilders::sphereSoupFromTop(V(0, 0, 30), 20.0f, rings, segments);
    ModelMesh mesh(0.0f);
    mesh.PostProcess(&soup, true, false, true, true, nullptr, nullptr);
    auto model = std::make_unique<ModelRender>();
    model->loadModelFromMesh(nullptr, mesh, nullptr);
    model->setSelected(true, 1);
    return model;
}

// The shipped templates, read from the source tree.
struct Templates
{
    PillarSupportelement body, tip;
    std::vector<PillarSupportelement *> list;
    Templates()
    {
        body.loadSTLFile(LUMACAST_SUPPORT_DIR "/support.STL");
        tip.loadSTLFile(LUMACAST_SUPPORT_DIR "/support_top.STL");
        list = {&body, &tip};
    }
};

const std::vector<PillarSupportelement *> &templates()
{
    static Templates shipped;
    return shipped.list;
}

void Generate(benchmark::State &state)
{
    auto m = sphere(100, 200);
    const std::vector<ModelRender *> models = {m.get()};
    const float spacing = static_cast<float>(state.range(0)) / 10.0f;
    size_t pillars = 0;
    for (auto _ : state) {
        AutoSupportResult r = ModelAutoSupportTask::generate(models, templates(), 60.0, spacing, false);
        pillars = r.supports.empty() ? 0 : r.supports[0].items.size();
        benchmark::DoNotOptimize(r.ok);
    }
    state.counters["pillars"] = static_cast<double>(pillars);
    state.counters["faces"] = m->getModelFaceCount();
}
BENCHMARK(Generate)->Arg(40)->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond);

void Sled(benchmark::State &state)
{
    auto m = sphere(60, 120);
    const std::vector<ModelRender *> models = {m.get()};
    AutoSupportResult r =
        ModelAutoSupportTask::generate(models, templates(), 60.0, static_cast<float>(state.range(0)) / 10.0f, false);
    ModelAutoSupportTask::applyResult(r, models);
    QVector<QPointF> circle;
    SledBuilder::UntilPoint(circle);
    for (auto _ : state)
        benchmark::DoNotOptimize(SledBuilder::buildSled(*m, circle));
    state.counters["pillars"] = static_cast<double>(m->getPillarManager().items.size());
}
BENCHMARK(Sled)->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
