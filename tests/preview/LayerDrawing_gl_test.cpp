// Drawing the uploaded layers into a framebuffer and reading pixels at chosen
// places: structure colours and fading, hidden and shown fill, the step
// limit, travel and retraction switches, one extruder's colours; with buffer
// objects over our own arrays, with buffer objects holding copies, and from
// client arrays.
#include "PreviewLayerBuilders.h"
#include "model/GLVBO.h"
#include "preview/GcodeParser.h"
#include "preview/RenderBuffers.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace layer_drawing_gl_test {

namespace {
constexpr int kSize = 100; // pixels; one millimetre per pixel
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A straight path along x at height y (pixel row y), wide enough to fill
// several pixel rows as a tube.
PathSpec along(MoveType move, PathType type, float y, float x0 = 10, float x1 = 90, int extruder = 0)
{
    return PathSpec{move, type, {{x0, y + 0.5f, 1}, {x1, y + 0.5f, 1}}, extruder, 5.0f, 0.2f};
}

enum class Buffers
{
    OverOurArrays,
    Copies,
    ClientArrays
};

void PrintTo(Buffers buffers, std::ostream *out)
{
    *out << (buffers == Buffers::OverOurArrays ? "buffers over our arrays"
             : buffers == Buffers::Copies      ? "buffer copies"
                                               : "client arrays");
}

class LayerDrawing : public ::testing::TestWithParam<Buffers>
{
protected:
    void SetUp() override
    {
        QSurfaceFormat format;
        format.setDepthBufferSize(24);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        fbo = std::make_unique<QOpenGLFramebufferObject>(kSize, kSize);
        ASSERT_TRUE(fbo->bind());
        if (GetParam() != Buffers::ClientArrays) {
            GLVBO::allowPinnedMemory(GetParam() == Buffers::OverOurArrays);
            GLVBO::InitVBO();
            if (GetParam() == Buffers::OverOurArrays && !GLVBO::isPinnedMemorySupported())
                GTEST_SKIP() << "this driver makes no buffers over the caller's memory";
        } else if (GLVBO::isVBOSupported()) {
            GTEST_SKIP() << "buffer objects were switched on earlier in this process";
        }
        ASSERT_EQ(GLVBO::isVBOSupported(), GetParam() != Buffers::ClientArrays);
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSize, 0, kSize, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_LINE_SMOOTH);
    }

    void TearDown() override
    {
        parser.resetVBO();
        parser.clear();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        fbo.reset();
        context.doneCurrent();
    }

    void load(std::initializer_list<std::initializer_list<PathSpec>> layers)
    {
        for (const auto &paths : layers)
            parser.layers.push_back(makeLayer(paths));
        ASSERT_TRUE(parser.prepareLayersVBO(1.75f, 0.4f, nullptr));
        bool abort = false;
        int calls = 0;
        while (!parser.generateLayersVBO(abort) && calls < 1000)
            ++calls;
        ASSERT_FALSE(abort);
    }

    void clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
    }

    // Pixel at (x, y) with y counted upwards, as drawn.
    QColor at(int x, int y)
    {
        glFinish();
        if (image.isNull() || dirty) {
            image = fbo->toImage();
            dirty = false;
        }
        return image.pixelColor(x, kSize - 1 - y);
    }

    void drawn() { dirty = true; }

    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    GcodeParser parser;
    QImage image;
    bool dirty = true;
};
} // namespace

TEST_P(LayerDrawing, StructureModeDrawsTypeColours)
{
    load({{along(MoveExtrude, PathWallOuter, 10), along(MoveExtrude, PathFill, 20),
           along(MoveExtrude, PathWallInner, 30), along(MoveExtrude, PathSupport, 40),
           along(MoveExtrude, PathSkirt, 50)}});
    parser.renderMode = kRenderStructure;
    clear();
    parser.drawLayers(0, false, true, false);
    drawn();
    EXPECT_TRUE(near(at(50, 10), kRed)) << at(50, 10).name().toStdString();
    EXPECT_TRUE(near(at(50, 20), QColor(128, 128, 0))) << at(50, 20).name().toStdString();
    EXPECT_TRUE(near(at(50, 30), QColor(0, 255, 0)));
    EXPECT_TRUE(near(at(50, 40), QColor(0, 255, 255)));
    EXPECT_TRUE(near(at(50, 50), QColor(0, 255, 255)));
    EXPECT_TRUE(near(at(50, 15), kBlack));
    EXPECT_TRUE(near(at(95, 10), kBlack)); // past the path's end
}

TEST_P(LayerDrawing, LayersBelowFadeDownToPointThree)
{
    std::vector<std::vector<PathSpec>> specs;
    for (int i = 0; i < 20; ++i) {
        parser.layers.push_back(makeLayer({along(MoveExtrude, PathWallOuter, 2.0f + 5.0f * i)}));
    }
    load({});
    parser.renderMode = kRenderStructure;
    clear();
    parser.drawLayers(19, false, true, false);
    drawn();
    EXPECT_TRUE(near(at(50, 2 + 5 * 19), kRed));
    EXPECT_TRUE(near(at(50, 2 + 5 * 9), QColor(85, 0, 0)));
    EXPECT_TRUE(near(at(50, 2 + 5 * 8), QColor(77, 0, 0)));
    EXPECT_TRUE(near(at(50, 2), QColor(77, 0, 0)));

    clear();
    parser.drawLayers(9, true, true, false); // only the current layer, at full strength
    drawn();
    EXPECT_TRUE(near(at(50, 2 + 5 * 9), kRed));
    EXPECT_TRUE(near(at(50, 2 + 5 * 8), kBlack));
    EXPECT_TRUE(near(at(50, 2 + 5 * 10), kBlack));

    clear();
    parser.drawLayers(25, true, true, false); // beyond the last layer: nothing
    drawn();
    EXPECT_TRUE(near(at(50, 2 + 5 * 19), kBlack));
}

TEST_P(LayerDrawing, FillIsHiddenBelowButShownInTheAnimatedLayer)
{
    load({{along(MoveExtrude, PathFill, 20), along(MoveExtrude, PathWallOuter, 40)}});
    parser.setExtruderColors({Vector3D<int>(0, 255, 0)});
    parser.renderMode = kRenderExtruderColours;
    clear();
    parser.drawLayers(0, false, true, false);
    drawn();
    EXPECT_TRUE(near(at(50, 20), kBlack));
    EXPECT_TRUE(near(at(50, 40), QColor(0, 204, 0)));
    clear();
    glDisable(GL_LIGHTING);
    parser.drawLayerAnimation(0, 10, false, true, false);
    drawn();
    EXPECT_TRUE(near(at(50, 20), QColor(0, 204, 0)));
    EXPECT_TRUE(near(at(50, 40), QColor(0, 204, 0)));
}

TEST_P(LayerDrawing, AStepDrawsThatStepAndTheEarlierOnesOnly)
{
    load({{along(MoveExtrude, PathWallOuter, 10), along(MoveExtrude, PathWallOuter, 20),
           along(MoveExtrude, PathWallOuter, 30)}});
    parser.setExtruderColors({Vector3D<int>(255, 0, 0)});
    for (int mode : {kRenderStructure, kRenderExtruderColours}) {
        for (int step = -1; step < 3; ++step) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " step " << step);
            parser.renderMode = mode;
            clear();
            parser.drawLayerAnimation(0, step, false, true, false);
            glDisable(GL_LIGHTING);
            drawn();
            const QColor on = mode == kRenderStructure ? kRed : QColor(204, 0, 0);
            const int shown = std::max(step, 0);
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(near(at(50, 10 + 10 * k), k <= shown ? on : kBlack)) << k;
        }
    }
}

// Many layers are drawn in batches with a fence after each, waited for once
// the next is sent: the pictures are those drawn without fences.
TEST_P(LayerDrawing, BatchesBetweenFencesDrawTheSamePixels)
{
    for (int i = 0; i < 20; ++i)
        parser.layers.push_back(makeLayer({along(MoveExtrude, PathWallOuter, 2.0f + 5.0f * i),
                                           along(MoveExtrude, PathSupport, 3.0f + 5.0f * i, 20, 60)}));
    load({});
    parser.setExtruderColors({Vector3D<int>(0, 255, 0)});
    struct Draw
    {
        const char *name;
        int mode;
        bool tubesOnly;
    } draws[] = {{"structure", kRenderStructure, false},
                 {"extruder colours", kRenderExtruderColours, false},
                 {"tubes of layers 3 to 16", kRenderExtruderColours, true}};
    for (const Draw &d : draws) {
        SCOPED_TRACE(d.name);
        QImage pictures[2];
        for (long long batch : {0LL, 1LL}) {
            parser.drawBatchVertices = batch;
            parser.renderMode = d.mode;
            clear();
            if (d.tubesOnly)
                parser.drawLayerTubes(3, 17);
            else
                parser.drawLayers(19, false, true, false);
            glFinish();
            pictures[batch] = fbo->toImage();
        }
        EXPECT_EQ(pictures[0], pictures[1]);
        EXPECT_NE(pictures[1].pixelColor(50, kSize - 1 - (2 + 5 * 10)), kBlack);
    }
}

// A drawing thread, given `between`, draws the layers nearest the eye first:
// from the top down when the eye is above them. It must show what the
// bottom-up order shows, pixel for pixel and depth for depth, where lines of
// one layer, or of two layers at one height, cross at equal depths.
TEST_P(LayerDrawing, NearestLayersFirstShowWhatBottomUpShows)
{
    auto line = [](MoveType move, PathType type, float x0, float y0, float x1, float y1, float z) {
        return PathSpec{move, type, {{x0, y0, z}, {x1, y1, z}}, 0, 0.4f, 0.1f};
    };
    // Layers 0 and 1 at one height, crossing at (50, 50); layer 2 above
    // them, its own two types crossing at (30, 30); the current layer 3 with
    // a travel across its wall at (70, 70), and a retraction on the travel.
    load({{line(MoveExtrude, PathWallOuter, 10, 50, 90, 50, 1)},
          {line(MoveExtrude, PathSupport, 50, 10, 50, 90, 1)},
          {line(MoveExtrude, PathWallInner, 10, 30, 90, 30, 2), line(MoveExtrude, PathWallOuter, 30, 10, 30, 90, 2),
           line(MoveExtrude, PathSupport, 35, 15, 85, 65, 2)},
          {line(MoveExtrude, PathWallOuter, 10, 70, 90, 70, 3), line(MoveTravel, PathNone, 70, 10, 70, 90, 3),
           PathSpec{MoveRetract, PathNone, {{70, 40, 3}}}}});
    parser.renderMode = kRenderStructure;
    parser.drawBatchVertices = 2; // a batch a line: each ends at `between`
    QOpenGLFramebufferObject target(kSize, kSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    ASSERT_TRUE(target.bind());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LINE_SMOOTH);
    struct Picture
    {
        std::vector<unsigned char> colour;
        std::vector<unsigned> depth;
    };
    auto draw = [&](const std::function<bool()> *between) {
        clear();
        const int ended = parser.drawLayerLines(0, 4, 3, 3, true, between);
        glFinish();
        Picture p{std::vector<unsigned char>(3 * kSize * kSize), std::vector<unsigned>(kSize * kSize)};
        glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, p.colour.data());
        glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, p.depth.data());
        EXPECT_EQ(ended, 4);
        return p;
    };
    // The layer a drawing given up at its first batch ended in: the first
    // it drew.
    auto firstDrawn = [&] {
        const std::function<bool()> stop = [] { return false; };
        clear();
        return parser.drawLayerLines(0, 4, 3, 3, true, &stop);
    };
    const std::function<bool()> goOn = [] { return true; };
    struct View
    {
        const char *name;
        float turn; // about x: 0 looks down from above, 180 up from below
        int first;  // layer drawn first
    } views[] = {{"from above", 0, 3}, {"from below", 180, 0}};
    for (const View &v : views) {
        SCOPED_TRACE(v.name);
        glLoadIdentity();
        glTranslatef(0, kSize / 2.0f, 0);
        glRotatef(v.turn, 1, 0, 0);
        glTranslatef(0, -kSize / 2.0f, 0);
        const Picture bottomUp = draw(nullptr);
        const Picture nearestFirst = draw(&goOn);
        GLint func = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        EXPECT_EQ(func, GL_LEQUAL) << "the depth function was left changed";
        EXPECT_EQ(firstDrawn(), v.first);
        EXPECT_TRUE(nearestFirst.colour == bottomUp.colour) << "the colours differ";
        EXPECT_TRUE(nearestFirst.depth == bottomUp.depth) << "the depths differ";
        // Looking straight down, where lines meet the last drawn bottom-up
        // shows: layer 1's support over layer 0's wall, the travel over the
        // current layer's wall, the retraction over the travel.
        if (v.turn != 0)
            continue;
        auto rgb = [&](int x, int y) {
            const unsigned char *c = &bottomUp.colour[3 * (y * kSize + x)];
            return QColor(c[0], c[1], c[2]);
        };
        EXPECT_GT(rgb(50, 50).blue(), 0) << rgb(50, 50).name().toStdString();
        EXPECT_TRUE(near(rgb(70, 70), kBlue)) << rgb(70, 70).name().toStdString();
        EXPECT_TRUE(near(rgb(70, 40), QColor(235, 82, 15))) << rgb(70, 40).name().toStdString();
    }
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_DEPTH_TEST);
}

TEST_P(LayerDrawing, TravelAndRetractionFollowTheirSwitches)
{
    load({{along(MoveExtrude, PathWallOuter, 10), along(MoveTravel, PathNone, 50),
           PathSpec{MoveRetract, PathNone, {{70, 80, 1}}}}});
    parser.setExtruderColors({Vector3D<int>(255, 0, 0)});
    struct Case
    {
        int mode;
        bool twoD;
        bool hideTravel;
        bool showRetraction;
        bool travelShown;
    } cases[] = {
        {kRenderExtruderColours, false, true, false, false}, {kRenderExtruderColours, false, false, true, true},
        {kRenderStructure, false, true, true, true},         {kRenderExtruderColours, true, true, false, true},
        {kRenderStructure, true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " 2-D " << c.twoD << " hide " << c.hideTravel);
        parser.renderMode = c.mode;
        clear();
        parser.drawLayerAnimation(0, 99, c.twoD, c.hideTravel, c.showRetraction);
        glDisable(GL_LIGHTING);
        drawn();
        EXPECT_TRUE(near(at(50, 50), c.travelShown ? kBlue : kBlack));
        // The retraction cross passes through its point.
        EXPECT_TRUE(near(at(70, 80), c.showRetraction ? QColor(235, 82, 15) : kBlack))
            << at(70, 80).name().toStdString();
        // drawLayers shows the current layer's moves the same way.
        clear();
        if (!c.twoD) {
            parser.drawLayers(0, false, c.hideTravel, c.showRetraction);
            drawn();
            EXPECT_TRUE(near(at(50, 50), c.travelShown ? kBlue : kBlack));
            EXPECT_TRUE(near(at(70, 80), c.showRetraction ? QColor(235, 82, 15) : kBlack));
        }
    }
}

TEST_P(LayerDrawing, OneExtruderColoursBothListsAndNoneDrawsGrey)
{
    load({{along(MoveExtrude, PathWallOuter, 10, 10, 90, 0), along(MoveExtrude, PathWallOuter, 20, 10, 90, 1)}});
    parser.renderMode = kRenderExtruderColours;
    parser.setExtruderColors({Vector3D<int>(0, 0, 255)});
    clear();
    parser.drawLayers(0, false, true, false);
    drawn();
    EXPECT_TRUE(near(at(50, 10), QColor(0, 0, 204)));
    EXPECT_TRUE(near(at(50, 20), QColor(0, 0, 204)));
    parser.setExtruderColors({});
    clear();
    parser.drawLayerAnimation(0, 9, false, true, false);
    glDisable(GL_LIGHTING);
    drawn();
    EXPECT_TRUE(near(at(50, 10), QColor(128, 128, 128)));
    EXPECT_TRUE(near(at(50, 20), QColor(128, 128, 128)));
}

// The tubes are drawn as indexed triangles over corners kept once: lit and
// seen at a slant (tops, sides and caps in different shades), a zig-zag with
// mitred, sharp and nearly repeated corners draws the pixels of its quads
// drawn from their corners written out in order, as they once were sent.
TEST_P(LayerDrawing, LitTubesOverSharedCornersDrawTheirQuadsPixelForPixel)
{
    const PathSpec zigzag{MoveExtrude,
                          PathWallOuter,
                          {{15, 20, 1},
                           {50, 30, 1},
                           {85, 20, 1},
                           {85, 20.0000005f, 1},
                           {85, 60, 1},
                           {20, 62, 1},
                           {60, 64, 1},
                           {30, 85, 1}},
                          0,
                          6.0f,
                          3.0f};
    load({{zigzag}});
    parser.renderMode = kRenderExtruderColours;
    parser.setExtruderColors({Vector3D<int>(255, 160, 40)});
    std::unique_ptr<GcodeLayer> reference(makeLayer({zigzag}));
    bool oom = false;
    ASSERT_TRUE(prepareLayersBlocks(reference.get(), 0.2, oom, nullptr));
    std::vector<Vector3D<float>> corners, normals;
    const GcodeLayer::OwnArrays &own = *reference->ownArrays;
    const std::vector<TubeIndex> &indices = own.blockIndices[PathWallOuter];
    for (std::size_t k = 0; k + 5 < indices.size(); k += 6) // triangles a b c, a c d of quad a b c d
        for (TubeIndex i : {indices[k], indices[k + 1], indices[k + 2], indices[k + 5]}) {
            corners.push_back(own.blockVertices[PathWallOuter][i]);
            normals.push_back(own.blockNormals[PathWallOuter][i]);
        }
    ASSERT_EQ(static_cast<int>(corners.size()), parser.layers[0]->blockCounts[PathWallOuter]);

    auto lit = [this] {
        clear();
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSize, 0, kSize, -kSize, kSize); // deep enough for the slant
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(50, 50, 0);
        glRotatef(-50, 1, 0, 0);
        glRotatef(20, 0, 0, 1);
        glTranslatef(-50, -50, 0);
        const GLfloat light[4] = {0.4f, -0.6f, 0.7f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
    };
    lit();
    parser.drawLayers(0, false, true, false);
    glFinish();
    const QImage indexed = fbo->toImage();
    lit();
    glEnable(GL_CULL_FACE);
    glColor3f(0.8f, 160 / 255.0f * 0.8f, 40 / 255.0f * 0.8f);
    GLVBO::directRender(GL_QUADS, &corners.front().x, &normals.front().x, static_cast<int>(corners.size()), 0, -1);
    glDisable(GL_CULL_FACE);
    glFinish();
    const QImage written = fbo->toImage();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize, 0, kSize, -10, 10);
    glMatrixMode(GL_MODELVIEW);

    EXPECT_EQ(indexed, written);
    // The picture is lit tubes: several shades, the background around them.
    std::set<QRgb> shades;
    int covered = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (indexed.pixel(x, y) != qRgb(0, 0, 0)) {
                ++covered;
                shades.insert(indexed.pixel(x, y));
            }
    EXPECT_GT(covered, kSize * kSize / 25);
    EXPECT_LT(covered, kSize * kSize / 4);
    EXPECT_GE(shades.size(), 4u);
}

TEST_P(LayerDrawing, WithBufferObjectsTheLayersOwnArraysEndEmptyAndReleaseEmptiesTheLists)
{
    load({{along(MoveExtrude, PathWallOuter, 10), along(MoveTravel, PathNone, 50)}});
    const GcodeLayer &layer = *parser.layers[0];
    ASSERT_EQ(layer.blockVBOs.size(), 9u);
    ASSERT_EQ(layer.lineVBOs.size(), 7u);
    EXPECT_EQ(layer.blockVBOs[PathFill], nullptr);
    EXPECT_NE(layer.blockVBOs[PathWallOuter], nullptr);
    EXPECT_NE(layer.blockVBOs[7], nullptr);
    EXPECT_EQ(layer.blockVBOs[8], nullptr);
    // With buffer objects the data live in the buffers (copies) or in the
    // memory they were made over, never also in the layer's own arrays.
    EXPECT_EQ(!layer.ownArrays, GetParam() != Buffers::ClientArrays);
    if (layer.ownArrays) {
        EXPECT_FALSE(layer.ownArrays->blockVertices[PathWallOuter].empty());
        EXPECT_FALSE(layer.ownArrays->blockIndices[PathWallOuter].empty());
    }
    EXPECT_EQ(layer.blockVBOs[PathWallOuter]->indexBuffer() != 0, GetParam() != Buffers::ClientArrays);
    EXPECT_EQ(layer.blockVBOs[PathWallOuter]->vertexBuffer() != 0, GetParam() != Buffers::ClientArrays);
    EXPECT_EQ(layer.blockCounts[PathWallOuter], 48);
    bool abort = true;
    EXPECT_TRUE(parser.generateLayersVBO(abort)); // nothing left: true at once
    EXPECT_FALSE(abort);
    parser.resetVBO();
    EXPECT_TRUE(layer.blockVBOs.empty());
    EXPECT_TRUE(layer.lineVBOs.empty());
}

INSTANTIATE_TEST_SUITE_P(BuffersAndClientArrays, LayerDrawing,
                         ::testing::Values(Buffers::OverOurArrays, Buffers::Copies, Buffers::ClientArrays),
                         [](const auto &info) {
                             switch (info.param) {
                             case Buffers::OverOurArrays:
                                 return "BuffersOverOurArrays";
                             case Buffers::Copies:
                                 return "BufferCopies";
                             default:
                                 return "ClientArrays";
                             }
                         });

} // namespace layer_drawing_gl_test
