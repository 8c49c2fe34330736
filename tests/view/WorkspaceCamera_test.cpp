// The workspace's rules that need no window: presets and their blend, side
// presets, mouse and wheel steps, the progress advance, the status texts and
// the model colour.
#include "settings/Config.h"
#include "view/WorkspaceCamera.h"
#include "view/WorkspaceFrameRules.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace workspace_camera_test {

namespace {
// std::fmod keeps the sign of its first argument, so the added turn is what brings negative angles
// into 0 to 360: -50 gives 310, and so does 670. The arc test needs this to compare a blended
// pitch with 270 and 310 whichever way the blend expresses the angle.
double wrap360(double a)
{
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// Column-major T(pan, -distance) * Rx(pitch) * Rz(yaw), as the settled frame
// builds it with glTranslate and glRotate.
void settledMatrix(const WorkspaceCamera &c, double out[16])
{
    const double p = c.pitch * M_PI / 180.0, y = c.yaw * M_PI / 180.0;
    const double rx[3][3] = {{1, 0, 0}, {0, std::cos(p), -std::sin(p)}, {0, std::sin(p), std::cos(p)}};
    const double rz[3][3] = {{std::cos(y), -std::sin(y), 0}, {std::sin(y), std::cos(y), 0}, {0, 0, 1}};
    // The loop below adds into the array, and its caller passes it uninitialised, so it must be
    // zeroed first. This also leaves elements 3, 7 and 11 at zero.
    std::memset(out, 0, 16 * sizeof(double));
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            for (int k = 0; k < 3; ++k)
                out[4 * col + r] += rx[r][k] * rz[k][col];
    // The translation is the leftmost factor, so the turns do not touch it and it goes straight
    // into the last column. The distance is negated because the eye looks along -z.
    out[12] = c.panX;
    out[13] = c.panY;
    out[14] = -c.distance;
    out[15] = 1.0;
}
} // namespace

TEST(WorkspaceCamera, StartsAtHomeSettled)
{
    WorkspaceCamera c;
    EXPECT_TRUE(c.settled);
    EXPECT_EQ(c.presetIndex, PresetHome);
    EXPECT_FLOAT_EQ(c.distance, 330.0f);
    EXPECT_FLOAT_EQ(c.pitch, 310.0f);
    EXPECT_FLOAT_EQ(c.yaw, 0.0f);
    EXPECT_FLOAT_EQ(c.panX, 0.0f);
    EXPECT_FLOAT_EQ(c.panY, -20.0f);
}

// Distance and yaw are first moved off the start pose so that there is something to blend. The end
// values are compared with EXPECT_EQ, not with a tolerance, so rounding left over from the blend
// would fail the test.
TEST(WorkspaceCamera, EveryPresetEndsExactlyOnItsValues)
{
    for (int preset = 0; preset < 6; ++preset) {
        WorkspaceCamera c;
        c.distance = 123.0f;
        c.yaw = 33.0f;
        ASSERT_TRUE(StartPresetAnimation(c, preset));
        EXPECT_FALSE(c.settled);
        EXPECT_TRUE(AdvanceCameraFrame(c, 500).blended);
        EXPECT_FALSE(AdvanceCameraFrame(c, 1000).blended);
        const CameraPose want = PresetPose(preset);
        EXPECT_TRUE(c.settled);
        EXPECT_EQ(c.presetIndex, preset);
        EXPECT_EQ(c.panX, want.panX);
        EXPECT_EQ(c.panY, want.panY);
        EXPECT_EQ(c.distance, want.distance);
        EXPECT_EQ(c.pitch, want.pitch);
        EXPECT_EQ(c.yaw, want.yaw);
    }
}

TEST(WorkspaceCamera, RequestDuringAnimationIsIgnored)
{
    WorkspaceCamera c;
    ASSERT_TRUE(StartPresetAnimation(c, PresetTop));
    AdvanceCameraFrame(c, 300);
    EXPECT_FALSE(StartPresetAnimation(c, PresetFront));
    EXPECT_EQ(c.presetIndex, PresetTop);
    AdvanceCameraFrame(c, 1000);
    // A pitch of 0 belongs to the top preset. Had the refused request changed the target, the
    // camera would have ended on the front's 270 instead.
    EXPECT_EQ(c.pitch, 0.0f);
    EXPECT_TRUE(StartPresetAnimation(c, PresetFront)); // settled again
}

// From the front's pitch of 270 to home's 310 is 40 degrees one way and 320 the other. Each sample
// must stay inside the 40 degree arc and may not fall behind the one before, with 1e-3 left for
// float rounding.
TEST(WorkspaceCamera, HomeFromFrontTakesTheShortArc)
{
    WorkspaceCamera c;
    ASSERT_TRUE(StartPresetAnimation(c, PresetFront));
    AdvanceCameraFrame(c, 1000);
    ASSERT_TRUE(StartPresetAnimation(c, PresetHome));
    double last = 270.0;
    // The samples run from 50 to 950. The frame at 1000 settles the camera and is checked on its
    // own with exact values.
    for (int ms = 50; ms < 1000; ms += 50) {
        AdvanceCameraFrame(c, ms);
        const double pitch = wrap360(c.pitch);
        EXPECT_GE(pitch, 270.0 - 1e-3) << ms;
        EXPECT_LE(pitch, 310.0 + 1e-3) << ms;
        EXPECT_GE(pitch, last - 1e-3) << ms; // never turns back
        last = pitch;
    }
    AdvanceCameraFrame(c, 1000);
    EXPECT_EQ(c.pitch, 310.0f);
    EXPECT_EQ(c.yaw, 0.0f);
    EXPECT_EQ(c.panX, 0.0f);
    EXPECT_EQ(c.panY, -20.0f);
    EXPECT_EQ(c.distance, 330.0f);
}

TEST(WorkspaceCamera, BlendStartsWhereTheSettledCameraWas)
{
    // The first blended frame must not jump: its matrix equals the settled
    // camera's translate-then-turn matrix.
    const struct
    {
        float pitch, yaw;
    } starts[] = {{310.0f, 0.0f}, {270.0f, 90.0f}, {20.0f, 200.0f}, {300.0f, 45.0f}};
    // With yaw 0 the order of the two turns makes no difference, so the first start could not
    // reveal a swapped order; the other three can. Pan and distance stay at their home values, so
    // the translation of -20 and -330 is compared as well.
    for (const auto &s : starts) {
        WorkspaceCamera c;
        c.pitch = s.pitch;
        c.yaw = s.yaw;
        double want[16];
        settledMatrix(c, want);
        ASSERT_TRUE(StartPresetAnimation(c, PresetTop));
        // At time 0 the ease is 0, so the frame is still wholly the start pose although the
        // animation towards the top has begun.
        const CameraFrame frame = AdvanceCameraFrame(c, 0);
        ASSERT_TRUE(frame.blended);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(frame.matrix[i], want[i], 1e-4) << "element " << i << " pitch " << s.pitch;
    }
}

TEST(WorkspaceCamera, EaseAndBlendRules)
{
    EXPECT_EQ(EaseCubic(-0.5f), 0.0f);
    EXPECT_EQ(EaseCubic(0.0f), 0.0f);
    // The curve is fast first and slow at the end: 1 - (1 - 0.5)^3 = 0.875. Arguments outside 0 to
    // 1 are held at the ends.
    EXPECT_FLOAT_EQ(EaseCubic(0.5f), 0.875f);
    EXPECT_EQ(EaseCubic(1.0f), 1.0f);
    EXPECT_EQ(EaseCubic(2.0f), 1.0f);

    const CameraQuat a = QuatFromPitchYaw(0.0f, 0.0f);
    CameraQuat b = QuatFromPitchYaw(90.0f, 0.0f);
    // The dot product with a is now about -0.707. A blend that did not correct the sign would take
    // the 270 degree way round and be at -135 halfway, not at 45.
    b = {-b.w, -b.x, -b.y, -b.z}; // the same turn, opposite sign
    const CameraQuat mid = BlendQuat(a, b, 0.5f);
    float pitch = 0, yaw = 0;
    QuatToPitchYaw(mid, pitch, yaw);
    EXPECT_NEAR(pitch, 45.0f, 1e-3f); // the short way, not through 180
    EXPECT_NEAR(yaw, 0.0f, 1e-3f);
    // The angle between two equal turns is zero. A blend that divided by its sine would give NaN,
    // and the comparison would fail.
    const CameraQuat opposite = BlendQuat({1, 0, 0, 0}, {1, 0, 0, 0}, 0.5f);
    EXPECT_FLOAT_EQ(opposite.w, 1.0f);
}

TEST(WorkspaceCamera, SidePresets)
{
    // Left from home: left, back, right, front, left.
    int k = PresetHome;
    const int leftWalk[] = {PresetLeft, PresetBack, PresetRight, PresetFront, PresetLeft};
    for (int want : leftWalk) {
        k = LeftPresetOf(k);
        EXPECT_EQ(k, want);
    }
    const struct
    {
        int current, left, right;
    } table[] = {{PresetFront, PresetLeft, PresetRight}, {PresetLeft, PresetBack, PresetFront},
                 {PresetBack, PresetRight, PresetLeft},  {PresetRight, PresetFront, PresetBack},
                 {PresetHome, PresetLeft, PresetRight},  {PresetTop, PresetLeft, PresetRight}};
    // Left and right undo each other on the ring of four sides: left of the front is left, and
    // right of left is the front. Home and top are not on the ring; a step from either enters it
    // at left or right.
    for (const auto &row : table) {
        EXPECT_EQ(LeftPresetOf(row.current), row.left) << row.current;
        EXPECT_EQ(RightPresetOf(row.current), row.right) << row.current;
    }
}

TEST(WorkspaceCamera, Steps)
{
    WorkspaceCamera c;
    c.distance = 5.0f;
    WheelStep(c, 120);
    EXPECT_FLOAT_EQ(c.distance, 0.1f); // 5 - 12 is not above 0.1
    // At 12 a notch, 200 notches ask for 2400, more than the whole range, so the distance must end
    // on the upper limit.
    for (int i = 0; i < 200; ++i)
        WheelStep(c, -120);
    EXPECT_FLOAT_EQ(c.distance, 2000.0f);

    // The rate depends on the distance: the same 10 adds 1 at distance 8 but 6 at distance 100. At
    // the latter rate 1990 would go to 2050, so the last case checks the limit of 2000.
    c.distance = 8.0f;
    ZoomStep(c, 10.0f);
    EXPECT_FLOAT_EQ(c.distance, 9.0f);
    c.distance = 100.0f;
    ZoomStep(c, 10.0f);
    EXPECT_FLOAT_EQ(c.distance, 106.0f);
    c.distance = 1990.0f;
    ZoomStep(c, 100.0f);
    EXPECT_FLOAT_EQ(c.distance, 2000.0f);

    // Movement counts 0.6 degrees a unit: 2 adds 1.2 to the yaw and -5 takes 3 from the pitch.
    // Both results leave the range, one at each end, and must be wrapped back.
    c.yaw = 359.5f;
    c.pitch = 1.0f;
    RotateStep(c, 2.0f, -5.0f);
    EXPECT_NEAR(c.yaw, 0.7f, 1e-4f);     // 360.7 - 360
    EXPECT_NEAR(c.pitch, 358.0f, 1e-4f); // -2 + 360

    c.panX = 0.0f;
    c.panY = -20.0f;
    // Both axes move 0.6 a unit, but the vertical one is reversed: 10 takes panY from -20 down to
    // -26.
    PanStep(c, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(c.panX, 6.0f);
    EXPECT_FLOAT_EQ(c.panY, -26.0f);
}

TEST(WorkspaceFrameRules, ProgressAdvance)
{
    const int unnamed = kStateSplit + 3; // a code that names nothing
    // Preparing adds 0.001 up to a cap of 0.04, which also pulls 0.5 back. Postprocessing lifts
    // the value to at least 0.99, adds 0.002 and stops at 2: 0.5 gives 0.992. Slicing leaves the
    // value alone, and a saved slice sets 1. The rest, the unnamed code included, add 0.01 and
    // wrap past 1: 0.995 gives 0.005.
    const struct
    {
        int state;
        std::vector<std::pair<float, float>> beforeAfter;
    } cases[] = {
        {kStatePrepareSlicing, {{0.0f, 0.001f}, {0.0395f, 0.04f}, {0.5f, 0.04f}}},
        {kStateSlicing, {{1.02f, 1.02f}}},
        {kStatePostprocessing, {{0.5f, 0.992f}, {0.995f, 0.997f}, {1.999f, 2.0f}}},
        {kStateSliceSaved, {{0.3f, 1.0f}}},
        {kStateNone, {{0.5f, 0.51f}, {0.995f, 0.005f}}},
        {unnamed, {{0.999f, 0.009f}}},
        {kStateLoading, {{0.0f, 0.01f}}},
    };
    for (const auto &c : cases)
        for (const auto &step : c.beforeAfter)
            EXPECT_NEAR(AdvanceProgress(c.state, step.first), step.second, 1e-5f) << c.state << " " << step.first;
    // Above 1 only the part beyond 1 is shown. Exactly 1 stays 1, so a finished bar does not fall
    // back to empty.
    EXPECT_NEAR(ShownProgress(1.02f), 0.02f, 1e-5f);
    EXPECT_FLOAT_EQ(ShownProgress(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ShownProgress(1.0f), 1.0f);
}

TEST(WorkspaceFrameRules, StatusTexts)
{
    // Slicing is listed twice because its text also depends on the progress. The last two rows
    // step just outside the range of codes at either end, where a lookup must still give null.
    const struct
    {
        int state;
        float progress;
        const char *text;
    } cases[] = {
        {kStateNone, 0.0f, nullptr},
        {kStateSlicing, 0.5f, "Slicing Models..."},
        {kStateSlicing, 1.02f, "Slice Completed, Saving Print File..."},
        {kStateLoading, 0.0f, "Loading Models..."},
        {kStateSplit, 0.0f, "Split Completed"},
        {kStateSplit + 1, 0.0f, nullptr}, // the codes between split and centering name nothing
        {kStateCentering - 1, 0.0f, nullptr},
        {kStateCentering, 0.0f, "Centering Models..."},
        {kStatePrintFileSaved, 0.0f, "Print File Save Completed"},
        {kStateModellingFailed, 0.0f, "Graphics Modeling Failed"},
        {kStateNone - 1, 0.0f, nullptr},
        {kStateLast + 1, 0.0f, nullptr},
    };
    for (const auto &c : cases) {
        const char *got = StatusSourceText(c.state, c.progress);
        if (!c.text)
            EXPECT_EQ(got, nullptr) << c.state;
        else
            EXPECT_STREQ(got, c.text) << c.state;
    }
}

// The colour is reached in three steps: the selected printer, its extruder, and that extruder's
// material index. White is the answer when the printer or the extruder does not exist.
TEST(WorkspaceFrameRules, ModelColourFromTheExtruderList)
{
    Config config;
    config.printers.resize(1);
    config.materials.resize(1);
    config.select_item = 0;
    config.printers[0].extruders.resize(1);
    config.printers[0].extruders[0].material = 0;
    config.materials[0].red = 10;
    config.materials[0].green = 20;
    config.materials[0].blue = 30;
    EXPECT_EQ(ModelColour(config, 0), Vector3D<int>(10, 20, 30));
    // The list holds one extruder, so 1 is the first index past its end, and -1 must not pass a
    // check of the upper bound alone.
    for (int outside : {-1, 1, 7, 1 << 30})
        EXPECT_EQ(ModelColour(config, outside), Vector3D<int>(255, 255, 255)) << outside;
    config.select_item = 5; // no such printer
    EXPECT_EQ(ModelColour(config, 0), Vector3D<int>(255, 255, 255));
}

} // namespace workspace_camera_test
