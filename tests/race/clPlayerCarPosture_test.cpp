#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "common/math/VectorOps.h"
#include "race/PlayerCarGeometry.h"
#include "race/clGap.h"
#include "race/clPlayerCar.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/race/CarStatusBuilder.h"
#include "tests/support/race/PlayerCarFixtures.h"

namespace {

constexpr float KMH = 1.0f / 3.6f;

clPlayerCar::stMotion& Motion(clPlayerCar& body) { return body.getMotion(); }

// Moves the body (position and posture) by (dx, dz) in plan view.
void Shift(clPlayerCar& body, float dx, float dz)
{
    const stVector3 p = body.getMotion().position;
    const clVector3d to = {p.x + dx, p.y, p.z + dz};
    body.setTranslate(&to, false);
}

// Bodies on the ride course's ground, with its ramp over HIGHWAY's first jump line.
class PlayerCarJumpTest : public testing::Test {
protected:
    PlayerCarJumpTest() : m_scene(RideGrid()) {}

    // A body whose front tyre has just crossed the jump line at 300 km/h: its jump is
    // pending with the line's parameters.
    std::unique_ptr<clPlayerCar> acrossTheJumpLine()
    {
        const stRidePose pose = RideJumpApproach(20.0f);
        auto body = MakePlayerCar(pose.x, pose.z, pose.heading);
        const stVector3 f = body->getMotion().postureMatrix.getForward();
        Shift(*body, f.x * 25.0f, f.z * 25.0f);
        Motion(*body).velocity = nsVector::Scale(f, 300.0f * KMH);
        body->execTireAction();
        return body;
    }

    clPlayerCarScene m_scene;
};

// Bodies on the walled road.
class PlayerCarWallTest : public testing::Test {
protected:
    PlayerCarWallTest() : m_scene(WalledRoadGrid()) {}

    clPlayerCarScene m_scene;
};

// Bodies on flat ground at height 0.
class PlayerCarTyreTest : public testing::Test {
protected:
    PlayerCarTyreTest() : m_scene(FlatGrid(-1000.0f, -1000.0f, 1000.0f, 1000.0f, 0.0f)) {}

    clPlayerCarScene m_scene;
};

}  // namespace

TEST_F(PlayerCarJumpTest, AJumpStartsFromAbout156KmhAndRisesAtMostTheLinesFrames)
{
    struct Case {
        float kmh;
        bool starts;
        int rising;
    };
    // With n = 20 the rising frames are (speed - 150) × 0.16, truncated.
    for (const Case& c : {Case{156.2f, false, 0}, Case{156.3f, true, 1}, Case{201.0f, true, 8}, Case{280.0f, true, 20},
                          Case{300.0f, true, 20}}) {
        const auto body = acrossTheJumpLine();
        clPlayerCar::stMotion& mo = Motion(*body);
        ASSERT_TRUE(mo.jumpRequest);
        mo.velocity = nsVector::Scale(mo.postureMatrix.getForward(), c.kmh * KMH);
        EXPECT_EQ(body->goJump(), c.starts) << c.kmh;
        EXPECT_FALSE(mo.jumpRequest);
        EXPECT_EQ(mo.jumping, c.starts);
        EXPECT_EQ(mo.jumpStart, c.starts);
        EXPECT_EQ(mo.jumpRiseFrames, c.rising) << c.kmh;
        if (c.starts) {
            EXPECT_EQ(mo.jumpBase, mo.position.y);
        }
    }
}

TEST_F(PlayerCarJumpTest, NoJumpLineIsNoticedAtOrBelowTheJumpSpeed)
{
    const stRidePose pose = RideJumpApproach(20.0f);
    const auto body = MakePlayerCar(pose.x, pose.z, pose.heading);
    const stVector3 f = body->getMotion().postureMatrix.getForward();
    Shift(*body, f.x * 25.0f, f.z * 25.0f);
    Motion(*body).velocity = nsVector::Scale(f, DEF_JUMP_SPEED * KMH * 0.999f);
    body->execTireAction();
    EXPECT_FALSE(body->getMotion().jumpRequest);
}

TEST_F(PlayerCarJumpTest, AtFullSpeedTheJumpRisesItsFullFramesThenFallsAndLands)
{
    const auto body = acrossTheJumpLine();
    clPlayerCar::stMotion& mo = Motion(*body);
    ASSERT_TRUE(body->goJump());
    ASSERT_EQ(mo.jumpRiseFrames, 20);
    const float ground = mo.position.y;
    float height = 0.0f;
    for (int frame = 1; frame <= 20; ++frame) {
        body->calcPosture(0.0f);
        EXPECT_EQ(mo.jumpRiseFrames, 20 - frame);
        EXPECT_TRUE(mo.jumping);
        EXPECT_GT(mo.jumpHeight, height) << frame;
        height = mo.jumpHeight;
    }
    // Rising speed -0.05 a frame for 20 frames: 0.05 × 210 units up.
    EXPECT_NEAR(height, 10.5f, 1e-3f);
    EXPECT_NEAR(mo.jumpBase, ground, 1e-3f);
    int frames = 0;
    while (mo.jumping && frames < 100) {
        body->calcPosture(0.0f);
        ++frames;
    }
    // Falling 0.2 faster a frame from -1, it is back on the ground 16 frames later.
    EXPECT_FALSE(mo.jumping);
    EXPECT_EQ(mo.jumpHeight, 0.0f);
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(mo.drawMatrix.m[13], mo.position.y);
}

TEST_F(PlayerCarJumpTest, AJumpMeetingTheGroundWhileRisingRisesAgainFromThere)
{
    const auto body = acrossTheJumpLine();
    clPlayerCar::stMotion& mo = Motion(*body);
    ASSERT_TRUE(body->goJump());
    for (int frame = 0; frame < 5; ++frame) {
        body->calcPosture(0.0f);
    }
    mo.jumpBase = -100.0f;
    body->calcPosture(0.0f);
    EXPECT_TRUE(mo.jumping);
    EXPECT_NEAR(mo.jumpBase, mo.position.y, 1e-3f) << "the ground under the body";
    EXPECT_EQ(mo.jumpSpeed, 0.0f);
    EXPECT_EQ(mo.jumpDrop, 0.0f);
    EXPECT_EQ(mo.jumpRiseFrames, 14);
}

TEST_F(PlayerCarJumpTest, InTheAirTheSteeringTurnsTheHeadingByItsJumpShare)
{
    const auto body = acrossTheJumpLine();
    ASSERT_TRUE(body->goJump());
    const float before = body->getMotion().heading;
    body->calcPosture(0.8f);
    EXPECT_FLOAT_EQ(body->getMotion().heading, before + 0.8f * DEF_JUMP_HANDLE);
}

TEST_F(PlayerCarTyreTest, TheHeadingNeverStaysMoreThan50DegreesOffTheCentreLine)
{
    const auto setUp = MakeCentreLineSetUp(m_scene.root(), StraightCentreLine(0.0f, 0.0f, 10.0f, 30));
    struct Case {
        float lineX, lineZ;  // the line direction
        float heading;
        float after;
    };
    const Case cases[] = {
        {0.0f, 1.0f, -100.0f, -60.0f}, {0.0f, 1.0f, 100.0f, 60.0f},     {0.0f, 1.0f, 91.0f, 51.0f},
        {0.0f, 1.0f, -70.0f, -50.0f},  {0.0f, 1.0f, 70.0f, 50.0f},      {0.0f, 1.0f, 50.0f, 50.0f},
        {0.0f, 1.0f, 30.0f, 30.0f},    {0.0f, -1.0f, -170.0f, -170.0f}, {0.0f, -1.0f, 120.0f, 130.0f},
        {1.0f, 0.0f, -45.0f, -5.0f},
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        clPlayerCar::stMotion& mo = Motion(*body);
        mo.lineDir = {c.lineX, c.lineZ};
        mo.heading = c.heading;
        body->calcPosture(0.0f);
        EXPECT_NEAR(mo.heading, c.after, 1e-4f) << c.lineX << ',' << c.lineZ << ' ' << c.heading;
    }
}

TEST_F(PlayerCarTyreTest, ThePostureTurnsAFifthOfTheWayTowardsTheHeading)
{
    const auto body = MakePlayerCar(10.0f, 20.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    mo.heading = 30.0f;
    mo.wallSteer = 2.0f;
    body->calcPosture(0.0f);
    EXPECT_EQ(mo.heading, 32.0f) << "the wall steering is added";
    // e = sin 32°; the posture turns by 0.2 e radians.
    const float turn = 0.2f * std::sin(32.0f * DEG_TO_RAD);
    EXPECT_NEAR(mo.postureMatrix.m[8], std::sin(turn), 1e-6f);
    EXPECT_NEAR(mo.postureMatrix.m[10], std::cos(turn), 1e-6f);
    EXPECT_NEAR(nsVector::Dot(mo.postureMatrix.getSide(), mo.postureMatrix.getForward()), 0.0f, 1e-6f);
    EXPECT_EQ(mo.postureMatrix.m[12], 10.0f);
    EXPECT_EQ(mo.drawMatrix.m[14], 20.0f);
}

TEST_F(PlayerCarTyreTest, OverNoGroundTheTyresKeepTheirHeightsAndTheBodyIsAirborneNext)
{
    const auto body = MakePlayerCar(3000.0f, 3000.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    mo.position.y = 40.0f;
    mo.postureMatrix.m[13] = 40.0f;
    body->execTireAction();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(mo.tyreOnGround[i]) << i;
        EXPECT_EQ(mo.tirePoint[i].y, 40.0f) << i;
    }
    EXPECT_EQ(mo.suspension[0], 1.5f);
    EXPECT_EQ(mo.suspension[2], 2.0f);
    EXPECT_EQ(mo.groundAttrPlusX, 0u);
    body->exec(0.0f, 0.0f, 0.0f, true, false, false, false, 0.0f, 0, 999.9f, false, false);
    EXPECT_TRUE(mo.airborne);
    EXPECT_EQ(mo.fallVelocity.y, -35.0f);
}

TEST_F(PlayerCarTyreTest, UpsideDownEveryTyreTakesItsMaximumTravelAndTheBodyIsLifted)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    mo.postureMatrix = nsRotation::AboutZRadians(std::numbers::pi_v<float>);
    body->execTireAction();
    const float most[4] = {1.5f, 1.5f, 3.0f, 3.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mo.suspension[i], most[i]) << i;
        EXPECT_TRUE(mo.tyreOnGround[i]);
        EXPECT_NEAR(mo.tirePoint[i].y, 10.0f, 1e-4f) << "lifted by the deepest touch";
    }
    body->execTireAction2();
    EXPECT_EQ(mo.suspension[0], 1.5f) << "no return to rest upside down";
}

TEST_F(PlayerCarTyreTest, EachGroundWordHoldsTheRearTyresAttributeElseTheFrontOnesElseZero)
{
    struct Case {
        bool front;  // ground under the front tyres
        bool rear;
        unsigned long word;
    };
    for (const Case& c :
         {Case{true, true, 0x2}, Case{true, false, 0x1}, Case{false, true, 0x2}, Case{false, false, 0}}) {
        stGridFixture grid;
        if (c.front) {
            AddQuad(grid, -50.0f, 1.0f, 50.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x1);
        }
        if (c.rear) {
            AddQuad(grid, -50.0f, -50.0f, 50.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x2);
        }
        if (!c.front && !c.rear) {
            AddQuad(grid, 500.0f, 500.0f, 600.0f, 600.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x4);
        }
        const ScopedGround ground(grid);
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        body->execTireAction();
        EXPECT_EQ(body->getMotion().groundAttrPlusX, c.word) << c.front << c.rear;
        EXPECT_EQ(body->getMotion().groundAttrMinusX, c.word) << c.front << c.rear;
    }
}

TEST_F(PlayerCarTyreTest, TyresOnTheGroundTakeItsHeightAndTheirTravelAndTheMeanNormal)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    struct Case {
        float bodyY;
        float front;  // travel
        float rear;
        bool onGround;
    };
    for (const Case& c : {Case{-3.0f, 0.0f, 0.0f, true}, Case{1.0f, 1.0f, 1.0f, true}, Case{2.5f, 1.5f, 2.5f, false},
                          Case{4.0f, 1.5f, 3.0f, false}}) {
        mo.postureMatrix.m[13] = c.bodyY;
        body->execTireAction();
        EXPECT_EQ(mo.suspension[0], c.front) << c.bodyY;
        EXPECT_EQ(mo.suspension[2], c.rear) << c.bodyY;
        EXPECT_EQ(mo.tyreOnGround[0], c.onGround) << c.bodyY;
        EXPECT_EQ(mo.tirePoint[0].y, c.onGround ? 0.0f : c.bodyY);
        EXPECT_EQ(mo.groundNormal.y, 1.0f);
    }
}

TEST_F(PlayerCarTyreTest, TheSuspensionReturnsTowardsRestAndKeepsTheOffsetFromIt)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    struct Case {
        float travel;
        bool onGround;
        float front;  // the new value of tyre 0 (rest 1.5, rate 0.1 below, 0.15 above)
    };
    for (const Case& c : {Case{0.0f, true, 0.15f - 1.5f}, Case{1.45f, true, 0.0f}, Case{1.3f, true, 1.32f - 1.5f},
                          Case{1.5f, true, 0.0f}, Case{0.0f, false, 0.0f}}) {
        mo.suspension[0] = c.travel;
        mo.tyreOnGround[0] = c.onGround;
        mo.tirePoint[0].y = 10.0f;
        body->execTireAction2();
        EXPECT_NEAR(mo.suspension[0], c.front, 1e-6f) << c.travel;
        EXPECT_NEAR(mo.tirePoint[0].y, 10.0f + c.front, 1e-5f);
    }
}

TEST_F(PlayerCarTyreTest, TheSideForceGathersTheVelocityChangeUpTo1000)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    const clVector3d none = {0.0f, 5.0f, 0.0f};
    body->addRoll(&none);
    EXPECT_EQ(nsVector::Length(mo.rollForce), 0.0f);
    const clVector3d ahead = {0.0f, 0.0f, 10.0f};
    body->addRoll(&ahead);
    EXPECT_EQ(mo.rollForce.z, 10.0f);
    EXPECT_EQ(mo.rollForce.x, 0.0f);
    const clVector3d aside = {20.0f, 0.0f, 0.0f};
    body->addRoll(&aside);
    EXPECT_FLOAT_EQ(mo.rollForce.x, 20.0f * 0.01f * 1.0f + 20.0f);
    const clVector3d hard = {5000.0f, 0.0f, 0.0f};
    body->addRoll(&hard);
    EXPECT_NEAR(nsVector::Length(mo.rollForce), 1000.0f, 1e-2f);
}

TEST_F(PlayerCarTyreTest, TheSideForceCompressesTheTyresItPushesTowards)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    body->execTireAction();
    for (float& s : mo.suspension) {
        s = 0.5f;
    }
    mo.rollForce = {-2.0f, 0.0f, 0.0f};
    body->calcRoll();
    // Tyres 0 and 2 lie towards +x, away from the force: they are pressed.
    EXPECT_GT(mo.suspension[0], 0.5f);
    EXPECT_GT(mo.suspension[2], 0.5f);
    EXPECT_EQ(mo.suspension[1], 0.5f);
    EXPECT_EQ(mo.suspension[3], 0.5f);
    EXPECT_EQ(nsVector::Length(mo.rollForce), 0.0f) << "the table's roll factors are 0";
    mo.rollForce = {-1000.0f, 0.0f, 0.0f};
    body->calcRoll();
    EXPECT_EQ(mo.suspension[0], 1.5f) << "at most the maximum travel";
    EXPECT_EQ(mo.suspension[2], 3.0f);
}

TEST_F(PlayerCarTyreTest, TheDrawnLeanIsKeptOffAWallBesideTheBike)
{
    struct Case {
        float steer;
        float wallSide;
        float lean;
    };
    // The naked bike draws 0.85 of the steering as lean.
    for (const Case& c : {Case{-1.0f, 0.0f, -0.85f}, Case{-1.0f, -5.0f, -0.5f}, Case{1.0f, -5.0f, 0.85f},
                          Case{1.0f, 3.0f, 0.7f}, Case{-1.0f, 3.0f, -0.85f}, Case{0.5f, 9.9f, 0.01f}}) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        clPlayerCar::stMotion& mo = Motion(*body);
        body->execTireAction();
        mo.velocity = {0.0f, 0.0f, 10.0f};
        mo.wallSide = c.wallSide;
        body->calcPostureTire(c.steer);
        EXPECT_EQ(mo.tiltRad, c.steer);
        EXPECT_NEAR(mo.lean, c.lean, 1e-5f) << c.steer << ' ' << c.wallSide;
        EXPECT_EQ(mo.leanAbs, std::fabs(mo.lean));
        EXPECT_EQ(mo.driftTilt, 0.0f) << "the naked bike does not drift-lean";
    }
}

TEST_F(PlayerCarTyreTest, BelowOneKmhTheLeanReturnsToUpright)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    body->execTireAction();
    mo.steerSmooth = 0.6f;
    mo.velocity = {0.0f, 0.0f, 0.27f};
    body->calcPostureTire(1.0f);
    EXPECT_EQ(mo.tiltRad, 0.0f);
}

TEST_F(PlayerCarTyreTest, ThePhysicsPostureStandsOnTheTyresAndTheDrawnOneSitsAboveIt)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    body->execTireAction();
    body->execTireAction2();
    body->calcPostureTire(0.0f);
    const _st_car_status_& r = *mo.status;
    const float mean = (mo.tirePoint[0].y + mo.tirePoint[1].y + mo.tirePoint[2].y + mo.tirePoint[3].y) * 0.25f;
    EXPECT_EQ(mo.position.y, mean);
    EXPECT_EQ(mo.postureMatrix.m[13], mean);
    // The rear tyres rest deeper than the front ones: the nose is up by their difference.
    const float pitch = std::atan2(mo.tirePoint[0].y - mo.tirePoint[2].y, 17.2f);
    EXPECT_GT(pitch, 0.0f);
    EXPECT_EQ(mo.postureMatrix.m[0], 1.0f);
    EXPECT_NEAR(mo.postureMatrix.m[9], std::sin(pitch), 1e-6f);
    // Upright, the drawn posture is pitched by draw_x_ang from the suspension's pitch and
    // sits draw_y_offs above the physics one, less the sink of its lean (none).
    EXPECT_NEAR(mo.drawMatrix.m[13], mean + r.draw_y_offs, 1e-5f);
    EXPECT_NEAR(std::asin(mo.drawMatrix.m[6]), r.draw_x_ang * DEG_TO_RAD - pitch, 1e-5f);
    EXPECT_EQ(mo.drawMatrix.m[12], mo.postureMatrix.m[12]);
    // The sink steps 0.01 a frame towards the record's values.
    EXPECT_FLOAT_EQ(mo.sinkPitch, 0.01f);
    EXPECT_FLOAT_EQ(mo.sink, 0.01f);
}

TEST_F(PlayerCarTyreTest, TheSinkStepsAroundATargetItDoesNotLandOn)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    body->execTireAction();
    mo.sinkPitch = 0.025f;  // the target is 0.02
    body->calcPostureTire(0.0f);
    EXPECT_FLOAT_EQ(mo.sinkPitch, 0.015f);
    body->calcPostureTire(0.0f);
    EXPECT_FLOAT_EQ(mo.sinkPitch, 0.025f);
}

TEST_F(PlayerCarTyreTest, TheDriftBikesLeanIntoTheirDrift)
{
    for (const int bike : {0, 3, 4}) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f, bike);
        clPlayerCar::stMotion& mo = Motion(*body);
        body->execTireAction();
        mo.velocity = {0.0f, 0.0f, 10.0f};
        body->calcPostureTire(1.0f);
        const float tilt = mo.lean * mo.driftFactor;
        EXPECT_FLOAT_EQ(mo.driftTilt, bike >= 3 ? tilt * 0.1f : 0.0f) << bike;
    }
}

// Hand-worked from the lean-limit rule with r = 0.3: the lean (here the steering, drawn
// whole and at once) releases the limit when it crosses to its side; within 0..r on the
// released side, or -r..0 on the held side, the drift factor D falls by 0.2 and, once at r
// or below, is set to r and the state turns. Drifting is steering beyond 0.8 with D
// above r.
TEST_F(PlayerCarTyreTest, TheLeanLimitTurnsAtTheCentreAndTheDriftFactorDrainsToItsFloor)
{
    clCarStatusBuilder record;
    _st_car_status_& r = record.record();
    r.roll_delay = 1.0f;
    r.draw_roll = 1.0f;
    r.rool_drift = 0.3f;
    r.rool_drift_max = 2.0f;
    r.rool_draw_max = 60.0f;
    struct Case {
        bool released;
        float drift;
        float steer;
        bool releasedAfter;
        float driftAfter;
        bool drifting;
    };
    const Case cases[] = {
        {false, 1.0f, 0.5f, true, 1.0f, false},    // held, leaning right: released
        {false, 1.0f, -0.2f, false, 0.8f, false},  // held, a little left: drains
        {false, 1.0f, -0.3f, false, 0.8f, false},  // ... as far left as r
        {false, 0.45f, -0.1f, true, 0.3f, false},  // ... to the floor: released
        {false, 1.0f, -0.9f, false, 1.0f, true},   // held, far left: nothing; drifting
        {true, 1.0f, -0.5f, false, 1.0f, false},   // released, leaning left: held
        {true, 1.0f, -0.1f, false, 1.0f, false},
        {true, 1.0f, 0.2f, true, 0.8f, false},   // released, a little right: drains
        {true, 1.0f, 0.3f, true, 0.8f, false},   // ... as far right as r
        {true, 0.4f, 0.0f, false, 0.3f, false},  // ... to the floor: held
        {true, 1.0f, 0.9f, true, 1.0f, true},    // released, far right: drifting
        {true, 1.0f, 0.8f, true, 1.0f, false},   // steering of 0.8 is not beyond it
        {true, 0.3f, 0.9f, true, 0.3f, false},   // a factor at the floor does not drift
        {true, 0.31f, -0.85f, false, 0.31f, true},
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(record.get(), 0.0f, 0.0f, 0.0f);
        clPlayerCar::stMotion& mo = Motion(*body);
        body->execTireAction();
        mo.velocity = {0.0f, 0.0f, 10.0f};
        mo.leanRelease = c.released;
        mo.driftFactor = c.drift;
        body->calcPostureTire(c.steer);
        EXPECT_FLOAT_EQ(mo.lean, c.steer);
        EXPECT_EQ(mo.leanRelease, c.releasedAfter) << c.released << ' ' << c.drift << ' ' << c.steer;
        EXPECT_FLOAT_EQ(mo.driftFactor, c.driftAfter) << c.released << ' ' << c.drift << ' ' << c.steer;
        EXPECT_EQ(mo.drifting, c.drifting) << c.released << ' ' << c.drift << ' ' << c.steer;
    }
}

TEST_F(PlayerCarWallTest, ARearContactPushesOut35PercentAPassWithoutTurnOrHit)
{
    // Facing +x against the road's low-x wall, the rear tyres stand 1.6 units beyond it;
    // each contact stops 2 back from the wall along the reach to the tyre.
    const float x = WALLED_ROAD_X0 + 7.0f;
    const auto body = MakePlayerCar(x, 3000.0f, 90.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    const stVector3& tyre = mo.status->tire_pos[2];
    const float stop = WALLED_ROAD_X0 + 2.0f * std::fabs(tyre.z) / std::hypot(tyre.x, tyre.z);
    mo.velocity = {100.0f * KMH, 0.0f, 0.0f};
    body->chkWallHit();
    // Pushed out by 35 % of the way from the tyre to its stop each pass, until the tyre
    // no longer reaches beyond the wall.
    float expected = x;
    float lastContactFrom = x;
    for (int pass = 0; pass < 16 && expected - 8.6f < WALLED_ROAD_X0; ++pass) {
        lastContactFrom = expected;
        expected += (stop - (expected - 8.6f)) * 0.35f;
    }
    EXPECT_NEAR(mo.position.x, expected, 1e-3f);
    EXPECT_EQ(mo.postureMatrix.m[12], mo.position.x);
    EXPECT_TRUE(mo.wallHit);
    EXPECT_TRUE(mo.wallHitRear);
    EXPECT_FALSE(mo.wallHitFront);
    EXPECT_FALSE(mo.hitThisStep);
    EXPECT_FALSE(mo.crashFlag);
    EXPECT_EQ(mo.heading, 90.0f);
    EXPECT_EQ(mo.impactAngle, -180.0f);
    EXPECT_NEAR(mo.wallVector.x, stop - lastContactFrom, 0.01f) << "the last contact, from the body";
}

TEST_F(PlayerCarWallTest, AFrontContactTurnsTheBikeAndRaisesAHitOnlyAbove50Kmh)
{
    struct Case {
        float kmh;
        bool hit;
        bool crash;
    };
    for (const Case& c :
         {Case{49.9f, false, false}, Case{50.1f, true, false}, Case{240.0f, true, false}, Case{260.0f, false, true}}) {
        // Facing -x into the road's low-x wall head on, the front tyres 1.6 units beyond it.
        const auto body = MakePlayerCar(WALLED_ROAD_X0 + 7.0f, 3000.0f, -90.0f);
        clPlayerCar::stMotion& mo = Motion(*body);
        mo.velocity = {-c.kmh * KMH, 0.0f, 0.0f};
        body->setRPM(5000.0f);
        body->chkWallHit();
        EXPECT_TRUE(mo.wallHit);
        EXPECT_TRUE(mo.wallHitFront);
        EXPECT_EQ(mo.hitThisStep, c.hit) << c.kmh;
        EXPECT_EQ(mo.hitMotion, c.hit) << c.kmh;
        EXPECT_EQ(mo.crashFlag, c.crash) << c.kmh;
        if (c.hit) {
            EXPECT_TRUE(mo.hitLeft) << "the bike turns to its left";
        }
        if (c.crash) {
            EXPECT_EQ(mo.crashVector.x, -1.0f);
            EXPECT_EQ(mo.crashWallSpeed, mo.status->crash_wall_speed2);
        }
        // Each front contact turns the heading by 0.8 degrees.
        const float turned = -90.0f - mo.heading;
        const float contacts = std::round(turned / 0.8f);
        EXPECT_GE(contacts, 1.0f);
        EXPECT_NEAR(turned, contacts * 0.8f, 1e-3f);
        EXPECT_EQ(mo.velocity.x, 0.0f) << "the velocity into the wall is gone";
        EXPECT_NEAR(mo.impactAngle, (contacts - 1.0f) * 0.8f, 1e-3f);
        EXPECT_FLOAT_EQ(body->getEgData().rpm, 5000.0f * mo.status->rpm_resist) << "once, then a wait";
        EXPECT_EQ(mo.rpmDropWait, 10);
        EXPECT_EQ(mo.hitMotionWait, 15);
    }
}

TEST_F(PlayerCarWallTest, ASideProbeMeasuresTheWallBesideTheBike)
{
    // Facing +z, 6 units from the low-x wall: the -x side probe (10 units out) runs into
    // it 4 units short of its end, and stops 2 short of the wall.
    const auto body = MakePlayerCar(WALLED_ROAD_X0 + 6.0f, 3000.0f, 0.0f);
    body->chkWallHit();
    EXPECT_NEAR(body->getMotion().wallSide, 6.0f, 1e-3f);
    const auto other = MakePlayerCar(WALLED_ROAD_X1 - 6.0f, 3000.0f, 0.0f);
    other->chkWallHit();
    EXPECT_NEAR(other->getMotion().wallSide, -6.0f, 1e-3f);
    const auto middle = MakePlayerCar(WALLED_ROAD_MID_X, 3000.0f, 0.0f);
    middle->chkWallHit();
    EXPECT_EQ(middle->getMotion().wallSide, 0.0f);
}

TEST_F(PlayerCarWallTest, TheWallProbesLookAheadAndToTheLinesSide)
{
    const auto body = MakePlayerCar(WALLED_ROAD_X0 + 30.0f, 3000.0f, -90.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    mo.lineSide = -1.0f;
    mo.wallFrontSide = mo.wallRearSide = 7.0f;
    body->chkWallHit();
    EXPECT_NEAR(mo.wallAhead, 22.0f, 1e-3f) << "the probe 50 ahead ends 20 beyond the wall, its stop 2 short";
    EXPECT_EQ(mo.wallFrontSide, 7.0f) << "the side probes reach no wall";
    mo.lineSide = 1.0f;
    const auto beside = MakePlayerCar(WALLED_ROAD_X1 - 10.0f, 3000.0f, 0.0f);
    clPlayerCar::stMotion& b = Motion(*beside);
    b.lineSide = 1.0f;
    beside->chkWallHit();
    EXPECT_EQ(b.wallFrontSide, 0.0f) << "on the line's positive side the probes look to -x";
    b.lineSide = -1.0f;
    beside->chkWallHit();
    // Each probe runs 15 across and 10 along: it meets the wall 5 across short of its end,
    // and stops 2 short of the wall.
    const float beyond = -(std::hypot(5.0f, 10.0f / 3.0f) + 2.0f);
    EXPECT_NEAR(b.wallFrontSide, beyond, 1e-3f);
    EXPECT_NEAR(b.wallRearSide, beyond, 1e-3f);
}

TEST_F(PlayerCarWallTest, ARoadGapIsMarkedWhileATyreCrossesIt)
{
    // Facing +z along the road's middle, just before the second gap segment.
    const auto body = MakePlayerCar(WALLED_ROAD_MID_X, 3690.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    body->execTireAction();
    EXPECT_EQ(mo.gapFront, 0.0f);
    Shift(*body, 0.0f, 40.0f);
    body->execTireAction();
    EXPECT_EQ(mo.gapFront, 3.0f);
    EXPECT_EQ(mo.gapRear, 3.0f);
    body->execTireAction();
    EXPECT_EQ(mo.gapFront, 0.0f);
    EXPECT_EQ(mo.gapRear, 0.0f);
}

TEST_F(PlayerCarWallTest, TheFirstGapTestRunsFromWhereTheTyreStoodNotFromTheOrigin)
{
    // A body twice as far from the origin as a gap segment's middle, on the line through
    // it: the move from the origin to its front tyre crosses the gap.
    const stLineSegment gap = clGap::getSegments(0)[1];
    const float mx = (gap.x1 + gap.x2) / 2.0f * 2.0f;
    const float mz = (gap.z1 + gap.z2) / 2.0f * 2.0f;
    const ScopedGround ground(FlatGrid(mx - 100.0f, mz - 100.0f, mx + 100.0f, mz + 100.0f, 0.0f));
    const auto body = MakePlayerCar(mx, mz - 8.6f, 0.0f);
    ASSERT_TRUE(clGap::check(mx, mz, 0.0f, 0.0f));
    body->execTireAction();
    EXPECT_EQ(body->getMotion().gapFront, 0.0f);
}

TEST(PlayerCarLineSearchTest, TheSearchTakesTheNearestSegmentInReachAroundTheLinePoint)
{
    // Ten points along +z, 10 apart, at x = 0.
    std::vector<stVector3> line;
    for (int i = 0; i < 10; ++i) {
        line.push_back({0.0f, 0.0f, 10.0f * static_cast<float>(i)});
    }
    struct Case {
        float x, z;
        int from;
        int point;
        float distance;
        float angle;
    };
    const Case cases[] = {
        {2.0f, 35.0f, 3, 3, 2.0f, 270.0f},    // on the segment ahead; the line lies towards -x
        {-2.0f, 35.0f, 4, 4, 2.0f, 90.0f},    // on the segment behind
        {2.0f, 65.0f, 3, 6, 2.0f, 270.0f},    // three points further on
        {1.0f, 15.0f, 5, 2, 1.0f, -90.0f},    // three points back
        {0.0f, 45.0f, 4, 4, 0.0f, 180.0f},    // on the line: along it
        {1500.0f, 45.0f, 4, 4, -1.0f, 0.0f},  // out of reach: given up
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(nsCarData::CarStatusCarDataList[0], 0.0f, 0.0f, 0.0f);
        clPlayerCar::stMotion& mo = Motion(*body);
        mo.position = {c.x, 0.0f, c.z};
        mo.linePoint = c.from;
        float distance = -7.0f;
        float angle = -7.0f;
        body->line_serch(static_cast<int>(line.size()), line.data(), distance, angle);
        EXPECT_EQ(mo.linePoint, c.point) << c.x << ',' << c.z;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.x << ',' << c.z;
        if (c.x != 1500.0f) {
            EXPECT_FLOAT_EQ(angle, c.angle) << c.x << ',' << c.z;
        }
    }
}

TEST(PlayerCarLineSearchTest, ZeroLengthSegmentsArePassedOverAndShortLinesLeftAlone)
{
    const std::vector<stVector3> line = {
        {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 30.0f}};
    const auto body = MakePlayerCar(nsCarData::CarStatusCarDataList[0], 0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = Motion(*body);
    mo.position = {3.0f, 0.0f, 15.0f};
    mo.linePoint = 1;
    float distance = 0.0f;
    float angle = 0.0f;
    body->line_serch(5, line.data(), distance, angle);
    EXPECT_EQ(mo.linePoint, 2);
    EXPECT_FLOAT_EQ(distance, 3.0f);
    EXPECT_FALSE(std::isnan(angle));

    // All points in one place: nothing is in reach, and nothing is NaN.
    const std::vector<stVector3> same(4, stVector3{5.0f, 0.0f, 5.0f});
    mo.linePoint = 2;
    body->line_serch(4, same.data(), distance, angle);
    EXPECT_EQ(mo.linePoint, 2);
    EXPECT_EQ(distance, -1.0f);
    EXPECT_FALSE(std::isnan(angle));

    distance = 42.0f;
    body->line_serch(1, line.data(), distance, angle);
    EXPECT_EQ(distance, 42.0f) << "a line of one point is not searched";
    EXPECT_EQ(mo.linePoint, 2);
}
