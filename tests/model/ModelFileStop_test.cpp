// A load whose stop flag is set (the window closing during a load) ends at
// the next block of whatever stage it is in, and the model is dropped without
// a question; a clear flag changes nothing.
#include "ModelFileFixtures.h"
#include "TestSupport.h"
#include "model/MeshWelder.h"
#include "model/ModelMesh.h"
#include "model/ModelRender.h"
#include "model/OBJFile.h"
#include "model/STLFile.h"

#include <gtest/gtest.h>

#include <QMessageBox>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>

namespace model_file_stop_test {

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
        text += "f " + QByteArray::number(3 * i + 1) + " " + QByteArray::number(3 * i + 2) + " " +
                QByteArray::number(3 * i + 3) + "\n";
    return text;
}

using StoppableRead = std::function<bool(const QString &, ModelMesh &, const std::atomic<bool> *)>;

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
        StoppableRead read;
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
    EXPECT_FALSE(model.loadModel(
        path, V(1000, 1000, 1000), true, [&](const QString &, const QString &, int) { return ++questions, 0; }, 0.0f,
        &stop));
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(model.getModelFaceCount(), 0);
}

// The stages after the read (weld, edge map, vertex-to-face index) end on
// the flag too: a set flag leaves them without work done, and a clear flag
// gives exactly what no flag gives.
TEST(ModelFileStop, EachStageAfterTheReadEndsOnTheFlag)
{
    const std::vector<V> corners = soup();
    ModelMesh welded(0.0f);
    welded.PostProcess(&corners, true, false, false, false, nullptr, nullptr);
    const std::vector<TriangleFace> &faces = *welded.GetFacesVecPtr();
    ASSERT_EQ(welded.GetFaceNum(), kTriangles);

    // Each stage returns what it built, flattened to compare runs.
    using Stage = std::function<std::vector<int>(const std::atomic<bool> *)>;
    const auto flatFaces = [](const ModelMesh &mesh) {
        std::vector<int> out;
        for (const TriangleFace &t : *mesh.GetFacesVecPtr())
            out.insert(out.end(), t.index, t.index + 3);
        return out;
    };
    const struct
    {
        const char *name;
        Stage run;
    } stages[] = {
        {"weld",
         [&](const std::atomic<bool> *stop) {
             std::vector<V> vertices;
             std::vector<TriangleFace> out;
             MeshWelder::Weld(0.001f, corners, nullptr, nullptr, vertices, out, stop);
             std::vector<int> flat;
             for (const TriangleFace &t : out)
                 flat.insert(flat.end(), t.index, t.index + 3);
             return flat;
         }},
        {"post-process with edges",
         [&](const std::atomic<bool> *stop) {
             ModelMesh mesh(0.0f);
             mesh.PostProcess(&corners, true, false, true, true, nullptr, nullptr, stop);
             std::vector<int> out = flatFaces(mesh);
             out.push_back(static_cast<int>(mesh.GetEdgeMapPtr()->edgeHashSet.size()));
             out.push_back(static_cast<int>(mesh.GetVertexFaceIndexPtr()->size()));
             out.push_back(mesh.GetEdgeNum());
             out.push_back(mesh.GetBorderEdgeNum());
             return out;
         }},
        {"edge map",
         [&](const std::atomic<bool> *stop) {
             EdgeHash map;
             ModelMesh::BuildEdgeMap(map, faces, stop);
             std::vector<int> faceCounts;
             for (const auto &entry : map.edgeHashSet)
                 faceCounts.push_back(entry.second.faceNum);
             return faceCounts;
         }},
        {"vertex-to-face index",
         [&](const std::atomic<bool> *stop) {
             std::map<int, std::vector<int>> index;
             ModelMesh::BuildVertexFaceIndex(faces, index, false, stop);
             std::vector<int> flat;
             for (const auto &entry : index) {
                 flat.push_back(entry.first);
                 flat.insert(flat.end(), entry.second.begin(), entry.second.end());
             }
             return flat;
         }},
    };
    for (const auto &stage : stages) {
        SCOPED_TRACE(stage.name);
        const std::atomic<bool> set{true};
        const std::atomic<bool> clear{false};
        const std::vector<int> unflagged = stage.run(nullptr);
        ASSERT_FALSE(unflagged.empty());
        EXPECT_EQ(stage.run(&clear), unflagged);
        const std::vector<int> stopped = stage.run(&set);
        // The post-process reports its (zero) counts; every other stage is empty.
        EXPECT_EQ(std::count_if(stopped.begin(), stopped.end(), [](int value) { return value != 0; }), 0);
    }
}

// A close while a question of the load is pending answers it; the answer is
// not applied, nothing more is asked and the model is dropped.
TEST(ModelFileStop, StopDuringAQuestionDropsTheModel)
{
    QTemporaryDir dir;
    // Small enough for the inch question, and too tall for the volume once
    // converted: an unstopped load asks twice.
    std::vector<V> box;
    for (const V &c : soup())
        box.push_back(V(c.x * 0.02f, c.y * 0.05f, c.x * 0.02f + c.y * 0.05f));
    const QString path = writeFile(dir, "small.stl", binaryStl(box, kTriangles));
    const V volume(100, 100, 100);
    const auto yes = [](const QString &, const QString &, int) { return int(QMessageBox::Yes); };

    int unstoppedQuestions = 0;
    ModelRender unstopped;
    ASSERT_TRUE(unstopped.loadModel(path, volume, true, [&](const QString &a, const QString &b, int c) {
        ++unstoppedQuestions;
        return yes(a, b, c);
    }));
    ASSERT_EQ(unstoppedQuestions, 2);

    for (int stopAt = 1; stopAt <= 2; ++stopAt) {
        SCOPED_TRACE(stopAt == 1 ? "inch question" : "build-volume question");
        std::atomic<bool> stop{false};
        int questions = 0;
        ModelRender model;
        EXPECT_FALSE(model.loadModel(
            path, volume, true,
            [&](const QString &a, const QString &b, int c) {
                if (++questions == stopAt)
                    stop = true;
                return yes(a, b, c);
            },
            0.0f, &stop));
        EXPECT_EQ(questions, stopAt);
    }
}

} // namespace model_file_stop_test
