/*
 * Draws plates, overlays, arrows and rotation rings in immediate-mode OpenGL. BeginGL sets the
 * projection through setViewport, clears, and puts lights, material and blending in place. The 3-D
 * plate functions draw about the origin in plate units, the 2-D ones scaled by plateFitScale, and
 * overlays in window pixels between pushWindowPixels and popWindowPixels. Rings are projected to
 * window pixels point by point from the sine and cosine tables, so initPreData has to run before
 * them. Several functions switch blending off when they finish, so it cannot be relied on from one
 * call to the next.
 */
#include "view/DrawFunctions.h"

#include "standard/DisplayScale.h"
#include "view/GLTextItem.h"
#include "view/TextUtility.h"
#include "view/Texture2D.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QString>
#include <algorithm>
#include <cmath>

#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif

double cosThetaList[360];
double sinThetaList[360];

namespace {
const float kGrey[4] = {0.1029f, 0.1029f, 0.1029f, 0.5f};

// Lines every step units at z = 0, symmetric about the origin, within
// W x D. Positions are multiples of the step (no running sum), so a line
// that lies on the edge is not lost to rounding.
void gridLines(float W, float D, float step)
{
    // k starts at 1, so the centre line is left to the caller, as is the glBegin(GL_LINES) around
    // these vertices. With D 110 and step 10, across is 11 and the last pair lies at y 110 and
    // -110.
    const int across = gridLineCount(D, step);
    for (int k = 1; k <= across; ++k) {
        const float y = float(k * double(step));
        glVertex3f(-W, y, 0.0f);
        glVertex3f(W, y, 0.0f);
        glVertex3f(-W, -y, 0.0f);
        glVertex3f(W, -y, 0.0f);
    }
    const int along = gridLineCount(W, step);
    for (int k = 1; k <= along; ++k) {
        const float x = float(k * double(step));
        glVertex3f(x, -D, 0.0f);
        glVertex3f(x, D, 0.0f);
        glVertex3f(-x, -D, 0.0f);
        glVertex3f(-x, D, 0.0f);
    }
}

enum RingAxis
{
    RingZ,
    RingY,
    RingX
};

// Angles run right-handed about the ring's axis. For RingZ, 0 degrees is at +Y and 90 degrees (c
// 0, s 1) at -X; for RingY they are +Z and +X, for RingX +Z and -Y.
Vector3D<double> ringPoint(RingAxis axis, double r, double c, double s)
{
    switch (axis) {
    case RingZ:
        return Vector3D<double>(-r * s, r * c, 0.0);
    case RingY:
        return Vector3D<double>(r * s, 0.0, r * c);
    default:
        return Vector3D<double>(0.0, -r * s, r * c);
    }
}

// Works in two modes, chosen by text. Without it the ring is a handle that can be hovered; with it
// the hover test is skipped and two spokes and, given a label, a number box show the angle.
// Vertices go out in window pixels, so the caller must have a matching projection current.
bool drawRing(RingAxis axis, const float axisColour[4], float cx, float cy, float cz, float radius, float angle,
              const double *modelview, const double *projection, const int *viewport, const Matrix4<double> &rotation,
              GLTextItem *label, TextUtility *text, int mouseX, int mouseY, QPaintDevice *device, bool hoverTest)
{
    const double sx = DPIX * MacDPIX;
    const double sy = DPIY * MacDPIY;
    const Vector3D<double> centre(cx, cy, cz);
    // The rotation turns points about the ring's own centre, which is added afterwards. wz is
    // dropped because the ring is drawn flat.
    auto project = [&](const Vector3D<double> &p, double &wx, double &wy) {
        const Vector3D<double> world = getTransformedVector(p.x, p.y, p.z, rotation, centre);
        double wz = 0.0;
        gluProject(world.x, world.y, world.z, modelview, projection, viewport, &wx, &wy, &wz);
    };

    const double a = NormalizeRingAngle(angle);
    const int e = std::max(0, std::min(360, int(a)));

    // One point more than the tables, a copy of the first, lets segment 359 end at px[360] without
    // wrapping the index.
    double px[361], py[361];
    for (int t = 0; t < 360; ++t)
        project(ringPoint(axis, radius, cosThetaList[t], sinThetaList[t]), px[t], py[t]);
    px[360] = px[0];
    py[360] = py[0];

    bool hovered = false;
    if (hoverTest && !text) {
        // Mouse y counts from the top and projected y from the bottom, hence the flip. The
        // distance is taken to the 360 points, not the segments between; at a radius of 100 pixels
        // they are about 1.75 apart.
        const double mx = mouseX, my = viewport[3] - mouseY, limit = 6.0 * sx;
        for (int t = 0; t < 360 && !hovered; ++t)
            hovered = std::hypot(px[t] - mx, py[t] - my) <= limit;
    }

    // The ring needs more than 10 scaled pixels of extent in both directions; below that nothing
    // is drawn and even a hovered ring returns false.
    const double minX = *std::min_element(px, px + 360), maxX = *std::max_element(px, px + 360);
    const double minY = *std::min_element(py, py + 360), maxY = *std::max_element(py, py + 360);
    if (maxX - minX <= 10.0 * sx || maxY - minY <= 10.0 * sy)
        return false; // seen edge-on

    glLineWidth(float(3.0 * sx));
    if (text) {
        double ox, oy, zx, zy, ax, ay;
        project(Vector3D<double>(0.0, 0.0, 0.0), ox, oy);
        project(ringPoint(axis, radius, 1.0, 0.0), zx, zy);
        const double rad = a * 3.14159265358979323846 / 180.0;
        project(ringPoint(axis, radius, std::cos(rad), std::sin(rad)), ax, ay);
        glColor4fv(kGrey);
        glBegin(GL_LINES);
        glVertex2d(ox, oy);
        glVertex2d(zx, zy);
        glVertex2d(ox, oy);
        glVertex2d(ax, ay);
        glEnd();
    }
    const float *ringColour = hovered ? kGrey : axisColour;
    glBegin(GL_LINES);
    for (int t = 0; t < 360; ++t) {
        glColor4fv(t < e ? ringColour : kGrey);
        glVertex2d(px[t], py[t]);
        glVertex2d(px[t + 1], py[t + 1]);
    }
    glEnd();
    glLineWidth(1.0f);

    if (text && label) {
        const double q = radius + 10.0 * sx;
        double lx, ly;
        project(ringPoint(axis, q, -1.0, 0.0), lx, ly);
        const int boxW = int(50.0 * sx);
        const int boxH = int(28.0 * sy);
        glColor4f(0.1029f, 0.1029f, 0.1029f, 0.7f);
        drawRect(float(lx), float(ly), float(boxW), float(boxH));
        label->text = QString("%1").arg(e);
        label->visible = true;
        label->inRect = false;
        const int textWidth = text->GetTextWidth(label->text, device);
        // The label position is divided by MacDPIX and MacDPIY, with y counted from the top,
        // unlike the box. At a factor of 1, a box 50 wide with text 20 wide gives an offset of 15,
        // which centres it.
        label->pos.setX(int(int((boxW / MacDPIX - textWidth) * 0.5) + lx / MacDPIX));
        label->pos.setY(int(viewport[3] / MacDPIY - ly / MacDPIY - 8.0 * DPIY));
    }
    return hovered;
}
} // namespace

int gridLineCount(double half, double step)
{
    if (!(step > 0.0) || !(half > 0.0))
        return 0;
    // In double, so that no size overflows the count; a line within a
    // ten-thousandth of a step past the edge is the edge's.
    const double lines = std::floor((half + 1e-4 * step) / step);
    // An infinite half gives infinitely many lines, cut to the limit below; an infinite step makes
    // the quotient NaN, which fails this test. The limit comes before the conversion, since a
    // double beyond int's range must not be converted.
    if (!(lines >= 1.0))
        return 0;
    return int(std::min(lines, double(kMaxGridLines)));
}

float plateFitScale(float w, float d, int viewW, int viewH)
{
    if (!(w > 0.0f && d > 0.0f) || !std::isfinite(w) || !std::isfinite(d))
        return 0.0f;
    // The smaller ratio wins so that both sides fit: a 200 x 100 plate in a view of 820 x 620
    // compares 6 with 4 and takes 4, giving 800 x 400 pixels.
    return std::min((float(viewH) - 20.0f) / d, (float(viewW) - 20.0f) / w);
}

// OpenGL guarantees room for only two projection matrices on the stack, so these pairs should not
// be nested. drawArrow, drawProgressView and drawPanel each open their own.
void pushWindowPixels(float viewW, float viewH)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, viewW, 0.0, viewH);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void popWindowPixels()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

// Until this has run the tables hold zeros, every ring point falls on the centre, and drawRing
// takes the ring for edge-on and draws nothing.
void initPreData()
{
    const double step = 0.017453292519943295;
    for (int i = 0; i < 360; ++i) {
        cosThetaList[i] = std::cos(step * i);
        sinThetaList[i] = std::sin(step * i);
    }
}

void setViewport(int w, int h, float zNear, float zFar, float zoom, bool ortho)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (h == 0)
        h = 1;
    glViewport(0, 0, w, h);
    if (ortho) {
        // Plate units per pixel: zoom 700 gives 1, so a view 800 wide spans -400 to 400, and zoom
        // 350 spans half of that. The floor keeps a zero or negative zoom from collapsing or
        // mirroring the extent.
        const double s = std::max(double(zoom) / 700.0, 0.001);
        // Integer halves; a view one pixel wide or high keeps its true half,
        // since an empty extent is no projection at all.
        const double hw = w / 2 > 0 ? double(w / 2) : w / 2.0;
        const double hh = h / 2 > 0 ? double(h / 2) : h / 2.0;
        glOrtho(-hw * s, hw * s, -hh * s, hh * s, -zFar, zFar);
    } else {
        gluPerspective(45.0, float(w) / float(h), zNear, zFar);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void BeginGL(int w, int h, float zoom, bool ortho)
{
    setViewport(w, h, 0.1f, 10000.0f, zoom, ortho);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.18039216f, 0.19607843f, 0.20784314f, 1.0f);

    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_NORMALIZE);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const GLfloat ambientModel[] = {0.3f, 0.3f, 0.3f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientModel);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);

    // The last component is 0, so this is a direction. setViewport has left the model-view matrix
    // at identity, which fixes the light to the eye; set after a camera transform, it would turn
    // with the scene.
    const GLfloat position0[] = {1.0f, 0.0f, 1.0f, 0.0f};
    const GLfloat diffuse0[] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat specular0[] = {0.3f, 0.3f, 0.3f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse0);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular0);

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);

    const GLfloat ambientDiffuse[] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat emission[] = {0.1f, 0.1f, 0.1f, 0.9f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, ambientDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 50.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    // Once enabled, tracking replaces the ambient and diffuse values above with the current
    // colour, while specular, shininess and emission stay as set. The parameter is chosen before
    // enabling so that no other one picks up the colour.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_MULTISAMPLE);
}

void drawGrid(float w, float d, float, float zoom)
{
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
    const float W = w / 2.0f, D = d / 2.0f;
    glBegin(GL_LINES);
    if (zoom < 10.0f) {
        glColor4f(0.1f, 0.1f, 0.1f, 0.2f);
        gridLines(W, D, 1.0f);
    }
    glColor4f(0.4f, 0.4f, 0.4f, 0.6f);
    gridLines(W, D, 10.0f);
    glColor4f(0.4f, 0.4f, 0.4f, 1.0f);
    gridLines(W, D, 100.0f);
    glVertex3f(-W, 0.0f, 0.0f);
    glVertex3f(W, 0.0f, 0.0f);
    glVertex3f(0.0f, -D, 0.0f);
    glVertex3f(0.0f, D, 0.0f);
    glEnd();
    glDisable(GL_BLEND);
    if (lighting)
        glEnable(GL_LIGHTING);
}

// Lines are laid out in pixels about the origin, so this expects a centred projection of one unit
// per pixel, as setViewport gives in its orthographic mode at zoom 700. Lighting is on afterwards
// whatever it was before, unlike after drawGrid.
void drawGrid2D(float w, float d, float step, int viewW, int viewH)
{
    const float s = plateFitScale(w, d, viewW, viewH);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(4.0f);
    const float W = w * s / 2.0f, D = d * s / 2.0f, p = s * step;
    glColor4f(0.4f, 0.4f, 0.4f, 1.0f);
    glBegin(GL_LINES);
    if (p > 0.0f)
        gridLines(W, D, p);
    glColor4f(0.5f, 0.0f, 0.0f, 1.0f);
    glVertex3f(-W, 0.0f, 0.0f);
    glVertex3f(W, 0.0f, 0.0f);
    glColor4f(0.0f, 0.5f, 0.0f, 1.0f);
    glVertex3f(0.0f, -D, 0.0f);
    glVertex3f(0.0f, D, 0.0f);
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_BLEND);
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void drawBox(float w, float d, float h)
{
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
    const float W = w / 2.0f, D = d / 2.0f;
    glColor4f(0.1f, 0.1f, 0.1f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3f(-W, -D, 0.0f);
    glVertex3f(W, -D, 0.0f);
    glVertex3f(W, D, 0.0f);
    glVertex3f(-W, D, 0.0f);
    glEnd();
    glColor4f(0.4f, 0.4f, 0.4f, 1.0f);
    glBegin(GL_LINES);
    const float corners[4][2] = {{-W, -D}, {W, -D}, {W, D}, {-W, D}};
    for (const auto &c : corners) {
        glVertex3f(c[0], c[1], 0.0f);
        glVertex3f(c[0], c[1], h);
    }
    glEnd();
    glBegin(GL_LINE_LOOP);
    for (const auto &c : corners)
        glVertex3f(c[0], c[1], h);
    glEnd();
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(-W, -D, 0.0f);
    glVertex3f(50.0f - W, -D, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(-W, -D, 0.0f);
    glVertex3f(-W, 50.0f - D, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(-W, -D, 0.0f);
    glVertex3f(-W, -D, 50.0f);
    glEnd();
    glDisable(GL_BLEND);
    glPopMatrix();
    if (lighting)
        glEnable(GL_LIGHTING);
}

void drawBox2D(float w, float d, int viewW, int viewH)
{
    const float s = plateFitScale(w, d, viewW, viewH);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(4.0f);
    glColor4f(0.4f, 0.4f, 0.4f, 1.0f);
    const float W = w * s / 2.0f, D = d * s / 2.0f;
    glBegin(GL_LINE_LOOP);
    glVertex2f(-W, -D);
    glVertex2f(W, -D);
    glVertex2f(W, D);
    glVertex2f(-W, D);
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_BLEND);
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void drawAxis(float w, float d, float len)
{
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    // The axes lie on plate edges that a grid or box may have drawn at the same depth; GL_LESS
    // would reject their fragments there.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glTranslatef(-w / 2.0f, -d / 2.0f, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(6.0f);
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(len, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, len, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, len);
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_BLEND);
    glPointSize(8.0f);
    glBegin(GL_POINTS);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(len, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, len, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, len);
    glEnd();
    glPointSize(1.0f);
    glPopMatrix();
    if (lighting)
        glEnable(GL_LIGHTING);
    glDepthFunc(GL_LEQUAL);
}

void drawBed2D(float w, float d, Texture2D &tex, int viewW, int viewH)
{
    glDisable(GL_LIGHTING);
    glPushMatrix();
    const float s = plateFitScale(w, d, viewW, viewH);
    // The image is a centred square with the plate's shorter side: a 200 x 100 plate at scale 4
    // gets 400 x 400.
    const float side = std::min(d * s, w * s);
    tex.setLocation(-side / 2.0f, -side / 2.0f);
    tex.render(side, side, 0.3f);
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

// Takes the vectors from p to the corners and the cross product of each neighbouring pair. Equal
// signs put p on the same side of every edge, for either winding. For corners (0,0), (4,0), (0,4)
// and p (1,1) the products are 4, 8 and 4, hence 1.
int PointInsideTriangle(const Vector2D<double> &a, const Vector2D<double> &b, const Vector2D<double> &c,
                        const Vector2D<double> &p)
{
    const Vector2D<double> v[3] = {a - p, b - p, c - p};
    double crosses[3];
    for (int i = 0; i < 3; ++i) {
        const Vector2D<double> &u = v[i];
        const Vector2D<double> &w = v[(i + 1) % 3];
        crosses[i] = u.Cross(w);
        // Near zero, p is on the line through two corners, and lies between them only if the
        // vectors point opposite ways. On the triangle above, p (2,0) gives (-2,0) and (2,0), an
        // edge; p (6,0) gives (-6,0) and (-2,0), outside.
        if (std::fabs(crosses[i]) < 1e-6)
            return (u.x * w.x <= 0.0 && u.y * w.y <= 0.0) ? 0 : -1;
    }
    const bool allPositive = crosses[0] > 0 && crosses[1] > 0 && crosses[2] > 0;
    const bool allNegative = crosses[0] < 0 && crosses[1] < 0 && crosses[2] < 0;
    return (allPositive || allNegative) ? 1 : -1;
}

// Sizes are pixels only while dir has unit length, since they are simply multiplied by it. With
// width 10 and headWidth 20 the shaft reaches 5 to either side of the axis and the head 10.
bool drawArrow(float start, float width, float length, float headWidth, float headLength, Vector2D<double> &origin,
               Vector2D<double> &dir, Vector4D<float> colour, int mouseX, int mouseY, bool hoverTest, int viewW,
               int viewH)
{
    const Vector2D<double> L(-dir.y, dir.x);
    const Vector2D<double> R(dir.y, -dir.x);
    const Vector2D<double> S = origin + dir * double(start);
    const Vector2D<double> P0 = S + L * (width / 2.0);
    const Vector2D<double> P1 = P0 + dir * double(length);
    const Vector2D<double> P2 = P1 + L * (width / 2.0);
    const Vector2D<double> P3 = S + R * ((headWidth - width) / 2.0);
    const Vector2D<double> P4 = P3 + dir * double(length);
    const Vector2D<double> P5 = P4 + R * ((headWidth - width) / 2.0);
    const Vector2D<double> T = S + dir * double(length + headLength);
    // An arrow whose tip is within 15 pixels of its start is neither drawn nor hit; a zero dir
    // ends here too.
    if (std::sqrt((T - S).LengthSquared()) <= 15.0)
        return false;

    bool hit = false;
    if (hoverTest) {
        // A mouse y of 100 in a view 600 high becomes 500, counted from the bottom like the arrow.
        // Edge hits count, so the diagonal shared by the two shaft triangles leaves no gap.
        const Vector2D<double> m(mouseX, viewH - mouseY);
        hit = PointInsideTriangle(P0, P1, P3, m) != -1 || PointInsideTriangle(P3, P4, P1, m) != -1 ||
              PointInsideTriangle(P2, P5, T, m) != -1;
    }
    colour.w = hit ? 0.7f : 0.3f;

    pushWindowPixels(float(viewW), float(viewH));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(colour.x, colour.y, colour.z, colour.w);
    glBegin(GL_TRIANGLES);
    for (const Vector2D<double> *p : {&P0, &P1, &P3, &P3, &P4, &P1, &P2, &P5, &T})
        glVertex2d(p->x, p->y);
    glEnd();
    glLineWidth(2.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
    glBegin(GL_LINE_LOOP);
    for (const Vector2D<double> *p : {&P0, &P1, &P2, &T, &P5, &P4, &P3})
        glVertex2d(p->x, p->y);
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_BLEND);
    popWindowPixels();
    return hit;
}

// fraction is not clamped, so it is to be within 0..1. Blending is not switched on here, so the
// alpha values need it enabled by the caller, and lighting stays off afterwards.
void drawProgressView(float fraction, float viewW, float viewH, float x, float y, float w, float h)
{
    pushWindowPixels(viewW, viewH);
    glDisable(GL_LIGHTING);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glRectf(x, y, x + w, y + h);
    const float barX = x + 0.05f * w, barY = y + 0.4f * h, barW = 0.9f * w, barH = 0.2f * h;
    const float filled = barW * fraction;
    glColor4f(0.7647059f, 0.050980393f, 0.13333334f, 0.9f);
    glRectf(barX, barY, barX + filled, barY + barH);
    glColor4f(1.0f, 1.0f, 1.0f, 0.2f);
    glRectf(barX + filled, barY, barX + barW, barY + barH);
    popWindowPixels();
}

void drawPanel(int x, int y, int w, int h, int viewW, int viewH, float alpha)
{
    pushWindowPixels(float(viewW), float(viewH));
    glDisable(GL_LIGHTING);
    glColor4f(0.0f, 0.0f, 0.0f, alpha);
    // y counts from the top and the rectangle from the bottom: a view 600 high with y 10 and h 40
    // gives 550 to 590.
    const float bottom = float(viewH - y - h);
    glRectf(float(x), bottom, float(x + w), bottom + float(h));
    popWindowPixels();
}

void drawRect(float x, float y, float w, float h)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glRectf(x, y, x + w, y + h);
    glDisable(GL_BLEND);
}

// m is read by rows, with its translation in 3, 7 and 11, the transpose of the order glLoadMatrix
// takes. The last row is not read and nothing is divided by w, so m is to be affine.
Vector3D<double> getTransformedVector(double x, double y, double z, const Matrix4<double> &m, const Vector3D<double> &t)
{
    return Vector3D<double>(m[0] * x + m[1] * y + m[2] * z + m[3] + t.x, m[4] * x + m[5] * y + m[6] * z + m[7] + t.y,
                            m[8] * x + m[9] * y + m[10] * z + m[11] + t.z);
}

double NormalizeRingAngle(double a)
{
    if (!std::isfinite(a))
        return 0.0;
    // 360 itself passes unreduced, so that a full turn colours the whole ring, whereas 720 becomes
    // 0. 450 becomes 90, and -450 becomes -90 here and 270 below.
    if (a > 360.0)
        a = std::fmod(a, 360.0);
    else if (a <= -360.0)
        a = -std::fmod(-a, 360.0);
    if (a < 0.0)
        a += 360.0;
    if (a == 0.0)
        a = 0.0; // no negative zero
    return std::min(a, 360.0);
}

namespace {
const float kBlue[4] = {0.0f, 0.0f, 1.0f, 0.6f};
const float kGreen[4] = {0.0f, 1.0f, 0.0f, 0.6f};
const float kRed[4] = {1.0f, 0.0f, 0.0f, 0.6f};
} // namespace

// The three ring functions differ just in axis and colour, and the colours agree with drawAxis:
// blue for Z, green for Y, red for X.
bool drawUICircleRotZ(float cx, float cy, float cz, float radius, float angle, const double *modelview,
                      const double *projection, const int *viewport, const Matrix4<double> &rotation, GLTextItem *label,
                      TextUtility *text, int mouseX, int mouseY, QPaintDevice *device, bool hoverTest)
{
    return drawRing(RingZ, kBlue, cx, cy, cz, radius, angle, modelview, projection, viewport, rotation, label, text,
                    mouseX, mouseY, device, hoverTest);
}

bool drawUICircleRotY(float cx, float cy, float cz, float radius, float angle, const double *modelview,
                      const double *projection, const int *viewport, const Matrix4<double> &rotation, GLTextItem *label,
                      TextUtility *text, int mouseX, int mouseY, QPaintDevice *device, bool hoverTest)
{
    return drawRing(RingY, kGreen, cx, cy, cz, radius, angle, modelview, projection, viewport, rotation, label, text,
                    mouseX, mouseY, device, hoverTest);
}

bool drawUICircleRotX(float cx, float cy, float cz, float radius, float angle, const double *modelview,
                      const double *projection, const int *viewport, const Matrix4<double> &rotation, GLTextItem *label,
                      TextUtility *text, int mouseX, int mouseY, QPaintDevice *device, bool hoverTest)
{
    return drawRing(RingX, kRed, cx, cy, cz, radius, angle, modelview, projection, viewport, rotation, label, text,
                    mouseX, mouseY, device, hoverTest);
}
