// The race's posing of the bike models from their bikes: what the rival logic and the lap
// tracker request of a rider reaches the rival's model as it reaches the player's.
#include <gtest/gtest.h>

#include <memory>

#include "race/clBikeModel.h"
#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelPosing.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race/RivalFixtures.h"

namespace {

constexpr int RIVAL_COLOR = 3;
constexpr int PLAYER_COLOR = 1;
// The layer of the look-backs and stir actions, and the look back to the right's motion.
constexpr int ACTION_LAYER = 1;
constexpr int LOOKBACK_R_MOTION = 6;

bool Requested(const clBikeModel& model, int action) { return (model.getRiderFlags() & (1u << action)) != 0; }

// A movable rival on the oval, entered in the lap tracker taking cues, with a full model
// (every motion) of its bike.
class RivalModelPosingTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_world.setUp().setEnemyMovable(0);
        m_rival = std::make_unique<clEnemy>(0, m_world.playerStart(), &m_world.setUp());
        const stVector3 at = m_rival->getPos();
        m_runner = clLap::entry(clEnemy::HIT_ID_RIVAL, at.x, at.y, at.z, true, clLap::OWNER_ENEMY, false);
        const int type = m_rival->getBikeType();
        WriteBikeModelFiles(m_dir.path(), type, RIVAL_COLOR);
        m_model = std::make_unique<clBikeModel>(type, RIVAL_COLOR, false, false, type, false, false);
    }
    void TearDown() override { clLap::del(m_runner); }

    void pose() { PoseRivalModel(*m_model, *m_rival, m_runner, false, m_memory); }
    void cue(int action) { clLap::getStLap(m_runner)->action = action; }

    TempWorkDir m_dir;
    clRivalWorld m_world{m_dir.path()};
    std::unique_ptr<clEnemy> m_rival;
    std::unique_ptr<clBikeModel> m_model;
    stModelPoseMemory m_memory;
    int m_runner = -1;
};

TEST_F(RivalModelPosingTest, TheLapTrackersCueReachesTheRivalsRider)
{
    ASSERT_TRUE(m_rival->isEntry());
    pose();
    EXPECT_EQ(m_model->getRiderFlags(), 0u) << "no cue, no action";
    cue(RIDER_LOOKBACK_R);
    pose();
    EXPECT_TRUE(Requested(*m_model, RIDER_LOOKBACK_R));
    EXPECT_EQ(m_model->getLayerMotion(ACTION_LAYER), LOOKBACK_R_MOTION);
    EXPECT_GT(m_model->getLayerWeight(ACTION_LAYER), 0.0f) << "the look back plays";
    // The tracker withdraws the cue on its next update; the look back plays on.
    cue(RIDER_RELEASE);
    pose();
    EXPECT_TRUE(Requested(*m_model, RIDER_LOOKBACK_R));
}

TEST_F(RivalModelPosingTest, TheRivalsCrashReactionTumblesItsModelAndWipesTheRivalOut)
{
    clEnemyProbe probe(*m_rival);
    m_rival->m_crash = true;
    m_rival->m_crash_vec = {1.0f, 0.0f, 0.0f};
    pose();
    EXPECT_EQ(m_model->getWipe(), 1);
    EXPECT_TRUE(Requested(*m_model, RIDER_CRASH));
    m_rival->m_crash = false;
    // While the model tumbles, the lap cue waits and the rival rides wiped out.
    cue(RIDER_LOOKBACK_L);
    pose();
    EXPECT_TRUE(probe.wipe());
    EXPECT_FALSE(Requested(*m_model, RIDER_LOOKBACK_L));
}

TEST_F(RivalModelPosingTest, AnAirborneRivalLiftsItsModelAndItsRiderJumps)
{
    clEnemyProbe probe(*m_rival);
    probe.jump() = true;
    pose();
    EXPECT_TRUE(m_model->getBurningTurn());
    EXPECT_TRUE(Requested(*m_model, RIDER_JUMP_START));
}

TEST_F(RivalModelPosingTest, ThePlayersModelTakesItsRunnersCueTheSameWay)
{
    const stRidePose start = RideStartPose();
    clPlayerBike bike(start.x, start.z, start.heading, 0);
    WriteBikeModelFiles(m_dir.path(), 0, PLAYER_COLOR);
    clBikeModel model(0, PLAYER_COLOR, false, false, 0, false, false);
    stModelPoseMemory memory;
    const int runner = m_world.playerRunner();
    clLap::getStLap(runner)->action = RIDER_ACTION_L;
    PosePlayerModel(model, bike, runner, memory);
    EXPECT_TRUE(Requested(model, RIDER_ACTION_L));
}

}  // namespace
