// The draw functions: the edge cases as one table of captured geometry
// (OpenGL feedback mode gives every line with its window position and
// colour), pixels of the overlays, and the OpenGL state each function leaves.
#include "GLTestContext.h"

#include "standard/DisplayScale.h"
#include "view/DrawFunctions.h"
#include "view/GLTextItem.h"
#include "view/TextUtility.h"
#include "view/Texture2D.h"

#include <GL/glu.h>
#include <QFont>
#include <QImage>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace draw_functions_gl_test {

using gltest::GLContextTest;

namespace {
// One vertex as feedback mode writes it for GL_3D_COLOR: seven floats, the window position and
// then the RGBA colour. capture() fills the fields in this order, so the order and the count of
// seven must match the format it asks for.
struct FedVertex
{
    float x, y, z;
    float r, g, b, a;
};

// One primitive that reached the feedback buffer. Clipping comes before feedback, so a line wholly
// outside the view volume leaves no entry, and one partly outside is recorded with its clipped
// ends.
struct FedPrimitive
{
    GLenum kind; // GL_LINE_TOKEN, GL_POLYGON_TOKEN, GL_POINT_TOKEN
    std::vector<FedVertex> vertices;
};

class DrawFunctionsTest : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        initPreData();
    }

    // What draw() sends down the pipeline, in window coordinates of a
    // 1000 x 1000 viewport.
    std::vector<FedPrimitive> capture(const std::function<void()> &draw)
    {
        // Room for 1,048,576 floats. A line takes 15 of them (a token and two vertices of seven),
        // so about 69,900 lines fit. On overflow glRenderMode returns a negative count, the loop
        // below does not run and the result is empty.
        std::vector<GLfloat> buffer(1 << 20);
        // The buffer has to be set before the switch to GL_FEEDBACK, which is an error without
        // one. While that mode lasts nothing is rasterised, so the viewport may be larger than the
        // window that the pixel tests read.
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        // Leaving feedback mode is what yields the number of floats written; until then the
        // contents of the buffer cannot be relied on.
        const int count = glRenderMode(GL_RENDER);
        std::vector<FedPrimitive> out;
        // Takes the read position by reference and moves it past the seven floats it read, so
        // successive calls walk through the buffer.
        auto vertex = [&](int &i) {
            FedVertex v{buffer[i],     buffer[i + 1], buffer[i + 2], buffer[i + 3],
                        buffer[i + 4], buffer[i + 5], buffer[i + 6]};
            i += 7;
            return v;
        };
        for (int i = 0; i < count;) {
            const GLenum token = GLenum(buffer[i++]);
            FedPrimitive p{token, {}};
            // The first segment of a line or strip comes with the reset token and later ones with
            // the plain token. Both are stored as GL_LINE_TOKEN so that the tests need to compare
            // with one kind.
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                p.kind = GL_LINE_TOKEN;
                // The calls in a braced list run from left to right, so the first vertex is the
                // start of the segment. BoxAndAxes relies on that order.
                p.vertices = {vertex(i), vertex(i)};
            } else if (token == GL_POLYGON_TOKEN) {
                // A polygon token is followed by its number of vertices, stored as a float like
                // everything else in the buffer, and then by the vertices.
                const int n = int(buffer[i++]);
                for (int k = 0; k < n; ++k)
                    p.vertices.push_back(vertex(i));
            } else if (token == GL_POINT_TOKEN) {
                p.vertices = {vertex(i)};
            } else {
                ++i; // pass-through or bitmap tokens carry one value
                continue;
            }
            out.push_back(p);
        }
        return out;
    }

    // World millimetres one to one on window pixels, origin at (500, 500).
    static void millimetreView()
    {
        glViewport(0, 0, 1000, 1000);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The volume is 1000 units wide on 1000 pixels, so window x is world x + 500: a line at x
        // = -60 is captured at 440. The depth range of 1000 either way keeps the tests' plates and
        // boxes from being clipped.
        glOrtho(-500, 500, -500, 500, -1000, 1000);
        // The modelview matrix stays current, as the draw functions are called right after this.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static bool colourIs(const FedVertex &v, float r, float g, float b, float a)
    {
        // Wide enough for rounding in the pipeline, yet narrow enough to tell apart colours that
        // differ in alpha alone, such as the grid's 0.6 and 1.0.
        const float e = 0.01f;
        return std::fabs(v.r - r) < e && std::fabs(v.g - g) < e && std::fabs(v.b - b) < e && std::fabs(v.a - a) < e;
    }

    // Positions (window x - 500) of vertical lines in the colour.
    static std::set<int> verticalLinesAt(const std::vector<FedPrimitive> &prims, float r, float g, float b, float a)
    {
        // A set, so a position drawn twice counts once and the order of drawing does not matter.
        // Rounding to whole pixels absorbs float error, and the expected sets can then be compared
        // for equality.
        std::set<int> xs;
        for (const FedPrimitive &p : prims)
            if (p.kind == GL_LINE_TOKEN && colourIs(p.vertices[0], r, g, b, a) &&
                std::fabs(p.vertices[0].x - p.vertices[1].x) < 0.01f)
                xs.insert(int(std::lround(p.vertices[0].x - 500.0f)));
        return xs;
    }

    // Counts primitives of any kind, not just lines, and judges each by the colour of its first
    // vertex.
    static int countInColour(const std::vector<FedPrimitive> &prims, float r, float g, float b, float a)
    {
        int n = 0;
        for (const FedPrimitive &p : prims)
            if (colourIs(p.vertices[0], r, g, b, a))
                ++n;
        return n;
    }
};

// The expected positions on both sides of a centre line: symmetric(10, 120, 10) holds -120 to -10
// and 10 to 120, 24 values. Zero is not among them unless `from` is 0, so a centre line has to be
// added by the caller.
std::set<int> symmetric(int from, int to, int step)
{
    std::set<int> s;
    for (int v = from; v <= to; v += step) {
        s.insert(v);
        s.insert(-v);
    }
    return s;
}
} // namespace

TEST_F(DrawFunctionsTest, SetViewportCases)
{
    const struct
    {
        const char *what;
        int w, h;
        float zoom;
        bool ortho;
        int viewportHeight;
        // An orthographic projection has P[0] = 2 / (right - left), so its reciprocal is half the
        // visible width. At zoom 700 a view 400 wide shows 200 units either side; at zoom 0 the
        // half width of 100 is scaled by 0.001 to 0.1.
        double halfWidthUnits; // projection x extent: 1 / P[0]
    } cases[] = {
        {"height 0 becomes 1", 200, 0, 700, true, 1, 100.0},
        {"zoom 0 gives scale 0.001", 200, 100, 0, true, 100, 0.1},
        {"odd width uses the integer half", 201, 100, 700, true, 100, 100.0},
        {"700 gives a pixel per unit", 400, 300, 700, true, 300, 200.0},
    };
    for (const auto &c : cases) {
        setViewport(c.w, c.h, 1, 10000, c.zoom, c.ortho);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.what;
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        EXPECT_EQ(vp[3], c.viewportHeight) << c.what;
        GLdouble p[16];
        glGetDoublev(GL_PROJECTION_MATRIX, p);
        // The tolerance is relative because the expected extents run from 0.1 to 200.
        EXPECT_NEAR(1.0 / p[0], c.halfWidthUnits, 1e-6 * c.halfWidthUnits) << c.what;
        EXPECT_NEAR(p[12], 0.0, 1e-12) << c.what; // symmetric extents
        EXPECT_EQ(intState(GL_MATRIX_MODE), GL_MODELVIEW) << c.what;
    }
    // The perspective branch divides by the height for its aspect ratio, so a height of 0 is tried
    // there as well.
    setViewport(200, 0, 1, 10000, 330, false);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[3], 1);
    setViewport(200, 100, 1, 10000, 330, false);
    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    // The cotangent of half a 45 degree field of view, about 2.414. P[5] is this value and P[0] is
    // it divided by the aspect ratio, here 200 / 100 = 2, which gives about 1.207.
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    EXPECT_NEAR(p[5], f, 1e-6);
    EXPECT_NEAR(p[0], f / 2.0, 1e-6);
}

TEST_F(DrawFunctionsTest, GridLines)
{
    millimetreView();
    // A 250 mm plate: 10 mm lines at 10..120 on each side, 100 mm lines at 100.
    const auto prims = capture([] { drawGrid(250, 200, 150, 330); });
    // Half of 250 is 125, so the last 10 mm line falls at 120. The set includes 100, which also
    // appears among the heavy lines below: both are drawn there. The centre is missing from this
    // set because it has the heavy colour alone.
    EXPECT_EQ(verticalLinesAt(prims, 0.4f, 0.4f, 0.4f, 0.6f), symmetric(10, 120, 10));
    std::set<int> heavy = symmetric(100, 100, 100);
    heavy.insert(0); // the centre line
    EXPECT_EQ(verticalLinesAt(prims, 0.4f, 0.4f, 0.4f, 1.0f), heavy);
    EXPECT_EQ(countInColour(prims, 0.1f, 0.1f, 0.1f, 0.2f), 0);

    // Millimetre lines only below a camera distance of 10.
    EXPECT_GT(countInColour(capture([] { drawGrid(20, 20, 10, 9.99f); }), 0.1f, 0.1f, 0.1f, 0.2f), 0);
    // The limit itself is excluded: 9.99 draws the millimetre lines and 10.0 does not.
    EXPECT_EQ(countInColour(capture([] { drawGrid(20, 20, 10, 10.0f); }), 0.1f, 0.1f, 0.1f, 0.2f), 0);
}

TEST_F(DrawFunctionsTest, Grid2DUsesTheFitScale)
{
    millimetreView();
    glTranslatef(0, 0, 0);
    // 1000 x 620 view, 200 x 100 plate: s = min(600/100, 980/200) = 4.9.
    const auto prims = capture([] { drawGrid2D(200, 100, 20, 1000, 620); });
    // Without this flag the loop would pass when no red line was drawn at all.
    bool sawXAxis = false;
    for (const FedPrimitive &p : prims)
        if (p.kind == GL_LINE_TOKEN && colourIs(p.vertices[0], 0.5f, 0, 0, 1)) {
            sawXAxis = true;
            EXPECT_NEAR(std::fabs(p.vertices[1].x - p.vertices[0].x), 980.0f, 0.01f); // 200 x 4.9
        }
    EXPECT_TRUE(sawXAxis);
    // Lines parallel to y every 20 mm = 98 pixels, up to 490.
    std::set<int> want;
    // The loop gives 98, 196, 294, 392 and 490 on both sides. Zero is left out because no line at
    // the centre has the grid's grey, and the sets must match exactly.
    for (int k = 1; k * 98 <= 490; ++k) {
        want.insert(k * 98);
        want.insert(-k * 98);
    }
    EXPECT_EQ(verticalLinesAt(prims, 0.4f, 0.4f, 0.4f, 1.0f), want);
}

// Without a printer the plate is 0 x 0: the 2-D plan fits it at scale 0,
// not at an infinite one, and draws no coordinate that is not a number.
TEST_F(DrawFunctionsTest, APlateOfZeroDrawsFiniteCoordinates)
{
    millimetreView();
    const auto plan = capture([] {
        drawGrid2D(0, 0, 15, 1000, 1000);
        drawBox2D(0, 0, 1000, 1000);
        // A distance of 5 is below the limit of 10, so the branch for millimetre lines runs on the
        // empty plate too.
        drawGrid(0, 0, 0, 5.0f);
    });
    // The loops below would prove nothing on an empty capture.
    EXPECT_FALSE(plan.empty());
    for (const FedPrimitive &p : plan)
        for (const FedVertex &v : p.vertices)
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST_F(DrawFunctionsTest, BoxAndAxes)
{
    millimetreView();
    const auto box = capture([] { drawBox(120, 100, 150); });
    // The 50 mm red, green and blue marks from the corner (-60, -50, 0).
    int marks = 0;
    for (const FedPrimitive &p : box)
        if (p.kind == GL_LINE_TOKEN && colourIs(p.vertices[0], 1, 0, 0, 1)) {
            ++marks;
            EXPECT_NEAR(p.vertices[0].x - 500, -60, 0.01f);
            // The mark runs 50 mm inwards from the corner, from -60 to -10. Half of the 120 mm
            // width gives the -60.
            EXPECT_NEAR(p.vertices[1].x - 500, -10, 0.01f);
        }
    EXPECT_EQ(marks, 1);
    const auto axes = capture([] { drawAxis(120, 100, 30); });
    int points = 0;
    for (const FedPrimitive &p : axes)
        points += p.kind == GL_POINT_TOKEN;
    EXPECT_EQ(points, 3);
}

// The result has three values: 1 inside, 0 on the boundary, corners included, and -1 outside. The
// two points on an edge's extension, such as (15, 0), lie in line with an edge, so being in line
// with it is not enough for a 0.
TEST(PointInsideTriangle, Table)
{
    using P = Vector2D<double>;
    const P a(0, 0), b(10, 0), c(0, 10);
    const struct
    {
        const char *what;
        P p;
        int expected;
    } cases[] = {
        {"inside", P(2, 2), 1},
        {"on an edge", P(5, 0), 0},
        {"on the slanted edge", P(5, 5), 0},
        {"at a corner", P(10, 0), 0},
        {"on an edge's extension beyond a corner", P(15, 0), -1},
        {"on an edge's extension before a corner", P(-3, 0), -1},
        {"outside", P(8, 8), -1},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(PointInsideTriangle(a, b, c, k.p), k.expected) << k.what;
        // Swapping two corners turns the triangle's winding round, which flips the sign of each
        // edge's side test. The answer has to stay the same.
        EXPECT_EQ(PointInsideTriangle(a, c, b, k.p), k.expected) << k.what << " (other winding)";
    }
}

TEST_F(DrawFunctionsTest, ArrowLengthAndHover)
{
    millimetreView();
    Vector2D<double> origin(100, 100), dir(1, 0);
    const Vector4D<float> blue(0, 0, 1, 1);
    // Starts as true so that the false expected below can come from nowhere but the call.
    bool result = true;
    // Start 5, shaft 7, head 8: tip 15 from the start, too short to draw.
    auto tooShort = capture([&] { result = drawArrow(5, 12, 7, 24, 8, origin, dir, blue, 0, 0, false, 1000, 1000); });
    EXPECT_FALSE(result);
    EXPECT_TRUE(tooShort.empty());

    // Mouse y is in widget coordinates: the arrow at window y 100 of a view
    // 1000 high is under mouse y 900.
    auto over = capture([&] { result = drawArrow(5, 12, 40, 24, 8, origin, dir, blue, 130, 900, true, 1000, 1000); });
    EXPECT_TRUE(result);
    ASSERT_FALSE(over.empty());
    EXPECT_NEAR(over.front().vertices[0].a, 0.7f, 0.01f);
    // Mouse y 850 is window y 150, 50 pixels to the side of an arrow whose head reaches 12 to
    // either side. The arrow is still drawn, but fainter.
    auto beside = capture([&] { result = drawArrow(5, 12, 40, 24, 8, origin, dir, blue, 130, 850, true, 1000, 1000); });
    EXPECT_FALSE(result);
    EXPECT_NEAR(beside.front().vertices[0].a, 0.3f, 0.01f);
    // The tip: the head ends 53 pixels from the origin.
    float maxX = 0;
    for (const FedPrimitive &p : over)
        for (const FedVertex &v : p.vertices)
            maxX = std::max(maxX, v.x);
    // The origin at 100, plus the start of 5, the shaft of 40 and the head of 8, gives 153.
    EXPECT_NEAR(maxX, 153.0f, 0.01f);
}

// The result lies in the closed range 0 to 360. 360 itself is kept, so a full ring differs from an
// empty one, while 720 becomes 0. A tiny negative angle gives 360, since 360 - 1e-300 rounds to
// 360 in a double. NaN and the infinities give 0.
TEST(RingAngle, Table)
{
    const struct
    {
        double in, out;
    } cases[] = {
        {725.5, 5.5},
        {-725.5, 354.5},
        {360.0, 360.0},
        {720.0, 0.0},
        {-360.0, 0.0},
        {-0.5, 359.5},
        {0.0, 0.0},
        {1e300, std::fmod(1e300, 360.0)},
        {-1e300, std::fmod(1e300, 360.0) == 0.0 ? 0.0 : 360.0 - std::fmod(1e300, 360.0)},
        {-1e-300, 360.0},
        {5e15 + 0.5, std::fmod(5e15 + 0.5, 360.0)},
        {NAN, 0.0},
        {INFINITY, 0.0},
        {-INFINITY, 0.0},
    };
    for (const auto &c : cases) {
        const double got = NormalizeRingAngle(c.in);
        EXPECT_NEAR(got, c.out, 1e-9) << c.in;
        EXPECT_GE(got, 0.0);
        EXPECT_LE(got, 360.0);
    }
}

namespace {
// Works with two sets of matrices: the scene camera, saved in arrays and handed to the ring
// functions as arguments, and a projection in window pixels, left in OpenGL for the drawing
// itself.
class RingTest : public DrawFunctionsTest
{
protected:
    void SetUp() override
    {
        DrawFunctionsTest::SetUp();
        // A scene camera looking down on the XY plane, 1 mm per pixel.
        glViewport(0, 0, 1000, 1000);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-500, 500, -500, 500, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // These have to be read before the projection is replaced below; afterwards the OpenGL
        // state no longer holds the scene camera.
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The drawing itself in window pixels.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, 1000, 0, 1000);
        textUtility.Init(QFont(), 11, 50);
        label.font = nullptr;
    }

    // Draws a Z ring of radius 60 about the world origin, which the scene camera puts at window
    // (500, 500). Returns whether the mouse, in widget coordinates, is on the ring; `text` may be
    // null.
    bool ringZ(float angle, TextUtility *text, int mx, int my, bool hover)
    {
        return drawUICircleRotZ(0, 0, 0, 60, angle, modelview, projection, viewport, Matrix4<double>(), &label, text,
                                mx, my, &image, hover);
    }

    double modelview[16], projection[16];
    int viewport[4];
    TextUtility textUtility;
    GLTextItem label;
    QImage image{10, 10, QImage::Format_ARGB32};
};
} // namespace

TEST_F(RingTest, LabelAndColoursFollowTheAngle)
{
    const struct
    {
        float angle;
        const char *label;
        // One segment stands for one degree and the fraction is dropped: 725.5 normalises to 5.5,
        // giving 5 segments and the label 5. A null label or a count of -1 leaves that value
        // unchecked, so 1e30 is tested for the label being shown and the spokes.
        int coloured; // segments in the axis colour
    } cases[] = {{725.5f, "5", 5}, {-725.5f, "354", 354}, {360.0f, "360", 360}, {0.0f, "0", 0},
                 {NAN, "0", 0},    {INFINITY, "0", 0},    {1e30f, nullptr, -1}};
    for (const auto &c : cases) {
        // Cleared for each case, or the label shown by the case before would satisfy the check.
        label.visible = false;
        bool hovered = true;
        const auto prims = capture([&] { hovered = ringZ(c.angle, &textUtility, 0, 0, false); });
        EXPECT_FALSE(hovered);
        EXPECT_TRUE(label.visible) << c.angle;
        if (c.label) {
            EXPECT_EQ(label.text.toStdString(), c.label) << c.angle;
        }
        const int blue = countInColour(prims, 0, 0, 1, 0.6f);
        if (c.coloured >= 0) {
            EXPECT_EQ(blue, c.coloured) << c.angle;
        }
        const int grey = countInColour(prims, 0.1029f, 0.1029f, 0.1029f, 0.5f);
        // At 360 degrees the whole ring is in the axis colour, so the spokes are the only grey
        // left and the bound cannot be higher.
        EXPECT_GE(grey, 2); // at least the two spokes
    }
    EXPECT_EQ(intState(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_FLOAT_EQ(floatState(GL_LINE_WIDTH), 1.0f);
}

TEST_F(RingTest, HoverNearTheRingOnly)
{
    // The ring of radius 60 about the window centre (500, 500): its point at
    // angle 0 is (500, 560), mouse y 440 in widget coordinates.
    EXPECT_TRUE(ringZ(360, nullptr, 500, 440, true));
    // The mouse is 5 pixels from the point at angle 0, but its distance from the centre is the
    // root of 5² + 60², about 60.2, so it is nearly on the ring itself.
    EXPECT_TRUE(ringZ(360, nullptr, 505, 440, true));   // within 6 pixels
    EXPECT_FALSE(ringZ(360, nullptr, 500, 500, true));  // the centre
    EXPECT_FALSE(ringZ(360, nullptr, 500, 440, false)); // no hover test
    // Hovered: the ring is drawn grey.
    const auto prims = capture([&] { ringZ(360, nullptr, 500, 440, true); });
    EXPECT_EQ(countInColour(prims, 0, 0, 1, 0.6f), 0);
    // One grey segment for each degree. The total is exact, so the two spokes are not in this
    // picture.
    EXPECT_EQ(countInColour(prims, 0.1029f, 0.1029f, 0.1029f, 0.5f), 360);
}

TEST_F(RingTest, EdgeOnRingIsNeitherDrawnNorHovered)
{
    // Look along Y: the Z ring (in the XY plane) becomes a line.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // World z now points up the screen and world y into the depth, so the XY plane collapses to a
    // horizontal line through the centre.
    glRotatef(-90, 1, 0, 0);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    // The turned camera is already saved in `modelview`. The reset keeps the rotation away from
    // the drawing, which is in window pixels.
    glLoadIdentity();
    bool hovered = true;
    // The mouse is at the centre, which lies on the collapsed ring, so a false here means that the
    // edge-on ring was not hit tested as a line.
    const auto prims = capture([&] { hovered = ringZ(360, nullptr, 500, 500, true); });
    EXPECT_FALSE(hovered);
    EXPECT_TRUE(prims.empty());
    // The Y ring (XZ plane) is seen face-on from there.
    EXPECT_FALSE(capture([&] {
                     // The label, the text utility and the image are all null here: the ring is
                     // drawn without them.
                     drawUICircleRotY(0, 0, 0, 60, 360, modelview, projection, viewport, Matrix4<double>(), nullptr,
                                      nullptr, 0, 0, nullptr, false);
                 }).empty());
}

TEST_F(DrawFunctionsTest, ProgressViewPixels)
{
    // 200 x 100 box at the bottom: the bar spans x 10..190, y 40..60. The
    // workspace blends while it draws the box.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The bar is 180 pixels wide, so a progress of 0.5 fills it up to x = 100. The samples at x 50
    // and 150 fall on either side of that, and the one at y 80 is in the box above the bar.
    drawProgressView(0.5f, kWidth, kHeight, 0, 0, 200, 100);
    glFinish();
    const QColor filled = pixel(50, 50), rest = pixel(150, 50), box = pixel(50, 80);
    EXPECT_GT(filled.red(), 150);
    EXPECT_LT(filled.green(), 30);
    EXPECT_NEAR(rest.red(), 51, 4); // white at 0.2 over black
    EXPECT_NEAR(rest.green(), 51, 4);
    EXPECT_LT(box.red(), 4);
}

// The matrix is stored by rows, with the translation at 3, 7 and 11, unlike OpenGL's own layout.
// The bottom row would give w = 9 + 5 = 14 for this point, so a division by w would show up in all
// three results. The last argument is added after the transformation.
TEST(GetTransformedVector, AffinePartOnly)
{
    Matrix4<double> m;
    m[0] = 2;
    m[3] = 1;  // translation x
    m[7] = 2;  // translation y
    m[11] = 3; // translation z
    m[12] = 9; // bottom row: never used
    m[15] = 5;
    const Vector3D<double> r = getTransformedVector(1, 1, 1, m, Vector3D<double>(10, 20, 30));
    EXPECT_DOUBLE_EQ(r.x, 2 + 1 + 10);
    EXPECT_DOUBLE_EQ(r.y, 1 + 2 + 20);
    EXPECT_DOUBLE_EQ(r.z, 1 + 3 + 30);
}

// What each function leaves behind, from a start state that differs in
// every checked respect.
TEST_F(DrawFunctionsTest, StateLeftBehind)
{
    Texture2D texture;
    double mv[16], pr[16];
    int vp[4] = {0, 0, kWidth, kHeight};
    TextUtility text;
    text.Init(QFont(), 11, 50);
    GLTextItem label;
    QImage device(10, 10, QImage::Format_ARGB32);
    Vector2D<double> origin(50, 50), dir(0, 1);

    struct Expect
    {
        // A value of -1 means that the case makes no claim about that state. The table fills the
        // fields by position, so a new field belongs at the end.
        int blend = -1, lighting = -1, lineSmooth = -1, matrixMode = -1, depthFunc = -1;
        float lineWidth = -1, pointSize = -1;
    };
    struct Case
    {
        const char *name;
        std::function<void()> draw;
        Expect expect;
    };
    auto asFound = -2; // lighting as found: checked with lighting on and off
    std::vector<Case> cases = {
        {"drawGrid", [] { drawGrid(100, 100, 100, 330); }, {0, asFound, 1, -1, -1, 1.0f}},
        {"drawBox", [] { drawBox(100, 100, 100); }, {0, asFound, -1, -1, -1, 3.0f}},
        {"drawAxis", [] { drawAxis(100, 100, 30); }, {0, asFound, -1, -1, GL_LEQUAL, 1.0f, 1.0f}},
        {"drawGrid2D", [] { drawGrid2D(100, 100, 10, 200, 200); }, {0, 1, -1, -1, -1, 1.0f}},
        {"drawBox2D", [] { drawBox2D(100, 100, 200, 200); }, {0, 1, -1, -1, -1, 1.0f}},
        {"drawBed2D", [&] { drawBed2D(100, 100, texture, 200, 200); }, {-1, 1}},
        {"drawArrow",
         [&] { drawArrow(5, 12, 40, 24, 8, origin, dir, Vector4D<float>(1, 0, 0, 1), 0, 0, true, kWidth, kHeight); },
         {0, -1, -1, GL_PROJECTION, -1, 1.0f}},
        {"drawProgressView", [] { drawProgressView(0.5f, 200, 200, 0, 0, 200, 50); }, {-1, 0, -1, GL_PROJECTION}},
        {"drawPanel", [] { drawPanel(0, 0, 50, 50, 200, 200, 0.5f); }, {-1, 0, -1, GL_PROJECTION}},
        {"drawRect", [] { drawRect(0, 0, 10, 10); }, {0, -1, 1}},
        {"drawUICircleRotZ",
         [&] {
             // Read when the case runs, not when the table is built, so the ring gets the matrices
             // of the start state set in the loop below.
             glGetDoublev(GL_MODELVIEW_MATRIX, mv);
             glGetDoublev(GL_PROJECTION_MATRIX, pr);
             drawUICircleRotZ(0, 0, 0, 60, 90, mv, pr, vp, Matrix4<double>(), &label, &text, 0, 0, &device, false);
         },
         {-1, -1, -1, -1, -1, 1.0f}},
        {"setViewport", [] { setViewport(200, 200, 1, 10000, 330, false); }, {-1, -1, -1, GL_MODELVIEW}},
        {"BeginGL", [] { BeginGL(200, 200, 330, false); }, {1, 1, 1, GL_MODELVIEW, GL_LEQUAL, 1.0f}},
    };
    for (const Case &c : cases)
        for (bool lightingBefore : {true, false}) {
            // A start state unlike every expectation.
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-100, 100, -100, 100, -1000, 1000);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            // setViewport and BeginGL start from the texture matrix, so finding GL_MODELVIEW
            // afterwards proves that they selected it. The other cases are put back on the
            // modelview matrix below, as the start their callers give them.
            glMatrixMode(GL_TEXTURE);
            lightingBefore ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
            glEnable(GL_BLEND);
            glDisable(GL_LINE_SMOOTH);
            glLineWidth(5.0f);
            glPointSize(5.0f);
            glDepthFunc(GL_GREATER);
            if (std::string(c.name) != "setViewport" && std::string(c.name) != "BeginGL")
                glMatrixMode(GL_MODELVIEW);
            // Compared after the drawing: a push without its pop would leave a stack deeper with
            // each frame until it overflows.
            const int mvDepth = intState(GL_MODELVIEW_STACK_DEPTH), prDepth = intState(GL_PROJECTION_STACK_DEPTH);

            c.draw();

            const Expect &e = c.expect;
            const std::string where = std::string(c.name) + (lightingBefore ? " (lit)" : " (unlit)");
            if (e.blend >= 0) {
                EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), bool(e.blend)) << where;
            }
            // Tested before the general branch, which skips negative values and would pass over
            // this one unchecked.
            if (e.lighting == asFound) {
                EXPECT_EQ(bool(glIsEnabled(GL_LIGHTING)), lightingBefore) << where;
            } else if (e.lighting >= 0) {
                EXPECT_EQ(bool(glIsEnabled(GL_LIGHTING)), bool(e.lighting)) << where;
            }
            if (e.lineSmooth >= 0) {
                EXPECT_EQ(bool(glIsEnabled(GL_LINE_SMOOTH)), bool(e.lineSmooth)) << where;
            }
            if (e.matrixMode >= 0) {
                EXPECT_EQ(intState(GL_MATRIX_MODE), e.matrixMode) << where;
            }
            if (e.depthFunc >= 0) {
                EXPECT_EQ(intState(GL_DEPTH_FUNC), e.depthFunc) << where;
            }
            if (e.lineWidth >= 0) {
                EXPECT_FLOAT_EQ(floatState(GL_LINE_WIDTH), e.lineWidth) << where;
            }
            if (e.pointSize >= 0) {
                EXPECT_FLOAT_EQ(floatState(GL_POINT_SIZE), e.pointSize) << where;
            }
            EXPECT_EQ(intState(GL_MODELVIEW_STACK_DEPTH), mvDepth) << where;
            EXPECT_EQ(intState(GL_PROJECTION_STACK_DEPTH), prDepth) << where;
            // Reading the error also clears it, so one case's error is not blamed on the next.
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << where;
        }
}

TEST_F(DrawFunctionsTest, BeginGLSetsTheFrame)
{
    // White is far from the grey that BeginGL sets, so the pixel read below shows which of the two
    // colours the clear used.
    glClearColor(1, 1, 1, 1);
    BeginGL(kWidth, kHeight, 330, false);
    glFinish();
    // Cleared with the colour in force, then the grey for later clears.
    EXPECT_TRUE(gltest::near(pixel(10, 10), QColor(255, 255, 255)));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // Half a step of an 8-bit channel: the grey has to come out as exactly 46, 50, 53.
    EXPECT_NEAR(clear[0] * 255, 46, 0.5);
    EXPECT_NEAR(clear[1] * 255, 50, 0.5);
    EXPECT_NEAR(clear[2] * 255, 53, 0.5);
    for (GLenum cap : {GL_DEPTH_TEST, GL_NORMALIZE, GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_COLOR_MATERIAL, GL_BLEND})
        EXPECT_TRUE(glIsEnabled(cap)) << cap;
    GLdouble mv[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    // A default Matrix4 is the identity, which reads the same by rows and by columns, so the
    // differing storage orders do not matter here.
    EXPECT_EQ(Matrix4<double>(mv), Matrix4<double>());
}

} // namespace draw_functions_gl_test
