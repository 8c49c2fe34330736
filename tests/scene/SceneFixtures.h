#pragma once
// Box models in the test scene (TestScene.h), and their boxes checked.
#include "../model/ModelTestMeshes.h"
#include "TestScene.h"
#include "model/ModelRender.h"

#include <gtest/gtest.h>

namespace scenetest {

using V = Vector3D<float>;

// An axis-aligned box model appended to the scene, its world box lo..hi.
inline ModelRender *addBox(ModelManager *s, const V &lo, const V &hi)
{
    ModelRender *m = modeltest::modelFromSoup(modeltest::boxSoup(lo, hi)).release();
    s->ReCalcBoundingBox(m);
    s->models.push_back(m);
    return m;
}

inline void expectBox(const BoundingBox &b, const V &lo, const V &hi, float tol = 1e-3f)
{
    EXPECT_NEAR(b.minX, lo.x, tol);
    EXPECT_NEAR(b.minY, lo.y, tol);
    EXPECT_NEAR(b.minZ, lo.z, tol);
    EXPECT_NEAR(b.maxX, hi.x, tol);
    EXPECT_NEAR(b.maxY, hi.y, tol);
    EXPECT_NEAR(b.maxZ, hi.z, tol);
}

} // namespace scenetest
