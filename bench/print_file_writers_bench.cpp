// Throughput of the print-file writers and of the Save copy: a large slice
// writes millions of move lines.
#include "slice/GCodeEncoder.h"
#include "slice/ICodeEncoder.h"
#include "slice/PrintFileExportThread.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int MovesPerRun = 200000;

void writeMoves(PrintFileEncoder &enc)
{
    for (int i = 0; i < MovesPerRun; ++i) {
        if (i % 1000 == 0)
            enc.encodeArgCodeToBuffer(";TYPE:%s\nM4101 D%.3f", "FILL", 0.05);
        enc.g01Encode(i % 2, static_cast<float>(i % 997) * 0.1f, static_cast<float>(i % 991) * 0.1f, 0.15f, 3600.0f,
                      true, true, false, i % 1000 == 0);
    }
}

void BM_TextWriter(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("bench.lcp").toStdString();
    for (auto _ : state) {
        GCodeEncoder enc;
        enc.setFilename(path);
        writeMoves(enc);
        benchmark::DoNotOptimize(enc.finishFile());
    }
    state.SetItemsProcessed(state.iterations() * MovesPerRun);
}
BENCHMARK(BM_TextWriter)->Unit(benchmark::kMillisecond);

void BM_BinaryWriter(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("bench.lcp").toStdString();
    for (auto _ : state) {
        ICodeEncoder enc;
        enc.setFilename(path);
        writeMoves(enc);
        benchmark::DoNotOptimize(enc.finishFile());
    }
    state.SetItemsProcessed(state.iterations() * MovesPerRun);
}
BENCHMARK(BM_BinaryWriter)->Unit(benchmark::kMillisecond);

void BM_SaveCopyWithCrLf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("print.lcp");
    {
        GCodeEncoder enc;
        enc.setFilename(source.toStdString());
        writeMoves(enc);
        enc.finishFile();
    }
    const QString target = dir.filePath("saved.lcp");
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintFileExportThread::CopyWithCrLf(source, target));
    state.SetItemsProcessed(state.iterations() * MovesPerRun);
}
BENCHMARK(BM_SaveCopyWithCrLf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
