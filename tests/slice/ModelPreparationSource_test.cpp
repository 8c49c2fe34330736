#include "slice/ModelPreparation.h"

#include "model/ModelMesh.h"
#include "model/ModelRender.h"

#include "SliceTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace model_preparation_source_test {

namespace {

// A placed model is read through its mesh, matrix, inner position and
// position: the prepared bounds are the model's world corners on the plate.
TEST(ModelPreparationSource, PlacedModelWithPillars)
{
    SliceRunning running;
    ModelMesh mesh(0.0f);
    mesh.Construct(box(0, 0, 0, 10, 20).soup());
    ModelRender model;
    model.loadModelFromMesh(nullptr, mesh, nullptr);
    model.setModelFromPosRotScale(Vector3D<float>(3, -4, 0), Vector3D<float>(0, 0, 90), Vector3D<float>(1, 1, 1));

    const SliceModelSource source = sliceModelSource(&model);
    ASSERT_EQ(source.mesh, model.getRawMesh());
    ASSERT_TRUE(source.pillars && source.pillars->empty());

    SliceGeometry geometry;
    geometry.plateWidth = 200.0f;
    geometry.plateDepth = 100.0f;
    ASSERT_TRUE(makeSliceLayerPlan(100, 100, geometry.layers, nullptr));
    SModel prepared;
    SliceVolume volume;
    ASSERT_EQ(prepareSliceModel(prepared, source, geometry, volume, SliceRunFlag::sliceFlag), PrepareResult::Ok);

    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const Vector3D<float> &v : *mesh.GetVerticesVecPtr()) {
        const Vector3D<float> w = model.toWorld(v);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], w[a]);
            hi[a] = std::max(hi[a], w[a]);
        }
    }
    const float offset[3] = {100.0f, 50.0f, 0.0f};
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(prepared.boundsMin[a], (lo[a] + offset[a]) * 1000.0f, 2.0) << a;
        EXPECT_NEAR(prepared.boundsMax[a], (hi[a] + offset[a]) * 1000.0f, 2.0) << a;
    }
    EXPECT_NEAR(volume.millilitres(), 2.0f, 1e-5f);

    // With a pillar the model and the pillar are welded into one mesh, and
    // the run keeps a world copy of the pillar set.
    PillarSupportManager::PillarSupportItem pillar;
    pillar.vertices = box(4, 9, -5, 2, 5).soup();
    model.getPillarManager().items.push_back(pillar);
    SModel withPillar;
    copyRunSupports(withPillar, &model);
    EXPECT_EQ(withPillar.supports.items.size(), 1u);
    ASSERT_EQ(prepareSliceModel(withPillar, sliceModelSource(&model), geometry, volume, SliceRunFlag::sliceFlag),
              PrepareResult::Ok);
    EXPECT_EQ(withPillar.weldedFaceCount, 24);
    EXPECT_NEAR(withPillar.boundsMin.z, (lo[2] - 5.0f) * 1000.0f, 2.0);
    withPillar.releaseMeshData();
    EXPECT_TRUE(withPillar.supports.items.empty());
}

} // namespace

} // namespace model_preparation_source_test
