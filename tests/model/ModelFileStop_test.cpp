// A read whose stop flag is set (the window closing during a load) ends at
// the reader's next block with nothing read into the mesh, in every format;
// a clear flag reads the whole file.
#include "ModelFileFixtures.h"
#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "model/OBJFile.h"
#include "model/STLFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace modelfiles;

namespace {

// Separate small triangles, more of them than one block of any reader holds.
constexpr int kTriangles = 20000;

std::vector<V> soup()
{
    std::vector<V> corners;
    for (int i = 0; i < kTriangles; ++i) {
        const float x = float(i % 200), y = float(i / 200);
        corners.insert(corners.end(), {V(x, y, 0), V(x + 0.5f, y, 0), V(x, y + 0.5f, 0)});
    }
    return corners;
}

QByteArray objText(const std::vector<V> &corners)
{
    QByteArray text;
    for (const V &c : corners)
        text += "v " + QByteArray::number(c.x) + " " + QByteArray::number(c.y) + " " + QByteArray::number(c.z) + "\n";
    for (int i = 0; i < kTriangles; ++i)
        text += "f " + QByteArray::number(3 * i + 1) + " " + QByteArray::number(3 * i + 2) + " "
            + QByteArray::number(3 * i + 3) + "\n";
    return text;
}

using Reader = std::function<bool(const QString &, ModelMesh &, const std::atomic<bool> *)>;

bool readStl(const QString &path, ModelMesh &mesh, const std::atomic<bool> *stop)
{
    return STLFile::LoadFile(path, mesh, false, stop);
}

bool readObj(const QString &path, ModelMesh &mesh, const std::atomic<bool> *stop)
{
    return OBJFile::LoadFile(path, mesh, false, stop);
}

} // namespace

TEST(ModelFileStop, EachReaderEndsOnTheFlagAndReadsAllWithoutIt)
{
    QTemporaryDir dir;
    const std::vector<V> corners = soup();
    const struct
    {
        const char *name;
        QString path;
        Reader read;
    } cases[] = {
        {"binary STL", writeFile(dir, "binary.stl", binaryStl(corners, kTriangles)), readStl},
        {"ASCII STL", writeFile(dir, "ascii.stl", "solid s\n" + asciiFacets(corners) + "endsolid s\n"), readStl},
        {"OBJ", writeFile(dir, "model.obj", objText(corners)), readObj},
    };
    for (const auto &c : cases) {
        std::atomic<bool> stop{true};
        ModelMesh stopped(0.0f);
        EXPECT_FALSE(c.read(c.path, stopped, &stop)) << c.name;
        EXPECT_EQ(stopped.GetFaceNum(), 0) << c.name;
        EXPECT_EQ(stopped.GetVertexNum(), 0) << c.name;

        stop = false;
        ModelMesh whole(0.0f);
        EXPECT_TRUE(c.read(c.path, whole, &stop)) << c.name;
        EXPECT_EQ(whole.GetFaceNum(), kTriangles) << c.name;
    }
}

// The model being read when the load stops is not offered to the user as an
// invalid file: it is dropped without a question.
TEST(ModelFileStop, StoppedModelAsksNothing)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "binary.stl", binaryStl(soup(), kTriangles));
    std::atomic<bool> stop{true};
    int questions = 0;
    ModelRender model;
    EXPECT_FALSE(model.loadModel(path, V(1000, 1000, 1000), true,
                                 [&](const QString &, const QString &, int) { return ++questions, 0; }, 0.0f, &stop));
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(model.getModelFaceCount(), 0);
}
