// The preview camera and input arithmetic: wrapping rotation, wheel and zoom
// limits, presets and their side-view cycle, the eased transition and the
// click distance.
#include "preview/LayerCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace layer_camera_test {

namespace {
const MouseScale kUnit;

// Rx(p) * Rz(a), column-major, as the static camera multiplies them.
void rotationXZ(float pitch, float yaw, float m[16])
{
    const double p = pitch * M_PI / 180, a = yaw * M_PI / 180;
    const double cp = std::cos(p), sp = std::sin(p), ca = std::cos(a), sa = std::sin(a);
    // r is written row by row as on paper, and the loop below stores r[row][c] at m[c * 4 + row].
    // A pitch of 90 with yaw 0 gives cp = 0 and sp = 1, so m[6] = 1 and m[9] = -1: the y axis
    // turns onto z. The fourth row and column of m stay unwritten.
    const double r[3][3] = {{ca, -sa, 0}, {cp * sa, cp * ca, -sp}, {sp * sa, sp * ca, cp}};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            m[c * 4 + row] = static_cast<float>(r[row][c]);
}
} // namespace

TEST(LayerCamera, RotationWrapsIntoZeroTo360)
{
    LayerCamera3D camera;
    LayerView2D view;
    camera.pitch = 359.95f;
    camera.yaw = 0.05f;
    // Each angle moves by 0.1 degrees for one pixel: 359.95 + 0.1 = 360.05 wraps to 0.05, and 0.05
    // - 0.1 = -0.05 wraps to 359.95.
    rotateView(camera, view, false, -1.0f, 1.0f, kUnit);
    EXPECT_NEAR(camera.pitch, 0.05f, 1e-4);
    EXPECT_NEAR(camera.yaw, 359.95f, 1e-4);
    // In 2-D the same drag pans the plan view by 0.2 / scale per pixel.
    view.scale = 2.0f;
    rotateView(camera, view, true, 10.0f, 10.0f, kUnit);
    EXPECT_NEAR(view.panX, 1.0f, 1e-6);
    EXPECT_NEAR(view.panY, -1.0f, 1e-6);
    // The 3-D angles must come through a 2-D drag unchanged.
    EXPECT_NEAR(camera.pitch, 0.05f, 1e-4);
    // Display factors divide the movement.
    MouseScale doubled;
    doubled.dpiX = doubled.dpiY = 2.0;
    // 10 pixels over a factor of 2 count as 5, at 0.2 each: panX gains 1, and panY falls from its
    // starting -20 to -21.
    panView(camera, view, false, 10.0f, 10.0f, doubled);
    EXPECT_NEAR(camera.panX, 1.0f, 1e-6);
    EXPECT_NEAR(camera.panY, -21.0f, 1e-5);
}

TEST(LayerCamera, WheelAndZoomKeepTheirLimits)
{
    struct Case
    {
        // A 3-D notch moves the distance by 12, or by 2.4 with Shift, whatever the start; 5 - 12
        // and 1995 + 12 are then clamped to 0.1 and 2000. A 2-D notch adds 2.4 % at scales 10 and
        // 40, and half that with Shift at 10. Near the floor the step is larger than 2.4 %, which
        // would take 1.1 only to 1.07, not to 1.
        const char *name;
        bool twoD;
        float start;
        int delta;
        bool shift;
        float expected;
    } cases[] = {
        {"3-D notch", false, 270, 120, false, 258},    {"3-D notch with Shift", false, 270, 120, true, 267.6f},
        {"3-D floor", false, 5, 120, false, 0.1f},     {"3-D ceiling", false, 1995, -120, false, 2000},
        {"2-D at 10", true, 10, 120, false, 10.24f},   {"2-D at 40", true, 40, 120, false, 40.96f},
        {"2-D Shift", true, 10, 120, true, 10.12f},    {"2-D floor", true, 1.1f, -120, false, 1},
        {"2-D ceiling", true, 99.9f, 120, false, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayerCamera3D camera;
        LayerView2D view;
        // The start goes into both views, so one table serves both modes and only the value that
        // the mode uses is compared.
        camera.distance = c.start;
        view.scale = c.start;
        wheelView(camera, view, c.twoD, c.delta, c.shift);
        EXPECT_NEAR(c.twoD ? view.scale : camera.distance, c.expected, 1e-3);
    }
    LayerCamera3D camera;
    LayerView2D view;
    // The signs run opposite ways: a negative movement shortens the 3-D distance, while a positive
    // one enlarges the 2-D scale. The last call starts from the scale of 2 left by the one before
    // it.
    zoomView(camera, view, false, -5000.0f, kUnit);
    EXPECT_FLOAT_EQ(camera.distance, 0.1f);
    zoomView(camera, view, true, 100.0f, kUnit);
    EXPECT_FLOAT_EQ(view.scale, 2.0f);
    zoomView(camera, view, true, -1000.0f, kUnit);
    EXPECT_FLOAT_EQ(view.scale, 1.0f);
}

TEST(LayerCamera, SideButtonsCycleThroughTheSideViews)
{
    EXPECT_EQ(nextSideView(LayerPresetFront, true), LayerPresetLeft);
    EXPECT_EQ(nextSideView(LayerPresetLeft, true), LayerPresetBack);
    EXPECT_EQ(nextSideView(LayerPresetRight, true), LayerPresetFront);
    EXPECT_EQ(nextSideView(LayerPresetFront, false), LayerPresetRight);
    EXPECT_EQ(nextSideView(LayerPresetLeft, false), LayerPresetFront);
    // A view outside the side cycle, such as home or top, steps as if it were the front.
    EXPECT_EQ(nextSideView(LayerPresetHome, true), LayerPresetLeft);
    EXPECT_EQ(nextSideView(LayerPresetHome, false), LayerPresetRight);
    EXPECT_EQ(nextSideView(LayerPresetTop, true), LayerPresetLeft);
}

TEST(LayerCamera, PresetTransitionEasesAndEndsOnTheTarget)
{
    LayerPresetAnimation animation;
    LayerCamera3D camera;
    float m[16];
    ASSERT_TRUE(animation.idle());
    ASSERT_TRUE(animation.start(LayerPresetFront, camera));
    EXPECT_FALSE(animation.idle());
    EXPECT_FALSE(animation.start(LayerPresetTop, camera)); // ignored while running
    EXPECT_EQ(animation.preset(), LayerPresetFront);

    // Halfway through, e is 0.875, so the distance is 270 * 0.125 + 330 * 0.875 = 322.5 and panY
    // is -2.5 - 52.5 = -55.
    ASSERT_TRUE(animation.apply(500, camera, m));
    const float e = 1.0f - 0.125f; // 1 - (1 - 0.5)^3
    EXPECT_NEAR(camera.distance, 270 * (1 - e) + 330 * e, 1e-3);
    EXPECT_NEAR(camera.panY, -20 * (1 - e) - 60 * e, 1e-3);
    EXPECT_NEAR(m[14], -camera.distance, 1e-3);

    // False means the transition has ended. The camera then holds the preset's own values, and a
    // new start is accepted again.
    EXPECT_FALSE(animation.apply(1000, camera, m));
    EXPECT_TRUE(animation.idle());
    EXPECT_FLOAT_EQ(camera.distance, 330);
    EXPECT_FLOAT_EQ(camera.pitch, 270);
    EXPECT_FLOAT_EQ(camera.yaw, 0);
    EXPECT_FLOAT_EQ(camera.panY, -60);
    EXPECT_TRUE(animation.start(LayerPresetTop, camera));
    animation.stop();
    EXPECT_TRUE(animation.idle());
}

TEST(LayerCamera, OrientationMatrixIsPitchAboutXThenYawAboutZ)
{
    for (float pitch : {0.0f, 310.0f, 270.0f, 45.0f})
        for (float yaw : {0.0f, 90.0f, 200.0f}) {
            SCOPED_TRACE(testing::Message() << pitch << " " << yaw);
            float fromQuat[16], expected[16];
            cameraMatrix(orientationOf(pitch, yaw), 0, 0, 0, fromQuat);
            rotationXZ(pitch, yaw, expected);
            // Only the 3 x 3 rotation is compared, since rotationXZ fills nothing else in
            // expected.
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    EXPECT_NEAR(fromQuat[c * 4 + r], expected[c * 4 + r], 1e-5);
        }
    // Halfway between opposite orientations the blend takes the shorter way.
    const LayerCameraQuat a = orientationOf(0, 0), b = orientationOf(0, 180);
    const LayerCameraQuat mid = blendOrientation(a, b, 0.5f);
    // Yaws of 0 and 180 give quaternions at right angles, whose plain average has a squared length
    // of 0.5; the blend has to come back to unit length.
    EXPECT_NEAR(mid.w * mid.w + mid.x * mid.x + mid.y * mid.y + mid.z * mid.z, 1.0, 1e-5);
    float pitch, yaw;
    anglesOf(orientationOf(30, 0), pitch, yaw);
    EXPECT_NEAR(pitch, 30, 1e-3);
    // An equivalent yaw just under 360 would fail here, so the angle must come back near 0 itself.
    EXPECT_NEAR(yaw, 0, 1e-3);
}

TEST(LayerCamera, AClickIsAReleaseWithinFourPixels)
{
    // The distance is the sum of both offsets, with 4 still a click: (2, 2) and (-4, 0) pass,
    // while (3, 2) adds up to 5 and fails although its straight-line length is only about 3.6.
    EXPECT_TRUE(isClick(100, 100, 102, 102, kUnit));
    EXPECT_TRUE(isClick(100, 100, 96, 100, kUnit));
    EXPECT_FALSE(isClick(100, 100, 103, 102, kUnit));
    EXPECT_FALSE(isClick(100, 100, 100, 105, kUnit));
}

} // namespace layer_camera_test
