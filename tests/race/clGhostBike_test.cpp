/*
 * Replays recorded rides on ghost bikes. On each update() a ghost takes the key for its frame from
 * the ghost store, shapes the steering, clamps throttle and brake to -1 to 1 and steps its physics
 * body. The mode, the work space's ghost switch, lap and goal, and the presence of keys decide
 * whether it steps and whether it is shown. The last test steps a second body by hand in the same
 * order of calls and expects identical matrices, so a change to that order in the ghost has to be
 * made there too.
 */
#include "race/clGhostBike.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "race/CarData.h"
#include "race/clGhostManager.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/RoundCourse.h"
#include "tests/support/race/ScopedGround.h"

namespace {

// The start of the rides: on a flat square of ground 16000 units across, far enough
// from its edges for the ride.
constexpr float START_X = 0.0f;
constexpr float START_Z = -6000.0f;
// Heading 0 drives towards larger z. From z = -6000 the ride has 14000 units of ground ahead
// before the edge at 8000.
constexpr float START_HEADING = 0.0f;

// A ghost on bike 3 whose keys change every few frames: throttle mostly open, the
// steering swinging both ways past the shaping's knee, a little brake now and then,
// and the gear buttons pressed once in a while.
stGhostFixture RideGhost(int frames)
{
    stGhostFixture ghost;
    ghost.bikeType = 3;
    // A key holds until the next one, so inputs change at multiples of five frames and a button
    // pressed in one key stays down for five frames.
    for (int frame = 0; frame < frames; frame += 5) {
        stKeyData key;
        key.frame = frame;
        key.steer = 0.6f * std::sin(static_cast<float>(frame) * 0.013f);
        // Within each 200 frames the keys at 0 to 165 open the throttle fully and those at 170 to
        // 195 give 0.3.
        key.accel = frame % 200 < 170 ? 1.0f : 0.3f;
        key.brake = frame % 300 > 280 ? 0.5f : 0.0f;
        key.flag1 = frame == 100 ? 1 : 0;
        key.flag2 = frame % 150 == 0 ? 1 : 0;
        // Frames are multiples of five, so 395 is the last key of each 400; in a ride of 1200
        // frames it comes at 395, 795 and 1195.
        key.flag3 = frame % 400 == 395 ? 1 : 0;
        ghost.keys.push_back(key);
    }
    return ghost;
}

// A save area, a work space in time attack on course 0 with ghosts on, a ghost store
// and flat ground.
class GhostBikeTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeSaveArea(root());
        WriteDataFile(root(), "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 0\n");
        m_work.setGameMode(GAME_MODE_TIME_ATTACK);
        m_work.setBikeType(1);
        // With ghosts off, a time attack store loads nothing when it is built, so slot 0 stays
        // empty until a test fills it. The switch goes back on afterwards because the ghosts need
        // it to run.
        m_work.setUseGhost(false);
        m_store.emplace(clGhostManager::MODE_TIME_ATTACK, clGhostManager::DUMP_TIME_ATTACK);
        m_work.setUseGhost(true);
    }

    std::string root() const { return m_folder.path().string(); }
    // Slot 0 loaded with `ghost`.
    void load(const stGhostFixture& ghost)
    {
        WriteSavedGhost(root(), "test.bin", ghost);
        ASSERT_TRUE(m_store->loadBestGhost("test.bin", false, 0));
    }
    // A ghost with one key of these inputs.
    void loadOneKey(float steer, float accel, float brake)
    {
        stGhostFixture ghost;
        // The key starts at frame 0 and has no successor, so its inputs hold for the whole ride.
        ghost.keys.push_back({0, steer, accel, brake, 0, 0, 0});
        load(ghost);
    }

    // Members are destroyed in reverse order: the store goes before the work space, and the folder
    // goes last.
    TempWorkDir m_folder;
    FakeShell m_shell;
    clWorkSpace m_work;
    std::optional<clGhostManager> m_store;
    ScopedGround m_ground{FlatGrid(-8000.0f, -8000.0f, 8000.0f, 8000.0f, 0.0f)};
};

// Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different, so the
// smallest drift between two rides shows.
bool SameBytes(const clMatrix& a, const clMatrix& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

}  // namespace

TEST(GhostBikeSteerTest, TheKeysSteeringIsShaped)
{
    struct stCase {
        float key;
        float shaped;
    };
    // Small steering is doubled (0.2 gives 0.4), larger steering rises less steeply, negative keys
    // mirror positive ones, and keys beyond full lock, such as 1.5 and -7, end at 1 and -1.
    const stCase cases[] = {{0.2f, 0.4f}, {0.25f, 0.51666669f}, {1.0f, 1.0f},   {-0.2f, -0.4f}, {-0.25f, -0.51666669f},
                            {0.0f, 0.0f}, {0.5f, 0.7f},         {-1.0f, -1.0f}, {1.5f, 1.0f},   {-7.0f, -1.0f}};
    for (const stCase& c : cases) {
        EXPECT_NEAR(clGhostBike::shapeSteer(c.key), c.shaped, 1e-6f) << c.key;
    }
    EXPECT_EQ(clGhostBike::shapeSteer(0.2f), 0.4f);
    EXPECT_EQ(clGhostBike::shapeSteer(1.0f), 1.0f);
}

TEST_F(GhostBikeTest, TheKeysInputsAreClampedBeforeThePhysics)
{
    // The steering 0.1 is doubled to 0.2, the throttle 1.8 is cut to 1 and the brake -2 is raised
    // to -1, since the lower bound for the brake is -1 and not 0.
    loadOneKey(0.1f, 1.8f, -2.0f);
    clGhostBike ghost(START_X, START_Z, START_HEADING, 0, 0);
    ghost.update(-1);
    EXPECT_EQ(ghost.getFrame(), 1);
    EXPECT_EQ(ghost.getThrottle(), 1.0f);
    EXPECT_EQ(ghost.getBrake(), -1.0f);
    EXPECT_EQ(ghost.getMotion().accelInput, 1.0f);
    EXPECT_FLOAT_EQ(ghost.getShapedSteer(), 0.2f);
}

TEST_F(GhostBikeTest, WithGhostsSwitchedOffOnlyTheAlwaysModeRuns)
{
    loadOneKey(0.0f, 1.0f, 0.0f);
    m_work.setUseGhost(false);
    struct stCase {
        int mode;
        int frames;
    };
    // Three updates are made per mode; mode 2 counts three frames, while modes 0 and 3 stay at
    // frame 0.
    for (const stCase& c : {stCase{0, 0}, stCase{2, 3}, stCase{3, 0}}) {
        clGhostBike ghost(START_X, START_Z, START_HEADING, c.mode, 0);
        for (int i = 0; i < 3; ++i) {
            ghost.update(-1);
        }
        EXPECT_EQ(ghost.getFrame(), c.frames) << c.mode;
    }
}

TEST_F(GhostBikeTest, AGhostStandsStillInModeFourWithAnEmptySlotOrWithoutAStore)
{
    clGhostBike empty(START_X, START_Z, START_HEADING, 0, 0);
    // This has to come before loadOneKey(), which fills slot 0 for the rest of the test.
    empty.update(-1);
    EXPECT_EQ(empty.getFrame(), 0) << "slot 0 empty";
    loadOneKey(0.0f, 1.0f, 0.0f);
    // Mode 9 is out of range and is taken as mode 4.
    for (int mode : {4, 9}) {
        clGhostBike still(START_X, START_Z, START_HEADING, mode, 0);
        EXPECT_EQ(still.getMode(), 4);
        EXPECT_FALSE(still.isShown());
        still.update(-1);
        EXPECT_EQ(still.getFrame(), 0) << mode;
    }
    // Slot 0 was filled, so this ghost in mode 0 would step if the store still existed.
    m_store.reset();
    clGhostBike alone(START_X, START_Z, START_HEADING, 0, 0);
    alone.update(-1);
    EXPECT_EQ(alone.getFrame(), 0);
}

// Mode 1 replays the run in progress a lap behind: ghost g steps and shows during lap
// g + 1 only, and not after the goal.
TEST_F(GhostBikeTest, ARecordingGhostStepsOnlyInTheLapAfterItsOwn)
{
    loadOneKey(0.0f, 1.0f, 0.0f);
    for (int frame = 0; frame < 10; ++frame) {
        m_store->record(0.1f, 1.0f, 0.0f, false, false, false);
    }
    clGhostBike ghost(START_X, START_Z, START_HEADING, 1, 0);
    EXPECT_FALSE(ghost.isShown());
    struct stStep {
        int lap;
        bool goal;
        int frames;
        bool shown;
    };
    // Lap 1 steps ghost 0 to frames 1 and 2, and lap 2 holds it there, hidden. In the last row the
    // goal hides it, but the step still happens and takes it to frame 3.
    const stStep steps[] = {
        {0, false, 0, false}, {1, false, 1, true}, {1, false, 2, true}, {2, false, 2, false}, {1, true, 3, false}};
    for (const stStep& s : steps) {
        m_work.setLap(s.lap);
        m_work.setGoal(s.goal);
        ghost.update(-1);
        EXPECT_EQ(ghost.getFrame(), s.frames) << s.lap << " " << s.goal;
        EXPECT_EQ(ghost.isShown(), s.shown) << s.lap << " " << s.goal;
    }
}

TEST_F(GhostBikeTest, TheShownFlagAtCreationAndTheRecordsOfEachMode)
{
    stGhostFixture ghost = RideGhost(50);
    load(ghost);
    const int course = m_work.getCourse().getIndex();
    for (int mode = 0; mode <= 4; ++mode) {
        clGhostBike bike(START_X, START_Z, START_HEADING, mode, 0);
        EXPECT_EQ(bike.isShown(), mode != 1 && mode != 4) << mode;
        // The table holds five bikes per course. Mode 1 replays the rider's own run, so it uses
        // the work space's bike 1; the other modes use the record the store picks.
        const _st_car_status_* course_record =
            mode == 1 ? nsCarData::CarStatusCarDataList[course * 5 + 1] : m_store->getBikeData(mode);
        EXPECT_EQ(bike.getMotion().status, course_record) << mode;
        bike.changeTimeAttackData(true);
        const int timeAttackBike = mode == 1 ? 1 : ghost.bikeType;
        EXPECT_EQ(bike.getMotion().status, nsCarData::CarStatusCarDataListTimeAttack[timeAttackBike]) << mode;
    }
}

TEST_F(GhostBikeTest, WithARunnerTheGhostReportsWhereItsRunnerIs)
{
    loadOneKey(0.0f, 1.0f, 0.0f);
    const clRoundCourse round(0, 40);
    std::unique_ptr<clCPUSetUp> setUp = MakeRoundCourseSetUp(m_folder.path(), 0, round);
    ASSERT_TRUE(clLap::create(0, 3, false));
    const stVector3 at = round.at(0.01);
    const int runner = clLap::entry(7, at.x, at.y, at.z, false, clLap::OWNER_GHOST, false);
    // The lap list must exist before a runner can be entered, and the returned index is what
    // update() takes.
    ASSERT_GE(runner, 0);
    clConsole::Init();
    clConsole::SetTarget(8);
    // The ghost's number 2 appears in the printed name, GHOST2.
    clGhostBike ghost(START_X, START_Z, START_HEADING, 0, 2);
    ghost.update(runner);
    const clLap::_stlap* lap = clLap::getStLap(runner);
    char expected[256];
    // The expected text is built from the runner's lap data after the update, and not from the
    // ghost's own position.
    std::snprintf(expected, sizeof expected, "GHOST2 POS{X:%.3f Y:%.3f Z:%.3f Lap:%d Point:%d}", lap->pos.x, lap->pos.y,
                  lap->pos.z, lap->lap, lap->point);
    const char* line = clConsole::GetLine(4);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line + 1), expected) << "from column 1";
    clConsole::Quit();
    clLap::destroy();
}

// The ghost replays its keys through the physics step exactly as a body stepped by hand
// with the same inputs: the two stay bit for bit the same over a long ride.
TEST_F(GhostBikeTest, ReplayingTheKeysMatchesABodySteppedWithTheirInputsBitForBit)
{
    constexpr int FRAMES = 1200;
    const stGhostFixture ride = RideGhost(FRAMES);
    load(ride);
    clGhostBike ghost(START_X, START_Z, START_HEADING, 0, 0);

    const _st_car_status_* replay = m_store->getBikeData(0);
    clPlayerCar body(0, replay, replay, replay, nsCarData::CarStatusCarDataListTimeAttack[ride.bikeType], START_X,
                     START_Z, START_HEADING, 0);
    cchc::clCar_HitCheck hit;
    body.setHitCheck(&hit);
    // The hit check holds a pointer to the body's posture copy, so that copy has to be refreshed
    // after each step for the next one to test the right place.
    hit.setMatrix(&body.getPostureCopy());
    hit.setHitData(body.getHitData());

    size_t key = 0;
    float maxSpeed = 0.0f;
    for (int frame = 0; frame < FRAMES; ++frame) {
        // Moves on when the next key's start frame has come; the size test keeps the last key in
        // force to the end.
        while (key + 1 < ride.keys.size() && ride.keys[key + 1].frame <= frame) {
            ++key;
        }
        const stKeyData& k = ride.keys[key];
        const float steer = clGhostBike::shapeSteer(k.steer);
        const float accel = std::fmin(std::fmax(k.accel, -1.0f), 1.0f);
        const float brake = std::fmin(std::fmax(k.brake, -1.0f), 1.0f);
        body.checkSripStream();
        // Uses the speed and jump state left by the previous frame, so it has to run before
        // exec().
        body.setBurningTurnState(std::fabs(steer), accel, brake, body.getSpeedKM(false), body.getMotion().jumping);
        body.exec(steer, accel, brake, true, k.flag1 != 0, k.flag2 != 0, k.flag3 != 0, 0.0f, 0, 999.9f, false, false);
        body.getMatrixCopy() = body.getMotion().matrix;
        // Written after exec(), so during a step the hit check still sees the posture of the frame
        // before.
        body.getPostureCopy() = body.getMotion().drawMatrix;
        if (body.getMotion().wallHit && body.getMotion().wallHitEnable) {
            body.setWallHit_StateInit();
        }

        ghost.update(-1);
        // Comparing on every frame names the first one where the rides part, before the difference
        // has grown.
        ASSERT_TRUE(SameBytes(ghost.getMotion().matrix, body.getMotion().matrix)) << "frame " << frame;
        ASSERT_TRUE(SameBytes(ghost.getMotion().drawMatrix, body.getMotion().drawMatrix)) << "frame " << frame;
        maxSpeed = std::fmax(maxSpeed, ghost.getSpeed());
    }
    EXPECT_EQ(ghost.getFrame(), FRAMES);
    EXPECT_GT(maxSpeed, 100.0f) << "the ride went somewhere";
    EXPECT_GT(ghost.getMotion().position.z, START_Z + 1000.0f);
    EXPECT_LT(ghost.getMotion().position.z, 8000.0f) << "still on the ground";
    // The last key is at frame 1195, and 1195 % 200 = 195 gives it a throttle of 0.3.
    EXPECT_EQ(ghost.getThrottle(), ride.keys.back().accel);
}
