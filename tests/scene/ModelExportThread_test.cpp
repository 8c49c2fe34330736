// The export worker: the first selected model in world coordinates, written
// as STL or OBJ and read back; failures reported through the message exchange.
#include "ModelWorkerFixtures.h"

#include "model/OBJFile.h"
#include "model/STLFile.h"
#include "scene/ModelExportThread.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace model_export_thread_test {

using namespace scenetest;

namespace {
// Returns the arguments of exportResult: the target path, then whether the export succeeded. The
// state and busy flag are set first because the worker is started here directly.
QList<QVariant> runExport(ModelExportThread &worker, const QString &target, bool binary)
{
    ModelManager *s = ModelManager::GetInstance();
    s->operationState = kStateExport;
    s->busy = true;
    worker.SetParameters(target, binary);
    return runUntil(worker, &ModelExportThread::exportResult);
}

// A file that cannot be opened gives an empty array, so a check on its first bytes fails normally.
QByteArray head(const QString &path, int n)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(n) : QByteArray();
}
} // namespace

TEST(ModelExportThread, ExportedModelReadsBackInWorldCoordinates)
{
    // The cases show that the binary flag chooses between the two STL forms, that an upper-case
    // extension is accepted, and that a name without one is written as STL.
    struct Case
    {
        const char *name;
        bool binary;
        const char *starts; // first bytes of the file, when fixed
    } cases[] = {
        {"plain.stl", false, "solid"},
        {"packed.STL", true, nullptr},
        {"mesh.obj", false, "# OBJ Model File"},
        {"noextension", false, "solid"},
    };
    QTemporaryDir dir;
    ModelManager *s = emptyScene();
    // This box is left unselected and stands first in the list, so an export that took index 0
    // would give the wrong size.
    addBox(s, V(0, 0, 0), V(4, 4, 4));
    ModelRender *m = addBox(s, V(0, 0, 0), V(10, 6, 8));
    // The factor is added to the present scale, so 1 in x doubles the width from 10 to 20 and 0
    // leaves y and z alone.
    m->scaleModel(1.0f, 0.0f, 0.0f); // 20 wide
    m->translationModel(30.0f, -7.0f, 2.0f);
    // The box has to be calculated again after the move, because the copy taken from it below is
    // what the files are compared with.
    s->ReCalcBoundingBox(m);
    m->setSelected(true, 1);
    const BoundingBox world = *m->getBoundingBox();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(c.name);
        ModelExportThread worker;
        const QList<QVariant> result = runExport(worker, target, c.binary);
        ASSERT_EQ(result.size(), 2);
        EXPECT_EQ(result[0].toString(), target);
        EXPECT_TRUE(result[1].toBool());
        if (c.starts) {
            EXPECT_TRUE(head(target, 40).startsWith(c.starts));
        }
        // Readers commonly take a leading "solid" as the sign of a text STL, so a binary file must
        // not begin with it.
        if (c.binary) {
            EXPECT_FALSE(head(target, 5).startsWith("solid"));
        }

        ModelMesh back(0.0f);
        const bool read = QString(c.name).endsWith(".obj") ? OBJFile::LoadFile(target, back, false)
                                                           : STLFile::LoadFile(target, back, false);
        ASSERT_TRUE(read);
        // Six sides of two triangles each make 12. Exporting both boxes would give 24.
        EXPECT_EQ(back.GetFaceNum(), 12);
        V lo, hi;
        back.GetBoundingBox(lo, hi);
        modeltest::expectNear(lo, V(world.minX, world.minY, world.minZ), 1e-3f);
        modeltest::expectNear(hi, V(world.maxX, world.maxY, world.maxZ), 1e-3f);
    }
    // Checks the expected box itself. Without the scaling in it, the comparisons above could pass
    // on an unscaled model.
    EXPECT_NEAR(world.maxX - world.minX, 20.0f, 1e-3f);
}

TEST(ModelExportThread, FailuresAreToldAndReported)
{
    QTemporaryDir dir;
    ModelManager *s = emptyScene();
    addBox(s, V(0, 0, 0), V(4, 4, 4));
    struct Case
    {
        bool select;
        QString target;
        const char *message;
    } cases[] = {
        {false, dir.filePath("none.stl"), "Cannot find selected model."},
        {true, dir.filePath("missing-folder/model.stl"), "Cannot export model file: Access is denied."},
    };
    // The first case fails before writing because nothing is selected, the second because the
    // target's folder does not exist. Both must still send a result, with false, and leave no file
    // behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        s->models[0]->setSelected(c.select, c.select ? 1 : -1);
        ModelExportThread worker;
        // No answers are prepared; the helper is here to record the messages, and exactly one is
        // expected for each failure.
        Answerer answerer(&worker, {});
        const QList<QVariant> result = runExport(worker, c.target, false);
        ASSERT_EQ(result.size(), 2);
        EXPECT_FALSE(result[1].toBool());
        ASSERT_EQ(answerer.asked.size(), 1);
        EXPECT_EQ(answerer.asked[0], QString(c.message));
        EXPECT_FALSE(QFile::exists(c.target));
    }
}

} // namespace model_export_thread_test
