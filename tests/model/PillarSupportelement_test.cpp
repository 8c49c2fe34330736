// Support template loading.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "model/ModelMesh.h"
#include "model/PillarSupportelement.h"

namespace pillar_supportelement_test {

namespace {
// Writes a text STL with one triangle, or with none, which is still well formed but gives an empty
// mesh. The file is closed on return, so the path can be loaded at once.
QString writeStl(const QTemporaryDir &dir, const QString &name, bool withFacet)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("solid t\n");
    if (withFacet)
        f.write("facet normal 0 0 1\nouter loop\nvertex 2 2 0\nvertex 6 2 0\nvertex 2 4 1\nendloop\nendfacet\n");
    f.write("endsolid t\n");
    return dir.filePath(name);
}
} // namespace

TEST(PillarSupportelement, LoadsStlInAnyLetterCaseAndCentresIt)
{
    QTemporaryDir dir;
    for (const char *name : {"a.stl", "b.STL", "c.Stl"}) {
        SCOPED_TRACE(name);
        PillarSupportelement t;
        ASSERT_TRUE(t.loadSTLFile(writeStl(dir, name, true)));
        EXPECT_TRUE(t.isUsable());
        Vector3D<float> lo, hi;
        t.getMesh()->GetBoundingBox(lo, hi);
        // The triangle spans 2 to 6, 2 to 4 and 0 to 1, so its centre (4, 3, 0.5) is taken off the
        // vertices. Position and matrix stay at their defaults: the shift lives in the mesh alone.
        EXPECT_EQ(lo, Vector3D<float>(-2, -1, -0.5f));
        EXPECT_EQ(hi, Vector3D<float>(2, 1, 0.5f));
        EXPECT_EQ(t.position, Vector3D<float>());
        EXPECT_EQ(t.matrix, Matrix4<double>());
    }
}

TEST(PillarSupportelement, BadTemplatesAreReported)
{
    QTemporaryDir dir;
    writeStl(dir, "d.stla", true);
    writeStl(dir, "noextension", true);
    struct Case
    {
        QString path;
    };
    // The first two hold a valid triangle, so only their names can cause the refusal; the last has
    // the right name but no facet.
    const Case cases[] = {{dir.filePath("d.stla")},
                          {dir.filePath("noextension")},
                          {dir.filePath("missing.stl")},
                          {writeStl(dir, "empty.stl", false)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        PillarSupportelement t;
        EXPECT_FALSE(t.loadSTLFile(c.path));
        EXPECT_FALSE(t.errorText().isEmpty());
        EXPECT_FALSE(t.isUsable());
        ASSERT_NE(t.getMesh(), nullptr); // the empty mesh stays with the template
    }
}

TEST(PillarSupportelement, BuildersRefuseWithoutBothTemplates)
{
    QTemporaryDir dir;
    PillarSupportelement good, bad;
    ASSERT_TRUE(good.loadSTLFile(writeStl(dir, "good.stl", true)));
    bad.loadSTLFile(dir.filePath("missing.stl"));
    QString message;
    EXPECT_FALSE(PillarSupportelement::checkTemplates({}, &message));
    EXPECT_FALSE(message.isEmpty());
    // The builders need a tip and a body, so one template is too few. The message pointer may be
    // null when the caller wants no text.
    EXPECT_FALSE(PillarSupportelement::checkTemplates({&good}, nullptr));
    EXPECT_FALSE(PillarSupportelement::checkTemplates({&good, nullptr}, nullptr));
    EXPECT_FALSE(PillarSupportelement::checkTemplates({&good, &bad}, nullptr));
    message.clear();
    // The same template may serve twice, and success leaves the message empty.
    EXPECT_TRUE(PillarSupportelement::checkTemplates({&good, &good}, &message));
    EXPECT_TRUE(message.isEmpty());
}

TEST(PillarSupportelement, ShippedTemplatesAreReadyForTheBuilders)
{
    PillarSupportelement body, tip;
    // The macro must expand to a string literal, as it is joined with the path at compile time.
    ASSERT_TRUE(body.loadSTLFile(QString(LUMACAST_SOURCE_DIR "/support/support.STL")));
    ASSERT_TRUE(tip.loadSTLFile(QString(LUMACAST_SOURCE_DIR "/support/support_top.STL")));
    QString message;
    EXPECT_TRUE(PillarSupportelement::checkTemplates({&body, &tip}, &message));
}

} // namespace pillar_supportelement_test
