/*
 * Checks where clBikeChaseCamera puts its eye and gaze behind a bike. updateBase turns a base
 * frame toward the bike's back, the setters load a view's parameters, and setViewMatrix then moves
 * the smoothed values (zoom, pitch, lean, jump and landing shake) on by one frame and can load a
 * look-at into the model-view matrix. The tests compare the results with sums worked out from the
 * view table. The matrix stack, the random generator and DEF_JUMP_CAMERA_LENGTH are shared between
 * tests.
 */
#include "race/clBikeChaseCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/gl/glpack.h"
#include "common/util/nsRand.h"
#include "race/clBikeCamera.h"
#include "race/clVibrateCamera.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RaceCameraScriptWriter.h"

namespace {

constexpr float PI = 3.14159265f;

// A world matrix at `at` turned to `heading` degrees (0 faces +z).
clMatrix Pose(float heading, float x, float y, float z)
{
    // The rows hold the axes: m[0..2] is the side, m[8..10] the forward direction (sin, 0, cos).
    // At 90 degrees forward is (1, 0, 0), so +x.
    const float r = heading * PI / 180.0f;
    clMatrix m = clMatrix::identity();
    m.m[0] = std::cos(r);
    m.m[2] = -std::sin(r);
    m.m[8] = std::sin(r);
    m.m[10] = std::cos(r);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

float HeadingOf(const clMatrix& m) { return std::atan2(m.m[8], m.m[10]) * 180.0f / PI; }

void ExpectNear(const clVector3d& got, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(got.x, x, 1e-3f) << what;
    EXPECT_NEAR(got.y, y, 1e-3f) << what;
    EXPECT_NEAR(got.z, z, 1e-3f) << what;
}

std::vector<float> ModelView()
{
    std::vector<float> m(16);
    glpackGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// The model-view matrix a look-at gives.
std::vector<float> LookAtMatrix(const clVector3d& eye, const clVector3d& gaze, const clVector3d& up)
{
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    glupackLookAt(eye.x, eye.y, eye.z, gaze.x, gaze.y, gaze.z, up.x, up.y, up.z);
    return ModelView();
}

// A chase camera behind a bike at the origin facing -z (the base frame needs no turning
// there: its side axis is +x, the bike's -x), with the naked bike's parameters of a view
// and a shake script of its own. The near view's parameters pitch it up by 0.2 a frame
// at any speed, up to 0.2.
class ChaseCameraTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_vibration.length = 0.0f;
        // The script is written before the clVibrateCamera is built; the shake test repeats both
        // steps in this order to get another length.
        WriteRaceCameraScript(m_work.path(), m_vibration);
        m_world = Pose(180.0f, 0.0f, 0.0f, 0.0f);
        // Both pointers refer to the fixture's own m_world, which has to outlive m_body.
        m_body = {&m_world, &m_world, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false, false, false};
        m_camera.updateBase(m_world, 1.0f);
        m_shake = std::make_unique<clVibrateCamera>(0);
    }
    // The matrix stack keeps every record until the frame clears it; the views set here
    // would otherwise fill it for the tests that run after these.
    void TearDown() override { GLClearMatrix(); }

    // Loads a view's parameters and leaves the smoothed values as they are. The camera index goes
    // to frame() separately, so a test of the near view needs both useView(1) and frame(1).
    void useView(int view)
    {
        const stBikeCameraData& d = clBikeCamera::getCameraData(0)[view];
        m_camera.cameraAjust(d.adjustHeight, d.adjustBack, d.adjustForward);
        m_camera.cameraYOffs(d.gazeOffsetY, d.heightOffsetY);
        m_camera.cameraZLength(d.zoomScale);
        m_camera.camera_yang(d.pitchSpeed, d.pitchMin, d.pitchDown, d.pitchUp);
        m_camera.camera_zang(d.upTilt, d.zangSecond);
    }

    void frame(int camera = 0, float frontSus = 0.3f)
    {
        m_camera.setViewMatrix(camera, true, frontSus, 0.0f, m_body, *m_shake);
    }

    TempWorkDir m_work;
    stVibrationFixture m_vibration;
    clMatrix m_world;
    stChaseBody m_body;
    clBikeChaseCamera m_camera;
    std::unique_ptr<clVibrateCamera> m_shake;
};

}  // namespace

TEST(ChaseCameraBaseTest, TheBaseTurnsBehindTheBikeAtARateFromItsGrip)
{
    // The angles are those of a blend of the two directions in which the bike's back has a share
    // of grip / 100, held between 0.1 and 0.8. The directions start at right angles, so grip 50
    // gives atan(0.5 / 0.5) = 45 degrees, grip 0 or 1 atan(0.1 / 0.9) = 6.34 and grip 100 or 500
    // atan(0.8 / 0.2) = 75.96.
    struct stCase {
        float grip;
        float turned;  // degrees in one step, from facing +z toward the bike's back
    };
    // The bike faces +x: its back is at heading -90.
    for (const stCase& c : {stCase{0.0f, 6.3401918f}, stCase{1.0f, 6.3401918f}, stCase{50.0f, 45.0f},
                            stCase{100.0f, 75.963757f}, stCase{500.0f, 75.963757f}}) {
        clBikeChaseCamera camera;
        camera.updateBase(Pose(90.0f, 5.0f, 6.0f, 7.0f), c.grip);
        const clMatrix& base = camera.getBase();
        EXPECT_NEAR(HeadingOf(base), -c.turned, 1e-3f) << c.grip;
        EXPECT_NEAR(base.m[5], 1.0f, 1e-6f) << c.grip;
        EXPECT_NEAR(base.m[0] * base.m[8] + base.m[2] * base.m[10], 0.0f, 1e-6f) << "side and forward at right angles";
        EXPECT_NEAR(base.m[0] * base.m[0] + base.m[2] * base.m[2], 1.0f, 1e-6f) << c.grip;
        EXPECT_EQ(base.m[12], 5.0f) << "the translation is the bike's at once";
        EXPECT_EQ(base.m[13], 6.0f);
        EXPECT_EQ(base.m[14], 7.0f);
    }
}

TEST(ChaseCameraBaseTest, TheBaseSettlesBehindTheBikeAndFollowsItsTurns)
{
    clBikeChaseCamera camera;
    for (int i = 0; i < 300; ++i) {
        camera.updateBase(Pose(30.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    }
    EXPECT_NEAR(HeadingOf(camera.getBase()), 30.0f - 180.0f, 1e-3f);
    // Even a bike that faces the base's own way is turned away from, slowly at first.
    clBikeChaseCamera fresh;
    for (int i = 0; i < 300; ++i) {
        fresh.updateBase(Pose(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    }
    // Headings 180 and -180 are the same direction and rounding may give either, so the sign is
    // dropped.
    EXPECT_NEAR(std::fabs(HeadingOf(fresh.getBase())), 180.0f, 1e-3f);
}

TEST_F(ChaseCameraTest, WithNoLengthAndNoShakeTheLookAtIsTheComputedEyeAndGaze)
{
    useView(0);
    frame();
    // The far view: the eye 13.5 units behind and 18.4 up, its height eased 90 % of
    // the way from 0; the gaze 35 ahead, 11.2 up.
    const float eyeHeight = (18.4f - 0.032f - 0.578f) * 0.9f;
    const float gazeHeight = (11.2f - 20.444f - 0.578f) * 0.9f;
    clVector3d eye, gaze, up;
    m_camera.getLookAt(&eye, &gaze, &up);
    ExpectNear(eye, 0.0f, eyeHeight, 37.0f - 23.5f, "eye");
    ExpectNear(gaze, 0.0f, gazeHeight, -35.0f, "gaze");
    ExpectNear(up, 0.0f, 1.0f, 0.0f, "up");
    const std::vector<float> loaded = ModelView();
    EXPECT_EQ(loaded, LookAtMatrix(eye, gaze, up));

    // The near view: the eye's height is not eased; the gaze moves with the view's
    // forward adjustment.
    useView(1);
    frame(1);
    m_camera.getLookAt(&eye, &gaze, nullptr);
    // The 0.2 is the first frame's pitch, so the eye is 14.215 up. Along z the sum is -9.219,
    // which is ahead of the bike's origin because the bike faces -z.
    ExpectNear(eye, 0.0f, 18.4f + 0.2f + 3.884f - 8.269f, 1.5f + 37.0f - 32.002f - 15.717f, "near eye");
    ExpectNear(gaze, 0.0f, 11.2f + 3.362f - 8.269f, -35.0f - 15.717f, "near gaze");
    EXPECT_EQ(ModelView(), LookAtMatrix(eye, gaze, up));
}

TEST_F(ChaseCameraTest, TheFarViewShiftsItsLookAtSidewaysButKeepsItsOwnEyeAndGaze)
{
    useView(0);
    // An offset of 2 moves the eye by +2 and the gaze by -2 along x, in the loaded matrix only;
    // getLookAt reports both without it.
    m_camera.cameraXOffs(2.0f);
    frame();
    clVector3d eye, gaze, up;
    m_camera.getLookAt(&eye, &gaze, &up);
    EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
    const clVector3d shiftedEye{eye.x + 2.0f, eye.y, eye.z};
    const clVector3d shiftedGaze{gaze.x - 2.0f, gaze.y, gaze.z};
    EXPECT_EQ(ModelView(), LookAtMatrix(shiftedEye, shiftedGaze, up));
}

TEST_F(ChaseCameraTest, WithoutApplyNothingIsLoaded)
{
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    const std::vector<float> before = ModelView();
    useView(0);
    // The second argument is the one frame() sets to true; with false the identity loaded above
    // has to survive the call.
    m_camera.setViewMatrix(0, false, 0.3f, 0.0f, m_body, *m_shake);
    EXPECT_EQ(ModelView(), before);
}

// The gaze is pushed the shake's length further along the view, and the eye jitters by
// three draws of the shared generator within the amplitude: sideways, up, sideways.
TEST_F(ChaseCameraTest, TheShakePushesTheGazeAndJittersTheEye)
{
    m_vibration.length = 4.0f;
    WriteRaceCameraScript(m_work.path(), m_vibration);
    m_shake = std::make_unique<clVibrateCamera>(0);
    for (int i = 0; i < 60; ++i) {
        m_shake->update(m_vibration.baseSpeed[0], false, false, 0, 0);
    }
    const float a = m_shake->getValue();
    ASSERT_GT(a, 0.05f);
    useView(1);
    nsRand::Init(77);
    frame(1);
    // The same seed as before the frame replays its draws, so these three have to be made in the
    // camera's order and with its range.
    nsRand::Init(77);
    const float rx = nsRand::Generatef(-a, a);
    const float ry = nsRand::Generatef(-a, a);
    const float rz = nsRand::Generatef(-a, a);
    const float next = nsRand::Generatef(0.0f, 1.0f);
    nsRand::Init(77);
    for (int i = 0; i < 3; ++i) {
        nsRand::Generatef(0.0f, 1.0f);
    }
    EXPECT_EQ(nsRand::Generatef(0.0f, 1.0f), next) << "three draws a view";

    clVector3d eye, gaze;
    m_camera.getLookAt(&eye, &gaze, nullptr);
    // Facing -z, the sideways axis is x.
    const float eyeZ = 1.5f + 37.0f - 32.002f - 15.717f;
    EXPECT_NEAR(std::fabs(eye.x), std::fabs(rx), 1e-5f);
    const float ey = 18.4f + 0.2f + 3.884f - 8.269f;
    EXPECT_NEAR(eye.y, ey + ry, 1e-4f);
    EXPECT_NEAR(eye.z, eyeZ, 1e-4f) << "no sideways part along z, whatever " << rz;
    // The gaze lies 4 units further on from where it was.
    const float gy = 11.2f + 3.362f - 8.269f;
    const float gz = -35.0f - 15.717f;
    // The push runs along the line from the eye without its jitter. Here dy = -7.922, dz = -41.498
    // and l = 42.25, so 4 units move the gaze by -0.75 in y and -3.93 in z.
    const float dy = gy - ey;
    const float dz = gz - eyeZ;
    const float l = std::sqrt(dy * dy + dz * dz);
    EXPECT_NEAR(gaze.y, gy + 4.0f * dy / l, 1e-4f);
    EXPECT_NEAR(gaze.z, gz + 4.0f * dz / l, 1e-4f);
}

TEST_F(ChaseCameraTest, TheLandingShakePassesItsFiveMarksAndSettles)
{
    useView(0);
    m_body.jumping = true;
    m_body.jumpLift = 100.0f;  // A = 1
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(m_camera.getShake(), 2.0f) << "held up while airborne";
    m_body.jumping = false;
    std::vector<float> shake;
    std::vector<int> states;
    // The first frame runs whatever the state is, since nothing is recorded yet; the bound of 20
    // ends the loop if the shake never settles.
    for (int i = 0; i < 20 && (shake.empty() || m_camera.getShakeState() != 0); ++i) {
        frame();
        shake.push_back(m_camera.getShake());
        states.push_back(m_camera.getShakeState());
    }
    // Each stage steps toward its mark and is cut off there: from 2.0 by -1.2 a frame to -1.8, by
    // +1.0 to 0.5, by -1.1 to -0.9, by +0.9 to 0.2, then to 0. For example -1.6 - 1.2 = -2.8 stops
    // at -1.8, and the state moves on in that frame. The 0.5 is held for three frames.
    const std::vector<float> expected = {0.8f, -0.4f, -1.6f, -1.8f, -0.8f, 0.2f, 0.5f,
                                         0.5f, 0.5f,  -0.6f, -0.9f, 0.0f,  0.2f, 0.0f};
    ASSERT_EQ(shake.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(shake[i], expected[i], 1e-5f) << i;
    }
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 0}));
}

TEST_F(ChaseCameraTest, ALevelThreeBoostZoomsByTenPercentStepsAndShrinksAfterIt)
{
    useView(0);
    m_body.boostFired = true;
    m_body.boostRunning = true;
    m_body.cameraZoom = 9.0f;
    frame();
    EXPECT_FLOAT_EQ(m_camera.getZoom(), 0.9f);
    m_body.boostFired = false;
    float from = 0.9f;
    int frames = 1;
    while (m_camera.getZoom() < 9.0f && frames < 100) {
        frame();
        // Each frame closes a tenth of the remaining gap, 0.9 to 1.71 to 2.439. Near the target
        // the zoom snaps to it, so the steps are compared only below 8.9.
        from += (9.0f - from) * 0.1f;
        if (from < 8.9f) {
            EXPECT_FLOAT_EQ(m_camera.getZoom(), from) << frames;
        }
        ++frames;
    }
    EXPECT_EQ(m_camera.getZoom(), 9.0f);
    frame();
    EXPECT_EQ(m_camera.getZoom(), 9.0f) << "held while the boost runs";
    m_body.boostRunning = false;
    frame();
    // After the boost each frame keeps 97.9 % of the zoom: 9, 8.811, 8.626.
    EXPECT_FLOAT_EQ(m_camera.getZoom(), 9.0f * 0.979f);
    frame();
    EXPECT_FLOAT_EQ(m_camera.getZoom(), 9.0f * 0.979f * 0.979f);
    // A second boost starts from the zoom it finds.
    const float zoom = m_camera.getZoom();
    m_body.boostFired = true;
    m_body.cameraZoom = 6.0f;
    frame();
    // The first frame adds a tenth of the new target itself, not of the gap: about 8.626 + 0.6 =
    // 9.226, although the target is only 6.
    EXPECT_FLOAT_EQ(m_camera.getZoom(), zoom + 0.6f);
}

// The zoom pulls the far view's eye toward the bike by zoomScale a unit.
TEST_F(ChaseCameraTest, TheZoomPullsTheFarEyeIn)
{
    useView(0);
    m_body.boostFired = true;
    m_body.boostRunning = true;
    m_body.cameraZoom = 6.0f;
    frame();
    clVector3d eye;
    m_camera.getLookAt(&eye, nullptr, nullptr);
    // The first boost frame gives a zoom of 0.6, a tenth of 6; times a zoomScale of 0.6 that
    // brings the eye 0.36 closer, to 13.14.
    EXPECT_NEAR(eye.z, 37.0f - 23.5f - 0.6f * 0.6f, 1e-4f);
}

TEST_F(ChaseCameraTest, InJumpsOnlyTheGazeLiftsWhileTheJumpDistanceIsOff)
{
    ASSERT_EQ(DEF_JUMP_CAMERA_LENGTH, 0);
    useView(0);
    m_body.jumping = true;
    // Thirty airborne frames bring the lift to its limit of 12. The two airborne frames further
    // down add nothing, since the first grounded one gives 12 - 0.4 = 11.6.
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    EXPECT_EQ(m_camera.getJumpBack(), 0.0f);
    EXPECT_FLOAT_EQ(m_camera.getJumpGazeLift(), 12.0f);
    clVector3d eye;
    m_camera.getLookAt(&eye, nullptr, nullptr);
    EXPECT_NEAR(eye.z, 13.5f, 1e-4f) << "the far eye stays where it was";
    useView(1);
    frame(1);
    clVector3d gaze;
    m_camera.getLookAt(nullptr, &gaze, nullptr);
    EXPECT_NEAR(gaze.y, 11.2f + 3.362f - 8.269f + 2.0f * 12.0f, 1e-4f) << "the near gaze lifts by twice the lift";

    // This global has to go back to 0 at the end, as the assert at the top expects. While it is 1,
    // the airborne frame adds 0.6 to the distance and each grounded one takes 0.4, stopping at 0:
    // 0.6, 0.2, 0.
    DEF_JUMP_CAMERA_LENGTH = 1;
    frame();
    EXPECT_FLOAT_EQ(m_camera.getJumpBack(), 0.6f);
    m_body.jumping = false;
    frame();
    EXPECT_FLOAT_EQ(m_camera.getJumpBack(), 0.2f);
    EXPECT_FLOAT_EQ(m_camera.getJumpGazeLift(), 11.6f);
    frame();
    EXPECT_EQ(m_camera.getJumpBack(), 0.0f);
    DEF_JUMP_CAMERA_LENGTH = 0;
}

TEST_F(ChaseCameraTest, AboveItsSpeedTheViewPitchesDownToItsLimitAndBackBelowIt)
{
    useView(0);
    // Above speed 100 the pitch falls by 0.4 a frame, otherwise it rises by 0.3. The limits are
    // tested before a step, so a step may overshoot them: -0.8 is still above -1 and goes on to
    // -1.2, and 0.0 goes on to 0.3. A speed of exactly 100 counts as below.
    m_camera.camera_yang(100.0f, -1.0f, 0.4f, 0.3f);
    m_body.viewSpeed = 100.5f;
    std::vector<float> pitch;
    for (int i = 0; i < 5; ++i) {
        frame();
        pitch.push_back(m_camera.getPitch());
    }
    m_body.viewSpeed = 100.0f;
    for (int i = 0; i < 6; ++i) {
        frame();
        pitch.push_back(m_camera.getPitch());
    }
    const std::vector<float> expected = {-0.4f, -0.8f, -1.2f, -1.2f, -1.2f, -0.9f, -0.6f, -0.3f, 0.0f, 0.3f, 0.3f};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(pitch[i], expected[i], 1e-5f) << i;
    }
}

TEST_F(ChaseCameraTest, LeanAndDriftAreFollowedInSteps)
{
    useView(1);
    m_body.tiltRad = 0.1f;
    m_body.driftTilt = -0.05f;
    frame(1);
    EXPECT_FLOAT_EQ(m_camera.getLeanFollow(), 0.03f);
    // The drift follows at 0.3 of the lean's step of 0.03, so by 0.009 a frame, with the sign of
    // driftTilt.
    EXPECT_FLOAT_EQ(m_camera.getDriftFollow(), -0.03f * 0.3f);
    frame(1);
    frame(1);
    EXPECT_FLOAT_EQ(m_camera.getLeanFollow(), 0.09f);
    frame(1);
    EXPECT_FLOAT_EQ(m_camera.getLeanFollow(), 0.1f) << "snapped within a step";
    // The near eye moves against the lean and back by its size.
    clVector3d eye;
    m_camera.getLookAt(&eye, nullptr, nullptr);
    EXPECT_NEAR(eye.x, -3.0f * 0.1f, 1e-4f);
    EXPECT_NEAR(eye.z, 1.5f + 37.0f - 32.002f + 2.5f * 0.1f - 15.717f, 1e-4f);
}

TEST_F(ChaseCameraTest, SwitchingViewsKeepsTheSmoothingState)
{
    useView(0);
    m_body.boostFired = true;
    m_body.boostRunning = true;
    m_body.cameraZoom = 7.0f;
    frame(0);
    m_body.boostFired = false;
    // Only the camera index changes. The zoom goes on from 0.7 to 1.33 and then 1.897; a reset on
    // the switch would break this series.
    frame(1);
    EXPECT_FLOAT_EQ(m_camera.getZoom(), 0.7f + (7.0f - 0.7f) * 0.1f);
    frame(2);
    EXPECT_FLOAT_EQ(m_camera.getZoom(), 1.33f + (7.0f - 1.33f) * 0.1f);
}

TEST_F(ChaseCameraTest, TheDevelopersOffsetsMoveTheViewOnlyForIndicesZeroAndOne)
{
    useView(0);
    frame();
    clVector3d eye0, gaze0;
    m_camera.getLookAt(&eye0, &gaze0, nullptr);
    m_camera.db_camerax(2, 5.0f);
    m_camera.db_cameraz(-1, 5.0f);
    m_camera.db_cameray(2, 5.0f);
    frame();
    clVector3d eye1;
    m_camera.getLookAt(&eye1, nullptr, nullptr);
    EXPECT_NEAR(eye1.x, eye0.x, 1e-5f);
    EXPECT_NEAR(eye1.z, eye0.z, 1e-5f);
    // Index 1 moves the eye and index 0 the gaze. Only x and z are compared with the first frame,
    // because the far view's heights are still easing and differ from frame to frame.
    m_camera.db_camerax(1, 5.0f);
    m_camera.db_cameraz(1, 2.0f);
    m_camera.db_camerax(0, 1.0f);
    frame();
    clVector3d eye2, gaze2;
    m_camera.getLookAt(&eye2, &gaze2, nullptr);
    EXPECT_NEAR(eye2.x, eye0.x + 5.0f, 1e-4f);
    EXPECT_NEAR(eye2.z, eye0.z + 2.0f, 1e-4f);
    EXPECT_NEAR(gaze2.x, gaze0.x - 1.0f, 1e-4f) << "the bike's side axis points along -x";
}
