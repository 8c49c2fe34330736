// The preview's print-file data as the scene creates it and the preview
// clears it.
#include "preview/GcodeModel.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace gcode_model_test {

TEST(GcodeModel, StartsEmptyAndClearingKeepsTheFiguresButAsksForAReload)
{
    GcodeModel model;
    EXPECT_FALSE(model.reload);
    EXPECT_TRUE(model.parser.layers.empty());
    EXPECT_EQ(model.parser.renderMode, kRenderExtruderColours);
    EXPECT_EQ(model.parser.printTime, 0);

    auto *layer = new GcodeLayer;
    ASSERT_EQ(layer->extruder1Runs.size(), 7u);
    layer->addPath(MoveExtrude, PathFill, 0.4f, 0.1f, 0);
    layer->addPoint(NozzleInfo());
    model.parser.layers.push_back(layer);
    model.parser.layers.push_back(new GcodeLayer);
    model.parser.printTime = 42;

    model.ClearGCode();
    EXPECT_TRUE(model.reload);
    EXPECT_TRUE(model.parser.layers.empty());
    EXPECT_EQ(model.parser.printTime, 42);
    model.ClearGCode(); // nothing left to free
}

namespace {
// Kept out of line so that no pointer to the layers is left in the caller's
// stack frame, where the leak checker would count it as a reference.
__attribute__((noinline)) void destroyModelWithLayers()
{
    auto *model = new GcodeModel;
    auto *layer = new GcodeLayer;
    layer->addPath(MoveTravel, PathNone, 0.0f, 0.0f, 0);
    layer->addPoint(NozzleInfo());
    layer->ownArrays = std::make_unique<GcodeLayer::OwnArrays>();
    layer->ownArrays->blockVertices[2].push_back(Vector3D<float>(1, 2, 3));
    model->parser.layers.push_back(layer);
    model->parser.layers.push_back(new GcodeLayer);
    delete model;
}
} // namespace

TEST(GcodeModel, DestructionFreesLayersNotYetCleared)
{
#if defined(__SANITIZE_ADDRESS__)
    destroyModelWithLayers();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "layers, paths or arrays were left behind";
#else
    GTEST_SKIP() << "needs the leak checker of the sanitizer build";
#endif
}

} // namespace gcode_model_test
