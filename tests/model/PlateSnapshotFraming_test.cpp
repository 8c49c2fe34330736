// Where the plate snapshot looks: the union of the models' boxes, the
// farthest corner, the camera distance and the mean position.
#include "ModelTestMeshes.h"

#include "model/PlateSnapshotFraming.h"

#include <cmath>

namespace plate_snapshot_framing_test {

using modeltest::V;

TEST(PlateSnapshotFraming, FramesTheUnionOfAllModels)
{
    auto low = modeltest::modelFromSoup(modeltest::boxSoup(V(-10, -5, 0), V(0, 5, 4)));
    auto tall = modeltest::modelFromSoup(modeltest::boxSoup(V(20, -5, 0), V(30, 5, 10)));
    low->transformVertices(); // world corners, as the scene keeps them
    tall->transformVertices();
    const PlateSnapshotFraming f = framePlateSnapshot({low.get(), tall.get()});
    ASSERT_TRUE(f.valid);
    modeltest::expectNear(f.centre, V(10, 0, 5));
    EXPECT_FLOAT_EQ(f.top, 10.0f);
    const double corner = std::sqrt(20.0 * 20 + 5 * 5 + 5 * 5);
    EXPECT_NEAR(f.radius, corner, 1e-4);
    EXPECT_NEAR(f.distance, 3 * corner, 1e-3);
    const V a = low->getModelPosition();
    const V b = tall->getModelPosition();
    modeltest::expectNear(f.meanPosition, V((a.x + b.x) / 2, (a.y + b.y) / 2, 0));
}

TEST(PlateSnapshotFraming, DistanceStopsAt900AndAnEmptySceneHasNoFraming)
{
    auto huge = modeltest::modelFromSoup(modeltest::boxSoup(V(-200, -200, 0), V(200, 200, 400)));
    huge->transformVertices();
    const PlateSnapshotFraming f = framePlateSnapshot({huge.get()});
    ASSERT_TRUE(f.valid);
    EXPECT_FLOAT_EQ(f.distance, 900.0f);
    EXPECT_FALSE(framePlateSnapshot({}).valid);
    EXPECT_FALSE(framePlateSnapshot({nullptr}).valid);
}

} // namespace plate_snapshot_framing_test
