// Cost of the slicing core: preparing a model (world micrometres, neighbour
// faces, volume, per-layer segments), then its contours and islands (the layer
// stage, which cuts the segments itself, a few layers at a time), and the
// slicing weld of a corner soup.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/TriangleFace.h"
#include "slice/LayerParts.h"
#include "slice/ModelPreparation.h"
#include "slice/SliceMeshWeld.h"
#include "standard/SliceRunFlag.h"

namespace {
using V = Vector3D<float>;

// A closed tube of `sides` facets around and `rings` bands up, 30 mm tall.
struct TubeMesh
{
    std::vector<V> vertices;
    std::vector<TriangleFace> faces;
};

TubeMesh tube(int sides, int rings)
{
    TubeMesh m;
    const float pi = 3.14159265f;
    // Outer wall vertices, then inner wall vertices, ring by ring.
    for (int wall = 0; wall < 2; ++wall)
        for (int r = 0; r <= rings; ++r)
            for (int i = 0; i < sides; ++i) {
                const float a = 2 * pi * static_cast<float>(i) / static_cast<float>(sides);
                const float radius = wall == 0 ? 20.0f : 15.0f;
                m.vertices.emplace_back(radius * std::cos(a), radius * std::sin(a),
                                        30.0f * static_cast<float>(r) / static_cast<float>(rings));
            }
    auto at = [sides, rings](int wall, int r, int i) { return (wall * (rings + 1) + r) * sides + (i % sides); };
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < sides; ++i) {
            m.faces.emplace_back(at(0, r, i), at(0, r, i + 1), at(0, r + 1, i + 1));
            m.faces.emplace_back(at(0, r, i), at(0, r + 1, i + 1), at(0, r + 1, i));
            m.faces.emplace_back(at(1, r, i + 1), at(1, r, i), at(1, r + 1, i));
            m.faces.emplace_back(at(1, r, i + 1), at(1, r + 1, i), at(1, r + 1, i + 1));
        }
    for (int i = 0; i < sides; ++i) {
        m.faces.emplace_back(at(0, rings, i), at(0, rings, i + 1), at(1, rings, i + 1));
        m.faces.emplace_back(at(0, rings, i), at(1, rings, i + 1), at(1, rings, i));
        m.faces.emplace_back(at(0, 0, i + 1), at(0, 0, i), at(1, 0, i));
        m.faces.emplace_back(at(0, 0, i + 1), at(1, 0, i), at(1, 0, i + 1));
    }
    return m;
}

SliceGeometry geometry()
{
    SliceGeometry g;
    g.plateWidth = 200.0f;
    g.plateDepth = 200.0f;
    makeSliceLayerPlan(50, 100, g.layers, nullptr);
    return g;
}

void BM_PrepareModel(benchmark::State &state)
{
    const TubeMesh mesh = tube(static_cast<int>(state.range(0)), 100);
    SliceModelSource source;
    source.vertices = &mesh.vertices;
    source.faces = &mesh.faces;
    SliceRunFlag::sliceFlag = true;
    for (auto _ : state) {
        SModel model;
        SliceVolume volume;
        benchmark::DoNotOptimize(prepareSliceModel(model, source, geometry(), volume, SliceRunFlag::sliceFlag));
        benchmark::DoNotOptimize(sliceModelLayers(model, geometry().layers, 0, static_cast<int>(model.layers.size()),
                                                  SliceRunFlag::sliceFlag));
    }
    state.counters["faces"] = static_cast<double>(mesh.faces.size());
    SliceRunFlag::sliceFlag = false;
}
BENCHMARK(BM_PrepareModel)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ContoursAndIslands(benchmark::State &state)
{
    const TubeMesh mesh = tube(static_cast<int>(state.range(0)), 100);
    SliceModelSource source;
    source.vertices = &mesh.vertices;
    source.faces = &mesh.faces;
    SliceRunFlag::sliceFlag = true;
    for (auto _ : state) {
        state.PauseTiming();
        SModel model;
        SliceVolume volume;
        prepareSliceModel(model, source, geometry(), volume, SliceRunFlag::sliceFlag);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            makeModelLayerParts(model, geometry().layers, islandsNonZero, SliceRunFlag::sliceFlag));
    }
    SliceRunFlag::sliceFlag = false;
}
BENCHMARK(BM_ContoursAndIslands)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SliceWeld(benchmark::State &state)
{
    const TubeMesh mesh = tube(static_cast<int>(state.range(0)), 100);
    std::vector<V> soup;
    for (const TriangleFace &f : mesh.faces)
        for (int c = 0; c < 3; ++c)
            soup.push_back(mesh.vertices[static_cast<size_t>(f.index[c])]);
    for (auto _ : state) {
        std::vector<V> vertices;
        std::vector<TriangleFace> faces;
        weldCornerList(0.0f, soup, vertices, faces);
        benchmark::DoNotOptimize(faces.data());
    }
    state.counters["corners"] = static_cast<double>(soup.size());
}
BENCHMARK(BM_SliceWeld)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
