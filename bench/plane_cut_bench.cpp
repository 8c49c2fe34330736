// The plane cut of a dense sphere into two capped parts, and the cap
// triangulation of a fine ring on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "MeshBuilders.h"
#include "model/ModelCutter.h"
#include "model/PolygonTriangulation.h"

namespace {
using V = Vector3D<float>;

// Latitude-longitude sphere of radius 20 mm, 2 x rings x segments triangles.
const ModelMesh &denseSphere()
{
    // Built on the first call and kept, so the flat and the tilted cut share one sphere and its
    // construction stays out of the timed loops.
    static const std::unique_ptr<ModelMesh> mesh = [] {
        const int rings = 250, segments = 400; // about 200,000 triangles
        const std::vector<V> soup = meshbuilders::sphereSoupFromBottom(V(0, 0, 0), 20.0f, rings, segments);
        auto m = std::make_unique<ModelMesh>(0.0f);
        m->Construct(soup);
        return m;
    }();
    return *mesh;
}

void BM_PlaneCut(benchmark::State &state)
{
    const ModelMesh &sphere = denseSphere();
    const bool tilted = state.range(0) != 0;
    Vector3D<double> n = tilted ? Vector3D<double>(0.3, -0.4, 1.0) : Vector3D<double>(0, 0, 1);
    n.Normalize();
    // The plane passes through (0, 0, 3) for either normal, as n.z * 3 - n.z * 3 = 0. Tilted, n.z
    // is about 0.894, which puts the plane some 2.7 from the origin.
    const Vector4D<double> plane(n.x, n.y, n.z, -n.z * 3.0);
    // Four corners of a large square in the plane, in order around it.
    Vector3D<double> u = n.Cross(Vector3D<double>(1, 0, 0)).Normalize();
    // Neither normal is parallel to the x axis, so the cross product above is not zero, and u and
    // v are unit vectors at right angles within the plane.
    Vector3D<double> v = n.Cross(u).Normalize();
    // Foot of the perpendicular from the origin: n times the plane's distance, 3 * n.z.
    const Vector3D<double> p0 = n * 3.0 * n.z;
    // Reaches 100 to each side of p0, far past a radius of 20.
    auto corner = [&](double su, double sv) { return V(p0 + u * (su * 100.0) + v * (sv * 100.0)); };
    std::size_t faces = 0;
    for (auto _ : state) {
        // A new cutter and new corners each pass, so no cut starts from what the last one left.
        ModelCutter cutter;
        cutter.SetCutPlane(plane);
        std::vector<V> corners = {corner(1, 1), corner(-1, 1), corner(-1, -1), corner(1, -1)};
        ModelMesh *first = nullptr, *second = nullptr;
        cutter.NewCutter(&sphere, &first, &second, corners, KeepBoth);
        // A part that was not made stays null and counts as no faces.
        faces = (first ? first->GetFaceNum() : 0) + (second ? second->GetFaceNum() : 0);
        // The parts belong to the caller; without these deletes every pass would leak two meshes.
        // Freeing them is part of the measured time.
        delete first;
        delete second;
    }
    state.counters["source_triangles"] = sphere.GetFaceNum();
    state.counters["part_triangles"] = static_cast<double>(faces);
}
BENCHMARK(BM_PlaneCut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TriangulateRing(benchmark::State &state)
{
    const int points = static_cast<int>(state.range(0));
    ClipperLib::Path outer, inner;
    for (int i = 0; i < points; ++i) {
        const double t = 2.0 * M_PI * i / points;
        outer.emplace_back(static_cast<ClipperLib::cInt>(2e7 * std::cos(t)),
                           static_cast<ClipperLib::cInt>(2e7 * std::sin(t)));
        // The negated angle winds the hole against the outer ring: a quarter of the way round, the
        // outer is at (0, 2e7) and the inner at (0, -1e7).
        inner.emplace_back(static_cast<ClipperLib::cInt>(1e7 * std::cos(-t)),
                           static_cast<ClipperLib::cInt>(1e7 * std::sin(-t)));
    }
    std::size_t triangles = 0;
    for (auto _ : state) {
        ClipperLib::Paths out;
        TriangulatePolygonWithHoles(outer, {inner}, out);
        triangles = out.size();
    }
    // With 1000 points a ring there are 2000 corners and one hole, which makes 2000 triangles if
    // no corner is added or dropped.
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_TriangulateRing)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
