/*
 * Moves the workspace camera: mouse and wheel steps change its values directly, while a preset is
 * reached through a timed blend. StartPresetAnimation stores both ends as poses and quaternions
 * and clears settled. AdvanceCameraFrame, called with the time since that start, blends between
 * these fixed ends, writes the result back into the camera and sets settled at the end. The steps
 * do not look at settled, so what they change during a blend is overwritten by the next frame.
 */
#include "view/WorkspaceCamera.h"

#include "standard/DisplayScale.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kDegToRad = float(kPi / 180.0);
constexpr float kRadToDeg = float(180.0 / kPi);
// Float fuzz of QQuaternion::nlerp's length tests.
constexpr float kFuzz = 0.00001f;

// The test is written so that a NaN distance also ends at 0.1.
float ClampDistance(float distance) { return distance > 0.1f ? std::min(distance, 2000.0f) : 0.1f; }

// Takes off or adds one turn at most: -10 gives 350 and 370 gives 10, but 730 gives 370. Exactly
// 360 stays.
float WrapOnce(float degrees)
{
    if (degrees < 0.0f)
        degrees += 360.0f;
    else if (degrees > 360.0f)
        degrees -= 360.0f;
    return degrees;
}
} // namespace

CameraPose PresetPose(int preset)
{
    static const CameraPose presets[6] = {
        {0.0f, -60.0f, 330.0f, 270.0f, 0.0f},   // front
        {0.0f, -80.0f, 330.0f, 270.0f, 90.0f},  // left
        {0.0f, -60.0f, 330.0f, 270.0f, 180.0f}, // back
        {0.0f, -80.0f, 330.0f, 270.0f, 270.0f}, // right
        {0.0f, -20.0f, 330.0f, 310.0f, 0.0f},   // home
        {0.0f, 0.0f, 330.0f, 0.0f, 0.0f},       // top
    };
    if (preset < 0 || preset > 5)
        preset = PresetHome;
    return presets[preset];
}

CameraQuat QuatFromPitchYaw(float pitchDegrees, float yawDegrees)
{
    // A quaternion holds half the angle. This is pitch about X after yaw about Z, the turn of a
    // settled frame, with the X part stored in y, the Z part in z and the Y part in x.
    const float a = pitchDegrees * kDegToRad * 0.5f;
    const float b = yawDegrees * kDegToRad * 0.5f;
    CameraQuat q;
    q.w = std::cos(a) * std::cos(b);
    q.x = -std::sin(a) * std::sin(b);
    q.y = std::sin(a) * std::cos(b);
    q.z = std::cos(a) * std::sin(b);
    return q;
}

CameraQuat BlendQuat(const CameraQuat &from, const CameraQuat &to, float s)
{
    if (s <= 0.0f)
        return from;
    if (s >= 1.0f)
        return to;
    CameraQuat target = to;
    // A quaternion and its negative are the same orientation; a negative dot product means the
    // blend would go the long way round. From front to right (yaw 0 to 270) the dot is cos 135,
    // about -0.71, so the target is negated and the camera turns 90 degrees, not 270.
    const float dot = from.w * to.w + from.x * to.x + from.y * to.y + from.z * to.z;
    if (dot < 0.0f)
        target = {-to.w, -to.x, -to.y, -to.z};
    CameraQuat r;
    r.w = from.w * (1.0f - s) + target.w * s;
    r.x = from.x * (1.0f - s) + target.x * s;
    r.y = from.y * (1.0f - s) + target.y * s;
    r.z = from.z * (1.0f - s) + target.z * s;
    // The straight blend passes inside the unit sphere and is scaled back to length 1. For unit
    // inputs the squared length stays at 0.5 or more after the flip, so the zero result needs
    // other input.
    const double lengthSq = double(r.w) * r.w + double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z;
    if (std::fabs(lengthSq - 1.0) < kFuzz)
        return r;
    if (std::fabs(lengthSq) < kFuzz)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float length = float(std::sqrt(lengthSq));
    return {r.w / length, r.x / length, r.y / length, r.z / length};
}

void QuatToPitchYaw(const CameraQuat &q, float &pitchDegrees, float &yawDegrees)
{
    // Rounding can push the sine just past 1, where asin gives NaN. Pitch comes back within -90 to
    // 90, so 310 returns as -50, the same direction.
    const float sinPitch = std::max(-1.0f, std::min(1.0f, 2.0f * (q.w * q.y - q.x * q.z)));
    pitchDegrees = std::asin(sinPitch) * kRadToDeg;
    yawDegrees = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
}

float EaseCubic(float t)
{
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    // Equals 1 - (1 - t)^3, a fast start and a slow stop: t = 0.5 already gives 0.875.
    return t * t * t - 3.0f * t * t + 3.0f * t;
}

bool StartPresetAnimation(WorkspaceCamera &camera, int preset)
{
    if (!camera.settled)
        return false;
    camera.start = {camera.panX, camera.panY, camera.distance, camera.pitch, camera.yaw};
    camera.startRoll = 0.0f;
    camera.startQuat = QuatFromPitchYaw(camera.pitch, camera.yaw);
    camera.target = PresetPose(preset);
    camera.targetRoll = 0.0f;
    camera.targetQuat = QuatFromPitchYaw(camera.target.pitch, camera.target.yaw);
    camera.presetIndex = preset;
    camera.durationMs = 1000;
    camera.settled = false;
    return true;
}

CameraFrame AdvanceCameraFrame(WorkspaceCamera &camera, std::int64_t elapsedMs)
{
    CameraFrame frame;
    if (camera.settled)
        return frame;
    // The last frame takes the exact target values, so pitch returns to the preset's own range,
    // and reports an unblended frame. A zero duration also ends here, before the division below.
    if (elapsedMs >= camera.durationMs) {
        camera.settled = true;
        camera.panX = camera.target.panX;
        camera.panY = camera.target.panY;
        camera.distance = camera.target.distance;
        camera.pitch = camera.target.pitch;
        camera.yaw = camera.target.yaw;
        return frame;
    }
    const float t = float(elapsedMs) / float(camera.durationMs);
    const float s = EaseCubic(t);
    camera.panX = camera.start.panX * (1.0f - s) + camera.target.panX * s;
    camera.panY = camera.start.panY * (1.0f - s) + camera.target.panY * s;
    camera.distance = camera.start.distance * (1.0f - s) + camera.target.distance * s;
    const CameraQuat q = BlendQuat(camera.startQuat, camera.targetQuat, s);
    camera.currentQuat = q;
    QuatToPitchYaw(q, camera.pitch, camera.yaw);

    // Column-major, as glMultMatrixd reads it: element (row, col) at 4 col + row.
    double *m = frame.matrix;
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // The terms differ from the textbook matrix because of the component order in
    // QuatFromPitchYaw: y turns about X, z about Z and x about Y. With pitch alone m[0] stays 1.
    m[0] = 1 - 2 * (x * x + z * z);
    m[4] = 2 * (x * y - w * z);
    m[8] = 2 * (y * z + w * x);
    m[1] = 2 * (x * y + w * z);
    m[5] = 1 - 2 * (y * y + z * z);
    m[9] = 2 * (x * z - w * y);
    m[2] = 2 * (y * z - w * x);
    m[6] = 2 * (w * y + x * z);
    m[10] = 1 - 2 * (x * x + y * y);
    m[3] = m[7] = m[11] = 0.0;
    m[12] = camera.panX;
    m[13] = camera.panY;
    m[14] = -camera.distance;
    m[15] = 1.0;
    frame.blended = true;
    return frame;
}

int LeftPresetOf(int current)
{
    if (current < 0 || current > 3)
        current = PresetFront;
    return (current + 1) % 4;
}

int RightPresetOf(int current)
{
    if (current < 0 || current > 3)
        current = PresetFront;
    // Adding 3 steps back by one without a negative remainder: front (0) gives 3, the right side.
    return (current + 3) % 4;
}

void ScaleMouseDelta(float &dx, float &dy)
{
    // A pair of factors counts only when both exceed 0.1, which also keeps zero out of the
    // division. If both pairs do, the move is divided by each in turn.
    if (DPIX > 0.1 && DPIY > 0.1) {
        dx = float(dx / DPIX);
        dy = float(dy / DPIY);
    }
    if (MacDPIX > 0.1 && MacDPIY > 0.1) {
        dx = float(dx / MacDPIX);
        dy = float(dy / MacDPIY);
    }
}

void RotateStep(WorkspaceCamera &camera, float dx, float dy)
{
    ScaleMouseDelta(dx, dy);
    camera.pitch = WrapOnce(camera.pitch + float(ViewDPI) * dy);
    camera.yaw = WrapOnce(camera.yaw + float(ViewDPI) * dx);
}

void PanStep(WorkspaceCamera &camera, float dx, float dy)
{
    ScaleMouseDelta(dx, dy);
    camera.panX += float(ViewDPI) * dx;
    camera.panY -= float(ViewDPI) * dy;
}

void ZoomStep(WorkspaceCamera &camera, float dy)
{
    float dx = 0.0f;
    ScaleMouseDelta(dx, dy);
    // At a distance of 10 or less the rate is a fixed 0.1, whatever ViewDPI is.
    const float rate = camera.distance > 10.0f ? float(ViewDPI) : 0.1f;
    camera.distance = ClampDistance(camera.distance + dy * rate);
}

void WheelStep(WorkspaceCamera &camera, int delta)
{
    // One notch of 120 moves the camera 12 units closer, for example from 330 to 318.
    camera.distance = ClampDistance(camera.distance - 0.1f * float(delta));
}
