// The single race through the fiber manager on the synthetic data tree's loop round
// HIGHWAY's goal line, ridden by a scripted rider that follows the course's demo line.
#include "seq/race/clSeqRaceSingleThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/io/clInputBits.h"
#include "common/lua/clConfig.h"
#include "common/seq/clFiberManager.h"
#include "effect/clCarEffector.h"
#include "effect/clCarSpark.h"
#include "effect/clEffectManager.h"
#include "race/clBikeModel.h"
#include "race/clEffBikeType.h"
#include "race/clEffCourseType.h"
#include "race/clEffectService.h"
#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "race/coll/clPlaneHitManager.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "race/sound/clBikeSoundManager.h"
#include "race_console/clCutIn.h"
#include "race_console/clRaceConsole.h"
#include "race_console/stConsoleUpdateParam.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/common/FakeAdjustmentService.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/DemoLineRider.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/ObstacleMapWriter.h"
#include "tests/support/race/ObstacleProbe.h"
#include "tests/support/race/PlayerBikeProbe.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/LimitRises.h"
#include "tests/support/seq/RaceDrawProbe.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/seq/SeqRaceSingleProbe.h"
#include "tests/support/seq/VehicleLights.h"

namespace {

constexpr int FRAME_LIMIT = 12000;

// What a run saw: the frame of the goal or time-up (the last race frame) and the frame
// in which the fiber had ended.
struct stRun {
    int last = 0;
    int end = 0;
    int started = 0;
};

class SeqRaceSingleTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        WriteRaceConsoleDataTree(m_dir.path());
        PrepareScreenFolder(m_dir.path());
    }
    void TearDown() override
    {
        m_rider.restart();
        m_harness.reset();
        clConfig::init();
        clConsole::Quit();
    }

    // The harness on HIGHWAY with `rivals` rivals in the set-up's configuration.
    ScreenHarness& start(int rivals)
    {
        stCpuConfigFixture config;
        config.enemyMax = rivals;
        WriteCpuConfigScripts(m_dir.path(), config);
        m_harness = std::make_unique<ScreenHarness>();
        m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
        // The drawn frames here are followed through their draw order, never read back.
        m_harness->setRasterised(false);
        m_harness->work().setCourse(0);
        m_harness->work().setBikeType(0);
        return *m_harness;
    }

    // The race from the factory to the fiber's end; `everyFrame` runs before each frame.
    stRun race(const std::function<void(int)>& everyFrame = {})
    {
        stRun run;
        ScreenHarness& h = *m_harness;
        m_fiber = seqRaceSingle(h.manager());
        EXPECT_NE(m_fiber, nullptr);
        const clWorkSpace& work = h.work();
        while (h.manager().getMember() && h.frameNumber() < FRAME_LIMIT) {
            m_rider.ride(h.input());
            if (everyFrame) {
                everyFrame(h.frameNumber() + 1);
            }
            h.frame();
            if (run.started == 0 && work.isStart()) {
                run.started = h.frameNumber();
            }
            if (run.last == 0 && (work.isGoal() || work.isTimeUp())) {
                run.last = h.frameNumber();
            }
        }
        run.end = h.frameNumber();
        return run;
    }

    // A race whose time runs out as it starts: construction, the rolling start, a few race
    // frames, the time-up's result and the fiber's end. `atFirstTurn` sees the race built.
    stRun timeUpRace(const std::function<void(clSeqRaceSingleProbe&)>& atFirstTurn)
    {
        std::unique_ptr<clSeqRaceSingleProbe> probe;
        bool cut = false;
        return race([&](int frame) {
            if (frame == 1) {
                probe = std::make_unique<clSeqRaceSingleProbe>(*m_fiber);
                atFirstTurn(*probe);
            }
            if (!cut && m_harness->work().isStart()) {
                m_harness->work().setRestTime(0.05f);
                cut = true;
            }
        });
    }

    std::vector<int> framesOf(const std::string& request) const
    {
        std::vector<int> frames;
        for (const std::string& entry : m_harness->soundLog()) {
            const std::size_t colon = entry.find(": ");
            if (entry.substr(colon + 2) == request) {
                frames.push_back(std::stoi(entry.substr(0, colon)));
            }
        }
        return frames;
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
    clDemoLineRider m_rider;
    // The race of the last `race`, until it ends.
    clFiber* m_fiber = nullptr;
};

TEST(SeqRaceSingleTables, TheStartThrottleAndTheBonusCameraEaseFollowTheirTables)
{
    struct Case {
        int bike;
        float throttle;
    };
    for (const Case& c : {Case{0, 0.9f}, Case{1, 0.55f}, Case{2, 0.2f}, Case{3, 0.9f}, Case{4, 0.9f}}) {
        EXPECT_FLOAT_EQ(clSeqRaceSingleThread::getDemoAccel(c.bike), c.throttle) << c.bike;
    }
    struct Rate {
        float t;
        float rate;
    };
    for (const Rate& r : {Rate{0.0f, 0.0f}, Rate{37.5f, 0.00001f}, Rate{75.0f, 0.5f}, Rate{112.5f, 0.99999f},
                          Rate{150.0f, 1.0f}, Rate{400.0f, 1.0f}}) {
        EXPECT_NEAR(clSeqRaceSingleThread::getBonusRate(r.t), r.rate, 1e-6f) << r.t;
    }
    // The lead's rider action and frames to its sprint by the set-up's bike type, the
    // followers' frames after the sprint.
    EXPECT_EQ(
        std::vector<int>(std::begin(clSeqRaceSingleThread::DemoAction), std::end(clSeqRaceSingleThread::DemoAction)),
        (std::vector<int>{1, 3, 3, 3, 3}));
    EXPECT_EQ(
        std::vector<int>(std::begin(clSeqRaceSingleThread::ProbFrame), std::end(clSeqRaceSingleThread::ProbFrame)),
        (std::vector<int>{80, 100, 100, 100, 100}));
    EXPECT_EQ(std::vector<int>(std::begin(clSeqRaceSingleThread::followerPermitTime),
                               std::end(clSeqRaceSingleThread::followerPermitTime)),
              (std::vector<int>{60, 80, 100, 120, 140, 160}));
    EXPECT_LT(clSeqRaceSingleThread::getBonusRate(74.9f), 0.5f);
    EXPECT_GT(clSeqRaceSingleThread::getBonusRate(75.1f), 0.5f);
}

TEST_F(SeqRaceSingleTest, AThreeLapWinRunsFromConstructionThroughTheRollingStartToTheResultAndTearDown)
{
    // The one rival of a normal race is the guest, held back: the player leads.
    ScreenHarness& h = start(1);
    h.work().setIncursionSwitch(true);
    std::vector<int> movable;
    int secondLap = 0;
    int guestJoined = 0;
    bool firstLapSeen = false;
    bool firstLapUntimed = false;
    float goalTotal = 0.0f;
    std::unique_ptr<clSeqRaceSingleProbe> probe;
    bool lostFade = false;
    int finalLap = -1;
    const stRun run = race([&](int frame) {
        const clWorkSpace& w = h.work();
        if (frame == 1) {
            probe = std::make_unique<clSeqRaceSingleProbe>(*m_fiber);
            finalLap = clLap::getFinalLap();
        } else if (h.last().running) {
            lostFade = lostFade || probe->lostMusicFadeArmed();
        }
        // The first crossing (lap 0 to 1) stores no time.
        if (!firstLapSeen && w.getLap() == 1) {
            firstLapSeen = true;
            firstLapUntimed = w.getLapTime(0) == clWorkSpace::NO_TIME && w.getLapTime(1) == clWorkSpace::NO_TIME;
        }
        if (goalTotal == 0.0f && w.isGoal()) {
            goalTotal = w.getTotalTime();
        }
        if (const clCPUSetUp* setUp = clCPUSetUp::getInstance(); setUp != nullptr && frame <= 40) {
            movable.push_back(setUp->getEnemyMovable());
        }
        if (secondLap == 0 && h.work().getLap() == 2) {
            secondLap = frame - 1;
        }
        const clLap::_stlap* guest = clLap::searchStLap(1);
        if (guestJoined == 0 && guest != nullptr && guest->state == clLap::LAP_STATE_RACE) {
            guestJoined = frame - 1;
        }
    });
    const clWorkSpace& work = h.work();
    EXPECT_FALSE(h.manager().getMember());
    EXPECT_TRUE(work.isGoal());
    EXPECT_FALSE(work.isTimeUp());
    EXPECT_EQ(work.getRank(), 0);
    // The goal comes on passing the work space's lap count, which the lap table was
    // given with the single finish on.
    EXPECT_EQ(work.getMaxLap(), 3);
    EXPECT_EQ(finalLap, 3);
    EXPECT_EQ(work.getLap(), 4);
    EXPECT_TRUE(work.isClear(0));
    // A win leaves the join-in switch alone.
    EXPECT_TRUE(work.isIncursionSwitch());
    for (int lap = 1; lap <= 3; ++lap) {
        EXPECT_GT(work.getLapTime(lap), 10.0f) << lap;
        EXPECT_LT(work.getLapTime(lap), clWorkSpace::NO_TIME) << lap;
    }
    EXPECT_EQ(work.getLapTime(4), clWorkSpace::NO_TIME);
    EXPECT_TRUE(firstLapSeen);
    EXPECT_TRUE(firstLapUntimed);
    // The goal time is the race's total time at the goal, not a lap's; the three laps add
    // up to it, the lap of the goal frame untimed by the race.
    EXPECT_EQ(work.getGoalTime(), goalTotal);
    EXPECT_GT(work.getGoalTime(), work.getLapTime(1) + work.getLapTime(2));
    EXPECT_NEAR(work.getGoalTime(), work.getLapTime(1) + work.getLapTime(2) + work.getLapTime(3), 0.05f);
    EXPECT_EQ(work.getPlayer(), nullptr);
    // The guest is entered but neither moves nor races while the set-up plans no join-in.
    ASSERT_GE(movable.size(), 32u);
    EXPECT_EQ(movable[31], -1);
    EXPECT_GT(secondLap, 0);
    EXPECT_EQ(guestJoined, 0);
    // With no racing rival to pass the player, the start ends on its 30th frame without a
    // count-down.
    EXPECT_TRUE(framesOf("play 143").empty());
    EXPECT_TRUE(framesOf("play 144").empty());
    EXPECT_EQ(run.started, 31);
    // Goal, its voice on the 40th result frame, the win music once, 170 frames held,
    // then 20 black ones.
    ASSERT_EQ(framesOf("play 140"), std::vector<int>{run.last});
    EXPECT_EQ(framesOf("play 215"), std::vector<int>{run.last + 39});
    EXPECT_EQ(framesOf("music 10 0"), std::vector<int>{run.last});
    EXPECT_FALSE(lostFade);
    EXPECT_TRUE(framesOf("music fade out 180").empty());
    // The manager frees an ended slot two turns after its last.
    EXPECT_EQ(run.end - run.last, 170 + 20 + 2);
    // The picture is clear through the hold and black at once for the last 20 frames.
    EXPECT_EQ(h.firstFrame([&](const stScreenFrame& f) { return f.frame >= run.last && f.fade != 1.0f; }),
              run.last + 170);
    EXPECT_EQ(h.firstFrame([&](const stScreenFrame& f) { return f.frame >= run.last && f.fade == 0.0f; }),
              run.last + 170);
    // The scene singletons the race made are gone.
    EXPECT_EQ(clCPUSetUp::getInstance(), nullptr);
    EXPECT_EQ(clBikeSoundManager::getInstance(), nullptr);
    EXPECT_EQ(clPlaneHitManager::getInstance(), nullptr);
}

TEST_F(SeqRaceSingleTest, ALossHoldsLongerPlaysTheLostMusicMarksNoCourseAndClearsTheJoinInSwitch)
{
    ScreenHarness& h = start(7);
    h.work().setIncursionSwitch(true);
    std::vector<int> movable;
    // The engines in the start's first frame: the lead's (voice 1) at 0.1, the followers'
    // silent; the guest's (voice 7) not started.
    std::vector<float> volumes;
    bool guestPlaying = true;
    std::unique_ptr<clSeqRaceSingleProbe> probe;
    int finished = 0;
    int disarmed = 0;
    bool armed = false;
    int incursionOff = 0;
    const stRun run = race([&](int frame) {
        if (incursionOff == 0 && !h.work().isIncursionSwitch()) {
            incursionOff = frame - 1;
        }
        if (frame == 1) {
            probe = std::make_unique<clSeqRaceSingleProbe>(*m_fiber);
        } else if (h.last().running) {
            // The lost music is armed with the result and fades in the frame after the
            // one in which the HUD's result finished.
            armed = armed || probe->lostMusicFadeArmed();
            if (armed && disarmed == 0 && !probe->lostMusicFadeArmed()) {
                disarmed = frame - 1;
            }
            if (finished == 0 && probe->hud().isFinish()) {
                finished = frame - 1;
            }
        }
        if (const clCPUSetUp* setUp = clCPUSetUp::getInstance(); setUp != nullptr && frame <= 40) {
            movable.push_back(setUp->getEnemyMovable());
        }
        const clBikeSoundManager* sounds = clBikeSoundManager::getInstance();
        if (frame == 2 && sounds != nullptr) {
            for (int voice = 1; voice <= 6; ++voice) {
                volumes.push_back(sounds->getEngineVolume(voice));
            }
            guestPlaying = sounds->isEngPlaying(7);
        }
    });
    EXPECT_EQ(volumes, (std::vector<float>{0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(guestPlaying);
    const clWorkSpace& work = h.work();
    // No rival moves before the start's 30th frame; then the lead.
    ASSERT_GE(movable.size(), 32u);
    EXPECT_EQ(movable[29], -1);
    EXPECT_EQ(movable[31], 0);
    // The rolling start's go comes when its frame count reaches the count-down's end, 125
    // counts on; the count-down sounded before its frame was counted, the go after, so
    // they lie 124 frames apart. The race starts once every racing rival has passed the
    // player, and not before the go: here rivals are still to pass when the count-down
    // runs out, and the go sounds all the same.
    const std::vector<int> countDown = framesOf("play 143");
    const std::vector<int> go = framesOf("play 144");
    ASSERT_EQ(countDown.size(), 1u);
    ASSERT_EQ(go.size(), 1u);
    EXPECT_EQ(go[0] - countDown[0], 124);
    EXPECT_GT(run.started, go[0]);
    EXPECT_TRUE(work.isGoal());
    EXPECT_GT(work.getRank(), 0);
    EXPECT_FALSE(work.isClear(0));
    EXPECT_FALSE(work.isIncursionSwitch());
    EXPECT_EQ(framesOf("music 8 0"), std::vector<int>{run.last});
    EXPECT_EQ(run.end - run.last, 360 + 20 + 2);
    // The goal's frame is the result's first: the join-in switch goes off on its 120th.
    EXPECT_EQ(incursionOff, run.last + 119);
    EXPECT_TRUE(armed);
    ASSERT_GT(finished, run.last);
    EXPECT_EQ(disarmed, finished + 1);
    EXPECT_EQ(framesOf("music fade out 180"), std::vector<int>{finished + 1});
}

// One frame of the rolling start, seen between two turns.
struct stStartFrame {
    float lead = 0.0f;  // the lead's asked speed, in the rivals' units per frame
    float player = 0.0f;
    bool sprintPose = false;  // the lead's model in its burning-turn pose
    int movable = -1;
    int message = -1;  // the cut-in's message while one shows
};

TEST_F(SeqRaceSingleTest, TheRollingStartHoldsTheLeadUntilAheadKeepsItBehindThePlayerThenSprintsItAndTheFollowers)
{
    // The set-up's bike type is the course's rival bike type.
    struct Case {
        int course;
        int setUpType;
        int behind;  // frames behind the player before the lead's sprint
    };
    for (const Case& c : {Case{0, 0, 80}, Case{3, 1, 100}}) {
        SCOPED_TRACE(c.course);
        m_rider.restart();
        m_harness.reset();
        ScreenHarness& h = start(7);
        h.work().setCourse(c.course);
        clFiber* fiber = seqRaceSingle(h.manager());
        ASSERT_NE(fiber, nullptr);
        clSeqRaceSingleProbe race(*fiber);
        // Every rival's runner was entered at one spot; the still step before the first frame
        // has moved it on to its rival. The guest's runner does not race.
        constexpr int GUEST = 6;
        ASSERT_EQ(race.rivalCount(), 7);
        for (int i = 0; i < race.rivalCount(); ++i) {
            const clLap::_stlap* lap = clLap::getStLap(race.rivalRunner(i));
            ASSERT_NE(lap, nullptr);
            EXPECT_EQ(lap->prevPos.x, -1243.0f) << i;
            EXPECT_EQ(lap->prevPos.y, 0.0f) << i;
            EXPECT_EQ(lap->prevPos.z, 5002.0f) << i;
            EXPECT_EQ(lap->state == clLap::LAP_STATE_RACE, i != GUEST) << i;
        }
        const clCPUSetUp& setUp = *clCPUSetUp::getInstance();
        ASSERT_EQ(setUp.getBikeType(), c.setUpType);
        // By the start's frame count t: the harness's frame t + 1.
        std::vector<stStartFrame> frames;
        while (!h.work().isStart() && h.frameNumber() < 3000) {
            m_rider.ride(h.input());
            h.frame();
            clEnemyProbe lead(race.rival(0));
            const clCutIn& cutIn = race.cutIn();
            frames.push_back({lead.targetSpd(), race.player().getSpeed(), race.rivalModel(0).getBurningTurn(),
                              setUp.getEnemyMovable(), cutIn.isShowing() ? cutIn.getMessage() : -1});
        }
        ASSERT_TRUE(h.work().isStart());
        // The last frame began the race.
        frames.pop_back();
        const int count = static_cast<int>(frames.size());
        const auto at = [&](int t) { return frames[static_cast<std::size_t>(t)]; };
        // From frame 30 the lead is held at 90 km/h until it gets ahead of the player (on this
        // oval it starts ahead), which its message tells (22, or its variant when the boss
        // rides the player's bike).
        constexpr int MOVE = 30;
        int ahead = MOVE;
        const auto units = [](float kmh) { return kmh * clEnemy::KMH_TO_UNIT; };
        while (ahead < count && at(ahead).lead == units(90.0f)) {
            EXPECT_EQ(at(ahead).message, -1) << ahead;
            ++ahead;
        }
        const int sprint = ahead + c.behind;
        ASSERT_LT(sprint + 10, count);
        EXPECT_TRUE(at(ahead).message == 22 || at(ahead).message == 23) << at(ahead).message;
        // Then 20 km/h behind the player for 80 frames (the set-up's bike type 0; else 100),
        // then 260 km/h; the burning-turn pose on the sprint's tenth frame.
        for (int t = ahead; t < sprint; ++t) {
            EXPECT_FLOAT_EQ(at(t).lead, units(at(t).player - 20.0f)) << t;
        }
        for (int t = sprint; t < count; ++t) {
            EXPECT_FLOAT_EQ(at(t).lead, units(260.0f)) << t;
        }
        for (int t = 0; t < sprint + 10; ++t) {
            EXPECT_FALSE(at(t).sprintPose) << t;
        }
        EXPECT_TRUE(at(sprint + 10).sprintPose);
        // Follower k moves 60, 80, 100 ... frames after the lead's sprint, never the guest;
        // the second one's release starts the count-down, whose go sounds 125 frames on.
        for (int t = MOVE; t < sprint + clSeqRaceSingleThread::followerPermitTime[0]; ++t) {
            EXPECT_EQ(at(t).movable, 0) << t;
        }
        const std::vector<int> rises = LimitRises(MOVE, count, [&](int t) { return at(t).movable; });
        for (std::size_t f = 0; f < rises.size(); ++f) {
            EXPECT_EQ(rises[f], sprint + clSeqRaceSingleThread::followerPermitTime[f]) << f;
        }
        EXPECT_GE(rises.size(), 2u);
        EXPECT_LT(rises.size(), static_cast<std::size_t>(GUEST));
        const int countDown = sprint + clSeqRaceSingleThread::followerPermitTime[1];
        EXPECT_EQ(framesOf("play 143"), std::vector<int>{countDown + 1});
        EXPECT_EQ(framesOf("play 144"), std::vector<int>{countDown + 125});
        h.manager().killAll();
        h.frames(2);
    }
}

TEST_F(SeqRaceSingleTest, TheLeadsMessageIs31OnlyWhenThisRacesGuestRidesTheLeadsBike)
{
    struct Case {
        bool guest;
        int typeShift;  // the guest's bike type against the lead's
        bool guestMessage;
    };
    for (const Case& c : {Case{false, 0, false}, Case{true, 0, true}, Case{true, 1, false}}) {
        SCOPED_TRACE(c.guest);
        SCOPED_TRACE(c.typeShift);
        m_rider.restart();
        m_harness.reset();
        ScreenHarness& h = start(7);
        clFiber* fiber = seqRaceSingle(h.manager());
        ASSERT_NE(fiber, nullptr);
        clSeqRaceSingleProbe race(*fiber);
        h.work().setGuestIncursion(c.guest);
        h.work().setGuestType((race.rival(0).getBikeType() + c.typeShift) % clEffBikeType::NUM);
        h.runUntil([&] { return race.cutIn().isShowing(); });
        ASSERT_TRUE(race.cutIn().isShowing());
        const int message = race.cutIn().getMessage();
        if (c.guestMessage) {
            EXPECT_EQ(message, 31);
        } else {
            EXPECT_TRUE(message == 22 || message == 23) << message;
        }
        h.manager().killAll();
        h.frames(2);
    }
}

TEST_F(SeqRaceSingleTest, ATimeUpEndsTheRaceAndHoldsTheResultOnlyWhileTheBikeIsSlow)
{
    ScreenHarness& h = start(7);
    h.work().setIncursionSwitch(true);
    bool cut = false;
    int cutFrame = 0;
    int viewTapped = 0;
    std::unique_ptr<clSeqRaceSingleProbe> probe;
    int viewAtTimeUp = -1;
    int viewAfter = -1;
    // By frame: whether the bike left the frame slower than 40 km/h and not crashing.
    std::vector<bool> slow(1);
    int incursionOff = 0;
    const stRun run = race([&](int frame) {
        if (incursionOff == 0 && !h.work().isIncursionSwitch()) {
            incursionOff = frame - 1;
        }
        if (frame == 1) {
            probe = std::make_unique<clSeqRaceSingleProbe>(*m_fiber);
        } else if (h.last().running) {
            slow.push_back(probe->playerModel().getWipe() == 0 && probe->player().getSpeed() < 40.0f);
            if (h.work().isTimeUp()) {
                viewAfter = probe->view();
                viewAtTimeUp = viewAtTimeUp < 0 ? viewAfter : viewAtTimeUp;
            }
        }
        if (!cut && h.work().isStart()) {
            h.work().setRestTime(2.0f);
            cut = true;
            cutFrame = frame;
        }
        // The rider's-seat view chosen during the race.
        if (cut && viewTapped == 0) {
            h.tap(nsInputBit::VIEW_CHANGE);
            viewTapped = frame;
        }
    });
    // The time-up takes the race back to the chase view but leaves the rider's choice for
    // the next race.
    EXPECT_EQ(h.work().getViewMode(), 1);
    const clWorkSpace& work = h.work();
    EXPECT_TRUE(work.isTimeUp());
    EXPECT_FALSE(work.isGoal());
    EXPECT_FALSE(work.isIncursionSwitch());
    EXPECT_FALSE(work.isClear(0));
    // The time runs out at the end of a frame; the race sees it in the next one.
    EXPECT_EQ(framesOf("play 216"), std::vector<int>{run.last + 1 + 39});
    EXPECT_TRUE(framesOf("play 215").empty());
    // With 20 s or less left the warning sounds on the 60th frame and every 60 after.
    EXPECT_EQ(framesOf("play 123"), (std::vector<int>{cutFrame + 59, cutFrame + 119}));
    // The race goes back to the chase view on its last frame.
    EXPECT_EQ(viewAtTimeUp, 1);
    EXPECT_EQ(viewAfter, 0);
    // The result's first frame follows the time-up's frame. The bike brakes from its race
    // speed before the 320 frames count down: only its frames below 40 km/h without a
    // crash count, the last of them ending the hold.
    const int hold = run.end - 20 - 2 - (run.last + 1);
    EXPECT_GT(hold, 320);
    ASSERT_GE(slow.size(), static_cast<std::size_t>(run.last + hold + 1));
    EXPECT_EQ(std::count(slow.begin() + run.last + 1, slow.begin() + run.last + hold + 1, true), 320);
    EXPECT_TRUE(slow[static_cast<std::size_t>(run.last + hold)]);
    // The join-in switch goes off on the result's 120th frame.
    EXPECT_EQ(incursionOff, run.last + 120);
    EXPECT_FALSE(h.manager().getMember());
}

TEST_F(SeqRaceSingleTest, WithoutTheSingleFinishTenLapsRunOnAndTheLastThreeLapSlotsKeepShifting)
{
    WriteDataFile(m_dir.path().string(), "data/lua/config.lua", "GAME_SINGLE_FINISH = 0\n");
    ScreenHarness& h = start(1);
    clConfig::init();
    ASSERT_FALSE(clConfig::isGameSingleFinish());
    clWorkSpace& work = h.work();
    clFiber* fiber = seqRaceSingle(h.manager());
    ASSERT_NE(fiber, nullptr);
    clSeqRaceSingleProbe race(*fiber);
    // The lap table never finishes anyone.
    EXPECT_EQ(clLap::getFinalLap(), 99);
    const float restTime = work.getRestTime();
    // The slots 2, 3 and 4 as each lap began.
    std::vector<std::vector<float>> slots(12);
    int lap = 0;
    while (lap < 11 && h.frameNumber() < 30000) {
        m_rider.ride(h.input());
        h.frame();
        // The rest time is held: it neither runs down nor grows with the laps.
        ASSERT_EQ(work.getRestTime(), restTime) << h.frameNumber();
        if (work.getLap() != lap) {
            lap = work.getLap();
            slots[static_cast<std::size_t>(lap)] = {work.getLapTime(2), work.getLapTime(3), work.getLapTime(4)};
        }
    }
    ASSERT_EQ(lap, 11);
    // The lap table runs on past the work space's lap count.
    EXPECT_FALSE(clLap::getStLap(race.runner())->goal);
    EXPECT_FALSE(work.isGoal());
    EXPECT_FALSE(work.isTimeUp());
    EXPECT_TRUE(h.manager().getMember());
    // Entering lap 5: laps 3, 4 and 4; from then on slot 3 moves to 2, 4 to 3, and the
    // lap just ended goes to 4.
    const float lap3 = slots[4][1];
    const float lap4 = slots[5][2];
    EXPECT_EQ(slots[5], (std::vector<float>{lap3, lap4, lap4}));
    EXPECT_EQ(slots[6], (std::vector<float>{lap4, lap4, slots[6][2]}));
    for (int n = 7; n <= 11; ++n) {
        const std::vector<float>& before = slots[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(slots[static_cast<std::size_t>(n)][0], before[1]) << n;
        EXPECT_EQ(slots[static_cast<std::size_t>(n)][1], before[2]) << n;
    }
    // Lap 9's own slot holds it; lap 10 has no slot of its own.
    EXPECT_EQ(work.getLapTime(9), slots[10][2]);
    EXPECT_LT(slots[11][2], clWorkSpace::NO_TIME);
    h.manager().killAll();
    h.frames(2);
    EXPECT_FALSE(h.manager().getMember());
    EXPECT_EQ(clCPUSetUp::getInstance(), nullptr);
    EXPECT_EQ(work.getPlayer(), nullptr);
}

TEST_F(SeqRaceSingleTest, TheSingleLoopStartsAtOnceAndEveryRivalRaces)
{
    ScreenHarness& h = start(5);
    h.work().setSingleLoop(1);
    const clEffCourseType course = h.work().getCourse();
    std::unique_ptr<clSeqRaceSingleProbe> probe;
    std::vector<float> playerSpeeds;
    const stRun run = race([&](int frame) {
        if (frame == 1) {
            probe = std::make_unique<clSeqRaceSingleProbe>(*m_fiber);
            // The bike at the course's expert start, its lap runner at the normal one; the
            // single race's HUD.
            const clMatrix& at = probe->player().getPostureMatrix();
            EXPECT_EQ(at.m[12], course.getExpertX());
            EXPECT_EQ(at.m[14], course.getExpertZ());
            const clLap::_stlap* lap = clLap::getStLap(probe->runner());
            ASSERT_NE(lap, nullptr);
            EXPECT_EQ(lap->pos.x, course.getX());
            EXPECT_EQ(lap->pos.z, course.getZ());
            EXPECT_EQ(probe->hud().getType(), clRaceConsole::TYPE_SINGLE);
            return;
        }
        if (h.work().isStart()) {
            return;
        }
        // Start frame t = frame - 2 done: each rival was set 13 km/h behind the player's
        // speed of the frame before, and no traffic car is placed.
        const int t = frame - 2;
        for (int i = 0; i < probe->rivalCount() && t > 0; ++i) {
            const float expected = std::max(playerSpeeds.back() - 13.0f, 0.0f);
            EXPECT_NEAR(probe->rival(i).getMaxSpeed(), expected, 1e-3f + 1e-4f * expected) << t << " " << i;
        }
        for (int k = 0; k < probe->trafficCount(); ++k) {
            EXPECT_EQ(probe->traffic(k).getType(), -1) << t;
        }
        playerSpeeds.push_back(probe->player().getSpeed());
    });
    EXPECT_EQ(playerSpeeds.size(), 150u);
    const std::vector<int> countDown = framesOf("play 143");
    const std::vector<int> go = framesOf("play 144");
    ASSERT_EQ(countDown.size(), 1u);
    ASSERT_EQ(go.size(), 1u);
    EXPECT_EQ(go[0] - countDown[0], 125);
    EXPECT_EQ(run.started - countDown[0], 150);
    EXPECT_TRUE(h.work().isGoal());
    EXPECT_FALSE(h.work().isClear(0));
}

// Rivals on bikes whose footrests scrape even upright: each rival's hub throws the
// footrests' sparks once the rival rides fast enough, as the player's does.
TEST_F(SeqRaceSingleTest, TheRivalsFootrestsThrowSparksOffTheRoad)
{
    for (int type = 0; type < 5; ++type) {
        for (int color = 0; color < 4; ++color) {
            WriteFootrestBikeModelFiles(m_dir.path(), type, color);
        }
    }
    ScreenHarness& h = start(2);
    h.work().setSingleLoop(1);
    m_fiber = seqRaceSingle(h.manager());
    ASSERT_NE(m_fiber, nullptr);
    h.frame();
    clSeqRaceSingleProbe probe(*m_fiber);
    const int rivals = probe.rivalCount();
    ASSERT_GT(rivals, 0);
    std::vector<bool> sparked(static_cast<std::size_t>(rivals), false);
    for (int frame = 0; frame < 600 && std::count(sparked.begin(), sparked.end(), false) > 0; ++frame) {
        m_rider.ride(h.input());
        h.frame();
        for (int i = 0; i < rivals; ++i) {
            sparked[static_cast<std::size_t>(i)] =
                sparked[static_cast<std::size_t>(i)] || probe.rivalEffector(i).getSpark()->countLive() > 0;
        }
    }
    EXPECT_EQ(sparked, std::vector<bool>(static_cast<std::size_t>(rivals), true));
    h.manager().killAll();
    h.frames(2);
}

// One drawn frame of the race with the state it was drawn in.
struct stDrawn {
    std::vector<std::string> steps;
    bool started = false;
    bool goal = false;
    int view = 0;
    bool wipe = false;
};

// The fixed steps of every drawn frame: the scenery masks 2, 1, 4 and 32, the obstacle
// types 0..25, the blur, the twelve pooled traffic meshes each bound once in type and
// colour order, the blur copy and the burst, the masks 8 and 16, the course lamps, the
// speed lines and the glow, the flip, the fader, the HUD and the cut-in.
std::vector<std::string> FixedSteps()
{
    std::vector<std::string> steps = {"map 2", "map 1", "map 4", "map 32"};
    for (int type = 0; type < 26; ++type) {
        steps.push_back("obstacle " + std::to_string(type));
    }
    steps.push_back("screen 1");
    for (int type = 0; type < 4; ++type) {
        for (int colour = 0; colour < 3; ++colour) {
            steps.push_back("bind " + std::to_string(type) + " " + std::to_string(colour));
        }
    }
    for (const char* step : {"screen flip", "tyre marks", "burning glow", "slipstream", "screen 2", "map 8", "map 16",
                             "lamps", "screen 20", "screen 8", "flip", "fader", "hud", "cut-in"}) {
        steps.push_back(step);
    }
    return steps;
}

std::size_t IndexOf(const std::vector<std::string>& steps, const std::string& step)
{
    return static_cast<std::size_t>(std::find(steps.begin(), steps.end(), step) - steps.begin());
}

TEST_F(SeqRaceSingleTest, EveryDrawnFrameFollowsTheDrawOrder)
{
    ScreenHarness& h = start(5);
    h.setDrawEvery(30);
    // A safety figure beside the first cone.
    std::vector<stObstacleMapFixtureEntry> obstacles = TreeObstacleMap(0);
    obstacles.push_back({obstacles[0].x + 30.0f, obstacles[0].z, 0.0f, 26});
    WriteObstacleMap(m_dir.path(), 0, false, obstacles);
    RaceDrawProbe probe;
    std::vector<stDrawn> drawn;
    bool tapped = false;
    std::unique_ptr<clSeqRaceSingleProbe> single;
    bool crashed = false;
    int servedFrames = 0;
    int fedRivalFrames = 0;
    race([&](int frame) {
        const clWorkSpace& work = h.work();
        if (frame == 1) {
            single = std::make_unique<clSeqRaceSingleProbe>(*m_fiber);
        }
        // The race's effect manager serves the course objects while the race runs.
        const clEffectService* service = clEffectService::getInstance();
        servedFrames += service != nullptr && service == clEffectManager::getInstance() ? 1 : 0;
        // Each rival's hub takes the rival's frame, its speed in km/h among it.
        for (int i = 0; single && i < single->rivalCount(); ++i) {
            const float kmh = single->rival(i).m_abs_spd * clEnemy::UNIT_TO_KMH;
            fedRivalFrames += kmh > 0.0f && single->rivalEffector(i).getSpeed() == kmh ? 1 : 0;
        }
        if (!probe.steps().empty()) {
            drawn.push_back({probe.steps(), work.isStart(), work.isGoal(), work.getViewMode(),
                             single->playerModel().getWipe() != 0});
            probe.clear();
        }
        // The rider's-seat view from the second lap on; a crash there.
        if (!tapped && work.getLap() == 2) {
            h.tap(nsInputBit::VIEW_CHANGE);
            tapped = true;
        } else if (tapped && !crashed && single->view() == 1) {
            single->playerModel().setWipe(true, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            crashed = single->playerModel().getWipe() != 0;
        }
    });
    ASSERT_TRUE(tapped);
    ASSERT_TRUE(crashed);
    EXPECT_GT(servedFrames, 0);
    EXPECT_GT(fedRivalFrames, 0);
    EXPECT_EQ(clEffectService::getInstance(), nullptr);
    EXPECT_EQ(clEffectManager::getInstance(), nullptr);
    const std::vector<std::string> fixed = FixedSteps();
    std::size_t mostRivals = 0;
    int withCars = 0;
    int withFigures = 0;
    int goalFrames = 0;
    int seatFrames = 0;
    int crashFrames = 0;
    for (const stDrawn& d : drawn) {
        std::vector<std::string> rest;
        std::copy_if(d.steps.begin(), d.steps.end(), std::back_inserter(rest), [](const std::string& s) {
            return s.rfind("rival", 0) != 0 && s.rfind("car", 0) != 0 && s != "figure" && s != "player" &&
                   s.rfind("effect", 0) != 0;
        });
        ASSERT_EQ(rest, fixed);
        // Both effect passes between the translucent course and the flip, the player's
        // hub last in each; the first pass draws the hubs of the rivals drawn, the second
        // those and any hidden by their road sector, and every placed car's in both.
        const std::vector<std::string> first = StepsOf(d.steps, "effect 367");
        const std::vector<std::string> second = StepsOf(d.steps, "effect 144");
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(first.back(), "effect 367 player");
        EXPECT_EQ(second.back(), "effect 144 player");
        EXPECT_GT(IndexOf(d.steps, "effect 367 player"), IndexOf(d.steps, "map 16"));
        EXPECT_LT(IndexOf(d.steps, "effect 367 player"), IndexOf(d.steps, second.front()));
        EXPECT_LT(IndexOf(d.steps, "effect 144 player"), IndexOf(d.steps, "flip"));
        // The speed lines and the glow over the trails, before the second pass.
        EXPECT_GT(IndexOf(d.steps, "screen 20"), IndexOf(d.steps, "effect 367 player"));
        EXPECT_LT(IndexOf(d.steps, "screen 8"), IndexOf(d.steps, second.front()));
        // The blur copy after the rivals and cars, before the player.
        EXPECT_LT(IndexOf(d.steps, "screen 2"), IndexOf(d.steps, "player"));
        std::vector<std::string> rivalsWithEffects;
        for (const std::string& s : StepsOf(first, "effect 367 rival")) {
            rivalsWithEffects.push_back(s.substr(11));
        }
        EXPECT_EQ(rivalsWithEffects, StepsOf(d.steps, "rival"));
        EXPECT_GE(StepsOf(second, "effect 144 rival").size(), rivalsWithEffects.size());
        EXPECT_EQ(StepsOf(first, "effect 367 traffic").size(), StepsOf(second, "effect 144 traffic").size());
        EXPECT_GE(StepsOf(first, "effect 367 traffic").size(), StepsOf(d.steps, "car").size());
        // The figures after the obstacles, the rivals in index order, each car under the
        // bind of its type and colour, the player after the traffic.
        const std::size_t obstaclesEnd = IndexOf(d.steps, "obstacle 25");
        const std::size_t trafficBegin = IndexOf(d.steps, "bind 0 0");
        const std::size_t trafficEnd = IndexOf(d.steps, "bind 3 2");
        int lastRival = -1;
        std::string bound;
        for (std::size_t i = 0; i < d.steps.size(); ++i) {
            const std::string& s = d.steps[i];
            if (s == "figure" || s.rfind("rival", 0) == 0) {
                EXPECT_GT(i, obstaclesEnd) << s;
                EXPECT_LT(i, trafficBegin) << s;
            }
            if (s.rfind("rival", 0) == 0) {
                const int index = std::stoi(s.substr(6));
                EXPECT_GT(index, lastRival);
                lastRival = index;
            }
            if (s.rfind("bind", 0) == 0) {
                bound = s.substr(5);
            }
            if (s.rfind("car", 0) == 0) {
                EXPECT_EQ(s.substr(4), bound);
            }
            if (s == "player") {
                EXPECT_GT(i, trafficEnd);
            }
        }
        mostRivals = std::max(mostRivals, StepsOf(d.steps, "rival").size());
        withCars += StepsOf(d.steps, "car").empty() ? 0 : 1;
        withFigures += StepsOf(d.steps, "figure").empty() ? 0 : 1;
        // The player's bike: always in the chase view; in the rider's seat only while it
        // crashes and after the goal.
        const bool player = !StepsOf(d.steps, "player").empty();
        if (d.view == 0 || d.goal || d.wipe) {
            EXPECT_TRUE(player);
            crashFrames += d.view == 1 && d.wipe && !d.goal ? 1 : 0;
        } else if (d.started) {
            EXPECT_FALSE(player);
            ++seatFrames;
        }
        goalFrames += d.goal && d.view == 1 ? 1 : 0;
    }
    EXPECT_GE(mostRivals, 4u);
    EXPECT_GT(withCars, 0);
    EXPECT_GT(withFigures, 0);
    EXPECT_GT(seatFrames, 0);
    EXPECT_GT(crashFrames, 0);
    EXPECT_GT(goalFrames, 0);
}

// Each vehicle is drawn in a light of its own: the rivals and the traffic cars in the
// grey light over the player's bike, raised by their fade into a head light's beam, the
// player in the bike light or, inside a beam, in its own light over it. A beam planted
// behind the player lights it and whatever races ahead of it.
TEST_F(SeqRaceSingleTest, EachVehicleIsDrawnInALightOfItsOwnRaisedInsideABeam)
{
    constexpr int DRAWN = 30;
    ScreenHarness& h = start(5);
    m_fiber = seqRaceSingle(h.manager());
    ASSERT_NE(m_fiber, nullptr);
    h.frame();
    clSeqRaceSingleProbe single(*m_fiber);
    for (int frame = 0; frame < FRAME_LIMIT && !h.work().isStart(); ++frame) {
        m_rider.ride(h.input());
        h.frame();
    }
    ASSERT_TRUE(h.work().isStart());
    clPlantedBeam beam;
    RaceDrawProbe probe;
    stLightTally rivals, cars, player;
    probe.setHook([&](const std::string& word) {
        const nsSystem::nsMath::clMatrix44f& at = single.playerModel().m_matrix;
        if (word.rfind("rival ", 0) == 0) {
            const float rate = single.rivalEffector(std::stoi(word.substr(6))).getHeadLightRate();
            rivals.count(DrawnInOtherVehiclesLight(at, rate), rate);
        } else if (word.rfind("car ", 0) == 0) {
            cars.count(DrawnInOtherVehiclesLight(at, -1.0f), DrawnLightLevel() - 0.5f);
        } else if (word == "player") {
            const float rate = single.playerEffector().getHeadLightRate();
            player.count(DrawnInPlayerLight(at, rate), rate);
        }
    });
    h.setDrawEvery(1);
    for (int frame = 0; frame < DRAWN; ++frame) {
        beam.aimAt(single.playerModel().m_matrix, 30.0f);
        m_rider.ride(h.input());
        h.frame();
    }
    EXPECT_GT(rivals.drawn, 0);
    EXPECT_EQ(rivals.inTheirLight, rivals.drawn);
    EXPECT_GT(rivals.inBeam, 0);
    EXPECT_GT(cars.drawn, 0);
    EXPECT_EQ(cars.inTheirLight, cars.drawn);
    EXPECT_GT(cars.inBeam, 0);
    EXPECT_EQ(player.drawn, DRAWN);
    EXPECT_EQ(player.inTheirLight, DRAWN);
    EXPECT_EQ(player.inBeam, DRAWN);
    h.manager().killAll();
    h.frames(2);
}

// "LIGHT_MODE" drops the burst after the blur copy and the glow after the speed lines;
// the blur, its copy, the lines and the rest of the frame stay in their order.
TEST_F(SeqRaceSingleTest, InLightModeEachDrawnFrameLeavesOutTheBurstAndTheGlow)
{
    ScreenHarness& h = start(1);
    h.setDrawEvery(30);
    const ConfigSwitch lightMode("LIGHT_MODE", 1);
    ASSERT_TRUE(clConfig::isLightMode());
    RaceDrawProbe probe;
    m_fiber = seqRaceSingle(h.manager());
    ASSERT_NE(m_fiber, nullptr);
    int drawnFrames = 0;
    for (int frame = 0; frame < 3 * 30; ++frame) {
        h.frame();
        if (probe.steps().empty()) {
            continue;
        }
        ++drawnFrames;
        const std::vector<std::string> screen = StepsOf(probe.steps(), "screen");
        EXPECT_EQ(screen, (std::vector<std::string>{"screen 1", "screen flip", "screen 20"}));
        // Light mode leaves the tyre marks and the burning-turn glow out, never the slipstream.
        EXPECT_EQ(StepsOf(probe.steps(), "tyre"), std::vector<std::string>{});
        EXPECT_EQ(StepsOf(probe.steps(), "burning"), std::vector<std::string>{});
        EXPECT_EQ(StepsOf(probe.steps(), "slipstream"), std::vector<std::string>{"slipstream"});
        EXPECT_LT(IndexOf(probe.steps(), "screen flip"), IndexOf(probe.steps(), "player"));
        EXPECT_LT(IndexOf(probe.steps(), "map 16"), IndexOf(probe.steps(), "screen 20"));
        EXPECT_LT(IndexOf(probe.steps(), "screen 20"), IndexOf(probe.steps(), "effect 144 player"));
        probe.clear();
    }
    EXPECT_GE(drawnFrames, 2);
    h.manager().killAll();
    h.frames(2);
    EXPECT_FALSE(h.manager().getMember());
}

TEST_F(SeqRaceSingleTest, APlannedGuestJoinsFromTheSecondLapInOneHundredTwentyFramesWithoutACutInShowing)
{
    ScreenHarness& h = start(5);
    // The guest is the fifth rival: lap runner 5, engine voice 5 after the player's.
    constexpr int GUEST = 5;
    constexpr int WINDOW_IMAGE = 645;
    clCPUSetUp setUp(0, clCPUSetUp::MODE_NORMAL, false);
    setUp.planGuest(1);
    struct stAfter {
        int lap = 0;
        float volume = 0.0f;
        bool racing = false;
        bool cutIn = false;
    };
    std::vector<stAfter> after(1);
    race([&](int frame) {
        if (frame > 1) {
            const clLap::_stlap* guest = clLap::searchStLap(GUEST);
            const clBikeSoundManager* sounds = clBikeSoundManager::getInstance();
            after.push_back({h.work().getLap(), sounds != nullptr ? sounds->getEngineVolume(GUEST) : 0.0f,
                             guest != nullptr && guest->state == clLap::LAP_STATE_RACE, h.last().shows(WINDOW_IMAGE)});
            // Every frame drawn while the guest may join.
            h.setDrawEvery(after.back().lap >= 2 && !after.back().racing ? 1 : ScreenHarness::NEVER_DRAWN);
        }
    });
    const auto joined = std::find_if(after.begin(), after.end(), [](const stAfter& a) { return a.racing; });
    ASSERT_NE(joined, after.end());
    const std::size_t join = static_cast<std::size_t>(joined - after.begin());
    // The fade's first frame silences the voice, on lap 2 at the earliest; the engine
    // sounds' own step toward the heard level adds its share after the race's setting in
    // each frame, so that a frame's level is the race's plus that share, up to 1.
    std::size_t begin = 1;
    while (begin < join && !(after[begin].lap >= 2 && after[begin].volume < after[begin - 1].volume)) {
        ++begin;
    }
    ASSERT_LT(begin, join);
    EXPECT_EQ(after[begin].lap, 2);
    EXPECT_EQ(after[begin - 1].lap, 1);
    const float share = after[begin].volume;
    // 120 frames without a cut-in message, the race's level k/120 on the k-th, 119/120 on
    // the last; the guest then races and announces itself.
    EXPECT_EQ(join - begin, 119u);
    for (std::size_t k = begin; k < join; ++k) {
        EXPECT_FALSE(after[k].cutIn) << k - begin;
        const float level = static_cast<float>(k - begin) / 120.0f;
        EXPECT_NEAR(after[k].volume, std::min(1.0f, level + share), 1e-5f) << k - begin;
        EXPECT_FALSE(after[k].racing);
    }
    EXPECT_NEAR(after[join].volume, std::min(1.0f, 119.0f / 120.0f + share), 1e-5f);
    EXPECT_TRUE(after[join].cutIn);
    EXPECT_TRUE(h.work().isGoal());
}

TEST_F(SeqRaceSingleTest, TheContactsHandOverAsTestedAndTheRevisesPassFixedObstaclesAndTheTimeUpPose)
{
    ScreenHarness& h = start(5);
    clFiber* fiber = seqRaceSingle(h.manager());
    ASSERT_NE(fiber, nullptr);
    int raced = 0;
    while (raced < 300 && h.frameNumber() < 3000) {
        m_rider.ride(h.input());
        h.frame();
        raced += h.work().isStart() ? 1 : 0;
    }
    ASSERT_EQ(raced, 300);
    // Between two turns: rivals 1 and 2 touch the player at the same spot, the others
    // far off; the two carry a contact of their own already, so that only the player's
    // tests hand anything to them.
    clSeqRaceSingleProbe race(*fiber);
    clPlayerBike& player = race.player();
    cchc::clCar_HitCheck::stState& contact = player.getCar().getHitCheck()->getState();
    const clMatrix at = player.getPostureMatrix();
    for (const bool wiped : {false, true}) {
        SCOPED_TRACE(wiped);
        for (int i = 0; i < race.rivalCount(); ++i) {
            clEnemyProbe rival(race.rival(i));
            const bool touching = i == 1 || i == 2;
            clMatrix m = at;
            m.m[12] += touching ? -1.0f : 2000.0f * static_cast<float>(i + 1);
            rival.setPostureMatrix(m);
            rival.crashedId() = -1;
            rival.hitCheck().getState().hitFlag = touching;
        }
        clPlayerBikeProbe(player).setWipeGuard(wiped);
        ASSERT_EQ(player.checkWipe(), wiped);
        contact.hitFlag = false;
        contact.otherId = -1;
        race.checkHitAll();
        // The player's tests stop at rival 1 (id 11); unless wiped out it hands its share
        // to that rival alone.
        EXPECT_TRUE(contact.hitFlag);
        EXPECT_EQ(contact.otherId, 11);
        EXPECT_EQ(clEnemyProbe(race.rival(1)).crashedId(), wiped ? -1 : 0);
        EXPECT_EQ(clEnemyProbe(race.rival(2)).crashedId(), -1);
    }
    // Rivals 0 and 3 meet away from the player: each tests the other. Two traffic cars
    // meet elsewhere: only the earlier tests the later.
    clPlayerBikeProbe(player).setWipeGuard(false);
    for (int i = 0; i < race.rivalCount(); ++i) {
        clEnemyProbe rival(race.rival(i));
        clMatrix m = at;
        m.m[12] += i == 0 || i == 3 ? 0.0f : 2000.0f * static_cast<float>(i + 1);
        m.m[14] += i == 0 || i == 3 ? 3000.0f : 0.0f;
        rival.setPostureMatrix(m);
        rival.crashedId() = -1;
        rival.hitCheck().getState().hitFlag = false;
    }
    std::vector<int> cars;
    for (int k = 0; k < race.trafficCount(); ++k) {
        if (race.traffic(k).getType() != -1 && !race.traffic(k).isBehind()) {
            cars.push_back(k);
        }
    }
    ASSERT_GE(cars.size(), 2u);
    for (int n = 0; n < 2; ++n) {
        clOtherCar& car = race.traffic(cars[static_cast<std::size_t>(n)]);
        clMatrix m = at;
        m.m[14] -= 3000.0f;
        car.setPostureMatrix(m);
        car.getHitCheck().getState().hitFlag = false;
        car.getHitCheck().getState().otherId = -1;
    }
    race.checkHitAll();
    EXPECT_EQ(clEnemyProbe(race.rival(3)).crashedId(), 10);
    EXPECT_EQ(clEnemyProbe(race.rival(0)).crashedId(), 13);
    const cchc::clCar_HitCheck::stState& earlier = race.traffic(cars[0]).getHitCheck().getState();
    const cchc::clCar_HitCheck::stState& later = race.traffic(cars[1]).getHitCheck().getState();
    EXPECT_TRUE(earlier.hitFlag);
    EXPECT_EQ(earlier.otherId, 20 + cars[1]);
    EXPECT_FALSE(later.hitFlag);

    // A fixed obstacle (data kind 2) is handed to each entered rival without a contact
    // as a vehicle of kind 3 to steer round, near it or not; a rival in contact skips it.
    int fixed = -1;
    for (int i = 0; i < race.obstacleCount() && fixed < 0; ++i) {
        fixed = race.obstacle(i).isEnabled() ? i : -1;
    }
    ASSERT_GE(fixed, 0);
    stObstacleData fixedData = *race.obstacle(fixed).getData();
    fixedData.kind = 2;
    clObstacleProbe(race.obstacle(fixed)).setData(&fixedData);
    for (int i = 0; i < race.rivalCount(); ++i) {
        clEnemyProbe rival(race.rival(i));
        rival.hitCheck().getState().hitFlag = i == 1;
        rival.hitCheck().getState().impactFlag = false;
    }
    race.hitReviseEnemy();
    for (int i = 0; i < race.rivalCount(); ++i) {
        const bool handed = clEnemyProbe(race.rival(i)).nearCar(3) == &race.obstacle(fixed).getPostureMatrixRef();
        EXPECT_EQ(handed, i != 1) << i;
    }

    // The HUD numbers the other riders from 1: rival i is rider i + 1.
    for (int i = 0; i < race.rivalCount(); ++i) {
        brn::btData& bt = clEnemyProbe(race.rival(i)).burningTurn().getBtData();
        bt.dash = static_cast<float>(10 + i);
        bt.levelState = static_cast<brn::enBurningLevelState>(i % 4);
    }
    const stConsoleUpdateParam hud = race.hudInput();
    EXPECT_EQ(hud.otherPlayer[0].burningTurnCount, 0);
    for (int i = 0; i < race.rivalCount(); ++i) {
        EXPECT_EQ(hud.otherPlayer[i + 1].burningTurnCount, 10 + i) << i;
        EXPECT_EQ(hud.otherPlayer[i + 1].burningTurnLevel, i % 4) << i;
    }

    // The rolling start's lead: held at 90 km/h while the player is ahead of it; once it
    // runs ahead, released with its rider action and 20 km/h behind the player.
    clEnemyProbe lead(race.rival(0));
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead);
        clMatrix m = at;
        m.m[14] += ahead ? 50.0f : -50.0f;
        lead.setPostureMatrix(m);
        lead.direct() = {at.m[12], at.m[13], at.m[14] + 1000.0f};
        EXPECT_EQ(race.releaseLead(40.0f), ahead);
        const float kmh = ahead ? player.getSpeed() - 20.0f : 90.0f;
        EXPECT_FLOAT_EQ(lead.targetSpd(), kmh * clEnemy::KMH_TO_UNIT);
    }
    EXPECT_EQ(clLap::getStLap(race.rivalRunner(0))->action, clSeqRaceSingleThread::DemoAction[0]);

    // Time up: the rider's action 14 while the bike is below 40 km/h, not at 40.
    constexpr uint32_t TIME_UP_ACTION = 1u << 14;
    h.work().setTimeUp(true);
    clPlayerBikeProbe(player).setSpeed(40.0f);
    race.hitRevisePlayer();
    EXPECT_EQ(race.playerModel().getRiderFlags() & TIME_UP_ACTION, 0u);
    clPlayerBikeProbe(player).setSpeed(39.0f);
    race.hitRevisePlayer();
    EXPECT_NE(race.playerModel().getRiderFlags() & TIME_UP_ACTION, 0u);
    h.manager().killAll();
    h.frames(2);
}

TEST_F(SeqRaceSingleTest, NoRivalsOrMoreThanTheLapTableHoldsRunFromConstructionToTheResult)
{
    // The set-up's rival count is held to 0..8: with the player at most the nine runners
    // the lap table, the engine voices and the HUD hold.
    struct Case {
        int asked;
        int rivals;
    };
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{12, 8}}) {
        SCOPED_TRACE(c.asked);
        m_rider.restart();
        m_harness.reset();
        ScreenHarness& h = start(c.asked);
        // The boss distance line of the developers' page.
        constexpr int BOSS_PAGE = 5;
        constexpr int BOSS_COLUMN = 58;
        constexpr int BOSS_ROW = 6;
        clConsole::Init();
        clConsole::SetTarget(BOSS_PAGE);
        int rivals = -1;
        std::vector<int> owners;
        const stRun run = timeUpRace([&](clSeqRaceSingleProbe& race) {
            rivals = race.rivalCount();
            for (int owner = 0; owner <= clLap::ENTRY_MAX; ++owner) {
                if (clLap::searchStLap(owner) != nullptr) {
                    owners.push_back(owner);
                }
            }
        });
        EXPECT_EQ(rivals, c.rivals);
        std::vector<int> expected(static_cast<std::size_t>(c.rivals + 1));
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(owners, expected);
        // Without rivals there is no lead to hold: the start ends on its 30th frame without
        // a count-down. Else every racing rival passes the player first.
        EXPECT_EQ(framesOf("play 143").size(), c.rivals > 0 ? 1u : 0u);
        if (c.rivals == 0) {
            EXPECT_EQ(run.started, 31);
        }
        const std::string bossLine = clConsole::GetLine(BOSS_ROW) + BOSS_COLUMN;
        EXPECT_EQ(bossLine.rfind("Boss Length:", 0) == 0, c.rivals > 0) << bossLine;
        // The time-up's result holds 320 slow frames, then the race ends and cleans up.
        EXPECT_TRUE(h.work().isTimeUp());
        EXPECT_GT(run.end - run.last, 320);
        EXPECT_FALSE(h.manager().getMember());
        EXPECT_EQ(clCPUSetUp::getInstance(), nullptr);
        EXPECT_EQ(h.work().getPlayer(), nullptr);
    }
}

TEST_F(SeqRaceSingleTest, BikeTypesOutsideTheBikeTablesRideAKnownBikeFromConstructionToTheResult)
{
    // The player's type is held to 0..4. The rivals of a normal race ride the course's
    // rival bike (type 1 on WANGAN); those of the single loop their character's, and one
    // naming an unknown bike rides the course's, as the set-up has no data for it.
    constexpr int COURSE = 3;
    constexpr int ODD_RIVAL = 1;
    constexpr int BONUS_MODE = 1;
    stEnemyCharaFixture chara = FixtureEnemyChara(ODD_RIVAL);
    chara.bikeType = 9;
    WriteEnemyChara(m_dir.path(),
                    std::string(nsSetUp::CHARA_FOLDER) + FixtureCharaNames(BONUS_MODE, COURSE, ODD_RIVAL + 1).back(),
                    chara);
    struct Case {
        int player;
        bool singleLoop;
        int rides;
    };
    for (const Case& c : {Case{7, false, 4}, Case{-1, true, 0}}) {
        SCOPED_TRACE(c.player);
        m_rider.restart();
        m_harness.reset();
        ScreenHarness& h = start(3);
        h.work().setCourse(COURSE);
        h.work().setBikeType(c.player);
        h.work().setSingleLoop(c.singleLoop ? 1 : 0);
        int playerModel = -1;
        int rivalType = -1;
        int rivalModel = -1;
        const stRun run = timeUpRace([&](clSeqRaceSingleProbe& race) {
            playerModel = race.playerModel().getType();
            rivalType = race.rival(ODD_RIVAL).getBikeType();
            rivalModel = race.rivalModel(ODD_RIVAL).getType();
        });
        EXPECT_EQ(playerModel, clEffBikeType(c.rides).getModelType());
        EXPECT_EQ(rivalType, 1);
        EXPECT_EQ(rivalModel, clEffBikeType(1).getModelType());
        EXPECT_TRUE(h.work().isTimeUp());
        EXPECT_GT(run.end - run.last, 320);
        EXPECT_FALSE(h.manager().getMember());
    }
}

// A sequence that only waits, to fill the slots.
class clIdleFiber : public clFiber {
public:
    void run(void*)
    {
        for (;;) {
            yield();
        }
    }
};

void FillEverySlot(clFiberManager& manager)
{
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        clIdleFiber* fiber = nullptr;
        ASSERT_TRUE(manager.createFiber(&fiber, nullptr));
    }
}

TEST_F(SeqRaceSingleTest, WithNoFreeSlotTheFactoryGivesNothingAndLeavesAFreshRace)
{
    ScreenHarness& h = start(1);
    FillEverySlot(h.manager());
    h.frame();
    clWorkSpace& work = h.work();
    work.setGoal(true);
    work.setTimeUp(true);
    work.setRank(5);
    EXPECT_EQ(seqRaceSingle(h.manager()), nullptr);
    EXPECT_FALSE(work.isGoal());
    EXPECT_FALSE(work.isTimeUp());
    EXPECT_EQ(work.getRank(), 0);
    h.manager().killAll();
}

// With "ADJUSTMENT" on the factory converts the designers' sheets through the seam before
// it builds anything: the work space still holds the last race's end when the converter
// runs. With it off the converter does not run.
TEST_F(SeqRaceSingleTest, TheSwitchConvertsTheSheetsBeforeTheRaceIsBuilt)
{
    ScreenHarness& h = start(1);
    FillEverySlot(h.manager());
    h.frame();
    FakeAdjustmentService converter;
    bool lastRaceKept = false;
    converter.onReset = [&] { lastRaceKept = h.work().isGoal(); };
    for (int adjustment : {1, 0}) {
        const AdjustmentConfig config(adjustment);
        h.work().setGoal(true);
        EXPECT_EQ(seqRaceSingle(h.manager()), nullptr);
    }
    EXPECT_EQ(converter.resets, 1);
    EXPECT_TRUE(lastRaceKept);
    h.manager().killAll();
}

}  // namespace
