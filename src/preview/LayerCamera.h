#pragma once
// The print preview's camera and input arithmetic, kept apart from the view
// so it can be tested without a window: the 3-D orbit camera with its six
// presets and eased transition, the 2-D plan view, drags, wheel and clicks.
// The mouse bindings are the settings' (settings/MouseBindings.h).
#include <QElapsedTimer>

struct LayerCamera3D
{
    float distance = 270.0f;
    float pitch = 310.0f;
    float yaw = 0.0f;
    float panX = 0.0f;
    float panY = -20.0f;
};

struct LayerView2D
{
    float panX = 0.0f;
    float panY = 0.0f;
    float scale = 1.0f;
};

// Orientation (w, x, y, z) of a pitch about x followed by a yaw about z.
struct LayerCameraQuat
{
    float w = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
};
LayerCameraQuat orientationOf(float pitchDegrees, float yawDegrees);
// Component blend with normalisation (shorter way round); e <= 0 gives the
// start, e >= 1 the target.
LayerCameraQuat blendOrientation(const LayerCameraQuat &start, LayerCameraQuat target, float e);
// Pitch and yaw in degrees of an orientation.
void anglesOf(const LayerCameraQuat &q, float &pitchDegrees, float &yawDegrees);
// Column-major 4x4 matrix: rotate by q, then translate by (x, y, z).
void cameraMatrix(const LayerCameraQuat &q, float x, float y, float z, float out[16]);

// The eased fraction 1 - (1 - t)^3 for t clamped to 0..1.
float easeOutCubic(float t);

enum LayerViewPreset
{
    LayerPresetFront = 0,
    LayerPresetLeft = 1,
    LayerPresetBack = 2,
    LayerPresetRight = 3,
    LayerPresetHome = 4,
    LayerPresetTop = 5
};

// The preset reached by the left (previous) or right (next) side button.
int nextSideView(int preset, bool leftButton);

// A transition between two camera placements over a monotonic clock.
class LayerPresetAnimation
{
public:
    bool idle() const { return isIdle; }
    int preset() const { return currentPreset; }
    // Starts towards the preset; false (nothing done) unless idle.
    bool start(int preset, const LayerCamera3D &from);
    // Applies the transition at `elapsedMs` to the camera and fills the
    // matrix of the frame; true while it still runs, false once ended (the
    // camera then holds the target and the static transform applies).
    bool apply(qint64 elapsedMs, LayerCamera3D &camera, float matrix[16]);
    // apply() with the animation's own clock.
    bool apply(LayerCamera3D &camera, float matrix[16]) { return apply(clock.elapsed(), camera, matrix); }
    // Ends a running transition where it stands.
    void stop() { isIdle = true; }

private:
    bool isIdle = true;
    int currentPreset = LayerPresetHome;
    float startPos[3] = {}, targetPos[3] = {};
    float startAngles[2] = {}, targetAngles[2] = {};
    LayerCameraQuat startQuat, targetQuat;
    int durationMs = 1000;
    QElapsedTimer clock;
};

// Display factors that divide mouse moves (the view passes DPIX, DPIY,
// MacDPIX, MacDPIY).
struct MouseScale
{
    double dpiX = 1.0, dpiY = 1.0, macX = 1.0, macY = 1.0;
};

void rotateView(LayerCamera3D &camera, LayerView2D &view, bool twoD, float dx, float dy, const MouseScale &s);
void panView(LayerCamera3D &camera, LayerView2D &view, bool twoD, float dx, float dy, const MouseScale &s);
void zoomView(LayerCamera3D &camera, LayerView2D &view, bool twoD, float dx, const MouseScale &s);
// Wheel, delta in eighths of a degree (120 per notch).
void wheelView(LayerCamera3D &camera, LayerView2D &view, bool twoD, int delta, bool shift);

// A left release counts as a click when it lies closer than 5 scaled pixels
// (x plus y) to its press.
bool isClick(int pressX, int pressY, int releaseX, int releaseY, const MouseScale &s);
