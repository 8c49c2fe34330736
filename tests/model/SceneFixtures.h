#pragma once
// The scene singleton for tests: built once per test program inside a private
// program folder (settings files and support templates there, never beside
// the test binary), emptied before each test.
#include "ModelTestMeshes.h"
#include "model/ModelRender.h"
#include "scene/ModelManager.h"
#include "standard/ProcessPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scenetest {

using V = Vector3D<float>;

inline ModelManager *scene()
{
    static QTemporaryDir *programFolder = nullptr;
    if (!programFolder) {
        programFolder = new QTemporaryDir;
        QDir(programFolder->path()).mkpath("support");
        for (const char *name : {"support.STL", "support_top.STL"})
            QFile::copy(QString(LUMACAST_SOURCE_DIR "/support/") + name,
                        programFolder->path() + "/support/" + name);
        globalApplicationDirPath = programFolder->path();
    }
    return ModelManager::GetInstance();
}

// A scene without models, selection or job state.
inline ModelManager *emptyScene()
{
    ModelManager *s = scene();
    s->CleanNormal();
    s->maxSelectionOrder = 0;
    s->selectionCount = 0;
    s->busy = false;
    s->operationState = 0;
    s->sceneModified = false;
    s->loadList.clear();
    return s;
}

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
