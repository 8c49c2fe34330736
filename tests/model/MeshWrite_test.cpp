// Writing STL (ASCII and binary, with pillar facets) and OBJ files, byte for byte.
#include "GermanLocale.h"
#include "MeshFixtures.h"
#include "ModelFileFixtures.h"
#include "TestSupport.h"
#include "model/ModelRender.h"
#include "model/OBJFile.h"
#include "model/STLFile.h"

#include <gtest/gtest.h>

namespace mesh_write_test {

namespace {

using meshfixtures::indexedMesh;
using meshfixtures::V;

// The two faces share the edge between vertices 0 and 1 and run along it in opposite directions,
// as neighbours with matching winding do. Vertex 3 has a negative zero in x, so the expected files
// also settle how that sign is written.
std::unique_ptr<ModelMesh> stlMesh()
{
    return indexedMesh({V(0, 0, 0), V(12.5f, 0, 0), V(0, 10, 0), V(-0.0f, 0, 5.25f)}, {{0, 1, 2}, {0, 3, 1}}, false);
}

// Pillar of one whole triangle and one trailing corner, on a model scaled by 2
// along x and moved by (10, 0, -1).
struct PillarFixture
{
    std::vector<V> pillar = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(5, 5, 5)};
    StlPillarFacets facets;

    PillarFixture()
    {
        // Elements 3 and 11 are the x and z translation, so the matrix is stored row by row. A
        // pillar corner at x = 1 and one at x = 0 end up 2 apart.
        facets.modelMatrix.m[0] = 2;
        facets.modelMatrix.m[3] = 10;
        facets.modelMatrix.m[11] = -1;
        facets.modelCenter = V(1, 2, 3);
        facets.innerPosition = V(0.5f, 0, 0);
        // The list holds the address of this object's own vector. The fixture must therefore
        // outlive the save and must not be copied, since a copy would still point at the pillar of
        // the original.
        facets.pillarVertices.push_back(&pillar);
    }
};

// Walking the faces in order meets the vertices as 7, 3, 5 and then 0, which differs from index
// order, so a writer that numbers by index gives other bytes. Several vertices coincide in
// position but keep separate indices.
std::unique_ptr<ModelMesh> objMesh()
{
    // Vertex 1 is used by no face; the first face uses 7, 3 and 5.
    return indexedMesh({V(0, 0, 0), V(9, 9, 9), V(0, 0, 0), V(1.234567f, -2.5f, 0), V(0, 0, 0), V(-0.0f, 3.000004f, 1),
                        V(0, 0, 0), V(10.5f, 0.125f, -7.75f)},
                       {{7, 3, 5}, {3, 0, 5}}, false);
}

class MeshWrite : public ::testing::Test
{
protected:
    // The framework builds a new fixture object for every test, so each one starts with an empty
    // folder and file names can repeat between tests.
    QTemporaryDir dir;
};

TEST_F(MeshWrite, AsciiAndBinaryStlMatchTheFixtures)
{
    PillarFixture pillars;
    auto mesh = stlMesh();
    const QString ascii = dir.filePath("a.stl");
    const QString binary = dir.filePath("b.stl");
    // Both formats get the same mesh and pillars. Whole files are compared, so a change in number
    // format, facet order or pillar placement fails here.
    ASSERT_TRUE(STLFile::SaveFile(ascii, *mesh, pillars.facets, false));
    ASSERT_TRUE(STLFile::SaveFile(binary, *mesh, pillars.facets, true));
    EXPECT_EQ(modelfiles::readFile(ascii), modelfiles::readFile(testDataPath("written_ascii_with_pillar.stl")));
    EXPECT_EQ(modelfiles::readFile(binary), modelfiles::readFile(testDataPath("written_binary_with_pillar.stl")));
}

TEST_F(MeshWrite, ModelExportTakesPillarsFromTheModel)
{
    PillarFixture fixture;
    ModelRender model;
    *model.getModelMatrixPtr() = fixture.facets.modelMatrix;
    model.setModelInnerPosition(fixture.facets.innerPosition);
    // The model has no direct centre here; it follows from the box: (0 + 2) / 2 = 1, (1 + 3) / 2 =
    // 2 and (2 + 4) / 2 = 3. That equals modelCenter of the fixture, which is why the same
    // expected file applies.
    BoundingBox *box = model.getBoundingBox(); // centre (1, 2, 3)
    box->minX = 0;
    box->maxX = 2;
    box->minY = 1;
    box->maxY = 3;
    box->minZ = 2;
    box->maxZ = 4;
    PillarSupportManager::PillarSupportItem pillar;
    pillar.vertices = fixture.pillar;
    model.getPillarManager().items.push_back(pillar);
    auto mesh = stlMesh();
    const QString path = dir.filePath("model.stl");
    ASSERT_TRUE(STLFile::SaveFile(1, path, *mesh, {nullptr, &model}, false));
    EXPECT_EQ(modelfiles::readFile(path), modelfiles::readFile(testDataPath("written_ascii_with_pillar.stl")));
    // In the two-entry model list index 2 is past the end, 0 holds a null pointer and -1 is
    // negative. All three must return false and create no file.
    EXPECT_FALSE(STLFile::SaveFile(2, dir.filePath("none.stl"), *mesh, {nullptr, &model}, false));
    EXPECT_FALSE(STLFile::SaveFile(0, dir.filePath("none.stl"), *mesh, {nullptr, &model}, false));
    EXPECT_FALSE(STLFile::SaveFile(-1, dir.filePath("none.stl"), *mesh, {nullptr, &model}, false));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.stl")));
}

TEST_F(MeshWrite, ObjMatchesTheFixture)
{
    auto mesh = objMesh();
    const QString path = dir.filePath("m.obj");
    ASSERT_TRUE(OBJFile::SaveFile(path, *mesh, {}));
    EXPECT_EQ(modelfiles::readFile(path), modelfiles::readFile(testDataPath("written_first_use_order.obj")));
}

TEST_F(MeshWrite, NumbersIgnoreTheUserLocale)
{
    PillarFixture pillars;
    auto stl = stlMesh();
    auto obj = objMesh();
    // The results are kept in flags so that the assertions and the file comparison run after the
    // locale object has gone out of scope. Just the two saves happen under the decimal comma.
    bool stlSaved = false, objSaved = false;
    {
        const GermanLocale german;
        stlSaved = STLFile::SaveFile(dir.filePath("a.stl"), *stl, pillars.facets, false);
        objSaved = OBJFile::SaveFile(dir.filePath("m.obj"), *obj, {});
    }
    ASSERT_TRUE(stlSaved);
    ASSERT_TRUE(objSaved);
    EXPECT_EQ(modelfiles::readFile(dir.filePath("a.stl")),
              modelfiles::readFile(testDataPath("written_ascii_with_pillar.stl")));
    EXPECT_EQ(modelfiles::readFile(dir.filePath("m.obj")),
              modelfiles::readFile(testDataPath("written_first_use_order.obj")));
}

TEST_F(MeshWrite, MeshWithoutFacesWritesNoPillars)
{
    PillarFixture pillars;
    ModelMesh empty(0.0f);
    const QString path = dir.filePath("e.stl");
    ASSERT_TRUE(STLFile::SaveFile(path, empty, pillars.facets, false));
    EXPECT_EQ(modelfiles::readFile(path), QByteArray("solid model\nendsolid model\n"));
    ASSERT_TRUE(STLFile::SaveFile(path, empty, pillars.facets, true));
    const QByteArray binary = modelfiles::readFile(path);
    // An 80-byte header and a 4-byte facet count make 84 bytes. The count must be zero as well,
    // although pillar facets were passed in.
    ASSERT_EQ(binary.size(), 84);
    EXPECT_EQ(binary.mid(80), QByteArray(4, '\0'));
    ASSERT_TRUE(OBJFile::SaveFile(path, empty, {}));
    EXPECT_EQ(modelfiles::readFile(path),
              QByteArray("# OBJ Model File\n# Exported by Brontal\n# File units = millimeters\n\ng Mesh1\n\n\n\n"));
}

TEST_F(MeshWrite, WrittenFilesReadBack)
{
    auto cube = indexedMesh(meshfixtures::cubeVertices(), meshfixtures::cubeFaces(), false);
    for (bool binary : {false, true}) {
        const QString path = dir.filePath(binary ? "cube_b.stl" : "cube_a.stl");
        ASSERT_TRUE(STLFile::SaveFile(path, *cube, StlPillarFacets(), binary));
        // STL repeats the corners of every facet, so the 12 cube faces are stored as 36 corners.
        // Exact welding has to bring them back to 8 vertices, which works only if shared corners
        // were written identically.
        ModelMesh back(0.0f);
        ASSERT_TRUE(STLFile::LoadFile(path, back, false));
        EXPECT_EQ(back.GetVertexNum(), 8);
        EXPECT_EQ(back.GetFaceNum(), 12);
    }
    const QString obj = dir.filePath("cube.obj");
    ASSERT_TRUE(OBJFile::SaveFile(obj, *cube, {}));
    ModelMesh back(0.0f);
    ASSERT_TRUE(OBJFile::LoadFile(obj, back, false));
    EXPECT_EQ(back.GetFaceNum(), 12);
    // The face count alone would not notice swapped indices. With no non-manifold edges and no
    // misoriented faces, the connections and the winding have survived too.
    EXPECT_EQ(back.GetNonManifoldEdgeNum(), 0);
    EXPECT_EQ(back.GetErrorOrientationFaceNum(), 0);
}

TEST_F(MeshWrite, FailedWritesReportFalseAndKeepTheOldFile)
{
    auto mesh = stlMesh();
    const QString missingFolder = dir.filePath("no/such/folder/x.stl");
    EXPECT_FALSE(STLFile::SaveFile(missingFolder, *mesh, StlPillarFacets(), false));
    EXPECT_FALSE(STLFile::SaveFile(missingFolder, *mesh, StlPillarFacets(), true));
    EXPECT_FALSE(OBJFile::SaveFile(missingFolder, *mesh, {}));
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_FALSE(STLFile::SaveFile(dir.path(), *mesh, StlPillarFacets(), false)); // a folder

    // A face naming a vertex that does not exist is refused before anything is written.
    const QString existing = modelfiles::writeFile(dir, "keep.stl", "old content");
    (*mesh->GetFacesVecPtr())[1].index[2] = 99;
    // The mesh has four vertices, so index 99 is out of range. This part has to come after the
    // path checks: with the index already broken, those saves could fail for this reason instead
    // of the path.
    EXPECT_FALSE(STLFile::SaveFile(existing, *mesh, StlPillarFacets(), false));
    EXPECT_FALSE(OBJFile::SaveFile(existing, *mesh, {}));
    EXPECT_EQ(modelfiles::readFile(existing), QByteArray("old content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.stl"}); // no temporary left behind
}

} // namespace

} // namespace mesh_write_test
