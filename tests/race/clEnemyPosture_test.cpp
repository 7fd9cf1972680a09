/*
 * Checks how a rival's posture matrix is built and corrected. setDirection turns the heading and
 * applies the lean, hitMove handles walls, jumps, engine speed and a flipped body, and
 * calcDemoPosture and wallHitCheck are called on their own. Tests plant a matrix and a few values
 * through the probe, run a step and read the axes back: elements 0 to 2 are right, 4 to 6 up, 8 to
 * 10 forward and 12 to 14 the place. The track is the test parameter, so it is chosen before the
 * rival is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "race/clEnemy.h"
#include "race/clJump.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race/RivalFixtures.h"

namespace {

constexpr float KMH = clEnemy::KMH_TO_UNIT;

// A posture facing `heading` radians (0 along +z) at (x, y, z).
clMatrix Facing(float heading, float x, float y, float z)
{
    clMatrix m = clMatrix::identity();
    // Forward is (sin, 0, cos) and right is (cos, 0, -sin), so a growing heading turns from +z
    // toward +x; a quarter turn faces +x.
    m.m[0] = std::cos(heading);
    m.m[2] = -std::sin(heading);
    m.m[8] = std::sin(heading);
    m.m[10] = std::cos(heading);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

class EnemyPostureTest : public testing::TestWithParam<clRivalWorld::enTrack> {
protected:
    // Done before a test makes its rival, so that the rival moves by itself instead of being
    // carried along with the player.
    void SetUp() override { m_world.setUp().setEnemyMovable(6); }
    std::unique_ptr<clEnemy> make(int no)
    {
        return std::make_unique<clEnemy>(no, m_world.playerStart(), &m_world.setUp());
    }

    TempWorkDir m_dir;
    clRivalWorld m_world{m_dir.path(), GetParam()};
};

// Empty subclasses give each track a suite name of its own, so a test runs on the track it was
// written for and not on both.
class EnemyOvalPostureTest : public EnemyPostureTest {};
class EnemyRoadPostureTest : public EnemyPostureTest {};

INSTANTIATE_TEST_SUITE_P(Oval, EnemyOvalPostureTest, testing::Values(clRivalWorld::TRACK_OVAL));
INSTANTIATE_TEST_SUITE_P(Road, EnemyRoadPostureTest, testing::Values(clRivalWorld::TRACK_JUMP_ROAD));

// The same roll of 0.3 is planted in the four cases, and it shows in the posture just when the
// race is on, the goal is not reached and the rival is not wiped out. The posture without roll
// stays upright throughout.
TEST_P(EnemyOvalPostureTest, TheRivalStandsUprightBeforeTheStartAfterTheGoalAndWhileWipedOut)
{
    struct Case {
        bool start;
        bool goal;
        bool wipe;
        bool leaning;
    };
    for (const Case& c : {Case{false, false, false, false}, Case{true, true, false, false},
                          Case{true, false, true, false}, Case{true, false, false, true}}) {
        m_world.workSpace().setStart(c.start);
        m_world.workSpace().setGoal(c.goal);
        const auto rival = make(1);
        clEnemyProbe probe(*rival);
        probe.wipe() = c.wipe;
        probe.roll() = 0.3f;
        rival->setDirection();
        const clMatrix& m = rival->getPostureMatrix();
        // The sideways parts of the up axis measure the lean: upright they are 0, while a roll of
        // 0.3 gives about 0.3, well over the limit of 0.1.
        EXPECT_EQ(std::fabs(m.m[4]) + std::fabs(m.m[6]) > 0.1f, c.leaning) << c.start << c.goal << c.wipe;
        EXPECT_EQ(rival->getNoRollPosture().m[5], 1.0f) << c.start << c.goal << c.wipe;
        EXPECT_EQ(rival->getNoRollPosture().m[1], 0.0f) << c.start << c.goal << c.wipe;
    }
}

// The aim lies a quarter turn to the right. Outside a line change the heading moves 0.1 radians in
// the frame; with a change count of 1 or 5 it moves 0.06, so a change steers more gently and the
// size of the count makes no difference here.
TEST_P(EnemyOvalPostureTest, TheHeadingClosesAShareOfItsErrorEachFrame)
{
    struct Case {
        int changeCount;
        float turn;  // radians this frame, for a target square to the right
    };
    for (const Case& c : {Case{0, 0.1f}, Case{1, 0.06f}, Case{5, 0.06f}}) {
        const auto rival = make(1);
        clEnemyProbe probe(*rival);
        probe.setPostureMatrix(Facing(0.0f, 0.0f, 0.0f, 0.0f));
        probe.groundNormal() = {0.0f, 1.0f, 0.0f};
        probe.changeLineCnt() = c.changeCount;
        probe.direct() = {100.0f, 0.0f, 0.0f};
        rival->setDirection();
        const clMatrix& m = rival->getNoRollPosture();
        EXPECT_NEAR(std::atan2(m.m[8], m.m[10]), c.turn, 1e-5f) << c.changeCount;
        // The right axis has to keep unit length after the turn, or the body would shrink or grow
        // as frames add up.
        EXPECT_NEAR(m.m[0] * m.m[0] + m.m[2] * m.m[2], 1.0f, 1e-5f);
        EXPECT_EQ(rival->getPostureMatrix().m[12], 0.0f);
    }
}

// After one frame the twist rate is 0.17 at point 20 and 0.15 at point 5. With a lean of 0.4 that
// turns the body by -0.068 and -0.06 radians.
TEST_P(EnemyOvalPostureTest, InADriftSectionTheBodyTwistsIntoTheCurveByAGrowingShareOfItsLean)
{
    m_world.workSpace().setStart(true);
    const float yaw = 0.3f;  // the bike data's
    struct Case {
        int point;
        float rate;  // after one frame
    };
    for (const Case& c : {Case{20, 0.17f}, Case{5, 0.15f}}) {
        const auto rival = make(1);
        clEnemyProbe probe(*rival);
        ASSERT_FLOAT_EQ(rival->getBikeData()->yawScale, yaw);
        probe.setPostureMatrix(Facing(0.0f, 0.0f, 0.0f, 0.0f));
        probe.groundNormal() = {0.0f, 1.0f, 0.0f};
        probe.centerIndex() = c.point;
        // The aim is straight ahead, so the heading itself does not turn and the angle measured
        // below comes from the twist alone.
        probe.direct() = {0.0f, 0.0f, 100.0f};
        probe.roll() = 0.4f;
        rival->setDirection();
        const clMatrix& m = rival->getPostureMatrix();
        // Turned about the vertical by -rate × lean, the lean itself kept.
        EXPECT_NEAR(std::atan2(m.m[8], m.m[10]), -c.rate * 0.4f, 1e-5f) << c.point;
        // The twist must leave the axes square to each other, and the angle between the up axis
        // and the vertical must still be the lean of 0.4.
        EXPECT_NEAR(m.m[8] * m.m[0] + m.m[9] * m.m[1] + m.m[10] * m.m[2], 0.0f, 1e-5f) << c.point;
        EXPECT_NEAR(m.m[4] * m.m[8] + m.m[5] * m.m[9] + m.m[6] * m.m[10], 0.0f, 1e-5f) << c.point;
        EXPECT_NEAR(std::acos(m.m[5]), 0.4f, 1e-4f) << c.point;
        // The twist belongs to the drawn body; the posture without roll keeps the true heading.
        EXPECT_EQ(rival->getNoRollPosture().m[8], 0.0f) << c.point;
    }
}

// Drives straight at the wall from 5 units away. The hit moves the rival back, pushes against its
// speed, turns its heading along the wall and records the wall as the last hitter.
TEST_P(EnemyRoadPostureTest, AHeadOnWallPushesTheRivalOutByTheContactsDepthAndTakesMostOfItsSpeedIntoIt)
{
    m_world.workSpace().setStart(true);
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    const float z = JUMP_ROAD_Z0 + 1500.0f;
    probe.setPostureMatrix(Facing(1.5707964f, JUMP_ROAD_X1 - 5.0f, 0.0f, z));
    probe.spdVec() = {1.0f, 0.0f, 0.0f};
    probe.setVelocity({5.0f, 0.0f, 0.5f});
    // Cleared first so that the force read afterwards comes from this one contact.
    probe.eforce() = {0.0f, 0.0f, 0.0f};
    rival->hitMove();
    EXPECT_TRUE(rival->m_wall_hit);
    // The front contact reached 7 units into the wall; its stop lies 2 back from the wall
    // along the reach to the contact, which runs to the hit box's front corner.
    const stVector3& corner = probe.bikeData()->hitData.corner[0];
    const float back = 2.0f * corner.z / std::hypot(corner.x, corner.z);
    // From 5 units short of the wall the rival goes back by the 7 of depth and then by the share
    // of the 2 unit margin that lies along x, as the reach to the corner is slanted.
    EXPECT_NEAR(rival->getPos().x, JUMP_ROAD_X1 - 12.0f - back, 1e-3f);
    // Eight tenths of the speed into the wall is pushed back: 5 gives -4. The 0.5 along the wall
    // adds no force.
    EXPECT_NEAR(probe.eforce().x, -0.8f * 5.0f, 1e-5f);
    EXPECT_EQ(probe.eforce().z, 0.0f);
    EXPECT_NEAR(rival->m_wall_angle, 180.0f, 1e-3f);
    // Square to the wall: the heading turns along it, toward the course ahead.
    EXPECT_GT(probe.spdVec().z, 0.0f);
    EXPECT_NEAR(std::hypot(probe.spdVec().x, probe.spdVec().z), 1.0f, 1e-6f);
    EXPECT_EQ(probe.lastHitter(), clEnemy::WALL_HITTER);
    EXPECT_EQ(probe.hitWindow(), 1);
    EXPECT_EQ(probe.hitSum(), 0);
}

// The side probe reaches 8 units. At X1 - 5 its end lies 3 beyond the wall and its stop 2 before
// it, which gives -5; at X0 + 6 the end is 2 beyond the other wall, giving +4. In mid-road no wall
// is reached and the value is 0.
TEST_P(EnemyRoadPostureTest, TheWallSideDistanceAndTheWallAngleOfAGlancingContact)
{
    m_world.workSpace().setStart(true);
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    struct Case {
        float x;  // the rival's, facing +z
        bool hit;
        float side;  // from the probe's end to its stop, 2 short of the wall
    };
    for (const Case& c : {Case{JUMP_ROAD_MID_X, false, 0.0f}, Case{JUMP_ROAD_X1 - 5.0f, false, -5.0f},
                          Case{JUMP_ROAD_X0 + 6.0f, false, 4.0f}, Case{JUMP_ROAD_X1 - 1.0f, true, -9.0f}}) {
        probe.setPostureMatrix(Facing(0.0f, c.x, 0.0f, JUMP_ROAD_Z0 + 1500.0f));
        probe.setVelocity({0.0f, 0.0f, 5.0f});
        rival->hitMove();
        EXPECT_EQ(rival->m_wall_hit, c.hit) << c.x;
        EXPECT_NEAR(probe.wallSide(), c.side, 1e-3f) << c.x;
        // A side distance alone sets no wall angle. Just the case that touches reports one, 90
        // degrees for driving along the wall.
        EXPECT_NEAR(rival->m_wall_angle, c.hit ? 90.0f : clEnemy::NO_WALL_ANGLE, 1e-3f) << c.x;
    }
}

// Runs whole frames until the rival has left the ground and come back, with 600 frames as the
// limit if it does not.
TEST_P(EnemyRoadPostureTest, ARivalRacingOverTheJumpLineFliesAndLandsAgain)
{
    m_world.workSpace().setStart(true);
    m_world.workSpace().setTotalTime(10.0f);
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    probe.avoidCnt() = 100000;
    bool flew = false;
    bool landed = false;
    float highest = 0.0f;
    for (int frame = 0; frame < 600 && !landed; ++frame) {
        rival->update(1, m_world.playerRunner());
        rival->hitMove();
        const bool jumping = probe.jump();
        if (jumping) {
            flew = true;
            // The rise per frame grows from 0.05 to 1.0 over the 20 lift frames, 10.5 together.
            // The fall then takes it through 0.8, 0.6, 0.4 and 0.2 to 0, another 2.0, so the top
            // is 12.5.
            highest = std::max(highest, probe.jumpOfs());
        } else if (flew) {
            landed = true;
        }
    }
    ASSERT_TRUE(flew);
    EXPECT_TRUE(landed);
    // 20 lift frames of -0.05 rise 10.5, and the fall's 0.2 a frame takes 5 more to turn.
    EXPECT_NEAR(highest, 12.5f, 1e-3f);
    EXPECT_EQ(probe.jumpOfs(), 0.0f);
}

// Touching the ground does not end a jump that still has lift frames. With 5 left the jump begins
// again with the new ground as base, speed 0 and 4 frames to go; with none left it is over.
TEST_P(EnemyRoadPostureTest, UnusedLiftFramesStartTheJumpAgainFromTheNewGround)
{
    m_world.workSpace().setStart(true);
    // The jump data come from a path that crosses the jump line, from 20 units before it to 20
    // after; a null result would leave nothing to plant below.
    const stJumpParam* jump =
        clJump::check2(JUMP_ROAD_MID_X, JUMP_ROAD_JUMP_Z - 20.0f, JUMP_ROAD_MID_X, JUMP_ROAD_JUMP_Z + 20.0f);
    ASSERT_NE(jump, nullptr);
    struct Case {
        int lift;
        bool jumping;
    };
    for (const Case& c : {Case{5, true}, Case{0, false}}) {
        const auto rival = make(1);
        clEnemyProbe probe(*rival);
        probe.setPostureMatrix(Facing(0.0f, JUMP_ROAD_MID_X, 0.0f, JUMP_ROAD_Z0 + 1000.0f));
        probe.jump() = true;
        probe.jumpFirst() = false;
        probe.jumpData() = jump;
        probe.jumpCnt() = c.lift;
        // With the base 20 below the road and no height gained, the jump path lies under the
        // ground, so the first step counts as a landing.
        probe.jumpBase() = -20.0f;  // taken off from lower ground
        probe.jumpH() = 0.0f;
        probe.jumpVy() = 1.0f;
        rival->hitMove();
        EXPECT_EQ(probe.jump(), c.jumping) << c.lift;
        EXPECT_EQ(probe.jumpH(), 0.0f) << c.lift;
        EXPECT_EQ(probe.jumpOfs(), 0.0f) << c.lift;
        if (c.jumping) {
            EXPECT_EQ(probe.jumpBase(), 0.0f);
            EXPECT_EQ(probe.jumpVy(), 0.0f);
            EXPECT_EQ(probe.jumpCnt(), c.lift - 1);
            // A second frame shows that the restarted jump really lifts the rival off the new
            // base.
            rival->hitMove();
            EXPECT_GT(probe.jumpOfs(), 0.0f);
        }
    }
}

// The engine speed is read off straight lines between the graph's rows. Speed 2 lies about 0.41 of
// the way from the 1000 row to the 2000 row, giving about 1411. Below the first row it is 1000,
// and above the last the previous value stays.
TEST_P(EnemyRoadPostureTest, TheEngineSpeedFollowsTheGraphAndHoldsAboveItsLastRow)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    struct Case {
        float speed;
        float rpm;
    };
    const float at2 = 1000.0f + 1000.0f * (2.0f - 1.4192239f) / (2.8337982f - 1.4192239f);
    for (const Case& c : {Case{0.0f, 1000.0f}, Case{1.4192239f, 1000.0f}, Case{2.0f, at2}, Case{14.178235f, 10000.0f},
                          Case{15.0f, 10000.0f + 2000.0f * (15.0f - 14.178235f) / (16.979343f - 14.178235f)},
                          Case{18.347204f, 13000.0f}, Case{18.35f, 777.0f}, Case{40.0f, 777.0f}}) {
        // Planted anew in each case, so that finding 777 afterwards proves the step left the value
        // untouched.
        probe.setRPM(777.0f);
        rival->m_abs_spd = c.speed;
        rival->hitMove();
        EXPECT_NEAR(rival->getRPM(), c.rpm, 0.01f) << c.speed;
    }
}

// A body whose up axis points down is set right in one step instead of by gradual turning. The aim
// lies 30 across and 40 ahead, a distance of 50, so the new forward axis is (0.6, 0, 0.8).
TEST_P(EnemyRoadPostureTest, AnUpAxisBelowTheHorizonIsRebuiltAtOnceFromTheAimAndTheGround)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    clMatrix upsideDown = Facing(0.0f, JUMP_ROAD_MID_X, 0.0f, JUMP_ROAD_Z0 + 1000.0f);
    upsideDown.m[5] = -1.0f;
    probe.setPostureMatrix(upsideDown);
    // The ground normal is planted upside down too, so the rebuild can't lean on the old value and
    // has to take the normal from the road again.
    probe.groundNormal() = {0.0f, -1.0f, 0.0f};
    probe.direct() = {JUMP_ROAD_MID_X + 30.0f, 0.0f, JUMP_ROAD_Z0 + 1040.0f};
    rival->hitMove();
    const clMatrix& m = rival->getPostureMatrix();
    EXPECT_EQ(m.m[5], 1.0f);
    EXPECT_NEAR(m.m[8], 0.6f, 1e-6f);
    EXPECT_NEAR(m.m[10], 0.8f, 1e-6f);
    EXPECT_NEAR(probe.spdVec().x, 0.6f, 1e-6f);
    EXPECT_EQ(probe.groundNormal().y, 1.0f);
    // right = up × forward
    EXPECT_NEAR(m.m[0], 0.8f, 1e-6f);
    EXPECT_NEAR(m.m[2], -0.6f, 1e-6f);
}

// calcDemoPosture works from the ground heights under the contact points, so a raised nose is laid
// flat while the heading of 0.3 and the place are kept.
TEST_P(EnemyRoadPostureTest, TheDemoPostureLiesOnTheGroundUnderTheContactPoints)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    clMatrix tilted = Facing(0.3f, JUMP_ROAD_MID_X, 0.0f, JUMP_ROAD_Z0 + 1000.0f);
    tilted.m[9] = 0.5f;  // the nose raised off the ground
    probe.setPostureMatrix(tilted);
    rival->calcDemoPosture();
    const clMatrix& m = rival->getPostureMatrix();
    EXPECT_NEAR(m.m[5], 1.0f, 1e-6f);
    // The contact points lie far from the origin: a few float steps of their places.
    EXPECT_NEAR(m.m[8], std::sin(0.3f), 1e-4f);
    EXPECT_NEAR(m.m[10], std::cos(0.3f), 1e-4f);
    EXPECT_EQ(m.m[12], tilted.m[12]);
}

// Moves the rival along a road with a gap and looks at which suspension is bumped. A contact point
// gives 3 in the step that takes it over the gap and 0 again in the next.
TEST(EnemyGapTest, AContactPointCrossingARoadGapBumpsItsSuspension)
{
    const TempWorkDir dir;
    clRivalWorld world(dir.path(), clRivalWorld::TRACK_JUMP_ROAD);
    world.setUp().setEnemyMovable(6);
    world.workSpace().setStart(true);
    clEnemy rival(1, world.playerStart(), &world.setUp());
    clEnemyProbe probe(rival);
    // The road of the body's tests runs through the synthetic highway gaps; the second
    // crosses its middle near z 3717.
    const ScopedGround road(WalledRoadGrid());
    struct Case {
        float z;
        float front;
        float rear;
    };
    probe.setPostureMatrix(Facing(0.0f, WALLED_ROAD_MID_X, 0.0f, 3600.0f));
    // The first call sets the places the contact points come from, as a crossing is judged between
    // one call and the next.
    rival.wallHitCheck();
    // The front contact lies 12 units ahead, the rear one 7 behind.
    for (const Case& c :
         {Case{3680.0f, 0.0f, 0.0f}, Case{3720.0f, 3.0f, 0.0f}, Case{3724.0f, 0.0f, 3.0f}, Case{3730.0f, 0.0f, 0.0f}}) {
        // The order of the cases matters. At z 3720 the front contact has gone from 3692 to 3732
        // and passed 3717; at 3724 the rear one arrives there from 3713, while the front is
        // already beyond.
        probe.setPostureMatrix(Facing(0.0f, WALLED_ROAD_MID_X, 0.0f, c.z));
        rival.wallHitCheck();
        EXPECT_EQ(rival.m_gap_front, c.front) << c.z;
        EXPECT_EQ(rival.m_gap_rear, c.rear) << c.z;
    }
}

}  // namespace
