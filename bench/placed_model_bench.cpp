// Cost of the placed-model hot paths: refreshing the world corners after an
// edit, the exact box, the face pick and the pillar pick.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/ModelMesh.h"
#include "model/ModelRender.h"

namespace {
using V = Vector3D<float>;

// A grid of n x n squares (2 n^2 triangles) rippled in z.
std::unique_ptr<ModelRender> gridModel(int n)
{
    std::vector<V> soup;
    // Six corners a square, two triangles sharing none: n = 300 reserves 540,000 vertices. The
    // product is formed in int before the cast, so n has to stay below about 18,900.
    soup.reserve(static_cast<size_t>(6 * n * n));
    // Heights run from 0 to 0.4 in steps of 0.1 and depend on the grid corner alone, so
    // neighbouring squares agree along their shared edge: corner (1, 0) gives 7 % 5 = 2, height
    // 0.2, from either side.
    auto z = [](int i, int j) { return static_cast<float>((i * 7 + j * 13) % 5) * 0.1f; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const V a(i, j, z(i, j)), b(i + 1, j, z(i + 1, j)), c(i + 1, j + 1, z(i + 1, j + 1)),
                d(i, j + 1, z(i, j + 1));
            // Both triangles run counterclockwise seen from above, so their normals point up,
            // against the downward rays of the picks.
            soup.insert(soup.end(), {a, b, c, a, c, d});
        }
    ModelMesh mesh(0.0f);
    mesh.PostProcess(&soup, true, false, true, true, nullptr, nullptr);
    auto model = std::make_unique<ModelRender>();
    model->loadModelFromMesh(nullptr, mesh, nullptr);
    // Integer division lays the pillars out 20 across and 10 deep, whatever n is: k = 47 stands at
    // x = 7, y = 2.
    for (int k = 0; k < 200; ++k) {
        PillarSupportManager::PillarSupportItem item;
        item.width = item.depth = 1;
        item.height = 5;
        // The corners must be made before the push_back, which stores a copy of the item.
        item.makeVertices(V(k % 20, k / 20, -6), -0.03f);
        model->getPillarManager().items.push_back(item);
    }
    return model;
}

void TransformAfterEdit(benchmark::State &state)
{
    auto m = gridModel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The turn sits inside the timed loop so that each pass has a new edit to refresh; its own
        // cost is counted too.
        m->rotateZModel(1);
        m->transformVertices();
        benchmark::DoNotOptimize(m->getTransformVertices().data());
    }
    state.SetItemsProcessed(state.iterations() * m->getModelFaceCount());
}
BENCHMARK(TransformAfterEdit)->Arg(100)->Arg(300);

void ExactBox(benchmark::State &state)
{
    auto m = gridModel(static_cast<int>(state.range(0)));
    // Done once ahead of the loop, so the box alone is timed.
    m->transformVertices();
    BoundingBox box;
    for (auto _ : state) {
        m->makeBoundingBoxTransformed(&box);
        benchmark::DoNotOptimize(box.maxX);
    }
}
BENCHMARK(ExactBox)->Arg(300);

void PickFace(benchmark::State &state)
{
    auto m = gridModel(static_cast<int>(state.range(0)));
    m->transformVertices();
    int face = -1;
    double d2 = 0;
    V hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(m->checkCollision(V(50.5f, 50.5f, 10), V(0, 0, -1), face, d2, hit, -1));
}
BENCHMARK(PickFace)->Arg(300);

void PickPillar(benchmark::State &state)
{
    // The mesh is kept small, 200 triangles, since the pillars are what this pick is about.
    auto m = gridModel(10);
    int triangle = -1, pillar = -1;
    double d2 = 0;
    V hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(m->checkCollisionPillars(V(5.2f, 5.2f, 10), V(0, 0, -1), triangle, pillar, d2, hit));
}
BENCHMARK(PickPillar);
} // namespace

BENCHMARK_MAIN();
