#pragma once
// Immediate-mode drawing shared by the OpenGL views: per-frame projection and
// lights, plate grid, build-volume box and axes (3-D and the preview's 2-D
// plan), 2-D overlays, the move handle's arrow and the rotation rings.
// GUI thread, the view's context current. Sizes in pixels are scaled by the
// display factors; plates are centred on the origin.
#include "standard/Matrix4.h"
#include "standard/Vector2D.h"
#include "standard/Vector3D.h"
#include "standard/Vector4D.h"

struct GLTextItem;
class QPaintDevice;
class TextUtility;
class Texture2D;

// Cosine and sine of 0..359 degrees, filled by initPreData.
extern double cosThetaList[360];
extern double sinThetaList[360];
void initPreData();

void setViewport(int w, int h, float zNear, float zFar, float zoom, bool ortho);
void BeginGL(int w, int h, float zoom, bool ortho);

// Grid lines every `step` out from the centre to `half` on one side (the
// centre line not counted, a line on the edge counted): none for a step or
// half that is not above 0, and at most kMaxGridLines, so that a plate of
// any size draws in bounded time. The finest grid (1 mm) of the largest
// plate a printer can have (100 m) is within that.
constexpr int kMaxGridLines = 50000;
int gridLineCount(double half, double step);
// Pixels per plate unit that fit a w x d plate into the view with 10 pixels
// around it; 0 for a plate without a finite area, which draws nothing.
float plateFitScale(float w, float d, int viewW, int viewH);

void drawGrid(float w, float d, float h, float zoom);
void drawGrid2D(float w, float d, float step, int viewW, int viewH);
void drawBox(float w, float d, float h);
void drawBox2D(float w, float d, int viewW, int viewH);
// The plate's axes from its corner, where they are as near as what was
// drawn before them or nearer.
void drawAxis(float w, float d, float len);
void drawBed2D(float w, float d, Texture2D &tex, int viewW, int viewH);

// A flat arrow in window pixels; true when hoverTest is set and the mouse is
// over it.
bool drawArrow(float start, float width, float length, float headWidth, float headLength, Vector2D<double> &origin,
               Vector2D<double> &dir, Vector4D<float> colour, int mouseX, int mouseY, bool hoverTest, int viewW,
               int viewH);
// 1 inside, 0 on an edge, -1 outside.
int PointInsideTriangle(const Vector2D<double> &a, const Vector2D<double> &b, const Vector2D<double> &c,
                        const Vector2D<double> &p);

// 2-D overlays in window pixels (origin lower left) go between these two:
// both matrices are saved and set up, then given back. The model-view matrix
// is current between them, the projection after them.
void pushWindowPixels(float viewW, float viewH);
void popWindowPixels();

void drawProgressView(float fraction, float viewW, float viewH, float x, float y, float w, float h);
void drawPanel(int x, int y, int w, int h, int viewW, int viewH, float alpha);
void drawRect(float x, float y, float w, float h);
Vector3D<double> getTransformedVector(double x, double y, double z, const Matrix4<double> &m,
                                      const Vector3D<double> &t);

// Any angle, huge or not finite, in 0..360 (360 stays 360); a non-finite
// angle gives 0, a grey ring.
double NormalizeRingAngle(double angle);

// The rotation rings about Z, Y and X; true when the ring is under the mouse.
bool drawUICircleRotZ(float cx, float cy, float cz, float radius, float angle, const double *modelview,
                      const double *projection, const int *viewport, const Matrix4<double> &rotation, GLTextItem *label,
                      TextUtility *text, int mouseX, int mouseY, QPaintDevice *device, bool hoverTest);
bool drawUICircleRotY(float cx, float cy, float cz, float radius, float angle, const double *modelview,
                      const double *projection, const int *viewport, const Matrix4<double> &rotation, GLTextItem *label,
                      TextUtility *text, int mouseX, int mouseY, QPaintDevice *device, bool hoverTest);
bool drawUICircleRotX(float cx, float cy, float cz, float radius, float angle, const double *modelview,
                      const double *projection, const int *viewport, const Matrix4<double> &rotation, GLTextItem *label,
                      TextUtility *text, int mouseX, int mouseY, QPaintDevice *device, bool hoverTest);
