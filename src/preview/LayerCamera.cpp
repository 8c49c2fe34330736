/*
 * Turns mouse drags, wheel steps and preset choices into the pose of a 3D camera or the pan and
 * scale of a flat view. The drag functions pass their deltas through one scaling step, then change
 * whichever of the two states twoD picks. A preset move takes another path: start records both
 * ends, and repeated calls to apply ease between them, blending orientations as quaternions and
 * writing both a matrix and the matching angles. Between moves the pose is held as angles in
 * degrees.
 */
#include "preview/LayerCamera.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDegrees = 180.0 / M_PI;

struct PresetPlace
{
    float panX, panY, pitch, yaw;
};
// Index order: front, left, back, right, home, top; every distance 330 mm.
const PresetPlace kPresets[6] = {{0, -60, 270, 0},   {0, -80, 270, 90}, {0, -60, 270, 180},
                                 {0, -80, 270, 270}, {0, -20, 310, 0},  {0, 0, 0, 0}};
constexpr float kPresetDistance = 330.0f;

// Corrects by one turn at most: 365 gives 5, -10 gives 350, and exactly 360 stays 360.
float wrapDegrees(float a)
{
    if (a < 0.0f)
        a += 360.0f;
    else if (a > 360.0f)
        a -= 360.0f;
    return a;
}

void scaled(float &dx, float &dy, const MouseScale &s)
{
    // A pair of factors counts only if both exceed 0.1, which also rules out dividing by zero;
    // when both pairs count, their divisions add up.
    if (s.dpiX > 0.1 && s.dpiY > 0.1) {
        dx = static_cast<float>(dx / s.dpiX);
        dy = static_cast<float>(dy / s.dpiY);
    }
    if (s.macX > 0.1 && s.macY > 0.1) {
        dx = static_cast<float>(dx / s.macX);
        dy = static_cast<float>(dy / s.macY);
    }
}

float clampDistance(float d)
{
    if (d <= 0.1f)
        return 0.1f;
    return std::min(d, 2000.0f);
}

float clampScale(float s)
{
    if (s <= 1.0f)
        return 1.0f;
    return std::min(s, 100.0f);
}
} // namespace

LayerCameraQuat orientationOf(float pitchDegrees, float yawDegrees)
{
    // Half angles, as quaternions need. The product below turns by yaw about z first, then by
    // pitch about x.
    const double p = pitchDegrees / kDegrees / 2.0, a = yawDegrees / kDegrees / 2.0;
    LayerCameraQuat q;
    q.w = static_cast<float>(std::cos(p) * std::cos(a));
    q.x = static_cast<float>(std::sin(p) * std::cos(a));
    q.y = static_cast<float>(-std::sin(p) * std::sin(a));
    q.z = static_cast<float>(std::cos(p) * std::sin(a));
    return q;
}

LayerCameraQuat blendOrientation(const LayerCameraQuat &start, LayerCameraQuat target, float e)
{
    // q and -q are the same rotation; flipping the target when the dot product is negative makes
    // the blend take the shorter way round.
    if (start.w * target.w + start.x * target.x + start.y * target.y + start.z * target.z < 0.0f)
        target = LayerCameraQuat{-target.w, -target.x, -target.y, -target.z};
    if (e <= 0.0f)
        return start;
    if (e >= 1.0f)
        return target;
    const double f = 1.0 - e;
    double w = start.w * f + target.w * e, x = start.x * f + target.x * e;
    double y = start.y * f + target.y * e, z = start.z * f + target.z * e;
    // A linear mix of unit quaternions is shorter than one, so it is scaled back to unit length,
    // which cameraMatrix relies on; a near-zero sum becomes all zeros instead of being divided.
    const double n = w * w + x * x + y * y + z * z;
    if (std::fabs(n) <= 1e-12) {
        w = x = y = z = 0.0;
    } else if (std::fabs(n - 1.0) > 1e-12) {
        const double r = std::sqrt(n);
        w /= r;
        x /= r;
        y /= r;
        z /= r;
    }
    return LayerCameraQuat{static_cast<float>(w), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

void anglesOf(const LayerCameraQuat &q, float &pitchDegrees, float &yawDegrees)
{
    // Rounding can push the sine just past 1, where asin would give NaN. The pitch found lies
    // within -90 to 90, so 270 comes back as -90.
    const double s = std::max(-1.0, std::min(1.0, 2.0 * (double(q.x) * q.w - double(q.y) * q.z)));
    pitchDegrees = static_cast<float>(std::asin(s) * kDegrees);
    yawDegrees = static_cast<float>(
        std::atan2(2.0 * (double(q.x) * q.y + double(q.z) * q.w), 1.0 - 2.0 * (double(q.x) * q.x + double(q.z) * q.z)) *
        kDegrees);
}

void cameraMatrix(const LayerCameraQuat &q, float tx, float ty, float tz, float m[16])
{
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    // Rotation part, column-major.
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y + z * w);
    m[2] = 2 * (x * z - y * w);
    m[3] = 0;
    m[4] = 2 * (x * y - z * w);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z + x * w);
    m[7] = 0;
    m[8] = 2 * (x * z + y * w);
    m[9] = 2 * (y * z - x * w);
    m[10] = 1 - 2 * (x * x + y * y);
    m[11] = 0;
    // Translation applied after the rotation.
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
    m[15] = 1;
}

float easeOutCubic(float t)
{
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    // Fast at first, slow at the end: t = 0.5 already gives 1 - 0.125 = 0.875.
    const float r = 1.0f - t;
    return 1.0f - r * r * r;
}

int nextSideView(int preset, bool leftButton)
{
    if (preset < 0 || preset > 3)
        return leftButton ? LayerPresetLeft : LayerPresetRight;
    // Adding 3 steps back by one without going negative: 0 becomes 3.
    return leftButton ? (preset + 1) % 4 : (preset + 3) % 4;
}

bool LayerPresetAnimation::start(int preset, const LayerCamera3D &from)
{
    // A running move is never interrupted: a new preset is refused until apply has ended the
    // current one.
    if (!isIdle || preset < 0 || preset > 5)
        return false;
    const PresetPlace &to = kPresets[preset];
    startPos[0] = from.panX;
    startPos[1] = from.panY;
    startPos[2] = from.distance;
    startAngles[0] = from.pitch;
    startAngles[1] = from.yaw;
    startQuat = orientationOf(from.pitch, from.yaw);
    targetPos[0] = to.panX;
    targetPos[1] = to.panY;
    targetPos[2] = kPresetDistance;
    targetAngles[0] = to.pitch;
    targetAngles[1] = to.yaw;
    targetQuat = orientationOf(to.pitch, to.yaw);
    durationMs = 1000;
    currentPreset = preset;
    clock.start();
    isIdle = false;
    return true;
}

// True means matrix holds this step's view. The call that ends the move returns false and leaves
// matrix untouched, with only the camera updated.
bool LayerPresetAnimation::apply(qint64 elapsedMs, LayerCamera3D &camera, float matrix[16])
{
    if (isIdle)
        return false;
    if (elapsedMs >= durationMs) {
        clock.restart();
        isIdle = true;
        // The preset's own values are stored, not blended ones, so a pitch of 270 ends as 270 and
        // not as the -90 anglesOf would give.
        camera.panX = targetPos[0];
        camera.panY = targetPos[1];
        camera.distance = targetPos[2];
        camera.pitch = targetAngles[0];
        camera.yaw = targetAngles[1];
        return false;
    }
    const float e = easeOutCubic(static_cast<float>(elapsedMs) / static_cast<float>(durationMs));
    camera.panX = startPos[0] * (1 - e) + targetPos[0] * e;
    camera.panY = startPos[1] * (1 - e) + targetPos[1] * e;
    // Halfway in time e is 0.875, so a distance going from 130 to 330 is already at 305.
    camera.distance = startPos[2] * (1 - e) + targetPos[2] * e;
    const LayerCameraQuat q = blendOrientation(startQuat, targetQuat, e);
    cameraMatrix(q, camera.panX, camera.panY, -camera.distance, matrix);
    anglesOf(q, camera.pitch, camera.yaw);
    return true;
}

void rotateView(LayerCamera3D &camera, LayerView2D &view, bool twoD, float dx, float dy, const MouseScale &s)
{
    scaled(dx, dy, s);
    if (twoD) {
        // Dividing by the scale makes a drag move the view less the further it is enlarged: dx =
        // 50 at scale 2 pans by 5.
        view.panX += 0.2f * dx / view.scale;
        view.panY -= 0.2f * dy / view.scale;
        return;
    }
    camera.pitch = wrapDegrees(camera.pitch + 0.1f * dy);
    camera.yaw = wrapDegrees(camera.yaw + 0.1f * dx);
}

void panView(LayerCamera3D &camera, LayerView2D &view, bool twoD, float dx, float dy, const MouseScale &s)
{
    scaled(dx, dy, s);
    if (twoD) {
        view.panX += 0.2f * dx / view.scale;
        view.panY -= 0.2f * dy / view.scale;
        return;
    }
    camera.panX += 0.2f * dx;
    camera.panY -= 0.2f * dy;
}

void zoomView(LayerCamera3D &camera, LayerView2D &view, bool twoD, float dx, const MouseScale &s)
{
    // Only dx drives the zoom; this zero just fills the second argument of scaled.
    float dy = 0.0f;
    scaled(dx, dy, s);
    if (twoD)
        view.scale = clampScale(view.scale + 0.01f * dx);
    else
        camera.distance = clampDistance(camera.distance + 0.2f * dx);
}

void wheelView(LayerCamera3D &camera, LayerView2D &view, bool twoD, int delta, bool shift)
{
    if (!twoD) {
        // A delta of 120 brings the camera 12 closer, or 2.4 with shift.
        camera.distance = clampDistance(camera.distance - static_cast<float>(delta) * (shift ? 0.02f : 0.1f));
        return;
    }
    if (shift) {
        view.scale = clampScale(view.scale + 0.001f * static_cast<float>(delta));
        return;
    }
    // Above 20 the step grows with the scale: a delta of 120 adds 0.24 at scale 10, but 1.2 at
    // scale 50.
    const float factor = view.scale > 20.0f ? view.scale / 10.0f : 1.0f;
    view.scale = clampScale(view.scale + 0.002f * static_cast<float>(delta) * factor);
}

bool isClick(int pressX, int pressY, int releaseX, int releaseY, const MouseScale &s)
{
    // Horizontal and vertical travel are summed. With both factors 1, a move of 3 and 1 is a
    // click, while 3 and 2 reaches the limit and is not.
    return std::abs(releaseX - pressX) + std::abs(releaseY - pressY) < 5.0 * s.dpiX * s.macX;
}
