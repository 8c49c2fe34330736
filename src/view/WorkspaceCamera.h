#pragma once
// The workspace camera and its rules, free of any window or OpenGL: the
// orbit values, the six view presets with their one-second blend and the
// mouse and wheel steps. The workspace keeps one WorkspaceCamera and turns it
// into matrices every frame.
#include <cstdint>

enum WorkspacePreset
{
    PresetFront = 0,
    PresetLeft = 1,
    PresetBack = 2,
    PresetRight = 3,
    PresetHome = 4,
    PresetTop = 5
};

struct CameraPose
{
    float panX = 0.0f;
    float panY = -20.0f;
    float distance = 330.0f;
    float pitch = 310.0f;
    float yaw = 0.0f;
};

// Orientation quaternion, w first.
struct CameraQuat
{
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct WorkspaceCamera
{
    float distance = 330.0f;
    float pitch = 310.0f;
    float yaw = 0.0f;
    float panX = 0.0f;
    float panY = -20.0f;
    bool orthographic = false;
    int presetIndex = PresetHome;

    // Animation block.
    CameraPose start;
    CameraPose target;
    float startRoll = 0.0f;
    float targetRoll = 0.0f;
    CameraQuat startQuat;
    CameraQuat targetQuat;
    CameraQuat currentQuat;
    int durationMs = 1000;
    bool settled = true;
};

// The camera one frame uses: whether it is a settled one (translate by
// pan and distance, then turn by pitch about X and yaw about Z) or a blended
// one (the column-major matrix to multiply onto the modelview).
struct CameraFrame
{
    bool blended = false;
    double matrix[16] = {};
};

CameraPose PresetPose(int preset);
CameraQuat QuatFromPitchYaw(float pitchDegrees, float yawDegrees);
// The normalised linear blend of QQuaternion::nlerp.
CameraQuat BlendQuat(const CameraQuat &from, const CameraQuat &to, float s);
void QuatToPitchYaw(const CameraQuat &q, float &pitchDegrees, float &yawDegrees);
// Eased fraction t^3 - 3t^2 + 3t, clamped to 0..1.
float EaseCubic(float t);

// Starts the blend to a preset; false (nothing changes) while one runs.
bool StartPresetAnimation(WorkspaceCamera &camera, int preset);
// The camera of a frame elapsedMs after the animation started; ends the
// animation (settled, target values) once the duration has passed.
CameraFrame AdvanceCameraFrame(WorkspaceCamera &camera, std::int64_t elapsedMs);

// The side presets after the current one: Left turns to (k + 1) mod 4,
// Right to (k + 3) mod 4 on front, left, back, right; home and top count as
// front.
int LeftPresetOf(int current);
int RightPresetOf(int current);

// Pixel moves divided by the display factors.
void ScaleMouseDelta(float &dx, float &dy);
void RotateStep(WorkspaceCamera &camera, float dx, float dy);
void PanStep(WorkspaceCamera &camera, float dx, float dy);
void ZoomStep(WorkspaceCamera &camera, float dy);
// Wheel delta in eighths of a degree (120 a notch).
void WheelStep(WorkspaceCamera &camera, int delta);
