// Loading and welding a large mesh: the weld of a million-triangle soup and the
// binary STL load of the same mesh, with the process's peak memory.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "model/ModelMesh.h"
#include "model/STLFile.h"

namespace {
using V = Vector3D<float>;

constexpr int kGrid = 708; // 2 x 708 x 708 = 1,002,528 triangles

// A rippled grid of 0.1 mm squares as a soup: every inner vertex is repeated
// six times, as an STL file lists it.
const std::vector<V> &millionTriangleSoup()
{
    // Built once, on the first call, and then shared. Each benchmark asks for it before its timing
    // loop, so the building is never timed.
    static const std::vector<V> soup = [] {
        std::vector<V> s;
        s.reserve(static_cast<std::size_t>(6) * kGrid * kGrid);
        // A vertex depends only on its indices, so neighbouring squares get bit-identical copies
        // of a shared corner, which a weld at threshold 0 needs to find them equal.
        auto at = [](int i, int j) { return V(i * 0.1f, j * 0.1f, 0.5f * std::sin(i * 0.05f) * std::cos(j * 0.07f)); };
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                const V a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                // Both triangles share the diagonal a-c and run counter-clockwise seen from above,
                // so their normals agree.
                s.insert(s.end(), {a, b, c, a, c, d});
            }
        return s;
    }();
    return soup;
}

double peakMemoryMiB()
{
    // The peak is a high-water mark of the whole process: it never falls, so a later benchmark's
    // figure includes whatever earlier ones reached.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

void reportMesh(benchmark::State &state, const ModelMesh &mesh)
{
    state.counters["triangles"] = mesh.GetFaceNum();
    state.counters["vertices"] = mesh.GetVertexNum();
    state.counters["peak_MiB"] = peakMemoryMiB();
}

void BM_WeldExact(benchmark::State &state)
{
    const std::vector<V> &soup = millionTriangleSoup();
    for (auto _ : state) {
        ModelMesh mesh(0.0f);
        mesh.PostProcess(&soup, true, false, false, false, nullptr, nullptr);
        benchmark::DoNotOptimize(mesh.GetFaceNum());
        // Only the counters are left out of the time; the mesh is destroyed after timing resumes,
        // so freeing it counts.
        state.PauseTiming();
        reportMesh(state, mesh);
        state.ResumeTiming();
    }
}

void BM_WeldWithThreshold(benchmark::State &state)
{
    const std::vector<V> &soup = millionTriangleSoup();
    for (auto _ : state) {
        // The threshold is below the 0.1 mm grid step, so distinct vertices lie further apart than
        // it.
        ModelMesh mesh(0.03f);
        mesh.PostProcess(&soup, true, false, false, false, nullptr, nullptr);
        benchmark::DoNotOptimize(mesh.GetFaceNum());
        state.PauseTiming();
        reportMesh(state, mesh);
        state.ResumeTiming();
    }
}

void BM_LoadBinaryStl(benchmark::State &state)
{
    // Deletes the folder and the file when it goes out of scope, so it must outlive the loop.
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.stl");
    {
        const std::vector<V> &soup = millionTriangleSoup();
        QByteArray bytes(80, '\0');
        char count[4];
        qToLittleEndian<quint32>(static_cast<quint32>(soup.size() / 3), count);
        bytes.append(count, 4);
        // One record is reused for all triangles: 12 normal bytes and 2 closing bytes stay zero,
        // and only the 36 between change.
        QByteArray record(50, '\0');
        for (std::size_t i = 0; i < soup.size(); i += 3) {
            // Copies three consecutive vertices at once, which relies on V being exactly three
            // packed floats (3 x 12 bytes).
            std::memcpy(record.data() + 12, &soup[i], 36); // little-endian floats on this platform
            bytes.append(record);
        }
        // Closed at the end of this block, so buffered bytes are written out before the first
        // load.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the test file");
            return;
        }
    }
    for (auto _ : state) {
        ModelMesh mesh(0.0f);
        if (!STLFile::LoadFile(path, mesh, false)) {
            state.SkipWithError("load failed");
            return;
        }
        state.PauseTiming();
        reportMesh(state, mesh);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_WeldExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldWithThreshold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinaryStl)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
