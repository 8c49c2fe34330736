// A cube drawn into a framebuffer with a real OpenGL context: the colours of
// its faces, the highlighted face, the selection marks, the clip planes and
// the life of its GL buffers.
#include "GLTestContext.h"
#include "ModelFileFixtures.h"
#include "ModelTestMeshes.h"
#include "TestScene.h"

#include "model/GLVBO.h"
#include "model/ModelRender.h"

#include <QImage>
#include <QTemporaryDir>
#include <cfloat>
#include <memory>

namespace model_render_draw_gl_test {

using modeltest::V;

namespace {
const QColor kFront(200, 100, 50);
const QColor kInner(128, 128, 64);
const QColor kError(195, 0, 0);
const QColor kHighlight(0, 255, 0);
const QColor kOutline(55, 97, 252);
const QColor kOverhang(255, 0, 0);
const QColor kBackground(0, 0, 0);

class GLScene : public gltest::GLContextTest
{
protected:
    static_assert(kWidth == 200 && kHeight == 200, "20 mm at 10 pixels per millimetre");

    void TearDown() override
    {
        if (model)
            model->releaseGLObj();
        GLContextTest::TearDown();
    }

    // The camera looks down the z axis at the square -10..10 in x and y.
    // Lighting gives each material colour unchanged: no lamps, full ambient.
    void beginFrame()
    {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, -10, 10, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        const GLfloat ambient[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glDisable(GL_LIGHT0);
    }

    // The model drawn the way the workspace draws it.
    void draw(bool outOfRange, bool overhang, bool outline, bool errors, int highlight)
    {
        beginFrame();
        model->enableClipPlane();
        glPushMatrix();
        const V p = model->getModelPosition();
        glTranslatef(p.x, p.y, p.z);
        glMultMatrixd(model->getOpenglStyleModelMatrixPtr());
        model->render(Vector3D<int>(kFront.red(), kFront.green(), kFront.blue()), outOfRange, false, false, overhang,
                      outline, errors, highlight);
        glPopMatrix();
        model->disableClipPlane();
        glFinish();
        image = frame();
    }

    // The framebuffer's colour bytes as drawn. The outline is drawn with
    // alpha 0.1 and blending off: read as premultiplied it would be undone.
    QImage frame() const
    {
        QImage raw = fbo->toImage();
        raw.reinterpretAsFormat(QImage::Format_RGB32);
        return raw;
    }

    // Colour at a point of the plane z = 0 (millimetres).
    QColor at(float x, float y) const
    {
        const int px = static_cast<int>((x + 10.0f) * 10.0f);
        const int py = static_cast<int>((10.0f - y) * 10.0f);
        return image.pixelColor(px, py);
    }

    static void expectColour(const QColor &got, const QColor &want, const char *where)
    {
        EXPECT_NEAR(got.red(), want.red(), 2) << where;
        EXPECT_NEAR(got.green(), want.green(), 2) << where;
        EXPECT_NEAR(got.blue(), want.blue(), 2) << where;
    }

    // A 10 mm cube read from a file and centred on the origin. The defective
    // one has a bottom face turned over and is built with its defect counts.
    void makeCube(bool defective)
    {
        std::vector<V> soup = modeltest::boxSoup(V(-5, -5, -5), V(5, 5, 5));
        if (defective) {
            std::swap(soup[1], soup[2]);
            model = modeltest::modelFromSoup(soup);
            return;
        }
        scenetest::scene(); // settings for the reader, in a private folder
        const QString path = modelfiles::writeFile(files, "cube.stl",
                                                   "solid cube\n" + modelfiles::asciiFacets(soup) + "endsolid cube\n");
        model = std::make_unique<ModelRender>();
        ASSERT_TRUE(model->loadModel(path, V(FLT_MAX, FLT_MAX, FLT_MAX), false, nullptr));
        ASSERT_EQ(model->getModelFaceCount(), 12);
    }

    // The top face containing the point (x, y).
    int topFaceAt(float x, float y) const
    {
        const ModelMesh *mesh = model->getRawMesh();
        const auto &faces = *mesh->GetFacesVecPtr();
        const auto &v = *mesh->GetVerticesVecPtr();
        for (std::size_t f = 0; f < faces.size(); ++f) {
            const V a = v[faces[f].index[0]], b = v[faces[f].index[1]], c = v[faces[f].index[2]];
            if (a.z < 4.9f || b.z < 4.9f || c.z < 4.9f)
                continue;
            const auto side = [&](const V &p, const V &q) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
            const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
            if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))
                return static_cast<int>(f);
        }
        return -1;
    }

    QTemporaryDir files;
    std::unique_ptr<ModelRender> model;
    QImage image;
};
} // namespace

TEST_F(GLScene, BufferObjectsAreFoundAndFreed)
{
    GLVBO::InitVBO();
    ASSERT_TRUE(GLVBO::isVBOSupported());
    GLVBO fresh;
    EXPECT_TRUE(fresh.IsNull());
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    GLVBO vbo;
    vbo.initWithArray(3, vertices, vertices, 0, nullptr);
    EXPECT_NE(vbo.vertexBuffer(), 0u);
    EXPECT_NE(vbo.normalBuffer(), 0u);
    EXPECT_FALSE(vbo.IsNull());
    vbo.release();
    EXPECT_EQ(vbo.vertexBuffer(), 0u);
    EXPECT_EQ(vbo.normalBuffer(), 0u);
    vbo.release();
    EXPECT_TRUE(vbo.IsNull());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

class GLSceneModes : public GLScene, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        GLScene::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam()) {
            GLVBO::InitVBO();
            ASSERT_TRUE(GLVBO::isVBOSupported());
        } else if (GLVBO::isVBOSupported()) {
            GTEST_SKIP() << "buffer objects were switched on earlier in this process";
        }
    }
};

TEST_P(GLSceneModes, FaceColoursFollowMaterialDefectsAndRange)
{
    struct Case
    {
        const char *name;
        bool defective;
        bool outOfRange;
        bool showErrors;
        QColor top;
    } cases[] = {
        {"material", false, false, true, kFront},
        {"defects shown", true, false, true, kError},
        {"defects hidden", true, false, false, kFront},
        {"out of range", false, true, false, kError},
    };
    for (const Case &c : cases) {
        makeCube(c.defective);
        if (c.defective) {
            const ModelMesh *mesh = model->getRawMesh();
            ASSERT_GT(mesh->GetErrorOrientationFaceNum() + mesh->GetNonManifoldEdgeNum(), 0);
        }
        draw(c.outOfRange, false, true, c.showErrors, -1);
        expectColour(at(0, 0), c.top, c.name);
        expectColour(at(-4, 3), c.top, c.name);
        expectColour(at(8, 8), kBackground, c.name);
        model->releaseGLObj();
    }
}

TEST_P(GLSceneModes, ClippedCubeShowsItsInnerColour)
{
    makeCube(false);
    model->setClipPlane(100.0, 100.0, 0.0);
    model->toggleClipPlaneEnable(2, true);
    draw(false, false, false, true, -1);
    // The top half is cut away: the inside of the bottom face shows.
    expectColour(at(0, 0), kInner, "inside");
    expectColour(at(3, -2), kInner, "inside");
    model->toggleClipPlaneEnable(2, false);
    draw(false, false, false, true, -1);
    expectColour(at(0, 0), kFront, "closed again");
}

TEST_P(GLSceneModes, HighlightedFaceIsGreenAndOnlyAnExistingFaceCounts)
{
    makeCube(false);
    const int lowerRight = topFaceAt(3, -3);
    const int upperLeft = topFaceAt(-3, 3);
    ASSERT_GE(lowerRight, 0);
    ASSERT_NE(lowerRight, upperLeft);
    struct Case
    {
        int face;
        QColor lowerRight;
        QColor upperLeft;
    } cases[] = {
        {lowerRight, kHighlight, kFront},
        {upperLeft, kFront, kHighlight},
        {-1, kFront, kFront},
        {12, kFront, kFront}, // past the last face: no face marked
        {1000, kFront, kFront},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.face);
        draw(false, false, false, true, c.face);
        expectColour(at(3, -3), c.lowerRight, "lower right");
        expectColour(at(-3, 3), c.upperLeft, "upper left");
    }
    // The first and the last face as highlight draw the rest in full.
    for (int face : {0, 11}) {
        draw(false, false, false, true, face);
        expectColour(at(3, -3), face == lowerRight ? kHighlight : kFront, "lower right");
        expectColour(at(-3, 3), face == upperLeft ? kHighlight : kFront, "upper left");
    }
}

TEST_P(GLSceneModes, SelectionShowsOutlineOrOverhangPoints)
{
    makeCube(false);
    // Not selected: no marks round the cube.
    draw(false, false, true, true, -1);
    expectColour(at(5.15f, 0), kBackground, "unselected");

    model->setSelected(true, 0);
    draw(false, false, true, true, -1);
    expectColour(at(5.15f, 0), kOutline, "right edge");
    expectColour(at(0, -5.15f), kOutline, "bottom edge");
    expectColour(at(0, 0), kFront, "inside");
    expectColour(at(8, 0), kBackground, "far outside");

    // Overhang points replace the outline; they need buffer objects.
    draw(false, true, true, true, -1);
    expectColour(at(5.15f, 0), kBackground, "no outline with points");
    const QColor corner = GetParam() ? kOverhang : kBackground; // points need buffer objects
    expectColour(at(5.15f, -5.15f), corner, "corner point");
}

TEST_P(GLSceneModes, BuffersAreBuiltOnceRebuiltWhenStaleAndHandedOver)
{
    makeCube(false);
    EXPECT_EQ(model->getVBOs(), (std::vector<GLVBO *>{nullptr, nullptr}));
    draw(false, false, false, true, -1);
    const std::vector<GLVBO *> first = model->getVBOs();
    ASSERT_NE(first[0], nullptr);
    EXPECT_EQ(first[0]->vertexCount(), 36);
    draw(false, false, false, true, -1);
    EXPECT_EQ(model->getVBOs(), first);

    model->setMeshUpdate(false);
    EXPECT_TRUE(model->isMeshUpdate());
    draw(false, false, false, true, -1);
    EXPECT_FALSE(model->isMeshUpdate());
    const std::vector<GLVBO *> second = model->getVBOs();
    ASSERT_NE(second[0], nullptr);
    draw(false, false, false, true, -1);
    EXPECT_EQ(model->getVBOs(), second);

    // Handed over: the model forgets them and builds new ones next time.
    std::vector<GLVBO *> handed = model->getVBOs();
    model->setVBONull();
    for (GLVBO *b : handed) {
        if (b)
            b->release();
        delete b;
    }
    draw(false, false, false, true, -1);
    expectColour(at(0, 0), kFront, "redrawn");
    model->releaseGLObj();
    EXPECT_EQ(model->getVBOs(), (std::vector<GLVBO *>{nullptr, nullptr}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(GLSceneModes, PillarsAndPlateSnapshotDrawing)
{
    makeCube(false);
    PillarSupportManager pillars;
    PillarSupportManager::PillarSupportItem item;
    item.width = item.depth = 4.0f;
    item.height = 4.0f;
    item.makeVertices(V(-6, -6, 0), 0.0f);
    item.makeNormals();
    pillars.items.push_back(item);
    item.makeVertices(V(6, 6, 0), 0.0f);
    item.makeNormals();
    pillars.items.push_back(item);

    beginFrame();
    ModelRender::renderSupport(pillars, Vector3D<int>(kFront.red(), kFront.green(), kFront.blue()), false, 1, -1);
    glFinish();
    image = frame();
    expectColour(at(-6, -6), kFront, "plain pillar");
    expectColour(at(6, 6), QColor(0, 242, 255), "highlighted pillar");

    beginFrame();
    glPushMatrix();
    model->directRender(Vector3D<int>(10, 20, 30));
    glPopMatrix();
    glFinish();
    image = frame();
    expectColour(at(0, 0), QColor(10, 20, 30), "snapshot colour");
}

// A turn changes only the overhang points: the mesh buffer holds the model's
// own frame and stays, and the points are found when they are drawn.
TEST_P(GLSceneModes, ATurnRebuildsOnlyTheOverhangPointsWhenShown)
{
    makeCube(false);
    model->setSelected(true, 0);
    draw(false, true, true, true, -1);
    const GLVBO *meshBuffer = model->getVBOs()[0];
    ASSERT_NE(meshBuffer, nullptr);

    model->rotateXModel(90.0f); // the cube onto itself
    model->setOverhangUpdate();
    draw(false, false, true, true, -1);
    EXPECT_EQ(model->getVBOs()[0], meshBuffer);
    EXPECT_TRUE(model->isOverhangUpdate()) << "points not shown, not found";

    draw(false, true, true, true, -1);
    EXPECT_EQ(model->getVBOs()[0], meshBuffer);
    EXPECT_EQ(model->isOverhangUpdate(), !GetParam()) << "points need buffer objects";
    expectColour(at(5.15f, -5.15f), GetParam() ? kOverhang : kBackground, "corner point");
}

INSTANTIATE_TEST_SUITE_P(Buffers, GLSceneModes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "BufferObjects" : "ClientArrays";
                         });

} // namespace model_render_draw_gl_test
