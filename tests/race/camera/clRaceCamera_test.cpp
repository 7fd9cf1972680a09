/*
 * Follows the field of view of a race camera as a burning turn widens it and the end of the turn
 * brings it back. The settings script supplies the easing rates and the widening per level, and it
 * is read when the camera is constructed, so the fixture writes it first. A case reports the turn
 * with setBurningDash and then calls update, which moves the view's projection towards its aim by
 * the current rate. The final case covers the calls that go through to the view.
 */
#include "race/camera/clRaceCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RaceCameraScriptWriter.h"

namespace {

constexpr float BASE = 40.0f;

// A race view of the whole screen made in a working folder that holds the settings
// script written from `fixture`, or none.
class RaceCameraTest : public testing::Test {
protected:
    clRaceCamera& make(const stRaceCameraFixture* fixture)
    {
        if (fixture != nullptr) {
            // Must precede the construction below, which loads the script. With a null fixture
            // nothing is written, so the folder stays without one.
            WriteRaceCameraScript(m_work.path(), *fixture);
        }
        // A second call replaces the camera and leaves references from the first one dangling;
        // take a new reference each time.
        m_camera = std::make_unique<clRaceCamera>(0, 0, 1360, 768, BASE, 1.0f, 80000.0f, 2);
        return *m_camera;
    }
    // Frames of a running burning turn (its start frame not among them).
    static void runFrames(clRaceCamera& camera, int frames, int count, int level)
    {
        for (int i = 0; i < frames; ++i) {
            camera.setBurningDash(false, count, level);
            camera.update();
        }
    }

    TempWorkDir m_work;
    std::unique_ptr<clRaceCamera> m_camera;
};

stRaceCameraFixture LevelTwoAddsTen()
{
    stRaceCameraFixture fixture;
    // The camera made by the fixture uses entry 1 of each pair. Entry 0 holds different values, so
    // reading the wrong set shows up in the results.
    fixture.startChangeRate = {0.9f, 0.25f};
    fixture.finishChangeRate = {0.9f, 0.5f};
    fixture.burningDashProj = {{{7.0f, 7.0f, 7.0f}, {2.0f, 10.0f, 20.0f}}};
    return fixture;
}

TEST_F(RaceCameraTest, WithoutABurningTurnTheViewKeepsTheConstructorsFieldOfView)
{
    const stRaceCameraFixture fixture = LevelTwoAddsTen();
    clRaceCamera& camera = make(&fixture);
    for (int i = 0; i < 100; ++i) {
        camera.update();
        ASSERT_EQ(camera.getView().m_projection, BASE) << "frame " << i;
    }
    EXPECT_EQ(camera.getProjection(), BASE);
}

TEST_F(RaceCameraTest, ALevelTwoTurnWidensTheViewTowardsBasePlusItsAdditionAndCountZeroBringsItBack)
{
    const stRaceCameraFixture fixture = LevelTwoAddsTen();
    clRaceCamera& camera = make(&fixture);
    camera.setBurningDash(true, 1, 2);
    EXPECT_EQ(camera.getEasingRate(), 0.25f) << "set 1's start rate";
    camera.update();
    // The rate is already at its aim, so the first step covers a quarter of the way.
    EXPECT_FLOAT_EQ(camera.getView().m_projection, BASE + 10.0f * 0.25f);
    float previous = camera.getView().m_projection;
    // Each frame leaves three quarters of the gap to 50: 42.5, 44.375, 45.78 and so on. After
    // these 20 frames about 0.02 is still open, enough for every step to be a visible increase in
    // a float.
    for (int i = 0; i < 20; ++i) {
        runFrames(camera, 1, 1, 2);
        ASSERT_GT(camera.getView().m_projection, previous) << "frame " << i;
        ASSERT_LE(camera.getView().m_projection, BASE + 10.0f);
        previous = camera.getView().m_projection;
    }
    runFrames(camera, 40, 1, 2);
    EXPECT_NEAR(camera.getView().m_projection, BASE + 10.0f, 1e-3f) << "set 1's level 2, not set 0's 7";

    // A count of 0 ends the turn. The rate restarts at 0 and the aim falls back to the base.
    camera.setBurningDash(false, 0, 0);
    EXPECT_EQ(camera.getEasingRate(), 0.0f);
    camera.update();
    // The return starts slowly: the rate grows from 0 towards set 1's finish rate.
    EXPECT_FLOAT_EQ(camera.getEasingRate(), 0.05f);
    EXPECT_NEAR(camera.getView().m_projection, BASE + 10.0f * 0.95f, 1e-3f);
    runFrames(camera, 200, 0, 0);
    EXPECT_NEAR(camera.getView().m_projection, BASE, 1e-3f);
    EXPECT_EQ(camera.getBaseProjection(), BASE);
}

TEST_F(RaceCameraTest, EachLevelWidensByItsOwnAdditionAndALevelOutsideOneToThreeByNothing)
{
    const stRaceCameraFixture fixture = LevelTwoAddsTen();
    struct Case {
        int level;
        float widened;
    };
    for (const Case& c :
         {Case{1, 2.0f}, Case{2, 10.0f}, Case{3, 20.0f}, Case{0, 0.0f}, Case{4, 0.0f}, Case{-1, 0.0f}}) {
        // A new camera for each level, so that the widening starts from the base and not from the
        // previous case's result.
        clRaceCamera& camera = make(&fixture);
        camera.setBurningDash(true, 1, c.level);
        runFrames(camera, 200, 1, c.level);
        EXPECT_NEAR(camera.getView().m_projection, BASE + c.widened, 1e-3f) << "level " << c.level;
    }
}

TEST_F(RaceCameraTest, AFieldOfViewSetOnTheViewFromOutsideBecomesTheBaseAtTheNextUpdate)
{
    const stRaceCameraFixture fixture = LevelTwoAddsTen();
    clRaceCamera& camera = make(&fixture);
    // This goes round the camera, which notices the changed value only in update; until then its
    // base remains 40.
    camera.getView().setProjection(55.0f);
    EXPECT_EQ(camera.getBaseProjection(), BASE);
    camera.update();
    EXPECT_EQ(camera.getBaseProjection(), 55.0f);
    EXPECT_EQ(camera.getView().m_projection, 55.0f);
    camera.setBurningDash(true, 1, 2);
    runFrames(camera, 200, 1, 2);
    EXPECT_NEAR(camera.getView().m_projection, 65.0f, 1e-3f) << "the turn widens the new base";
}

TEST_F(RaceCameraTest, WithoutTheScriptTheRatesAreOneAndATurnLeavesTheViewAlone)
{
    // Capturing starts before the camera is made because the load failure is printed during
    // construction.
    testing::internal::CaptureStdout();
    clRaceCamera& camera = make(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/race/race_camera.lua\n"), std::string::npos) << out;

    camera.setBurningDash(true, 1, 3);
    EXPECT_EQ(camera.getEasingRate(), 1.0f);
    // Without the script the additions are zero, so the aim equals the base even at level 3.
    runFrames(camera, 10, 1, 3);
    EXPECT_EQ(camera.getView().m_projection, BASE);
    camera.setBurningDash(false, 0, 0);
    for (int frame = 1; frame <= 5; ++frame) {
        camera.update();
        // Each update closes a tenth of the gap to a finish rate of 1, giving 0.1, 0.19, 0.271 and
        // so on.
        EXPECT_NEAR(camera.getEasingRate(), 1.0f - std::pow(0.9f, static_cast<float>(frame)), 1e-6f) << frame;
    }
    EXPECT_EQ(camera.getView().m_projection, BASE);
}

TEST_F(RaceCameraTest, SetProjectionMovesBaseCurrentAimAndViewAtOnce)
{
    const stRaceCameraFixture fixture = LevelTwoAddsTen();
    clRaceCamera& camera = make(&fixture);
    camera.setBurningDash(true, 1, 2);
    camera.update();
    // The turn is still running here, at 42.5 on its way to 50. If the aim stayed at 50, the next
    // update would move the view to 30 + 20 * 0.25 = 35.
    camera.setProjection(30.0f);
    EXPECT_EQ(camera.getView().m_projection, 30.0f);
    camera.update();
    EXPECT_EQ(camera.getView().m_projection, 30.0f) << "the aim moved with it";
}

TEST_F(RaceCameraTest, TheViewCallsArePassedOnUnchanged)
{
    clRaceCamera& camera = make(nullptr);
    camera.setClip(5000.0f, 2.0f);
    float zFar = 0.0f;
    float zNear = 0.0f;
    camera.getView().getClip(&zFar, &zNear);
    EXPECT_EQ(zFar, 5000.0f) << "the first value is the view's far distance";
    EXPECT_EQ(zNear, 2.0f);
    camera.setViewSize(680, 384);
    camera.setViewPos(10, 20);
    EXPECT_EQ(camera.getView().m_width, 680);
    EXPECT_EQ(camera.getView().m_height, 384);
    EXPECT_EQ(camera.getView().m_view_x, 10);
    EXPECT_EQ(camera.getView().m_view_y, 20);
    camera.setClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(camera.getView().m_clear_color[2], 0.75f);
    // The frustum has to be set up before a point can be checked against it. The view looks along
    // -z, so a point at z = 100 is behind it.
    camera.setFrustum();
    _stmmvector3d behind{0.0f, 0.0f, 100.0f};
    EXPECT_FALSE(camera.chkFrustum(behind, 1.0f));
    // With culling off the same point is accepted, although the frustum has not changed.
    camera.setCullFrustum(false);
    EXPECT_TRUE(camera.chkFrustum(behind, 1.0f));
    camera.setSpeed(123.0f);
    EXPECT_EQ(camera.getSpeed(), 123.0f);
    camera.setPerspectiveCenterX(0.5f);
    camera.setPerspectiveCenterY(0.25f);
    EXPECT_EQ(camera.getView().m_center_x, 0.0f) << "the centre is only kept";
}

}  // namespace
