/*
 * Runs two successive slicing stages on small solids: placed models become records with a summed
 * volume, then the records are cut into layers. The records filled by the first stage are the
 * input of the second, and both are handed the same run flag, which a refusal leaves cleared so
 * that the second stage gives no layers either. Each test starts from a fresh fixture with the
 * same plate size and layer plan.
 */
#include "slice/SliceModelStages.h"

#include "model/ModelMesh.h"
#include "model/ModelRender.h"

#include "SliceRunFixtures.h"
#include "SliceTestMeshes.h"

#include <gtest/gtest.h>

#include <memory>

namespace slice_model_stages_test {

using slicerun::placed;

namespace {

class SliceModelStages : public ::testing::Test
{
protected:
    SliceRunning running;
    SliceGeometry geometry;

    void SetUp() override
    {
        geometry.plateWidth = 100.0f;
        geometry.plateDepth = 100.0f;
        // A fatal failure in SetUp skips the test body, so no test slices with a plan that was not
        // made.
        ASSERT_TRUE(makeSliceLayerPlan(100, 100, geometry.layers, nullptr));
    }
};

TEST_F(SliceModelStages, TwoModelsOfDifferentHeights)
{
    const auto tall = placed(box(0, 0, 0, 10, 10), Vector3D<float>(-20, 0, 5));
    const auto low = placed(tube(0, 0, 10, 2, 0, 3), Vector3D<float>(20, 0, 1.5f));
    std::vector<std::unique_ptr<SModel>> records;
    SliceVolume volume;
    ASSERT_EQ(prepareSliceModels({tall.get(), low.get()}, geometry, records, volume, SliceRunFlag::sliceFlag),
              PrepareResult::Ok);
    ASSERT_EQ(records.size(), 2u);
    // The 10 mm cube is 1000 mm^3, or 1 ml. The tube fills 10 x 10 x 3 mm, or 0.3 ml, less a
    // square hole 6 mm wide, which leaves 1 - 0.6 * 0.6 = 0.64 of it.
    EXPECT_NEAR(volume.millilitres(), 1.0f + 0.3f * 0.64f, 1e-4f);

    const int layers =
        makeSliceLayers(sliceModelPointers(records), geometry.layers, islandsNonZero, SliceRunFlag::sliceFlag);
    EXPECT_EQ(layers, 100);
    for (const auto &record : records) {
        // The low model gets as many layers as the tall one, so one layer number is valid in every
        // record; its layers above the top are merely empty.
        ASSERT_EQ(record->layers.size(), 100u);
        EXPECT_TRUE(record->vertices.empty());
    }
    for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(records[0]->layers[static_cast<std::size_t>(k)].parts.size(), 1u);
        const auto &lowLayer = records[1]->layers[static_cast<std::size_t>(k)];
        // The cuts lie at mid-layer, 0.05 + 0.1 * k mm: k = 29 cuts at 2.95 mm, inside the 3 mm
        // tube, and k = 30 at 3.05 mm, above it.
        EXPECT_EQ(lowLayer.parts.size(), k < 30 ? 1u : 0u) << k;
        if (k < 30) {
            // A hole belongs to the part around it: one outline for the outside, one for the hole.
            EXPECT_EQ(lowLayer.parts[0].outline.size(), 2u);
        }
    }
}

// A mirrored model and one whose faces point inward sum to their volume with
// a minus sign; beside a copy facing outward each must add its own volume,
// not cancel the copy's.
TEST_F(SliceModelStages, OppositelyFacedModelsAddUp)
{
    const TestMesh inward = insideOut(box(0, 0, 0, 10, 10));
    const struct
    {
        const char *what;
        TestMesh second;
        bool mirrored;
    } cases[] = {
        {"mirrored copy", box(0, 0, 0, 10, 10), true},
        {"inward copy", inward, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto outward = placed(box(0, 0, 0, 10, 10), Vector3D<float>(-20, 0, 5));
        const auto other = placed(c.second, Vector3D<float>(20, 0, 5));
        if (c.mirrored)
            other->mirrorXModel();
        std::vector<std::unique_ptr<SModel>> records;
        SliceVolume one, both;
        ASSERT_EQ(prepareSliceModels({outward.get()}, geometry, records, one, SliceRunFlag::sliceFlag),
                  PrepareResult::Ok);
        ASSERT_EQ(prepareSliceModels({outward.get(), other.get()}, geometry, records, both, SliceRunFlag::sliceFlag),
                  PrepareResult::Ok);
        // The sum is kept in whole numbers as six times the volume in cubic micrometres, so exact
        // equality can be asked for: 10 mm is 10000 um, and its cube is 10^12.
        EXPECT_TRUE(one.sixTimes() == static_cast<__int128>(6) * 1000000000000LL);
        EXPECT_TRUE(both.sixTimes() == 2 * one.sixTimes());
        EXPECT_FLOAT_EQ(both.millilitres(), 2.0f);
    }
}

TEST_F(SliceModelStages, RefusalStopsBeforeTheLaterModels)
{
    // Spans 0 to 0.02 mm, so its top stays under the first cut at 0.05 mm.
    const auto flat = placed(box(0, 0, 0, 10, 0.02f), Vector3D<float>(0, 0, 0.01f));
    const auto fine = placed(box(0, 0, 0, 10, 10), Vector3D<float>(20, 0, 5));
    std::vector<std::unique_ptr<SModel>> records;
    SliceVolume volume;
    EXPECT_EQ(
        prepareSliceModels({fine.get(), flat.get(), fine.get()}, geometry, records, volume, SliceRunFlag::sliceFlag),
        PrepareResult::HeightTooSmall);
    EXPECT_FALSE(SliceRunFlag::sliceFlag);
    // The refused model already has its record; the third model never gets one.
    EXPECT_EQ(records.size(), 2u);
    // With the flag cleared the next stage returns -1 instead of a layer count.
    EXPECT_EQ(makeSliceLayers(sliceModelPointers(records), geometry.layers, islandsNonZero, SliceRunFlag::sliceFlag),
              -1);
}

} // namespace

} // namespace slice_model_stages_test
