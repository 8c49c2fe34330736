// Throughput of the integer polygon toolkit on ring-shaped layers.
#include "standard/PolygonHelpers.h"
#include <benchmark/benchmark.h>
#include <cmath>

namespace {
// `count` wavy rings of `points` points, spread along x.
ClipperLib::Paths wavyRings(int count, int points)
{
    ClipperLib::Paths set;
    for (int r = 0; r < count; ++r) {
        ClipperLib::Path ring;
        for (int i = 0; i < points; ++i) {
            // The angle stops one step short of the full turn, so the first point is not repeated
            // at the end.
            const double a = 2 * M_PI * i / points;
            // Nine waves a turn, with the radius between 19,700 and 20,300.
            const double radius = 20000 + 300 * std::sin(9.0 * a);
            // Centres lie 50,000 apart and a ring is at most 40,600 wide, so neighbours keep a gap
            // of at least 9,400 and do not overlap.
            ring.emplace_back(static_cast<long long>(r * 50000 + radius * std::cos(a)),
                              static_cast<long long>(radius * std::sin(a)));
        }
        set.push_back(ring);
    }
    return set;
}

void BM_PolyOffset(benchmark::State &state)
{
    const ClipperLib::Paths set = wavyRings(static_cast<int>(state.range(0)), 720);
    for (auto _ : state)
        benchmark::DoNotOptimize(PolyOffset(set, -400));
}
BENCHMARK(BM_PolyOffset)->Arg(1)->Arg(16)->Arg(64);

void BM_PolyIntoParts(benchmark::State &state)
{
    const ClipperLib::Paths set = wavyRings(static_cast<int>(state.range(0)), 720);
    // The flag is shared state and is not put back, so it stays true for whatever runs later in
    // this process.
    SliceRunFlag::sliceFlag = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(PolyIntoParts(set, true));
}
BENCHMARK(BM_PolyIntoParts)->Arg(1)->Arg(16)->Arg(64);

void BM_SimplifyPolys(benchmark::State &state)
{
    // Here the ring count is fixed and the points vary: the largest run holds 16 x 36,000 =
    // 576,000 points.
    const ClipperLib::Paths set = wavyRings(16, static_cast<int>(state.range(0)));
    SliceRunFlag::sliceFlag = true;
    for (auto _ : state) {
        // simplifyPolys works in place, so each pass needs the untouched rings again; otherwise
        // later passes would time input already simplified. The copy is timed as well.
        ClipperLib::Paths work = set;
        simplifyPolys(work, 12);
        benchmark::DoNotOptimize(work);
    }
}
BENCHMARK(BM_SimplifyPolys)->Arg(360)->Arg(3600)->Arg(36000);

void BM_CleanDegeneratePolys(benchmark::State &state)
{
    const ClipperLib::Paths set = wavyRings(16, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Copied afresh for the same reason: the cleaning changes the set it is given.
        ClipperLib::Paths work = set;
        cleanDegeneratePolys(work);
        benchmark::DoNotOptimize(work);
    }
}
BENCHMARK(BM_CleanDegeneratePolys)->Arg(360)->Arg(3600);
} // namespace

BENCHMARK_MAIN();
