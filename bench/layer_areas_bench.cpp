// Walls, skins and fills of a stack of layers, and the medial axis of a thin
// ring: the per-layer stages that a parallel run would spread over threads.
#include "slice/LayerFill.h"
#include "slice/LayerSkins.h"
#include "slice/LayerWalls.h"
#include "slice/PolygonMedialAxis.h"
#include "standard/PolygonHelpers.h"
#include "standard/SliceRunFlag.h"

#include "PathBuilders.h"

#include <benchmark/benchmark.h>

#include <cmath>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

using pathbuilders::circle;

std::vector<LayerInfo> makeLayers(int count)
{
    std::vector<LayerInfo> layers(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        PolyPart part;
        // A tube whose hole grows with height.
        part.outline = {circle(30000, 30000, 20000, 256, false), circle(30000, 30000, 5000 + 50.0 * k, 128, true)};
        PolyBoundingBox(part.outline, part.boundsMin, part.boundsMax);
        layers[static_cast<size_t>(k)].parts.push_back(part);
    }
    return layers;
}

// Arguments: layer count, threads. Each stage runs over the layers in
// parallel; within a stage no layer depends on another's work.
void BM_WallsSkinsFills(benchmark::State &state)
{
    SliceRunFlag::sliceFlag = true;
    const int count = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        std::vector<LayerInfo> layers = makeLayers(count);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
        for (int k = 0; k < count; ++k)
            MakeLayerWalls(layers[static_cast<size_t>(k)], {400, 2, false});
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
        for (int k = 0; k < count; ++k)
            MakeLayerSkins(layers, k, {400, 3, 3, 2000, 0});
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
        for (int k = 0; k < count; ++k)
            PrepareLayerFills(layers, k, 2000, 400, 0, 0, 0, 400);
        benchmark::DoNotOptimize(layers);
    }
    SliceRunFlag::sliceFlag = false;
}
BENCHMARK(BM_WallsSkinsFills)->Args({40, 1})->Args({40, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MedialAxisOfThinRing(benchmark::State &state)
{
    const Paths ring{circle(0, 0, 20000, static_cast<int>(state.range(0)), false),
                     circle(0, 0, 19700, static_cast<int>(state.range(0)), true)};
    for (auto _ : state) {
        PolygonMedialAxis axis;
        axis.SetWidth(2.0, 2.0);
        for (const Path &loop : ring)
            axis.AddLines(loop);
        Paths lines;
        axis.RunVoronoi(lines);
        ProcessPolyLinesValid(lines);
        axis.PostProcess(lines, ring);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_MedialAxisOfThinRing)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
