// The line replay through its factory on the race console's data tree with the course
// set-up's rivals, run frame by frame as the frame loop runs it.
#include "tools/clSeqLineTraceReplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/math/clMatrix.h"
#include "common/seq/clFiberManager.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/ObstacleMapWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/tools/RecorderScriptWriter.h"
#include "tests/support/tools/ToolSceneFolder.h"
#include "tools/clRatioSweep.h"
#include "tools/clRivalPace.h"

namespace {

constexpr int LEAVE = 0x100;

class SeqLineTraceReplayTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        PrepareToolSceneFolder(m_dir.path());
    }
    void TearDown() override { m_harness.reset(); }

    // The scene on a course set-up of `rivals` rivals, focusing `focus`.
    clSeqLineTraceReplay& open(int rivals, int focus)
    {
        m_harness.reset();
        stCpuConfigFixture setUp;
        setUp.enemyMax = rivals;
        WriteCpuConfigScripts(m_dir.path(), setUp);
        stLineConfig config;
        config.startRatio = 1.0f;
        config.deltaRatio = 0.05f;
        config.focusEnemy = focus;
        WriteLineConfig(m_dir.path(), config);
        m_harness = std::make_unique<ScreenHarness>();
        // The drawn frames run their draw calls; no test here reads their pixels.
        m_harness->setRasterised(false);
        m_harness->setDrawEvery(5);
        m_harness->work().setCourse(0);
        m_harness->work().setBikeType(0);
        auto* scene = dynamic_cast<clSeqLineTraceReplay*>(seqLineTraceReplay(m_harness->manager()));
        EXPECT_NE(scene, nullptr);
        return *scene;
    }
    // `frames` frames with `key` tapped on the first.
    void frames(int frames, int key = 0)
    {
        for (int n = 0; n < frames; ++n) {
            m_harness->input().setAccel(0.5f);
            if (n == 0 && key != 0) {
                m_harness->tap(key);
            }
            m_harness->frame();
        }
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
};

}  // namespace

// No rivals leave nothing to measure; more than the lap table holds race as many as it
// holds; a focus past the rivals or below 0 measures rival 0. Every scene leaves on its
// key after its fade-out.
TEST_F(SeqLineTraceReplayTest, TheFocusedRivalIsOneThatExists)
{
    struct Case {
        int rivals;
        int focus;
        int count;
        int measured;
    };
    for (const Case& c : {Case{0, 0, 0, -1}, Case{9, -1, 8, 0}, Case{3, 99, 3, 0}, Case{3, 2, 3, 2}}) {
        clSeqLineTraceReplay& scene = open(c.rivals, c.focus);
        EXPECT_EQ(scene.getRivalCount(), c.count) << c.rivals << " " << c.focus;
        EXPECT_EQ(scene.getFocus(), c.measured) << c.rivals << " " << c.focus;
        frames(3);
        EXPECT_EQ(scene.getLiveText().empty(), c.measured < 0) << c.rivals << " " << c.focus;
        EXPECT_EQ(scene.getLiveText().substr(0, 5), c.measured < 0 ? "" : "km/h:");
        frames(1, LEAVE);
        // The fade-out's 20 frames, the one its run returns in and the one its slot is freed in.
        EXPECT_EQ(m_harness->runToEnd(30), 22) << c.rivals << " " << c.focus;
    }
}

// Slowed, the rivals step once every 31 frames; frozen, not at all, slowed or not.
TEST_F(SeqLineTraceReplayTest, TheRivalsPaceFollowsTheFreezeAndSlowKeys)
{
    clSeqLineTraceReplay& scene = open(2, 0);
    frames(2);
    const int start = scene.getRivalSteps();
    frames(62, clSeqLineTraceReplay::SLOW_BIT);
    EXPECT_TRUE(scene.getPace().isSlow());
    EXPECT_EQ(scene.getRivalSteps() - start, 2);
    frames(40, clSeqLineTraceReplay::FREEZE_BIT);
    EXPECT_EQ(scene.getRivalSteps() - start, 2);
    frames(10, clSeqLineTraceReplay::SLOW_BIT);
    EXPECT_FALSE(scene.getPace().isSlow());
    EXPECT_EQ(scene.getRivalSteps() - start, 2);
    frames(5, clSeqLineTraceReplay::FREEZE_BIT);
    EXPECT_EQ(scene.getRivalSteps() - start, 7);
    EXPECT_FLOAT_EQ(scene.getSweep().getRatio(), 1.0f);
}

// Each rival is handed the developer's bike to steer round, never another rival: the
// others' places would turn the measured rival off its line and change its lap times.
TEST_F(SeqLineTraceReplayTest, NoRivalIsHandedTheOtherRivalsPlaces)
{
    clSeqLineTraceReplay& scene = open(4, 0);
    m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
    for (int n = 0; n < 3; ++n) {
        frames(1);
        for (int i = 0; i < scene.getRivalCount(); ++i) {
            const clEnemyProbe rival(scene.getRival(i));
            EXPECT_NE(rival.nearCar(cchc::CAR_TYPE_PLAYER), nullptr) << "rival " << i;
            EXPECT_EQ(rival.nearCar(cchc::CAR_TYPE_ENEMY), nullptr) << "rival " << i;
        }
    }
}

// A rival that rides into an obstacle knocks it away and is booked the obstacle's crash.
TEST_F(SeqLineTraceReplayTest, ARivalRidingIntoAnObstacleKnocksItAway)
{
    constexpr int AT_FRAME = 60;
    constexpr int OBSTACLE_CRASH_ID = 500;
    // Where the rival rides by then on a course without obstacles.
    WriteObstacleMap(m_dir.path(), 0, false, {});
    clSeqLineTraceReplay& free = open(1, 0);
    m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
    for (int n = 0; n < AT_FRAME; ++n) {
        m_harness->frame();
    }
    const clMatrix& at = free.getRival(0).getPostureMatrix();
    const stVector3 place = {at.m[12], at.m[13], at.m[14]};

    // A cone there: the rival meets it.
    WriteObstacleMap(m_dir.path(), 0, false, {{place.x, place.z, 0.0f, 0}});
    clSeqLineTraceReplay& scene = open(1, 0);
    m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
    ASSERT_EQ(scene.getObstaclePlaces().size(), 1u);
    const stVector3 start = scene.getObstaclePlaces()[0];
    bool booked = false;
    for (int n = 0; n < AT_FRAME + 30; ++n) {
        m_harness->frame();
        booked = booked || clEnemyProbe(scene.getRival(0)).crashedId() == OBSTACLE_CRASH_ID;
    }
    const stVector3 now = scene.getObstaclePlaces()[0];
    EXPECT_GT(std::hypot(now.x - start.x, now.z - start.z), 1.0f) << "the cone knocked away";
    EXPECT_TRUE(booked);
}
