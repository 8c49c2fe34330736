// The pillar templates shipped beside the program: closed meshes one unit
// tall and one unit wide, centred on the origin, the tip narrowing upwards.
#include "model/ModelMesh.h"
#include "model/STLFile.h"

#include <gtest/gtest.h>

namespace support_templates_test {

namespace {
struct Template
{
    const char *file;
    bool narrowsUpwards;
};

// Widest x extent among the vertices at height z.
float widthAt(const ModelMesh &mesh, float z)
{
    float w = 0.0f;
    for (const Vector3D<float> &v : *mesh.GetVerticesVecPtr())
        if (std::fabs(v.z - z) < 1e-4f)
            w = std::max(w, 2.0f * std::fabs(v.x));
    return w;
}
} // namespace

TEST(SupportTemplates, AreClosedUnitMeshesCentredOnTheOrigin)
{
    for (const Template &t : {Template{"support.STL", false}, Template{"support_top.STL", true}}) {
        SCOPED_TRACE(t.file);
        ModelMesh mesh(0.0f);
        ASSERT_TRUE(STLFile::LoadFile(QString(LUMACAST_SOURCE_DIR "/support/") + t.file, mesh, false));
        Vector3D<float> lo, hi;
        mesh.GetBoundingBox(lo, hi);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis] - lo[axis], 1.0f, 1e-4f) << "axis " << axis;
            EXPECT_NEAR(hi[axis] + lo[axis], 0.0f, 1e-4f) << "axis " << axis;
        }
        EXPECT_EQ(mesh.GetBorderEdgeNum(), 0);
        EXPECT_EQ(mesh.GetNonManifoldEdgeNum(), 0);
        EXPECT_EQ(mesh.GetErrorOrientationFaceNum(), 0);
        EXPECT_GT(mesh.GetFaceNum(), 40);
        const float bottom = widthAt(mesh, -0.5f), top = widthAt(mesh, 0.5f);
        EXPECT_NEAR(bottom, 1.0f, 1e-4f);
        if (t.narrowsUpwards)
            EXPECT_LT(top, 0.5f * bottom);
        else
            EXPECT_NEAR(top, bottom, 1e-4f);
    }
}

} // namespace support_templates_test
