// Face slicing, contours, islands and the cross-model merge give the same
// layers on one thread and on four.
#include "slice/SliceModelStages.h"

#include "SliceTestMeshes.h"

#include <gtest/gtest.h>
#include <omp.h>

namespace slice_stages_threads_test {

namespace {

// One run's results. The records own the models, so the layers stay readable after sliceWith
// returns.
struct ThreadedRun
{
    std::vector<std::unique_ptr<SModel>> records;
    // Segments of every layer of every model, all cut at once after preparation.
    std::vector<std::vector<std::vector<PolygonSeg>>> segments;
    // Stays negative until the merge has run, so it cannot pass for a real count.
    int layerCount = -1;
    int ticks = 0;
};

// Takes each mesh through preparation and cutting in turn, then merges all models in one call,
// since the merge needs every record at once.
ThreadedRun sliceWith(int threads, const std::vector<const TestMesh *> &meshes, const SliceGeometry &geometry)
{
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    ThreadedRun run;
    SliceVolume volume;
    for (const TestMesh *mesh : meshes) {
        SliceModelSource source;
        source.vertices = &mesh->vertices;
        source.faces = &mesh->faces;
        auto model = std::make_unique<SModel>();
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_EQ(prepareSliceModel(*model, source, geometry, volume, SliceRunFlag::sliceFlag, [&] { ++run.ticks; }),
                  PrepareResult::Ok);
        EXPECT_TRUE(sliceModelLayers(*model, geometry.layers, 0, static_cast<int>(model->layers.size()),
                                     SliceRunFlag::sliceFlag, [&] { ++run.ticks; }));
        run.segments.emplace_back();
        // Copied before the merge below, so the comparison sees the cuts as sliceModelLayers left
        // them.
        for (const LayerInfo &layer : model->layers)
            run.segments.back().push_back(layer.segments);
        run.records.push_back(std::move(model));
    }
    run.layerCount = makeSliceLayers(sliceModelPointers(run.records), geometry.layers, islandsNonZero,
                                     SliceRunFlag::sliceFlag, [&] { ++run.ticks; });
    // The OpenMP thread setting outlives this function, so it is put back for whatever runs next.
    omp_set_num_threads(before);
    return run;
}

// Compares position by position: the same segments in another order count as different.
bool sameSegments(const std::vector<PolygonSeg> &a, const std::vector<PolygonSeg> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].end != b[i].end || a[i].faceIndex != b[i].faceIndex)
            return false;
    return true;
}

TEST(SliceStagesThreads, OneAndFourThreadsGiveTheSameLayers)
{
    // Must outlive both runs, as its destructor clears the flag they read.
    SliceRunning running;
    SliceGeometry geometry;
    geometry.plateWidth = 100.0f;
    geometry.plateDepth = 100.0f;
    ASSERT_TRUE(makeSliceLayerPlan(50, 50, geometry.layers, nullptr));
    // Two models side by side, so the cross-model merge runs too.
    const TestMesh left = wavyTube(-9.61f, 0, 6.0f, 120, 30);
    // The outer radius is at most 8 + 1.2 + 0.3 = 9.5, so centres 19.22 apart leave at least 0.22
    // mm between the tubes.
    const TestMesh right = wavyTube(9.61f, 0, 4.0f, 90, 20);

    const ThreadedRun one = sliceWith(1, {&left, &right}, geometry);
    const ThreadedRun four = sliceWith(4, {&left, &right}, geometry);

    // The taller tube decides: 6 mm in steps of 0.05 mm gives 120.
    ASSERT_EQ(one.layerCount, 120);
    ASSERT_EQ(four.layerCount, one.layerCount);
    EXPECT_EQ(four.ticks, one.ticks);
    for (std::size_t m = 0; m < one.records.size(); ++m) {
        ASSERT_EQ(one.segments[m].size(), four.segments[m].size());
        for (std::size_t k = 0; k < one.segments[m].size(); ++k)
            EXPECT_TRUE(sameSegments(one.segments[m][k], four.segments[m][k])) << m << " " << k;
        std::size_t partCount = 0;
        // Runs to the common count for the shorter tube too, so its layer list must reach that far
        // after the merge.
        for (std::size_t k = 0; k < static_cast<std::size_t>(one.layerCount); ++k) {
            const LayerInfo &a = one.records[m]->layers[k];
            const LayerInfo &b = four.records[m]->layers[k];
            EXPECT_EQ(a.z, b.z);
            ASSERT_EQ(a.parts.size(), b.parts.size()) << m << " " << k;
            partCount += a.parts.size();
            for (std::size_t p = 0; p < a.parts.size(); ++p) {
                EXPECT_EQ(a.parts[p].outline, b.parts[p].outline) << m << " " << k;
                EXPECT_EQ(a.parts[p].boundsMin, b.parts[p].boundsMin);
                EXPECT_EQ(a.parts[p].boundsMax, b.parts[p].boundsMax);
            }
        }
        // Keeps the comparison from passing on empty layers. The 4 mm tube spans about 80 layers,
        // which leaves some margin.
        EXPECT_GT(partCount, 70u);
    }
}

} // namespace

} // namespace slice_stages_threads_test
