/*
 * Exercises the motion of a single obstacle: placement on the ground, the per-frame step, and hits
 * by vehicles, other obstacles and walls. An impulse or a vehicle hit sets an obstacle moving,
 * then update steps it once per call and returns false when there is nothing to step. Ground,
 * walls, race state and pass-by settings come from shared objects outside the obstacle, so the
 * fixtures create these first. Many expected numbers are the motion constants worked through by
 * hand, so changing a constant means recomputing them.
 */
#include "race/obs/clObstacle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "race/clWorkSpace.h"
#include "race/coll/clPlaneHitManager.h"
#include "race/obs/clObstacleManager.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "race/sound/clBikeSoundManager.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/ObstacleMapWriter.h"
#include "tests/support/race/RaceSoundScriptWriter.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

constexpr int DRUMCAN = nsObs::TYPE_DRUMCAN;
constexpr int OBS_PASS_SOUND = 139;

// An unrotated vehicle at height 0; elements 12 and 14 are the x and z translation.
clMatrix CarAt(float x, float z)
{
    clMatrix m = clMatrix::identity();
    m.m[12] = x;
    m.m[14] = z;
    return m;
}

// Sets an obstacle moving with exactly `v` (an impulse sets it moving; the velocity then
// replaces what the impulse left).
void Launch(clObstacle& obstacle, const clVector3d& v)
{
    const stVector3 push = {0.0f, 1.0f, 0.0f};
    obstacle.setHitAddForce(&push);
    obstacle.setVelocity(v);
}

// Catches both NaN and infinity, which a comparison with an expected value could miss.
bool Finite(const clMatrix& m)
{
    for (float f : m.m) {
        if (!std::isfinite(f)) {
            return false;
        }
    }
    return true;
}

class ObstacleMotionTest : public testing::Test {
protected:
    // The edges at 200 matter: tests place obstacles beyond them, or knock them over, to lose the
    // ground.
    ScopedGround m_ground{FlatGrid(-200.0f, -200.0f, 200.0f, 200.0f, 0.0f)};
};

}  // namespace

TEST_F(ObstacleMotionTest, OnFlatGroundTheObstacleKeepsThePureHeadingMatrix)
{
    // The arguments are x, z, heading in degrees, stack height, type and scatter index; the second
    // one ends up in element 14, not 13.
    const clObstacle cone(10.0f, 20.0f, 30.0f, 0.0f, 0, 0);
    const clMatrix& w = cone.getWorkMatrix();
    const float c = std::cos(30.0f * 3.14159265f / 180.0f);
    const float s = std::sin(30.0f * 3.14159265f / 180.0f);
    // For 30 degrees c is about 0.866 and s is 0.5. The middle row stays (0, 1, 0): flat ground
    // adds no tilt to the heading.
    const float expected[12] = {c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, 0.0f, c, 0.0f};
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(w.m[i], expected[i], 1e-6f) << i;
    }
    EXPECT_EQ(cone.getTumbleAxis().x, 0.0f);
    EXPECT_EQ(w.m[12], 10.0f);
    EXPECT_EQ(w.m[14], 20.0f);
    EXPECT_FALSE(cone.isMoving());
    // The stack height is added to the ground's, here 0 + 9.04.
    const clObstacle stacked(0.0f, 0.0f, 0.0f, 9.04f, DRUMCAN, 0);
    EXPECT_FLOAT_EQ(stacked.getPosition().y, 9.04f);
    // A type outside the table stands as a cone.
    EXPECT_EQ(clObstacle(0.0f, 0.0f, 0.0f, 0.0f, 40, 0).getType(), 0);
}

TEST_F(ObstacleMotionTest, WithoutGroundThePlacementKeepsHeightZeroAndNoStack)
{
    // x = 1000 is far outside the ground. With no ground height to stand on, the stack height is
    // dropped as well, so y is 0 and not 9.04.
    const clObstacle off(1000.0f, 0.0f, 0.0f, 9.04f, DRUMCAN, 0);
    EXPECT_EQ(off.getPosition().y, 0.0f);
}

TEST_F(ObstacleMotionTest, ARestingObstacleDoesNotStep)
{
    clObstacle cone(0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    // An obstacle that was never hit reports that no step was made, which is also how a caller
    // sees that one has come to rest.
    EXPECT_FALSE(cone.update());
}

TEST_F(ObstacleMotionTest, AFallIntoTheGroundBouncesWithAFifteenthOfItsDownwardSpeed)
{
    clObstacle drum(0.0f, 0.0f, 0.0f, 0.0f, DRUMCAN, 0);
    Launch(drum, {1.0f, -2.0f, 0.5f});
    EXPECT_TRUE(drum.update());
    // A fall at 2.0 comes back as 0.315 upwards, a little over 0.15 of it. The sideways speed
    // keeps 0.86: 1.0 becomes 0.86 and 0.5 becomes 0.43.
    EXPECT_FLOAT_EQ(drum.getVelocity().y, 0.315f);
    EXPECT_FLOAT_EQ(drum.getVelocity().x, 0.86f);
    EXPECT_FLOAT_EQ(drum.getVelocity().z, 0.43f);
    EXPECT_NEAR(drum.getPosition().y, 0.0f, 1e-5f);
    EXPECT_TRUE(drum.isMoving());
}

TEST_F(ObstacleMotionTest, ASlowSlideOnAFaceStopsAtOneTenthAndNotAbove)
{
    struct Case {
        float speed;  // before the bounce's 0.86
        bool stops;
    };
    // The two speeds fall on either side of the limit after the bounce: 0.116 x 0.86 = 0.0998
    // stops, and 0.128 x 0.86 = 0.1101 slides on.
    for (const Case& c : {Case{0.116f, true}, Case{0.128f, false}}) {
        clObstacle drum(0.0f, 0.0f, 0.0f, 0.0f, DRUMCAN, 0);
        Launch(drum, {c.speed, -1.0f, 0.0f});
        drum.update();
        EXPECT_EQ(drum.isMoving(), !c.stops) << c.speed;
        // Stopping also zeroes the velocity, so no leftover speed is there when the next hit adds
        // to it.
        EXPECT_EQ(drum.getVelocity().x == 0.0f, c.stops) << c.speed;
    }
}

TEST_F(ObstacleMotionTest, AWeakImpulseIsIgnoredAndAStrongOneAddsTheWholeScatterPair)
{
    clObstacle cone(0.0f, 0.0f, 0.0f, 0.0f, 0, 3);
    // An impulse of 0.19 is dropped entirely: it neither sets the cone moving nor leaves a trace
    // in the velocity.
    const stVector3 weak = {0.19f, 0.0f, 0.0f};
    cone.setHitAddForce(&weak);
    EXPECT_FALSE(cone.isMoving());
    EXPECT_EQ(cone.getVelocity().x, 0.0f);
    const stVector3 strong = {40.0f, 0.0f, 0.0f};
    cone.setHitAddForce(&strong);
    EXPECT_TRUE(cone.isMoving());
    // The scatter pair for index 3 is added unscaled here, whereas a vehicle hit scales it by the
    // strength of the hit.
    EXPECT_FLOAT_EQ(cone.getVelocity().x, 40.0f + nsObs::ADJ_TABLE[3].x);
    EXPECT_FLOAT_EQ(cone.getVelocity().z, nsObs::ADJ_TABLE[3].z);
    stVector3 a = {1.0f, 2.0f, 3.0f};
    stVector3 b = a;
    // Both vectors are outputs and are overwritten with zeros, whatever the caller had in them.
    clObstacle::getHitAddForce(&a, &b);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(b.z, 0.0f);
}

TEST_F(ObstacleMotionTest, AnObstacleKnockedOffTheGroundIsDisabled)
{
    // From 190 a step of 40 ends near 230, past the ground's edge at 200.
    clObstacle cone(190.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    Launch(cone, {40.0f, 0.0f, 0.0f});
    // The frame that loses the ground still counts as a step and returns true; the obstacle is
    // disabled during it, and only the next call returns false.
    EXPECT_TRUE(cone.update());
    EXPECT_FALSE(cone.isEnabled());
    EXPECT_FALSE(cone.update());
    // reset brings a disabled obstacle back into use.
    cone.reset(0.0f, 0.0f, 0.0f, 0);
    EXPECT_TRUE(cone.isEnabled());
}

TEST_F(ObstacleMotionTest, AKnockedConeComesToRestOnTheGround)
{
    clObstacle cone(0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    const stVector3 push = {1.5f, 0.8f, 0.3f};
    cone.setHitAddForce(&push);
    int frames = 0;
    // The frame limit keeps a cone that never settles from hanging the test; the check after the
    // loop then reports it.
    while (cone.update() && frames < 600) {
        ++frames;
        ASSERT_TRUE(Finite(cone.getPostureMatrixRef())) << frames;
    }
    EXPECT_FALSE(cone.isMoving());
    EXPECT_LT(frames, 600);
    EXPECT_GT(cone.getPosition().x, 1.0f);
    // The height is checked loosely because the pose in which the cone stops is not fixed.
    EXPECT_NEAR(cone.getPosition().y, 0.0f, 3.0f);
}

TEST(ObstacleRolling, ASmallCushionDrumOnItsSideRollsDownhillALargeOneDoesNot)
{
    // The ground rises along x: downhill is -x.
    const ScopedGround ground(RampGrid(-200.0f, -200.0f, 200.0f, 200.0f, -80.0f, 80.0f));
    for (int type : {nsObs::TYPE_CUSHION_DRUM_S, nsObs::TYPE_CUSHION_DRUM_L}) {
        clObstacle drum(0.0f, 0.0f, 0.0f, 0.0f, type, 0);
        // Used as the starting height, so that the lying drum rests on the slope and isn't sunk
        // into it.
        const float half = nsObs::GetData(type)->box[0].x;
        // On its side, its axis across the slope.
        drum.synchro({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, half, 0.0f});
        // Starting from zero velocity, any movement has to come from the roll itself.
        drum.setVelocity({});
        for (int i = 0; i < 30; ++i) {
            drum.update();
        }
        // The roll depends on the type: in the same pose on the same slope, the small drum gains
        // roll speed and moves towards -x, while the large one's roll speed stays 0.
        if (type == nsObs::TYPE_CUSHION_DRUM_S) {
            EXPECT_GT(drum.getRollSpeed(), 0.0f);
            EXPECT_LT(drum.getPosition().x, -1.0f);
        } else {
            EXPECT_EQ(drum.getRollSpeed(), 0.0f);
        }
    }
}

TEST(ObstacleSynchro, OnlyCushionDrumsGiveTheirPose)
{
    const ScopedGround ground(FlatGrid(-200.0f, -200.0f, 200.0f, 200.0f, 0.0f));
    // Sentinel values: a call that returns false must leave its outputs alone, and 9 would show a
    // write.
    clVector3d f = {9.0f, 9.0f, 9.0f};
    clVector3d u = f;
    clVector3d p = f;
    EXPECT_FALSE(clObstacle(0.0f, 0.0f, 0.0f, 0.0f, 0, 0).getSynchroValue(f, u, p));
    EXPECT_EQ(f.x, 9.0f);
    EXPECT_TRUE(clObstacle(5.0f, 6.0f, 0.0f, 0.0f, nsObs::TYPE_CUSHION_DRUM_S, 0).getSynchroValue(f, u, p));
    // With heading 0 the pose is forward along z and up along y, the same order of arguments that
    // synchro takes.
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(u.y, 1.0f);
    EXPECT_EQ(f.z, 1.0f);
}

namespace {

// Sets up a running race with sounds recorded. The manager is created in the constructor's body,
// after the scripts, because it reads the pass-by speed of 50 and range of 30 when it is
// constructed. No obstacle map is written: the tests create their own obstacles and need the
// manager for its settings.
class ObstacleHitTest : public testing::Test {
protected:
    ObstacleHitTest()
    {
        WriteObsSoundScripts(m_root.path());
        WriteEnvSoundScript(m_root.path(), {50.0f, 30.0f, 15.0f});
        m_work.setStart(true);
        m_manager = std::make_unique<clObstacleManager>(false);
    }

    TempWorkDir m_root;
    clWorkSpace m_work;
    SndCallRecorder m_recorder;
    ScopedGround m_ground{FlatGrid(-300.0f, -300.0f, 300.0f, 300.0f, 0.0f)};
    std::unique_ptr<clObstacleManager> m_manager;
};

}  // namespace

TEST_F(ObstacleHitTest, AVehicleBeyond50UnitsIsNotTestedAndClearsTheNearFlag)
{
    clBikeSoundManager sound;
    clObstacle cone(0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    const clMatrix near = CarAt(20.0f, 0.0f);
    // The third argument is the speed, the fourth the velocity and the sixth a scale on the hit.
    // The seventh is true for the player and false for a rival, and the last counts the wall
    // slides made so far.
    EXPECT_FALSE(cone.chkCollisionWithCar(&near, nullptr, 100.0f, {0.0f, 0.0f, 1.0f}, 0, 0.2f, true, 0));
    EXPECT_TRUE(cone.isNearCar());
    // 50.1 is just past the limit. The early return must still clear the near flag, or the
    // obstacle would stay marked as near after the vehicle has gone.
    const clMatrix far = CarAt(50.1f, 0.0f);
    EXPECT_FALSE(cone.chkCollisionWithCar(&far, nullptr, 100.0f, {-1.0f, 0.0f, 0.0f}, 0, 1.0f, true, 0));
    EXPECT_FALSE(cone.isNearCar());
    EXPECT_FALSE(cone.isMoving());
}

TEST_F(ObstacleHitTest, PassingBesideAConeSoundsOnceUntilThePlayerLeavesTheRangeNeverForAPole)
{
    clBikeSoundManager sound;
    clObstacle cone(0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    clObstacle pole(0.0f, 100.0f, 0.0f, 0.0f, 1, 0);
    // With the script's speed of 50 and range of 30, a pass at 49 is too slow and one at 40 units
    // is out of range. The sound manager is updated after each test, as a requested sound reaches
    // the recorder through that update.
    const auto pass = [&](clObstacle& obstacle, float x, float z, float speed) {
        const clMatrix car = CarAt(x, z);
        obstacle.chkCollisionWithCar(&car, nullptr, speed, {0.0f, 0.0f, 1.0f}, 0, 0.2f, true, 0);
        sound.update(car);
    };
    pass(cone, 20.0f, 0.0f, 49.0f);  // too slow: near, silent
    EXPECT_EQ(m_recorder.plays(OBS_PASS_SOUND), 0);
    pass(cone, 40.0f, 0.0f, 60.0f);  // out of range: re-armed
    // Thirty frames in range give one sound, because the near flag holds until a frame finds the
    // vehicle out of range.
    for (int i = 0; i < 30; ++i) {
        pass(cone, 20.0f, 0.0f, 60.0f);
    }
    EXPECT_EQ(m_recorder.plays(OBS_PASS_SOUND), 1);
    pass(cone, 40.0f, 0.0f, 60.0f);
    pass(cone, 20.0f, 0.0f, 60.0f);
    EXPECT_EQ(m_recorder.plays(OBS_PASS_SOUND), 2);
    // The same speed and distance that sound for a cone give nothing for type 1, whose near flag
    // isn't set either.
    for (int i = 0; i < 30; ++i) {
        pass(pole, 20.0f, 100.0f, 60.0f);
    }
    EXPECT_EQ(m_recorder.plays(OBS_PASS_SOUND), 2);
    EXPECT_FALSE(pole.isNearCar());
}

TEST_F(ObstacleHitTest, ARivalIntoARestingConePassesItsVelocityLiftKickAndScatter)
{
    const int scatter = 7;
    clObstacle cone(0.0f, 10.0f, 0.0f, 0.0f, 0, scatter);
    // The rival's nose reaches past the cone's centre.
    const clMatrix rival = CarAt(0.0f, -1.0f);
    const clVector3d v = {0.0f, 0.0f, 3.0f};
    ASSERT_TRUE(cone.chkCollisionWithCar(&rival, nullptr, 100.0f, v, 0, 1.0f, false, 0));
    EXPECT_TRUE(cone.isTouched());
    EXPECT_TRUE(cone.isMoving());
    const nsObs::stAdjust& adj = nsObs::ADJ_TABLE[scatter];
    // K is the vehicle's speed times the hit scale, 3 x 1. It gives a scatter factor of 0.03 x 3 =
    // 0.09, so before scatter x is -0.15 and z is -0.125 + 3 - 0.15 = 2.725, and y is 0.2 x 3 =
    // 0.6.
    const float K = 3.0f;
    const float f = std::min(0.03f * K, 1.0f);
    // q points from the rival to the cone: (0, 0, 1); lift is 0 on the ground.
    EXPECT_NEAR(cone.getVelocity().x, -0.05f * K + f * adj.x, 1e-5f);
    EXPECT_NEAR(cone.getVelocity().z, -0.125f + 3.0f - 0.05f * K + f * adj.z, 1e-5f);
    EXPECT_NEAR(cone.getVelocity().y, 0.2f * K, 1e-6f);
    EXPECT_EQ(cone.getSpinRate(), 1.0f);
    // A rival's hit is silent; only a hit with the player flag set may play.
    EXPECT_EQ(m_recorder.calls().size(), 0u);
}

TEST_F(ObstacleHitTest, TheLiftIsClampedAndThePlayerPassesAFifthOfItsVelocity)
{
    struct Case {
        float scale;
        float speed;
        float vy;
    };
    // In the first case 0.2 x 100 x 1 = 20 is cut to 2. In the second, 0.2 x 5 x 0.2 = 0.2 stays
    // under the limit, with the scale of 0.2 being the fifth that is passed on.
    for (const Case& c : {Case{1.0f, 100.0f, 2.0f}, Case{0.2f, 5.0f, 0.2f * 5.0f * 0.2f}}) {
        clObstacle cone(0.0f, 10.0f, 0.0f, 0.0f, 0, 0);
        const clMatrix car = CarAt(0.0f, -1.0f);
        ASSERT_TRUE(cone.chkCollisionWithCar(&car, nullptr, 100.0f, {0.0f, 0.0f, c.speed}, 0, c.scale, false, 0));
        EXPECT_FLOAT_EQ(cone.getVelocity().y, c.vy) << c.scale;
    }
}

TEST_F(ObstacleHitTest, ATouchedObstacleIsHitAgainOnlyByPointsNearTheGround)
{
    const clMatrix car = CarAt(0.0f, -1.0f);
    const clVector3d v = {0.0f, 0.0f, 1.0f};
    // Untouched, a box 20 above the road is still hit.
    clObstacle high(0.0f, 10.0f, 0.0f, 20.0f, 0, 0);
    // The height limit tested below applies only once an obstacle has been touched, so this first
    // hit counts even at 20.
    EXPECT_TRUE(high.chkCollisionWithCar(&car, nullptr, 10.0f, v, 0, 1.0f, false, 0));
    clObstacle cone(0.0f, 10.0f, 0.0f, 0.0f, 0, 0);
    ASSERT_TRUE(cone.chkCollisionWithCar(&car, nullptr, 10.0f, v, 0, 1.0f, false, 0));
    // Touched and flying back over the vehicle: its lowest points are 13 up.
    cone.synchro({0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 13.0f, 10.0f});
    EXPECT_FALSE(cone.chkCollisionWithCar(&car, nullptr, 10.0f, v, 0, 1.0f, false, 0));
    cone.synchro({0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 12.9f, 10.0f});
    // The limit lies at 13 and is exclusive: with its lowest points at 13 the cone is passed over,
    // at 12.9 it is hit. The pose is set anew before each test because the earlier hit moved the
    // cone.
    EXPECT_TRUE(cone.chkCollisionWithCar(&car, nullptr, 10.0f, v, 0, 1.0f, false, 0));
}

TEST_F(ObstacleHitTest, ThePlayersHitSoundsExceptAtTheGoal)
{
    clBikeSoundManager sound;
    const clMatrix car = CarAt(0.0f, -1.0f);
    for (bool goal : {true, false}) {
        m_work.setGoal(goal);
        m_recorder.clear();
        // A new cone for each pass, since a hit leaves it touched and moving and would change how
        // the second pass is tested.
        clObstacle cone(0.0f, 10.0f, 0.0f, 0.0f, 0, 0);
        ASSERT_TRUE(cone.chkCollisionWithCar(&car, nullptr, 100.0f, {0.0f, 0.0f, 20.0f}, 0, 0.2f, true, 0));
        sound.update(car);
        EXPECT_EQ(m_recorder.played().empty(), goal) << goal;
    }
}

TEST_F(ObstacleHitTest, TheSameHitsGiveBitIdenticalMotion)
{
    const auto run = [] {
        // The scatter comes from the fixed index 4 and not from a random source, which is what
        // makes a repeated run possible.
        clObstacle cone(0.0f, 10.0f, 15.0f, 0.0f, 0, 4);
        const clMatrix car = CarAt(0.5f, -1.0f);
        cone.chkCollisionWithCar(&car, nullptr, 100.0f, {0.3f, 0.0f, 4.0f}, 0, 1.0f, false, 0);
        for (int i = 0; i < 120; ++i) {
            cone.update();
        }
        return cone.getPostureMatrixRef();
    };
    const clMatrix a = run();
    const clMatrix b = run();
    // Comparing bytes is stricter than comparing floats, as it tells -0 from 0. Equal NaNs would
    // pass it, hence the check that follows.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_TRUE(Finite(a));
}

TEST_F(ObstacleHitTest, ObstaclesTouchingOneAnotherPushApart)
{
    clObstacle a(0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    const clObstacle b(5.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    // Two cones 7 apart don't touch, while those 5 apart do. An obstacle without data can't be
    // tested and counts as no contact.
    const clObstacle far(7.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    EXPECT_FALSE(a.chkCollisionWithObs(&far.getPostureMatrixRef(), far.getData(), {1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(a.chkCollisionWithObs(&b.getPostureMatrixRef(), nullptr, {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(a.chkCollisionWithObs(&b.getPostureMatrixRef(), b.getData(), {-1.0f, 0.0f, 0.0f}));
    EXPECT_LT(a.getVelocity().x, -0.9f);
    // The push changes the velocity but doesn't set the obstacle moving, unlike a vehicle's hit.
    EXPECT_FALSE(a.isMoving());
}


namespace {

// A flat road with a wall across it at z = 12, facing back down the road, and a race
// set-up (the slide along a wall needs one).
class ObstacleWallSlideTest : public testing::Test {
protected:
    static constexpr int COURSE = 4;

    ObstacleWallSlideTest()
    {
        WriteSetUpScripts(m_root.path());
        WriteLineFile(m_root.path(), COURSE, nsSetUp::LINE_FILE_CENTER,
                      {StraightLine(0.0f, 0.0f, 0.0f, 2000.0f, 50, 0.0f)});
        // The set-up reads the scripts and the centre line when constructed, so both have to be
        // written by now.
        m_set_up = std::make_unique<clCPUSetUp>(COURSE, clCPUSetUp::MODE_NORMAL, false);
        const clPlaneHitManager::stPlaneHeader none = {nullptr, 0};
        // Starts with an empty plane list; the wall's planes are added by hand below.
        clPlaneHitManager::create(none, 8);
        for (const clPlaneHitManager::stPlane& plane : UprightWall(300.0f, 12.0f, -300.0f, 12.0f, -500.0f, 500.0f)) {
            clPlaneHitManager::getInstance()->addPlane(plane);
        }
    }
    // The plane manager is a shared singleton, so the wall would otherwise stay in place for later
    // tests.
    ~ObstacleWallSlideTest() override { clPlaneHitManager::destroy(); }

    // A cone `stack` above the road, thrown against the wall for one frame so that its
    // last wall test found the wall, then hit by a rival from behind that drifts to +x.
    // Answers how far along the wall (x) the hit at `depth` moved it.
    static float SlideAlongWall(float stack, int depth)
    {
        clObstacle cone(0.0f, 8.0f, 0.0f, stack, 0, 0);
        // From z = 8 at speed 3 the cone comes within reach of the wall at 12 in a single step.
        Launch(cone, {0.0f, 0.0f, 3.0f});
        cone.update();
        EXPECT_TRUE(cone.isWallTouch());
        // Taken after the throw, so the result holds only what the hit itself moved.
        const float x0 = cone.getPosition().x;
        const clMatrix rival = CarAt(0.0f, 0.0f);
        EXPECT_TRUE(cone.chkCollisionWithCar(&rival, nullptr, 100.0f, {1.0f, 0.0f, 3.0f}, -1, 1.0f, false, depth));
        return cone.getPosition().x - x0;
    }

    TempWorkDir m_root;
    ScopedGround m_ground{FlatGrid(-300.0f, -300.0f, 300.0f, 300.0f, 0.0f)};
    std::unique_ptr<clCPUSetUp> m_set_up;
};

}  // namespace

TEST_F(ObstacleWallSlideTest, TheSlideTurnsBackAfterTheSixth)
{
    // 20 above the road the touched cone is out of the rival's reach after the first
    // slide: each hit slides it exactly once, in the direction its depth gives.
    const float sixth = SlideAlongWall(20.0f, 5);
    const float seventh = SlideAlongWall(20.0f, 6);
    EXPECT_GT(sixth, 0.1f);
    EXPECT_FLOAT_EQ(seventh, -sixth);
    EXPECT_FLOAT_EQ(SlideAlongWall(20.0f, 0), sixth);
    EXPECT_FLOAT_EQ(SlideAlongWall(20.0f, 12), seventh);
}

TEST_F(ObstacleWallSlideTest, APinnedObstacleIsSlidAtMost12MoreTimes)
{
    // On the road the cone stays in reach and every slide tests the rival again. The
    // test at depth 11 slides again after its own slide; the one at depth 12 is the last
    // and ends like a test past the limit, which slides once.
    const float last = SlideAlongWall(0.0f, 12);
    // Depth 11 has one more slide to follow and so ends elsewhere than depth 12. Depth 13 must act
    // like 12, as the bound is what ends the chain of repeated tests for a cone held against the
    // wall.
    EXPECT_NE(SlideAlongWall(0.0f, 11), last);
    EXPECT_FLOAT_EQ(SlideAlongWall(0.0f, 13), last);
    EXPECT_NE(SlideAlongWall(0.0f, 0), last);
}
