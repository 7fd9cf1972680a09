/*
 * Puts bodies from MakePlayerCar into a chosen state, runs frames on them and compares the motion,
 * engine and hit data left behind. Most tests prime the live state through getMotion(), hand
 * engine values over with setEgData, and run whole frames through exec, usually by way of the
 * fixture's step. The later ones call one part of the frame at a time through clPlayerCarProbe, on
 * records built for the purpose, so that no other part touches the result. A test that needs a
 * centre line makes its set-up before the bodies and holds it in a local while they step. Two
 * tests change global switches and put them back before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "common/math/VectorOps.h"
#include "race/PlayerCarGeometry.h"
#include "race/clLap.h"
#include "race/clPlayerCar.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/CarStatusBuilder.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race/PlayerCarProbe.h"

namespace {

// Deliberately not 0: the centre-line points used here have a height of 0, so a respawned body
// found at 5 got its height from the ground and not from the line.
constexpr float GROUND = 5.0f;

// The engine driving at `metresPerSecond` (the body then moves at that speed).
void drive(clPlayerCar& body, float metresPerSecond)
{
    // setEgData replaces the whole engine record, so the change starts from a copy of the current
    // one; a fresh egData would lose the gear, the revs and the other values the body already
    // holds.
    egData e = body.getEgData();
    e.driveSpeed = metresPerSecond;
    body.setEgData(e);
}

// Steps of bodies on flat ground at height 5 on HIGHWAY, without a race set-up unless a
// test makes one.
class PlayerCarStepTest : public testing::Test {
protected:
    // The ground reaches 10000 units each way, so the longest lines here (900 points, 10 apart)
    // and the bodies that run for 240 frames stay over it; a body beyond the edge would turn
    // airborne and fall.
    PlayerCarStepTest() : m_scene(FlatGrid(-10000.0f, -10000.0f, 10000.0f, 10000.0f, GROUND)) {}

    // One frame with these controls and the other inputs as a race passes them.
    static void step(clPlayerCar& body, float steer = 0.0f, float accel = 0.0f, float rawSteer = 999.9f,
                     bool move = true, bool autoDrive = false, bool keepCrash = false)
    {
        // The order of exec is steering, throttle, brake, may move, gearbox toggle, gear up, gear
        // down, a float and an int left at 0 here, raw steering, self-driving and keep-crash. The
        // default raw steering of 999.9 lies above the range that counts as raw, so `steer` is
        // what takes effect. Tests that need the brake or the gear buttons call exec themselves.
        body.exec(steer, accel, 0.0f, move, false, false, false, 0.0f, 0, rawSteer, autoDrive, keepCrash);
    }

    clPlayerCarScene m_scene;
};

}  // namespace

// The range is open at -180 and closed at 180, so each direction has one value: 190 becomes 190 -
// 360 = -170, and -180 becomes 180. No set-up exists here, hence no line direction that could pull
// the heading and hide the result.
TEST_F(PlayerCarStepTest, TheHeadingIsBroughtIntoRangeWith180KeptAndMinus180Turned)
{
    struct Case {
        float heading;
        float after;
    };
    for (const Case& c : {Case{180.0f, 180.0f}, Case{-180.0f, 180.0f}, Case{190.0f, -170.0f}, Case{-190.0f, 170.0f},
                          Case{179.5f, 179.5f}, Case{-179.5f, -179.5f}}) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        body->getMotion().heading = c.heading;
        step(*body);
        EXPECT_EQ(body->getMotion().heading, c.after) << c.heading;
    }
}

TEST_F(PlayerCarStepTest, RawSteeringUpTo999IsUsedAndAboveItTheShapedSteering)
{
    struct Case {
        float raw;
        float tilt;
    };
    // The changeover lies between 99.9 and 99.91. A raw 99.9 still counts as raw and comes out as
    // a tilt of 1, while 99.91 is ignored and the shaped 0.3 is used. Negative raw values count as
    // well.
    for (const Case& c : {Case{99.9f, 1.0f}, Case{99.91f, 0.3f}, Case{999.9f, 0.3f}, Case{-0.5f, -0.5f}}) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        // The body has to be moving: below 1 km/h the lean goes back to upright, and tiltRad would
        // be 0 whichever steering was chosen.
        drive(*body, 20.0f);
        step(*body, 0.3f, 0.0f, c.raw);
        EXPECT_FLOAT_EQ(body->getMotion().tiltRad, c.tilt) << c.raw;
    }
}

TEST_F(PlayerCarStepTest, AtTheGripLimitTheGripTargetIsOneAndAboveItTheKeptShare)
{
    // Standing still with the aim at zero and the velocity 0.5 m/s ahead, the grip demand is
    // 0.5 × 0.3; the limit is set at it and just below it.
    const float demand = 0.5f * 0.3f;
    struct Case {
        float limit;
        float grip;
    };
    // The largest float below the demand, so this row stands one representable step under the
    // limit case. The target is then limit / demand, a hair under 1; with half the demand, 0.075 /
    // 0.15, it is 0.5.
    const float below = std::nextafter(demand, 0.0f);
    for (const Case& c : {Case{demand, 1.0f}, Case{below, below / demand * 1.0f}, Case{demand / 2.0f, 0.5f}}) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        clPlayerCar::stMotion& mo = body->getMotion();
        mo.velocity = {0.0f, 0.0f, 0.5f};
        mo.gripLimitBase = c.limit;
        mo.gripLimitScale = 1.0f;
        // Passing false for `move` keeps the aim at zero, so the whole 0.5 m/s ahead counts as the
        // change the tyres have to deliver.
        step(*body, 0.0f, 0.0f, 999.9f, false);
        EXPECT_EQ(mo.grip, c.grip) << c.limit;
    }
}

// A respawn takes two frames: one while wiped out, which sets respawnPending, and one after the
// wipe is released, which places the body. The point before lap point 0 wraps round to the last
// one. The line direction there runs from the last point to point 1, (400, 900) or about 24
// degrees, so the new heading of 45 is less than 50 off it and the limit around the centre line
// leaves it alone.
TEST_F(PlayerCarStepTest, ARespawnAtLapPointZeroStandsOnTheLastPointFacingPointZero)
{
    // Without a lap tracker the body's lap point is 0.
    const auto setUp = MakeCentreLineSetUp(m_scene.root(), {{0.0f, 0.0f, 0.0f},
                                                            {0.0f, 0.0f, 500.0f},
                                                            {500.0f, 0.0f, 500.0f},
                                                            {500.0f, 0.0f, -400.0f},
                                                            {-400.0f, 0.0f, -400.0f}});
    const auto body = MakePlayerCar(300.0f, 300.0f, 90.0f);
    body->setWipe(true, 1);
    step(*body, 1.0f, 1.0f);
    EXPECT_TRUE(body->getMotion().respawnPending);
    body->setWipe(false, 1);
    step(*body, 1.0f, 1.0f);
    const clPlayerCar::stMotion& mo = body->getMotion();
    EXPECT_FALSE(mo.respawnPending);
    // prevPosition is read because the same frame also moves the body after placing it; position
    // may already differ from the respawn point.
    EXPECT_EQ(mo.prevPosition.x, -400.0f) << "the respawn point, before this frame's move";
    EXPECT_EQ(mo.prevPosition.y, GROUND);
    EXPECT_EQ(mo.prevPosition.z, -400.0f);
    EXPECT_NEAR(mo.heading, 45.0f, 1e-3f) << "from the last point towards point 0";
    EXPECT_EQ(body->getEgData().gear, nsCarData::CarStatusCarDataList[0]->easter_gear);
    // The respawn starts the counter at its full value and the same frame already takes one off,
    // which leaves 119.
    EXPECT_EQ(mo.wipeTimer, DEF_WIPE_MUTEKI_TIME - 1);
    EXPECT_EQ(mo.wipeAlpha, 0.0f) << "119 / 3 is odd";
}

// The points are chosen so that only the range step acts on the result: the direction from the
// last point to point 1 is (-500, 500), or -45 degrees, and the heading of -90 is 45 off it,
// inside the 50 degrees allowed.
TEST_F(PlayerCarStepTest, ARespawnTurnsTheHeadingIntoRangeAfterAddingAFullTurn)
{
    // From the last point (500, 0) to point 0 (0, 0): atan2 gives -90, stored as 270,
    // and the frame's range step makes it -90 again.
    const auto setUp = MakeCentreLineSetUp(
        m_scene.root(), {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 500.0f}, {500.0f, 0.0f, 500.0f}, {500.0f, 0.0f, 0.0f}});
    const auto body = MakePlayerCar(200.0f, 200.0f, 0.0f);
    body->setWipe(true, 1);
    step(*body);
    body->setWipe(false, 1);
    step(*body);
    EXPECT_NEAR(body->getMotion().heading, -90.0f, 1e-3f);
    EXPECT_EQ(body->getMotion().prevPosition.x, 500.0f);
}

TEST_F(PlayerCarStepTest, ProtectionBlinksInPeriodsOfThreeAndThenShowsTheBikeWhole)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    body->setWipe(true, 1);
    step(*body);
    body->setWipe(false, 1);
    const clPlayerCar::stMotion& mo = body->getMotion();
    int frames = 0;
    // The counter runs from 119 on the first pass to 0 on the 120th. The bound of 200 only ends
    // the loop if the counter stops falling, so that the test fails instead of hanging.
    do {
        step(*body);
        ++frames;
        // Whole-number division makes groups of three counts, and the odd groups are dark: 119 / 3
        // = 39 is dark, 60 / 3 = 20 is shown, 5 to 3 are dark, and 2 to 0 are shown, so protection
        // ends on a visible bike.
        const bool dark = (mo.wipeTimer / DEF_WIPE_FLASH_TIME) % 2 == 1;
        if (dark) {
            EXPECT_EQ(mo.wipeAlpha, 0.0f) << mo.wipeTimer;
        } else {
            // In the shown groups the alpha climbs in a straight line from DEF_WIPE_ALPHA to 1 as
            // the counter falls. At a count of 60 it is halfway between them, and at 0 the
            // fraction is 120 / 120, which gives exactly 1.
            const float a = DEF_WIPE_ALPHA + (1.0f - DEF_WIPE_ALPHA) *
                                                 static_cast<float>(DEF_WIPE_MUTEKI_TIME - mo.wipeTimer) /
                                                 static_cast<float>(DEF_WIPE_MUTEKI_TIME);
            EXPECT_EQ(mo.wipeAlpha, mo.wipeTimer < DEF_WIPE_MUTEKI_TIME ? a : DEF_WIPE_ALPHA) << mo.wipeTimer;
        }
        EXPECT_EQ(body->checkWipe(), mo.wipeTimer > 0);
    } while (mo.wipeTimer > 0 && frames < 200);
    EXPECT_EQ(frames, DEF_WIPE_MUTEKI_TIME);
    EXPECT_EQ(mo.wipeAlpha, 1.0f);
    // One frame more after the counter has run out: the bike stays whole and the blinking does not
    // start over.
    step(*body);
    EXPECT_EQ(mo.wipeAlpha, 1.0f);
}

TEST_F(PlayerCarStepTest, AWipeHitKeepsTheProtectionFromRunningOut)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = body->getMotion();
    // Starting at 2 gives one ordinary countdown frame first. The hit then falls on the last
    // protected frame, where the next count would have ended the protection.
    mo.wipeTimer = 2;
    step(*body);
    EXPECT_EQ(mo.wipeTimer, 1);
    body->setWipeHit();
    // This frame uses the hold up: the counter stays at 1 and wipeHold is cleared, so one hit buys
    // one frame and the following step counts on to 0.
    step(*body);
    EXPECT_EQ(mo.wipeTimer, 1) << "held at 1";
    EXPECT_FALSE(mo.wipeHold);
    step(*body);
    EXPECT_EQ(mo.wipeTimer, 0);
}

// Speed, full steering, full throttle and a burning value of 250 are all set beforehand, so each
// zero read after the step shows something cancelled and not something that was never there. The
// kind passed to setWipe matters too: kind 1 starts the protection counter in the respawn tests,
// kind 0 does not.
TEST_F(PlayerCarStepTest, WhileWipedOutTheControlsAndTheBurningTurnAreCancelled)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    drive(*body, 30.0f);
    body->setWipe(true, 0);
    brn::btData bt = body->getBtData();
    bt.point = 250;
    body->setBtData(bt);
    step(*body, 1.0f, 1.0f);
    const clPlayerCar::stMotion& mo = body->getMotion();
    EXPECT_EQ(mo.heading, 0.0f) << "no steering";
    EXPECT_EQ(mo.steerValue, 0.0f);
    EXPECT_EQ(body->getBtData().point, 0);
    EXPECT_EQ(body->getEgData().throttle, 0.0f);
    EXPECT_TRUE(mo.respawnPending);
    EXPECT_EQ(mo.wipeTimer, 0) << "kind 0 starts no counter";
}

// All three states are armed by hand, and a step with autoDrive on must leave them as they are. In
// an ordinary step the respawn would be carried out and the counter would fall to 49.
TEST_F(PlayerCarStepTest, ABodyDrivingItselfNeitherRespawnsNorCountsItsProtection)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = body->getMotion();
    mo.respawnPending = true;
    mo.wipeTimer = 50;
    mo.hitSide = 1;
    step(*body, 0.0f, 0.0f, 999.9f, true, true);
    EXPECT_TRUE(mo.respawnPending);
    EXPECT_EQ(mo.wipeTimer, 50);
    EXPECT_FALSE(mo.hitThisStep) << "hit flags are not taken from the side";
    EXPECT_EQ(mo.hitSide, 1);
}

// One step may pass several gears. 60 m/s is 216 km/h, above the marks 110, 150 and 195 but below
// 230, so gear 0 goes straight to gear 3. 300 m/s is 1080 km/h, above even the 999.9 of the top
// gear, so there the number of gears has to stop the loop and not the mark. With time attack data
// the gear stays 0 at both speeds.
TEST_F(PlayerCarStepTest, TheAutomaticGearboxShiftsToTheSpeedButHoldsGearZeroOnTimeAttackData)
{
    struct Case {
        bool timeAttack;
        float metresPerSecond;
        int gear;
    };
    // The naked bike's gears shift up at 110, 150, 195, 230 and 270 km/h; the top gear at
    // 999.9, where the loop stops.
    for (const Case& c : {Case{false, 60.0f, 3}, Case{false, 20.0f, 0}, Case{false, 300.0f, 5}, Case{true, 60.0f, 0},
                          Case{true, 300.0f, 0}}) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        body->changeTimeAttackData(c.timeAttack);
        body->getMotion().automaticGear = true;
        drive(*body, c.metresPerSecond);
        step(*body);
        EXPECT_EQ(body->getEgData().gear, c.gear) << c.timeAttack << ' ' << c.metresPerSecond;
    }
}

// The marks for shifting down lie below those for shifting up: gear 0 goes up at 110, but gear 1
// goes down only under 70. Between the two a body keeps the gear it has, which stops it from
// hunting back and forth. The first step is needed only to reach gear 3.
TEST_F(PlayerCarStepTest, TheAutomaticGearboxShiftsDownWhileTheSpeedIsBelowTheGearsMark)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    body->getMotion().automaticGear = true;
    drive(*body, 60.0f);
    step(*body);
    ASSERT_EQ(body->getEgData().gear, 3);
    // 100 km/h lies below the marks of gears 3 and 2 (155, 112), not of gear 1 (70).
    drive(*body, 100.0f / 3.6f);
    step(*body);
    EXPECT_EQ(body->getEgData().gear, 1);
}

TEST_F(PlayerCarStepTest, TheGearButtonsShiftByOneAndAToggleSwitchesTheGearbox)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    body->exec(0.0f, 0.0f, 0.0f, true, false, true, false, 0.0f, 0, 999.9f, false, false);
    EXPECT_EQ(body->getEgData().gear, 1);
    body->exec(0.0f, 0.0f, 0.0f, true, false, true, true, 0.0f, 0, 999.9f, false, false);
    EXPECT_EQ(body->getEgData().gear, 2) << "up wins over down";
    body->exec(0.0f, 0.0f, 0.0f, true, false, false, true, 0.0f, 0, 999.9f, false, false);
    EXPECT_EQ(body->getEgData().gear, 1);
    // The toggle takes effect before the gear buttons within one frame. Here it turns the
    // automatic on, and the up button pressed with it does nothing; in the next toggle the
    // automatic goes off first, so the same button shifts from 1 to 2.
    body->exec(0.0f, 0.0f, 0.0f, true, true, true, false, 0.0f, 0, 999.9f, false, false);
    EXPECT_TRUE(body->getMotion().automaticGear);
    EXPECT_EQ(body->getEgData().gear, 1) << "the automatic rule at a standstill keeps the gear";
    body->exec(0.0f, 0.0f, 0.0f, true, true, true, false, 0.0f, 0, 999.9f, false, false);
    EXPECT_FALSE(body->getMotion().automaticGear);
    EXPECT_EQ(body->getEgData().gear, 2);
}

TEST_F(PlayerCarStepTest, AMoveToPointsOneToThreeCountsALapOnlyAfterFiveSeventhsOfTheLine)
{
    const int count = 900;
    // 0.71428573 is 5/7, and 900 times that is 642.86, truncated to 642. A lap needs this many
    // points already gained, so that crossing the start back and forth does not count laps.
    const int needed = static_cast<int>(static_cast<float>(count) * 0.71428573f);
    ASSERT_EQ(needed, 642);
    const auto setUp = MakeCentreLineSetUp(m_scene.root(), StraightCentreLine(0.0f, 0.0f, 10.0f, count));
    struct Case {
        float z;       // where the body stands: past the point it moves to
        int from;      // its line point before
        int progress;  // points advanced on the lap
        int laps;
        int progressAfter;
    };
    // The progress is compared before the new point is added: 642 counts a lap and restarts the
    // progress at 1, while 641 only grows to 642. The last row has enough progress but moves to
    // point 4, past the three points where a lap may be counted, so it goes on to 643.
    const Case cases[] = {
        {25.0f, 1, needed, 1, 1},
        {25.0f, 1, needed - 1, 0, needed},
        {35.0f, 2, needed + 5, 1, 1},
        {45.0f, 3, needed, 0, needed + 1},
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(0.0f, c.z, 0.0f);
        clPlayerCar::stMotion& mo = body->getMotion();
        mo.linePoint = c.from;
        mo.lineProgress = c.progress;
        mo.lineProgressMax = c.progress;
        step(*body);
        EXPECT_EQ(mo.linePoint, c.from + 1) << c.z;
        EXPECT_EQ(mo.lineLaps, c.laps) << c.from << ' ' << c.progress;
        EXPECT_EQ(mo.lineProgress, c.progressAfter) << c.from << ' ' << c.progress;
        EXPECT_FALSE(mo.runningBackward);
    }
}

TEST_F(PlayerCarStepTest, GoingBackTenPointsRaisesTheBackwardFlagExceptFromPoint800)
{
    const auto setUp = MakeCentreLineSetUp(m_scene.root(), StraightCentreLine(0.0f, 0.0f, 10.0f, 900));
    struct Case {
        int from;
        int progressMax;
        bool backward;
    };
    // Each body loses one point, from 100 to 99. With a best of 200 it is 101 behind and the flag
    // goes up; a best of 109 is only 10 above the new value, and that is not yet enough. Point 800
    // is an exception on its own: 801, with the same numbers, raises the flag.
    for (const Case& c : {Case{800, 200, false}, Case{700, 200, true}, Case{801, 200, true}, Case{700, 109, false}}) {
        // Standing between the two points before `from`.
        const auto body = MakePlayerCar(0.0f, 10.0f * static_cast<float>(c.from) - 15.0f, 0.0f);
        clPlayerCar::stMotion& mo = body->getMotion();
        mo.linePoint = c.from;
        mo.lineProgress = 100;
        mo.lineProgressMax = c.progressMax;
        step(*body);
        // For a segment behind the old point the search gives the segment's end nearer to that
        // point. From 700 the body stands at z = 6985, between points 698 and 699, and the result
        // is 699, one point back.
        EXPECT_EQ(mo.linePoint, c.from - 1);
        EXPECT_EQ(mo.lineProgress, 99);
        EXPECT_EQ(mo.runningBackward, c.backward) << c.from << ' ' << c.progressMax;
    }
}

TEST_F(PlayerCarStepTest, VehicleHitsAreSoftUpToTheCrashSpeedOfTheKindHit)
{
    struct Case {
        int otherKind;
        float ownSpeed;
        float otherSpeed;
        float forceX;
        bool crash;
        int side;  // of a soft hit: 1 left, 2 right
    };
    // What decides is the size of the speed difference, whichever vehicle is faster. For kind 1 a
    // difference of 170 (20 against 190) is still soft and 170.5 is a crash. A difference of 180
    // is a crash with kind 1 but soft with kind 2, which allows 200. In a soft hit the sign of the
    // sideways force picks the side: positive x is left, negative is right.
    const Case cases[] = {
        {1, 100.0f, 50.0f, 2.0f, false, 1}, {1, 100.0f, 50.0f, -2.0f, false, 2}, {1, 300.0f, 0.0f, 2.0f, true, 0},
        {2, 200.0f, 20.0f, 2.0f, false, 1}, {1, 200.0f, 20.0f, 2.0f, true, 0},   {1, 20.0f, 190.0f, -2.0f, false, 2},
        {1, 20.0f, 190.5f, -2.0f, true, 0},
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        cchc::clCar_HitCheck check;
        body->setHitCheck(&check);
        cchc::clCar_HitCheck::stState& s = check.getState();
        s.hitFlag = true;
        s.forceOwn = {c.forceX, 0.0f, 1.0f};
        s.otherKind = c.otherKind;
        s.ownSpeed = c.ownSpeed;
        s.otherSpeed = c.otherSpeed;
        // Neither value is the resting one (0 and 1), so the checks after the step can tell that
        // both were taken over and reset.
        s.spinKick = 1.5f;
        s.engineResist = 0.9f;
        step(*body);
        const clPlayerCar::stMotion& mo = body->getMotion();
        // The step uses the hit up: the flag, the force and the kick are cleared, and the
        // resistance goes back to 1. Without this the same contact would act again on the next
        // frame.
        EXPECT_FALSE(s.hitFlag);
        EXPECT_EQ(s.forceOwn.x, 0.0f);
        EXPECT_EQ(s.spinKick, 0.0f);
        EXPECT_EQ(s.engineResist, 1.0f) << "handed to the engine";
        EXPECT_EQ(mo.crashFlag, c.crash) << c.otherKind << ' ' << c.ownSpeed << ' ' << c.otherSpeed;
        EXPECT_EQ(mo.hitThisStep, !c.crash);
        EXPECT_EQ(mo.hitMotion, !c.crash);
        if (c.crash) {
            // The force reaches crashVector before it is cleared in the checker, so the order of
            // the two inside the step matters.
            EXPECT_EQ(mo.crashVector.x, c.forceX);
            EXPECT_EQ(mo.crashEnemySpeed, mo.status->crash_enemy_speed2);
            EXPECT_EQ(mo.crashWallSpeed, mo.status->crash_wall_speed2);
        } else {
            EXPECT_EQ(mo.hitLeft, c.side == 1);
            EXPECT_EQ(mo.crashEnemySpeed, mo.status->crash_enemy_speed1);
        }
        EXPECT_EQ(mo.hitSide, 0);
    }
}

TEST_F(PlayerCarStepTest, ACrashFlagIsKeptOnlyWhenAsked)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = body->getMotion();
    struct Case {
        bool autoDrive;
        bool keepCrash;
        bool kept;
    };
    for (const Case& c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
        // The flag is set again for each row because the same body is used and the earlier rows
        // may clear it. Self-driving wins over keepCrash: with both on, the flag is dropped.
        mo.crashFlag = true;
        step(*body, 0.0f, 0.0f, 999.9f, true, c.autoDrive, c.keepCrash);
        EXPECT_EQ(mo.crashFlag, c.kept) << c.autoDrive << c.keepCrash;
    }
}

TEST_F(PlayerCarStepTest, AnImpactPushesTheVelocityAndCanBeACrash)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    cchc::clCar_HitCheck check;
    body->setHitCheck(&check);
    cchc::clCar_HitCheck::stState& s = check.getState();
    // Only impactFlag is set and hitFlag stays off, so this goes through the impact branch alone.
    // It applies the same rule for the speed difference, and crashVector takes the impact instead
    // of the contact force.
    s.impactFlag = true;
    s.impact = {0.0f, 0.0f, -5.0f};
    s.otherKind = 2;
    s.ownSpeed = 250.0f;
    s.otherSpeed = 10.0f;
    step(*body);
    EXPECT_FALSE(s.impactFlag);
    EXPECT_EQ(s.impact.z, 0.0f);
    EXPECT_TRUE(body->getMotion().crashFlag) << "240 km/h apart is more than a traffic car's 200";
    EXPECT_EQ(body->getMotion().crashVector.z, -5.0f);
}

TEST_F(PlayerCarStepTest, ACentreLineOfOnePointLeavesTheLineStepsOut)
{
    const auto setUp = MakeCentreLineSetUp(m_scene.root(), {{40.0f, 0.0f, 40.0f}});
    // A line of one point has no direction, and the set-up reports it as empty. The rest of the
    // test depends on that, so it is asserted first.
    ASSERT_EQ(setUp->getLineData(false).getNum(), 0);
    const auto body = MakePlayerCar(0.0f, 0.0f, 135.0f);
    clPlayerCar::stMotion& mo = body->getMotion();
    body->setWipe(true, 1);
    step(*body);
    body->setWipe(false, 1);
    step(*body);
    EXPECT_EQ(mo.prevPosition.x, 0.0f) << "the respawn leaves the bike where it stands";
    EXPECT_EQ(mo.prevPosition.z, 0.0f);
    EXPECT_EQ(mo.heading, 135.0f) << "no line direction pulls the heading";
    EXPECT_EQ(mo.linePoint, 0);
    EXPECT_EQ(mo.lineSide, 0.0f);
    // Only the placing on the line is left out: the respawn itself still completes, and the
    // protection starts as usual.
    EXPECT_EQ(mo.wipeTimer, DEF_WIPE_MUTEKI_TIME - 1);
}

TEST_F(PlayerCarStepTest, TheLineDirectionIsTakenAroundTheLapPoint)
{
    // The points run from z = 0 to z = 490 at x = 100. With point 1 at z = 10 the direction is (0,
    // -480), pointing against the order of the points, because the step wraps round to the last
    // point.
    const auto setUp = MakeCentreLineSetUp(m_scene.root(), StraightCentreLine(100.0f, 0.0f, 10.0f, 50));
    // Without a lap tracker the lap point is 0: the direction runs from the last point to
    // point 1, and the body's side of it is measured from the last point.
    const auto body = MakePlayerCar(80.0f, 200.0f, 0.0f);
    clPlayerCar::stMotion& mo = body->getMotion();
    step(*body);
    EXPECT_EQ(mo.lineDir.x, 0.0f);
    EXPECT_EQ(mo.lineDir.z, 10.0f - 490.0f);
    // This is the cross product of the direction and the offset from the last point: -(-20) ×
    // (-480) = -9600. Its sign is the side of the line, and a body at the lower x is on the
    // negative side here. The position used is the one before the move, as lineRefPosition shows.
    EXPECT_EQ(mo.lineSide, (200.0f - 490.0f) * 0.0f - (80.0f - 100.0f) * (10.0f - 490.0f));
    EXPECT_EQ(mo.lineRefPosition.x, mo.prevPosition.x);
}

TEST_F(PlayerCarStepTest, AnOpenThrottleDrivesTheBodyAlongItsHeading)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 90.0f);
    for (int frame = 0; frame < 240; ++frame) {
        step(*body, 0.0f, 1.0f);
    }
    const clPlayerCar::stMotion& mo = body->getMotion();
    EXPECT_GT(mo.speedKmh, 100.0f);
    EXPECT_EQ(mo.viewSpeed, mo.speedKmh);
    EXPECT_GT(mo.position.x, 500.0f);
    EXPECT_NEAR(mo.position.z, 0.0f, 1e-2f);
    EXPECT_NEAR(mo.heading, 90.0f, 1e-3f);
    EXPECT_GT(mo.frontTireTurn, 0.0f);
    EXPECT_GT(mo.rearTireTurn, 0.0f);
    EXPECT_FLOAT_EQ(mo.speedKmh, body->getSpeedKM(false));
    // Compared byte for byte: `matrix` has to be a copy of the final physics posture, not a second
    // calculation that comes close to it.
    EXPECT_EQ(std::memcmp(&mo.matrix, &mo.postureMatrix, sizeof(clMatrix)), 0);
    EXPECT_GT(body->getEgData().rpm, 0.0f);

    // Released, the body slows; with the brake it slows faster.
    const auto coasting = MakePlayerCar(0.0f, 0.0f, 0.0f);
    const auto braking = MakePlayerCar(0.0f, 0.0f, 0.0f);
    // Both bodies get the same 240 frames of full throttle, so they start slowing from the same
    // state and the brake is the only difference between them.
    for (clPlayerCar* b : {coasting.get(), braking.get()}) {
        for (int frame = 0; frame < 240; ++frame) {
            step(*b, 0.0f, 1.0f);
        }
    }
    for (int frame = 0; frame < 60; ++frame) {
        step(*coasting);
        braking->exec(0.0f, 0.0f, 1.0f, true, false, false, false, 0.0f, 0, 999.9f, false, false);
    }
    EXPECT_LT(braking->getMotion().speedKmh, coasting->getMotion().speedKmh);
}

// steerValue is the steering with its sign turned, and so a positive steer lowers the heading.
// With setReverse on the sign is not turned, and 0.5 stays 0.5.
TEST_F(PlayerCarStepTest, SteeringTurnsTheHeadingDownForAPositiveSteer)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 120; ++frame) {
        step(*body, 0.5f, 1.0f);
    }
    EXPECT_LT(body->getMotion().heading, -1.0f);
    EXPECT_LT(body->getMotion().steerValue, 0.0f);
    const auto reversed = MakePlayerCar(0.0f, 0.0f, 0.0f);
    reversed->setReverse(true);
    EXPECT_TRUE(reversed->getEgData().reverse);
    step(*reversed, 0.5f);
    EXPECT_EQ(reversed->getMotion().steerValue, 0.5f) << "riding backward mirrors the steering";
}

TEST_F(PlayerCarStepTest, TheRevLimiterJitterFollowsTheSpeedsFraction)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clPlayerCar::stMotion& mo = body->getMotion();
    // Preset to something other than 0, so that the 0 after the step shows that the step wrote the
    // field.
    mo.speedJitter = 5.0f;
    step(*body);
    EXPECT_EQ(mo.speedJitter, 0.0f) << "no top-gear extra: no jitter";
}

TEST_F(PlayerCarStepTest, TheSlipstreamStateIsHeldForItsCountAndItsEdgesLastAFrame)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    srps::clSripStream::stState& s = body->getSripStream().getState();
    s.holdCount = 2;
    s.level = 3;
    s.accelTarget = 5.0f;
    s.factorTarget = 0.5f;
    struct Frame {
        int holdCount;
        bool inStream;
        bool onEdge;
        bool offEdge;
    };
    // The count is tested before it is lowered: 2 and 1 both give a frame in the stream, and the
    // frame that starts at 0 is the first one outside. Each edge flag is up only on the frame
    // where the state changes. The level and the two targets go back to 0, 0 and 1 on the very
    // first step, so whoever supplies them has to do so again each frame.
    const Frame frames[] = {
        {1, true, true, false}, {0, true, false, false}, {0, false, false, true}, {0, false, false, false}};
    for (const Frame& f : frames) {
        step(*body);
        EXPECT_EQ(s.level, 0);
        EXPECT_EQ(s.accelTarget, 0.0f);
        EXPECT_EQ(s.factorTarget, 1.0f);
        EXPECT_EQ(s.holdCount, f.holdCount);
        EXPECT_EQ(s.inStream != 0, f.inStream) << f.holdCount;
        EXPECT_EQ(s.onEdge != 0, f.onEdge);
        EXPECT_EQ(s.offEdge != 0, f.offEdge);
    }
}

TEST_F(PlayerCarStepTest, TheWallAvoidanceSteersAwayFromTheWallTheProbesFound)
{
    // A straight line along +z at x = 0: without a lap tracker its direction runs from the
    // last point back to point 1 (along -z), so a body at x = -50 is on its negative side.
    const auto setUp = MakeCentreLineSetUp(m_scene.root(), StraightCentreLine(0.0f, 0.0f, 10.0f, 100));
    struct Case {
        float x;  // -50: the negative side, +50 the positive one
        float front, rear;
        float steer;
        int wait;
        bool kick;
        float wallSteer;
        bool hold;
    };
    // On the negative side the probes look towards +x. A negative wallSteer is added to the
    // heading and turns the bike to -x, away from that wall; a steer of -0.5 raises the heading
    // and so aims at the wall. When the front reads 1 unit more than the rear the turn is 0.4, and
    // with 5 units more it ends at the cap of 1. The rows at x = 50 mirror the signs.
    const Case cases[] = {
        {-50.0f, -20.0f, -20.0f, 0.0f, 18, false, -0.7f, true},  // far, level: the fixed turn
        {-50.0f, -10.0f, -10.0f, 0.0f, 18, false, 0.0f, false},  // near, level: none
        {-50.0f, -10.0f, -5.0f, 0.0f, 18, false, -1.0f, true},   // closing in: the gradual one, at most 1
        {-50.0f, -10.0f, -9.0f, 0.0f, 18, false, -0.4f, true},
        {-50.0f, -10.0f, -5.0f, -0.5f, 18, false, -1.0f, true},  // steering at the wall: the most
        {-50.0f, -20.0f, -20.0f, 0.0f, 0, false, -0.06f, true},  // the hold ran out: capped
        {-50.0f, -2.0f, -2.0f, 0.0f, 0, false, 0.0f, false},     // the wall went away: released
        {-50.0f, 0.0f, 0.0f, 0.0f, 18, true, 0.7f, false},       // an armed kick steers back once
        {50.0f, 20.0f, 20.0f, 0.0f, 18, false, 0.7f, true},      // the mirror image
        {50.0f, 10.0f, 5.0f, 0.0f, 18, false, 1.0f, true},
        {50.0f, 10.0f, 5.0f, 0.0f, 0, false, 0.06f, true},
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(c.x, 300.0f, 0.0f);
        clPlayerCar::stMotion& mo = body->getMotion();
        mo.velocity = {0.0f, 0.0f, 100.0f / 3.6f};
        mo.wallFrontSide = c.front;
        mo.wallRearSide = c.rear;
        // A wait of 0 stands for a correction that has already used up its frames, so the hold has
        // to be on as well. The step then allows no more than 0.06, or releases the hold once the
        // probes read only 2.
        mo.wallCorrectHold = c.wait == 0;
        mo.wallCorrectWait = c.wait;
        (c.x < 0.0f ? mo.wallKickLeft : mo.wallKickRight) = c.kick;
        step(*body, c.steer);
        EXPECT_NEAR(mo.wallSteer, c.wallSteer, 1e-5f) << c.x << ' ' << c.front << ' ' << c.rear << ' ' << c.wait;
        EXPECT_EQ(mo.wallCorrectHold, c.hold) << c.x << ' ' << c.front << ' ' << c.rear << ' ' << c.wait;
        EXPECT_FALSE(mo.wallKickLeft);
        EXPECT_FALSE(mo.wallKickRight);
    }
}

TEST_F(PlayerCarStepTest, TheCurveSteeringResistanceGrowsWithSteeringAndSpeed)
{
    struct Case {
        float steer;
        float kmh;
        float resist;
    };
    // sc_handle 0.3, sc_speed 200, sc_power 0.15, sc_up 0.01, sc_down 0.06.
    const Case cases[] = {
        {0.2f, 250.0f, 0.0f},
        {0.8f, 250.0f, 50.0f * (0.15f * 0.5f) * 0.06f},
        {0.8f, 150.0f, 30.0f * (0.15f * 0.5f) * 0.01f},
        {-1.0f, 400.0f, 80.0f * (0.15f * 0.7f) * 0.06f},
        {-1.0f, 50.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        // The resistance is worked out from the speed stored by the previous frame, so setting
        // speedKmh is enough and the body does not have to move.
        body->getMotion().speedKmh = c.kmh;
        step(*body, c.steer);
        EXPECT_FLOAT_EQ(body->getMotion().steerResist, c.resist) << c.steer << ' ' << c.kmh;
    }
    // This switch is global and shared with the other tests in the program, so its value is saved
    // and put back right after the step. With it off the step does not touch steerResist at all:
    // the 9 stays, instead of being cleared to 0.
    const int active = DEF_DRIFT_SC_HANDLE_ACTIVE;
    DEF_DRIFT_SC_HANDLE_ACTIVE = 0;
    const auto off = MakePlayerCar(0.0f, 0.0f, 0.0f);
    off->getMotion().speedKmh = 250.0f;
    off->getMotion().steerResist = 9.0f;
    step(*off, 0.8f);
    DEF_DRIFT_SC_HANDLE_ACTIVE = active;
    EXPECT_EQ(off->getMotion().steerResist, 9.0f);
}

TEST_F(PlayerCarStepTest, TheBrakeDragReachesTheEngineAsItsBrakeForce)
{
    struct Case {
        int bike;
        float steer;
        float accel;
        float brake;
        float systemBrake;
        bool move;
        float brakeForce;
        float revRate;
    };
    const float resist = 50.0f * (0.15f * 0.5f) * 0.06f;  // steering 0.8 at 250 km/h
    // The sum of the brake terms reaches the engine times 4: the owner's 0.5 becomes 2. With
    // `resist` at 50 × 0.075 × 0.06 = 0.225, the naked bike gets 0.9, and the scooter, whose
    // weight is 7 instead of 1 under throttle, gets 6.3. A body that may not move passes no brake
    // force even with the brake held, and its revRate is 3.
    const Case cases[] = {
        {0, 0.0f, 0.0f, 0.0f, 0.5f, true, 2.0f, 1.0f},  // the owner's brake
        {0, 0.0f, 0.0f, 1.0f, 0.0f, true, 1.0f * 3.0f * 1.0f * 0.026f * 1.0f * 2.0f * 4.0f, 1.0f},
        {0, 0.8f, 1.0f, 0.0f, 0.0f, true, 1.0f * resist * 4.0f, 1.0f},           // naked: the throttle adds none
        {2, 0.8f, 1.0f, 0.0f, 0.0f, true, (6.0f + 1.0f) * resist * 4.0f, 1.0f},  // scooter: 6 more with it
        {0, 0.0f, 0.0f, 1.0f, 0.0f, false, 0.0f, 3.0f},                          // may not move
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f, c.bike);
        clPlayerCar::stMotion& mo = body->getMotion();
        mo.speedKmh = 250.0f;
        mo.systemBrake = c.systemBrake;
        body->exec(c.steer, c.accel, c.brake, c.move, false, false, false, 0.0f, 0, 999.9f, false, false);
        const egData& e = body->getEgData();
        EXPECT_NEAR(e.brakeForce, c.brakeForce, 1e-5f) << c.bike << ' ' << c.steer << ' ' << c.brake;
        EXPECT_EQ(e.revRate, c.revRate);
        EXPECT_FLOAT_EQ(e.driveBonus, c.accel > 0.0f ? 1.0f / 5.6f : 0.0f);
        EXPECT_EQ(e.throttle, c.accel);
        EXPECT_EQ(mo.boostScale, c.accel > 0.0f ? 1.0f : 0.0f);
    }
}

TEST(PlayerCarCentrePullTest, InAPullSectionTheSteeredBodyIsDrawnTowardsTheLine)
{
    // On the ride course, a runner brought up to centre-line point 20 (inside HIGHWAY's
    // first curve section) and two bodies riding along the line 40 units beside it there at
    // 72 km/h, one with the pull on.
    const TempWorkDir dir;
    const clRideWorld world(dir.path());
    const std::vector<stVector3>& line = world.centreLine();
    // The runner is taken through every point from 0 to 20 instead of being put down at 20, so
    // that its tracked lap point advances along the course to the section under test.
    for (int point = 0; point <= 20; ++point) {
        clMatrix runner = clMatrix::identity();
        runner.m[12] = line[static_cast<std::size_t>(point)].x;
        runner.m[14] = line[static_cast<std::size_t>(point)].z;
        world.track(runner);
    }
    const stVector3 at = line[20];
    const stVector3 next = line[21];
    const float length = std::hypot(next.x - at.x, next.z - at.z);
    const float ax = (next.x - at.x) / length;
    const float az = (next.z - at.z) / length;
    float beside[2] = {};
    for (const int active : {0, 1}) {
        DEF_CORRECT_CPULL_ACTIVE = active;
        // (ax, az) is the unit direction of the line and (az, -ax) is at right angles to it, so
        // the body starts exactly 40 units to the side. The heading comes from atan2(ax, az)
        // because 0 degrees is +z and 90 is +x.
        const auto body = MakePlayerCar(at.x + az * 40.0f, at.z - ax * 40.0f, std::atan2(ax, az) * 57.29578f);
        body->setLapRunner(world.runner());
        drive(*body, 20.0f);
        body->exec(0.5f, 0.0f, 0.0f, true, false, false, false, 0.0f, 0, 999.9f, false, false);
        const stVector3 p = body->getMotion().position;
        // The offset from point 20 projected on the same sideways direction, 40 at the start.
        // Steering and travel change it equally in both runs, so the difference between the runs
        // is the pull alone.
        beside[active] = (p.x - at.x) * az - (p.z - at.z) * ax;
    }
    DEF_CORRECT_CPULL_ACTIVE = 0;
    // 0.02 × 40 units × |steer| 0.5 × 72 km/h × 0.01 nearer the line.
    EXPECT_NEAR(beside[0] - beside[1], 0.288f, 0.01f);
}

namespace {

// A velocity of `metresPerSecond` along heading `degrees` in plan view.
stVector3 Along(float degrees, float metresPerSecond)
{
    // Heading 0 points to +z and 90 to +x, so x takes the sine and z the cosine, the other way
    // round from the usual angle in a plane.
    const float h = degrees * DEG_TO_RAD;
    return {std::sin(h) * metresPerSecond, 0.0f, std::cos(h) * metresPerSecond};
}

}  // namespace

// The expected values below are worked out by hand from the step's formulas, on records
// whose words make each formula's terms tell apart.

TEST_F(PlayerCarStepTest, TheSpeedKeptBlendsTheFrontAndBackKeepByTheVelocitysAngleToTheBike)
{
    // k = (unit(v) · unit(forward) + 1) / 2, v × (k × 0.98 + (1 - k) × 0.5), in 3D.
    clCarStatusBuilder record;
    record.record().speed_keep_front = 0.98f;
    record.record().speed_keep_back = 0.5f;
    struct Case {
        float heading;
        stVector3 velocity;
        stVector3 kept;
    };
    const Case cases[] = {
        {0.0f, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 9.8f}},     // ahead: k 1
        {0.0f, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -5.0f}},   // backward: k 0
        {0.0f, {10.0f, 0.0f, 0.0f}, {7.4f, 0.0f, 0.0f}},     // sideways: k 0.5, 0.74
        {0.0f, {6.0f, 0.0f, 8.0f}, {5.592f, 0.0f, 7.456f}},  // cos 0.8: k 0.9, 0.932
        {0.0f, {0.0f, 8.0f, 6.0f}, {0.0f, 7.072f, 5.304f}},  // climbing, cos 0.6: 0.884
        {90.0f, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 7.4f}},    // the bike faces +x
        {0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},      // standing: stays
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(record.get(), 0.0f, 0.0f, c.heading);
        clPlayerCar::stMotion& mo = body->getMotion();
        mo.velocity = c.velocity;
        // Only this part of the frame runs, so no engine force, grip or ground contact changes the
        // velocity. The last row matters because a velocity of zero has no direction: the result
        // has to stay 0 and must not become NaN.
        clPlayerCarProbe(*body).speedKeep();
        EXPECT_NEAR(mo.velocity.x, c.kept.x, 1e-5f) << c.heading << ' ' << c.velocity.x << ' ' << c.velocity.z;
        EXPECT_NEAR(mo.velocity.y, c.kept.y, 1e-5f) << c.heading << ' ' << c.velocity.y;
        EXPECT_NEAR(mo.velocity.z, c.kept.z, 1e-5f) << c.heading << ' ' << c.velocity.x << ' ' << c.velocity.z;
    }
}

TEST_F(PlayerCarStepTest, TheTurnIsTheArcAngleOfTheStepOnACircleSetBySteeringSpeedAndLoad)
{
    // theta = |steer| × load × 1 + |steerValue × 2| + |steer| × (1 - (c - 60) / 60) × 3 with
    // c the speed held to 60..120 km/h, less |steer| × 3 × accel while drifting; the turn
    // is asin(w / (K / sin theta)) with w the metres of the step and K = speed / 180 held
    // to 0.1..1, away from the side the steering value leans. Each row starts at 10.
    clCarStatusBuilder record;
    _st_car_status_& r = record.record();
    r.handle_angle = 2.0f;
    r.mue_accel_power = 1.0f;
    r.mue_accel = 3.0f;
    r.steer_speed_low = 60.0f;
    r.steer_speed_high = 120.0f;
    r.drift_accel_steer = 3.0f;
    struct Case {
        float steer;
        float accel;
        float load;
        float kmh;              // last step's speed
        float metresPerSecond;  // this step's
        bool drifting;
        bool airborne;
        float heading;
    };
    // First row by hand: 1 from the steering value plus 0.5 × 0.5 × 3 = 0.75 gives theta 1.75.
    // With w = 20 / 60 and K = 90 / 180, asin(0.3333 × sin 1.75° / 0.5) is 1.1666 degrees, and 10
    // - 1.1666 = 8.8334. While drifting, the throttle can push theta below 0, as in the row with
    // -0.5; the bike then goes straight on and does not turn the other way.
    const Case cases[] = {
        {0.5f, 0.0f, 0.0f, 90.0f, 20.0f, false, false, 8.833434f},             // theta 1.75, K 0.5
        {-0.5f, 0.0f, 0.0f, 90.0f, 20.0f, false, false, 11.166566f},           // the other way
        {-0.5f, 0.0f, 0.5f, 300.0f, 300.0f / 3.6f, false, false, 11.736239f},  // theta 1.25, K 1
        {0.5f, 0.0f, 0.0f, 10.0f, 3.0f, false, false, 8.750298f},              // theta 2.5, K 0.1
        {0.5f, 1.0f, 0.0f, 90.0f, 20.0f, true, false, 9.833334f},              // drifting: theta 0.25
        {0.5f, 1.0f, 0.0f, 150.0f, 20.0f, true, false, 10.0f},                 // drifting: theta -0.5
        {0.5f, 0.0f, 0.0f, 90.0f, 20.0f, false, true, 10.0f},                  // in the air
        {0.0f, 0.0f, 1.0f, 90.0f, 20.0f, false, false, 10.0f},                 // no steering
        {0.5f, 0.0f, 0.0f, 90.0f, 0.0f, false, false, 10.0f},                  // not moving
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(record.get(), 0.0f, 0.0f, 10.0f);
        clPlayerCar::stMotion& mo = body->getMotion();
        egData e = body->getEgData();
        e.load = c.load;
        body->setEgData(e);
        mo.steerValue = -c.steer;
        // Two speeds are at work: K and the speed held to 60..120 come from this stored km/h
        // value, while the length of the step comes from the velocity set next. The rows give them
        // different values so that a mix-up would show.
        mo.speedKmh = c.kmh;
        mo.velocity = Along(10.0f, c.metresPerSecond);
        mo.drifting = c.drifting;
        mo.airborne = c.airborne;
        clPlayerCarProbe(*body).turn(c.steer, c.accel);
        EXPECT_NEAR(mo.heading, c.heading, 1e-4f) << c.steer << ' ' << c.kmh << ' ' << c.drifting << c.airborne;
    }
}

TEST_F(PlayerCarStepTest, TheMoveIsTheScaledVelocityPlusTheFallOverOneFrameAndAHundredTwentieth)
{
    // position += (u + u / 120) / 60 × 10 with u = velocity × (1 + rubber × 0.6) × 0.8 and
    // the fall speed added to u.y: 121/720 of u. The carried velocity is half the velocity.
    clCarStatusBuilder record;
    record.record().force_scaler = 0.8f;
    record.record().slide_carry = 0.5f;
    struct Case {
        stVector3 velocity;
        float fall;
        float rubber;
        stVector3 moved;
    };
    // In the second row x is 12 × 0.8 × 121 / 720 = 1.6133, but y is -35 × 121 / 720 = -5.8819:
    // the fall is added after the scaling and is not reduced by force_scaler. A rubber input of
    // 0.5 gives a scale of 1.3, and 30 × 0.8 × 1.3 = 31.2 moves the body by 5.2433.
    const Case cases[] = {
        {{0.0f, 0.0f, 30.0f}, 0.0f, 0.0f, {0.0f, 0.0f, 4.033333f}},
        {{12.0f, 0.0f, -5.0f}, -35.0f, 0.0f, {1.613333f, -5.881944f, -0.672222f}},
        {{0.0f, 0.0f, 30.0f}, 0.0f, 0.5f, {0.0f, 0.0f, 5.243333f}},  // the battle's move scale
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(record.get(), 0.0f, 0.0f, 0.0f);
        clPlayerCar::stMotion& mo = body->getMotion();
        const stVector3 from{100.0f, 5.0f, 200.0f};
        mo.position = from;
        mo.velocity = c.velocity;
        mo.fallVelocity.y = c.fall;
        mo.rubberInput = c.rubber;
        clPlayerCarProbe(*body).move();
        EXPECT_NEAR(mo.position.x - from.x, c.moved.x, 1e-4f) << c.velocity.x << ' ' << c.fall << ' ' << c.rubber;
        EXPECT_NEAR(mo.position.y - from.y, c.moved.y, 1e-4f) << c.velocity.x << ' ' << c.fall << ' ' << c.rubber;
        EXPECT_NEAR(mo.position.z - from.z, c.moved.z, 1e-4f) << c.velocity.x << ' ' << c.fall << ' ' << c.rubber;
        EXPECT_EQ(mo.prevPosition.z, from.z);
        // The carried velocity is taken from the unscaled velocity, so neither force_scaler nor
        // the rubber scale adds to it: 30 leaves 15 in the last row too.
        EXPECT_FLOAT_EQ(mo.lastVelocity.z, c.velocity.z * 0.5f);
        EXPECT_FLOAT_EQ(mo.rubberMoveScale, c.rubber * 0.6f);
    }
}

TEST_F(PlayerCarStepTest, TheSlideCorrectionLetsTheHeadingFollowASmallSlideAndPushesAgainstALargeOne)
{
    // phi = the plan-view angle from the aim to the velocity, held to 30; up to 10 degrees
    // the heading gains phi × 0.1 while not steered; beyond, rule 0 takes away
    // phi × 0.2 + 0.5 × phi × (-steer) × 0.4, rule 1 (|steer| + 0.5) × 0.3 × phi.
    clCarStatusBuilder record;
    _st_car_status_& r = record.record();
    r.slide_angle = 10.0f;
    r.slide_angle_max = 30.0f;
    r.slide_return = 0.1f;
    r.slide_power = 0.2f;
    r.slide_steer_power = 0.4f;
    r.slide_base = 0.5f;
    r.slide_scale = 0.3f;
    struct Case {
        float slide;  // the velocity's heading; the aim is along +z
        float climb;  // the velocity's and the aim's y, which the angle leaves out
        int type;
        float steer;
        float heading;
    };
    const Case cases[] = {
        {5.0f, 0.0f, 1, 0.0f, 0.5f},                                    // small, not steered: follows
        {5.0f, 0.0f, 1, 0.3f, 0.0f},                                    // small, steered: nothing
        {20.0f, 0.0f, 0, 0.5f, -2.0f},                                  // rule 0: 4 - 2
        {20.0f, 0.0f, 1, 0.5f, -6.0f},                                  // rule 1: 1 × 0.3 × 20
        {-20.0f, 0.0f, 0, -0.5f, 6.0f},                                 // rule 0 the other way: -4 - 2
        {-20.0f, 0.0f, 1, -0.5f, 6.0f}, {45.0f, 0.0f, 1, 0.0f, -4.5f},  // held to 30: 0.5 × 0.3 × 30
        {20.0f, 9.0f, 1, 0.5f, -6.0f},                                  // climbing slides the same
    };
    for (const Case& c : cases) {
        r.slide_type = c.type;
        const auto body = MakePlayerCar(record.get(), 0.0f, 0.0f, 0.0f);
        clPlayerCar::stMotion& mo = body->getMotion();
        mo.velocity = Along(c.slide, 20.0f);
        // The same climb goes into the velocity and the aim. Measured in 3D, the 20 degree slide
        // would shrink to about 18.2 and rule 1 would take away about 5.5; the expected 6 holds
        // only if y is left out of the angle.
        mo.velocity.y = c.climb;
        mo.aimVelocity = {0.0f, c.climb, 20.0f};
        mo.steerValue = -c.steer;
        clPlayerCarProbe(*body).slideCorrection(c.steer);
        EXPECT_NEAR(mo.heading, c.heading, 1e-4f) << c.slide << ' ' << c.type << ' ' << c.steer;
    }
    // With no aim (the body may not move) there is no slide to follow.
    const auto body = MakePlayerCar(record.get(), 0.0f, 0.0f, 0.0f);
    // aimVelocity is left at zero, and there is no angle to a vector without length. With an aim
    // along +z the same 5 degree slide would add 0.5 to the heading, as in the first row, so the 0
    // shows that the correction was skipped.
    body->getMotion().velocity = Along(5.0f, 20.0f);
    clPlayerCarProbe(*body).slideCorrection(0.0f);
    EXPECT_EQ(body->getMotion().heading, 0.0f);
}
