// The time attack through the fiber manager on the synthetic data tree's loop round
// HIGHWAY's goal line, ridden by a scripted rider that follows the course's demo line:
// first a run of the test factory that becomes the course's best ghost, then races with
// that ghost and the lap ghosts.
#include "seq/race/clSeqRaceTimeAttackThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "common/seq/clFiberManager.h"
#include "race/clBikeModel.h"
#include "race/clBurningTurn.h"
#include "race/clEffCourseType.h"
#include "race/clGhostManager.h"
#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/clBikeSoundManager.h"
#include "race_console/clRaceConsole.h"
#include "race_console/stConsoleUpdateParam.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/common/FakeAdjustmentService.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/DemoLineRider.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/RaceDrawProbe.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/seq/VehicleLights.h"

namespace {

constexpr int FRAME_LIMIT = 12000;
using tMatrix = std::array<float, 16>;

tMatrix Of(const float* m)
{
    tMatrix out;
    std::memcpy(out.data(), m, sizeof out);
    return out;
}

// The player after one step of a race: its posture and its runner's lap.
struct stStep {
    tMatrix posture{};
    int lap = 0;
};

struct stRun {
    int last = 0;     // the frame of the goal or time-up
    int end = 0;      // the frame in which the fiber had ended
    int started = 0;  // the first frame with the work space started
};

class SeqRaceTimeAttackTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        WriteRaceConsoleDataTree(m_dir.path());
        PrepareScreenFolder(m_dir.path());
        WriteDataFile(root(), "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 0\n");
        stCpuConfigFixture config;
        config.enemyMax = 0;
        WriteCpuConfigScripts(m_dir.path(), config);
        m_harness = std::make_unique<ScreenHarness>();
        m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
        clWorkSpace& work = m_harness->work();
        work.setGameMode(GAME_MODE_TIME_ATTACK);
        work.setCourse(0);
        work.setBikeType(0);
        work.setUseGhost(false);
    }
    void TearDown() override
    {
        m_rider.restart();
        m_harness.reset();
        clRankingDataManager::destroy();
    }

    std::string root() const { return m_dir.path().string(); }
    bool saved(const std::string& name) const
    {
        return std::filesystem::exists(m_dir.path() / "save0/ghost" / name) &&
               std::filesystem::exists(m_dir.path() / "save1/ghost" / name);
    }

    // The rider for the next frame; it takes up the line afresh in the next race.
    void drive()
    {
        if (!m_rider.ride(m_harness->input())) {
            m_rider.restart();
        }
    }

    // A race from `factory` to the fiber's end; `everyFrame` runs after each frame with
    // the race (null once it has ended).
    stRun race(clFiber* (*factory)(clFiberManager&),
               const std::function<void(int, const clSeqRaceTimeAttackThread*)>& everyFrame = {})
    {
        stRun run;
        ScreenHarness& h = *m_harness;
        m_rider.restart();
        const int limit = h.frameNumber() + FRAME_LIMIT;
        const auto* fiber = dynamic_cast<clSeqRaceTimeAttackThread*>(factory(h.manager()));
        EXPECT_NE(fiber, nullptr);
        const clWorkSpace& work = h.work();
        while (h.manager().getMember() && h.frameNumber() < limit) {
            drive();
            h.frame();
            if (run.started == 0 && work.isStart()) {
                run.started = h.frameNumber();
            }
            if (run.last == 0 && (work.isGoal() || work.isTimeUp())) {
                run.last = h.frameNumber();
            }
            if (everyFrame) {
                everyFrame(h.frameNumber(), h.manager().getMember() ? fiber : nullptr);
            }
        }
        run.end = h.frameNumber();
        return run;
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

    // The test factory's run without ghosts, installed as HIGHWAY's best ghost; `steps`
    // gets the player after each step, the construction's being step 0.
    void recordBestGhost(std::vector<stStep>* steps = nullptr)
    {
        race(seqRaceTimeAttackTest, [&](int, const clSeqRaceTimeAttackThread* ta) {
            const clLap::_stlap* lap = clLap::searchStLap(0);
            if (steps == nullptr || ta == nullptr || lap == nullptr) {
                return;
            }
            // One step in each turn.
            steps->resize(std::max<std::size_t>(steps->size(), 1));
            steps->push_back({Of(ta->getPlayerMatrix()), lap->lap});
        });
        ASSERT_TRUE(m_harness->work().isGoal());
        ASSERT_TRUE(saved(BestGhostNames[0]));
        ghost_dump = false;
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
    // Steering in steps of 1/64, so that every change of input is a recorded key.
    clDemoLineRider m_rider{64};
};

TEST_F(SeqRaceTimeAttackTest, AThreeLapRunWithGhostsRunsFromConstructionToTheResultAndLeavesItsTimes)
{
    // This month's defaults are all slow: any goal is its best.
    tRankingSheet month = DefaultRankingSheet(true);
    for (std::vector<stRankingSheetRow>& course : month) {
        for (stRankingSheetRow& row : course) {
            row.time = "9'59\"999";
        }
    }
    WriteDataFile(root(), RankingSheetPath(true), RankingSheetText(month));
    std::vector<stStep> recorded;
    recordBestGhost(&recorded);
    ScreenHarness& h = *m_harness;
    clWorkSpace& work = h.work();
    work.setUseGhost(true);
    // Per frame: the player's lap and posture, each slot's posture and visibility.
    // and whether each slot's engine voice plays (the player's voice is entry 0, slot
    // k's entry k + 1); the rest time.
    struct stFrame {
        int lap = 0;
        tMatrix player{};
        std::vector<tMatrix> ghosts;
        std::vector<bool> visible;
        std::vector<bool> voice;
        int bestLap = 0;
        float rest = 0.0f;
    };
    std::map<int, stFrame> frames;
    int slots = -1;
    std::vector<stKeyData> startKeys;  // the recording as the race began
    int cleared = 0;                   // the frame in which the result cleared the join-in switch
    int finished = 0;                  // the first frame after which the HUD's result was done
    int preRolled = 0;                 // the best ghost's steps before the race's first turn
    tMatrix bestAtStart{};
    const stRun run = race(seqRaceTimeAttack, [&](int frame, const clSeqRaceTimeAttackThread* ta) {
        if (cleared == 0 && work.isGoal() && !work.isIncursionSwitch()) {
            cleared = frame;
        }
        if (ta != nullptr && finished == 0 && ta->getHud().isFinish()) {
            finished = frame;
        }
        if (ta != nullptr && preRolled == 0) {
            // The first turn leaves the best ghost standing where the pre-roll ended.
            preRolled = ta->getGhostFrame(0);
            bestAtStart = Of(ta->getGhostMatrix(0));
        }
        if (ta == nullptr || work.isGoal()) {
            return;
        }
        work.setIncursionSwitch(true);
        slots = ta->getGhostCount();
        stFrame& f = frames[frame];
        f.lap = work.getLap();
        f.rest = work.getRestTime();
        f.player = Of(ta->getPlayerMatrix());
        for (int k = 0; k < slots; ++k) {
            f.ghosts.push_back(Of(ta->getGhostMatrix(k)));
            f.visible.push_back(ta->isGhostVisible(k));
            f.voice.push_back(clBikeSoundManager::getInstance()->isEngPlaying(k + 1));
        }
        if (const clLap::_stlap* best = clLap::searchStLap(1)) {
            f.bestLap = best->lap;
        }
        if (startKeys.empty() && work.isStart()) {
            startKeys = clGhostManager::getInstance()->getRecordKeys();
        }
    });
    EXPECT_FALSE(h.manager().getMember());
    ASSERT_EQ(slots, 3);
    ASSERT_TRUE(work.isGoal());
    EXPECT_FALSE(work.isTimeUp());
    // The goal time is cut to whole milliseconds; the lap times are not.
    const float goal = work.getGoalTime();
    EXPECT_EQ(goal, static_cast<float>(static_cast<int>(goal * 1000.0f)) / 1000.0f);
    for (int lap = 1; lap <= 3; ++lap) {
        EXPECT_GT(work.getLapTime(lap), 5.0f) << lap;
        EXPECT_LT(work.getLapTime(lap), clWorkSpace::NO_TIME) << lap;
    }
    EXPECT_EQ(work.getPlayer(), nullptr);

    // The start (the log holds the recorded run's too): the count-down at once, the go
    // 124 frames on, 150 frames to the race.
    const int countDown = framesOf("play 143").back();
    EXPECT_EQ(framesOf("play 144").back() - countDown, 124);
    EXPECT_EQ(run.started - countDown, 150);
    // The recording's first key is the still step of the construction, its first flag
    // telling the automatic transmission; through the 150 start frames (recorded frames 1 to 150) the throttle
    // is full, the brake off, and the steering 0 until the camera's ease reaches 0.99.
    ASSERT_FALSE(startKeys.empty());
    const stKeyData& first = startKeys.front();
    EXPECT_EQ(first.frame, 0);
    EXPECT_EQ(first.steer, 0.0f);
    EXPECT_EQ(first.accel, 0.0f);
    EXPECT_EQ(first.brake, 0.0f);
    EXPECT_EQ(first.flag1, work.getTransmission() == TRANSMISSION_AUTOMATIC ? 1 : 0);
    int steerFrom = 0;
    while (clSeqRaceSingleThread::getBonusRate(static_cast<float>(steerFrom)) < 0.99f) {
        ++steerFrom;
    }
    for (const stKeyData& key : startKeys) {
        if (key.frame >= 1 && key.frame <= 150) {
            EXPECT_EQ(key.accel, 1.0f) << key.frame;
            EXPECT_EQ(key.brake, 0.0f) << key.frame;
        }
        if (key.frame >= 1 && key.frame <= steerFrom) {
            EXPECT_EQ(key.steer, 0.0f) << key.frame;
        }
    }
    EXPECT_TRUE(std::any_of(startKeys.begin(), startKeys.end(), [&](const stKeyData& k) {
        return k.frame > steerFrom && k.frame <= 150 && k.steer != 0.0f;
    }));
    // The best ghost was pre-rolled over the line before the race began; the player
    // set off from the course's time-attack start.
    EXPECT_EQ(frames.begin()->second.bestLap, 1);
    const clEffCourseType course(0);
    EXPECT_NEAR(frames.begin()->second.player[12], course.getTimeAttackX(), 3.0f);
    EXPECT_NEAR(frames.begin()->second.player[14], course.getTimeAttackZ(), 3.0f);

    // The pre-roll replayed the recorded run step for step, its car status switched as
    // the player's was through the start, and ended with the step that first put its
    // runner on lap 1.
    ASSERT_GT(preRolled, 151);
    ASSERT_LT(static_cast<std::size_t>(preRolled), recorded.size());
    EXPECT_EQ(bestAtStart, recorded[static_cast<std::size_t>(preRolled - 1)].posture);
    EXPECT_EQ(recorded[static_cast<std::size_t>(preRolled - 1)].lap, 1);
    EXPECT_EQ(recorded[static_cast<std::size_t>(preRolled - 2)].lap, 0);

    // Visibility: the best ghost only from lap 1, slot 1 only in lap 2 while its own
    // runner is on lap 1, slot 2 only in lap 3.
    std::map<int, std::vector<int>> lapFrames;
    for (const auto& [frame, f] : frames) {
        lapFrames[f.lap].push_back(frame);
        // The best ghost's own lap is read before the frame's lap update.
        if (f.lap == 0 || (f.bestLap > 3 && frames[frame - 1].bestLap > 3)) {
            EXPECT_FALSE(f.visible[0]) << frame;
        } else if (f.bestLap <= 3) {
            EXPECT_TRUE(f.visible[0]) << frame;
        }
        if (f.visible[1]) {
            EXPECT_EQ(f.lap, 2) << frame;
        }
        if (f.visible[2]) {
            EXPECT_EQ(f.lap, 3) << frame;
        }
    }
    ASSERT_FALSE(lapFrames[2].empty());
    EXPECT_TRUE(frames[lapFrames[2].front()].visible[1]);
    EXPECT_TRUE(frames[lapFrames[3].front()].visible[2]);

    // Voices: the best ghost's from the player's first crossing while its own runner is
    // within the laps; entering lap 2 starts slot 1's, entering lap 3 starts slot 2's and
    // stops slot 1's.
    for (const auto& [frame, f] : frames) {
        if (f.lap >= 1 && f.bestLap <= 3) {
            EXPECT_TRUE(f.voice[0]) << frame;
        }
        EXPECT_EQ(f.voice[1], f.lap == 2) << frame;
        EXPECT_EQ(f.voice[2], f.lap == 3) << frame;
    }
    // Rest time is added on entering laps 2 and 3, not on the first crossing.
    for (int lap = 1; lap <= 3; ++lap) {
        const int at = lapFrames[lap].front();
        const float tick = frames[at - 2].rest - frames[at - 1].rest;
        const float added = frames[at].rest - frames[at - 1].rest + tick;
        EXPECT_NEAR(added, lap == 1 ? 0.0f : work.getAddRestTime(), 1e-3f) << lap;
    }

    // Replay: in lap 0 every lap ghost is the player, bit for bit; in lap 2 slot 1 repeats
    // the player's lap 1 frame for frame.
    for (int frame : lapFrames[0]) {
        for (int k = 1; k < slots; ++k) {
            EXPECT_EQ(frames[frame].ghosts[k], frames[frame].player) << frame << " slot " << k;
        }
    }
    const std::vector<int>& lap1 = lapFrames[1];
    const std::vector<int>& lap2 = lapFrames[2];
    const std::size_t common = std::min(lap1.size(), lap2.size());
    ASSERT_GT(common, 100u);
    for (std::size_t m = 0; m < common; ++m) {
        ASSERT_EQ(frames[lap2[m]].ghosts[1], frames[lap1[m]].player) << m;
    }

    // The result: a new record plays the time-attack tune; the goal voice 30 frames on.
    EXPECT_EQ(framesOf("music 9 0").back(), run.last);
    EXPECT_TRUE(framesOf("music 5 0").empty());
    EXPECT_EQ(framesOf("play 215").back(), run.last + 30);
    // The join-in switch is cleared in the 30th result frame, the one before the voice.
    EXPECT_EQ(cleared, run.last + 29);
    // The result holds 30 frames once the HUD's result is done, then goes black.
    ASSERT_GT(finished, run.last);
    EXPECT_EQ(h.firstFrame([&](const stScreenFrame& f) { return f.frame > run.last && f.fadeTarget == 0.0f; }),
              finished + 30);
    // The first crossing of the line ends no lap.
    EXPECT_EQ(work.getLapTime(0), clWorkSpace::NO_TIME);
    // A monthly best leaves the ghost work file for the flow to install.
    EXPECT_EQ(clRankingDataManager::getInstance()->getRankingTA(0, goal, clRankingDataManager::TYPE_MONTHLY), 0);
    EXPECT_TRUE(saved(clGhostManager::WORK_FILE));
    EXPECT_EQ(clGhostManager::getInstance(), nullptr);
    EXPECT_EQ(clCPUSetUp::getInstance(), nullptr);
    EXPECT_EQ(clBikeSoundManager::getInstance(), nullptr);
}

TEST_F(SeqRaceTimeAttackTest, ATimeUpPlaysItsMusicAndTheTestFactoryStillWritesAndInstallsTheGhost)
{
    ScreenHarness& h = *m_harness;
    clWorkSpace& work = h.work();
    bool cut = false;
    int slots = -1;
    int cleared = 0;             // the frame in which the result cleared the join-in switch
    std::map<int, float> speed;  // of the result's frames
    const stRun run = race(seqRaceTimeAttackTest, [&](int frame, const clSeqRaceTimeAttackThread* ta) {
        if (ta != nullptr) {
            slots = ta->getGhostCount();
        }
        if (!cut && work.isStart()) {
            work.setRestTime(4.0f);
            cut = true;
        }
        if (!work.isTimeUp()) {
            work.setIncursionSwitch(true);
            return;
        }
        if (cleared == 0 && !work.isIncursionSwitch()) {
            cleared = frame;
        }
        if (work.getPlayer() != nullptr) {
            speed[frame] = work.getPlayer()->getSpeed();
        }
    });
    EXPECT_EQ(slots, 0);
    EXPECT_TRUE(work.isTimeUp());
    EXPECT_FALSE(work.isGoal());
    // With 20 s or less left a beep every 60 frames, from the first such frame.
    const std::vector<int> beeps = framesOf("play 123");
    ASSERT_GE(beeps.size(), 3u);
    EXPECT_EQ(beeps.front(), run.started + 60);
    for (std::size_t i = 1; i < beeps.size(); ++i) {
        EXPECT_EQ(beeps[i] - beeps[i - 1], 60) << i;
    }
    EXPECT_EQ(framesOf("music 8 0"), std::vector<int>{run.last + 1});
    // The music at the result's start, the voice after its 30th frame, the join-in switch
    // cleared in its 120th.
    EXPECT_EQ(framesOf("play 216"), std::vector<int>{run.last + 1 + 30});
    EXPECT_TRUE(framesOf("play 215").empty());
    EXPECT_EQ(cleared, run.last + 120);
    // The result holds for 340 frames below 40 km/h (and at least 200), then the picture
    // goes black at once.
    const int black = h.firstFrame([&](const stScreenFrame& f) { return f.frame > run.last && f.fadeTarget == 0.0f; });
    ASSERT_GT(black, run.last + 200);
    int slow = 0;
    for (const auto& [frame, kmh] : speed) {
        slow += frame > run.last && frame <= black && kmh < 40.0f ? 1 : 0;
    }
    EXPECT_EQ(slow, 340);
    // Written and at once installed: the work file became the best ghost.
    EXPECT_FALSE(saved(clGhostManager::WORK_FILE));
    EXPECT_TRUE(saved(BestGhostNames[0]));
}

TEST_F(SeqRaceTimeAttackTest, AGoalOutsideTheTopTenHearsOnlyTheResultMusicAndWritesNoGhostWithoutAMonthlyBest)
{
    for (int id = 0; id < 10; ++id) {
        stRankingFixture record;
        record.id = id;
        record.time = 1000 + id;
        WriteRankingRecordTA(root(), false, record);
        WriteRankingRecordTA(root(), true, record);
    }
    // The clock stands at 63.4567891 s while the last lap is ridden.
    clWorkSpace& work = m_harness->work();
    const stRun run = race(seqRaceTimeAttack, [&](int, const clSeqRaceTimeAttackThread*) {
        if (work.getLap() == work.getMaxLap() && !work.isGoal()) {
            work.setTotalTime(63.4567891f);
        }
    });
    ASSERT_TRUE(work.isGoal());
    // The goal time is cut to whole milliseconds, the lap times are not.
    EXPECT_EQ(work.getGoalTime(), 63.456f);
    EXPECT_NEAR(work.getLapTime(1) + work.getLapTime(2) + work.getLapTime(3), 63.4567891f, 1e-4f);
    EXPECT_EQ(framesOf("music 5 0"), std::vector<int>{run.last});
    EXPECT_TRUE(framesOf("music 9 0").empty());
    EXPECT_FALSE(saved(clGhostManager::WORK_FILE));
}

// A place in the all-time top ten hears the time-attack tune with the result tune
// chained after it (outside it only the result tune, above).
TEST_F(SeqRaceTimeAttackTest, ATopTenGoalPlaysTheTimeAttackTuneThenTheResultTune)
{
    const stRun run = race(seqRaceTimeAttack);
    ASSERT_TRUE(m_harness->work().isGoal());
    EXPECT_EQ(m_harness->musicAt(run.last),
              (std::vector<std::string>{"music stop", "music 9 0", "loop off", "music next 5"}));
    EXPECT_EQ(framesOf("music next 5"), std::vector<int>{run.last});
    EXPECT_TRUE(framesOf("music 5 0").empty());
    EXPECT_TRUE(framesOf("music fade out 180").empty());
}

TEST_F(SeqRaceTimeAttackTest, ATimeUpFadesItsMusicOutOverItsLastOneHundredEightyHeldFrames)
{
    clWorkSpace& work = m_harness->work();
    bool cut = false;
    std::map<int, float> speed;  // of the result's frames
    const stRun run = race(seqRaceTimeAttack, [&](int frame, const clSeqRaceTimeAttackThread*) {
        if (!cut && work.isStart()) {
            work.setRestTime(4.0f);
            cut = true;
        }
        if (work.isTimeUp() && work.getPlayer() != nullptr) {
            speed[frame] = work.getPlayer()->getSpeed();
        }
    });
    ASSERT_TRUE(work.isTimeUp());
    EXPECT_EQ(m_harness->musicAt(run.last + 1), (std::vector<std::string>{"music stop", "music 8 0", "loop on"}));
    EXPECT_TRUE(framesOf("music next 5").empty());
    const std::vector<int> fades = framesOf("music fade out 180");
    ASSERT_EQ(fades.size(), 1u);
    // Of the 340 held frames (those below 40 km/h) the fade begins with the 160th, so
    // that the music is out when the picture goes black.
    const int black =
        m_harness->firstFrame([&](const stScreenFrame& f) { return f.frame > run.last && f.fadeTarget == 0.0f; });
    int before = 0;
    int after = 0;
    for (const auto& [frame, kmh] : speed) {
        if (frame > run.last && kmh < 40.0f) {
            before += frame <= fades[0] ? 1 : 0;
            after += frame > fades[0] && frame <= black ? 1 : 0;
        }
    }
    EXPECT_EQ(before, 160);
    EXPECT_EQ(after, 180);
}

// Best ghosts that give the pre-roll nothing to run on: no keys at all (as after a car
// status version mismatch), or keys that never carry the bike over the start line.
TEST_F(SeqRaceTimeAttackTest, ABestGhostWithoutKeysOrThatNeverReachesTheLineStillLetsTheRaceBuildAndRun)
{
    stGhostFixture standing;
    standing.keys = {stKeyData{0, 0.0f, 0.0f, 1.0f, 0, 0, 0}};
    stGhostFixture wrongVersion = SampleGhost(20, 3);
    wrongVersion.version += 1;
    for (const stGhostFixture& ghost : {standing, wrongVersion}) {
        WriteSavedGhost(root(), BestGhostNames[0], ghost);
        m_harness->work().setUseGhost(true);
        clFiber* fiber = seqRaceTimeAttack(m_harness->manager());
        ASSERT_NE(fiber, nullptr);
        for (int i = 0; i < 400; ++i) {
            drive();
            m_harness->frame();
        }
        EXPECT_TRUE(m_harness->work().isStart()) << ghost.version;
        EXPECT_FALSE(static_cast<clSeqRaceTimeAttackThread*>(fiber)->isGhostVisible(0)) << ghost.version;
        m_harness->manager().killAll();
        m_harness->frames(2);
        EXPECT_FALSE(m_harness->manager().getMember());
    }
}

// What one drawn frame told, with the race's state as the drawing found it.
struct stDrawn {
    int frame = 0;
    bool started = false;
    bool goal = false;
    bool racing = false;  // started and no goal yet
    std::vector<bool> visible;
    std::vector<std::string> steps;
};

// The steps a drawn frame must tell, from the race's state and the obstacle figures it
// drew: in the rider's-seat view the player's bike only outside the race.
std::vector<std::string> ExpectedSteps(const stDrawn& d, int figures)
{
    std::vector<std::string> steps;
    for (std::size_t k = 0; k < d.visible.size(); ++k) {
        steps.push_back("ghost view " + std::to_string(k));
    }
    steps.insert(steps.end(), {"view race", d.racing ? "view player" : "view demo", "frustum"});
    steps.insert(steps.end(), {"map 2", "map 1", "map 4", "map 32"});
    for (int type = 0; type < 26; ++type) {
        steps.push_back("obstacle " + std::to_string(type));
    }
    steps.insert(steps.end(), static_cast<std::size_t>(figures), "figure");
    steps.insert(steps.end(), {"screen 1", "screen flip", "tyre marks", "burning glow", "slipstream", "screen 2"});
    if (!d.racing) {
        steps.push_back("player");
    }
    steps.push_back("ghost pass");
    bool any = false;
    for (std::size_t k = 0; k < d.visible.size(); ++k) {
        if (d.visible[k]) {
            steps.push_back("ghost " + std::to_string(k));
            any = true;
        }
    }
    if (any) {
        steps.push_back("ghost over");
    }
    steps.insert(steps.end(), {"map 8", "map 16", "lamps"});
    // The two effect passes: the player's effects first, then the shown ghosts' while
    // the race runs; none of a ghost after the goal. The speed lines and the glow
    // between them.
    for (const char* pass : {"effect 367", "effect 144"}) {
        steps.push_back(std::string(pass) + " player");
        for (std::size_t k = 0; k < d.visible.size(); ++k) {
            if (d.visible[k] && !d.goal) {
                steps.push_back(std::string(pass) + " ghost " + std::to_string(k));
            }
        }
        if (pass == std::string("effect 367")) {
            steps.insert(steps.end(), {"screen 20", "screen 8"});
        }
    }
    steps.insert(steps.end(), {"flip", "fader", "hud"});
    return steps;
}

// A three-lap race with ghosts in the rider's-seat view, every drawn frame told step by
// step, with a best ghost that rides straight on at full throttle.
TEST_F(SeqRaceTimeAttackTest, EachDrawnFrameSetsItsViewsAndDrawsTheScenePlayerAndGhostsInOrder)
{
    stGhostFixture straight;
    straight.keys = {stKeyData{0, 0.0f, 1.0f, 0.0f, 0, 0, 0}};
    WriteSavedGhost(root(), BestGhostNames[0], straight);
    // A full all-time ranking of faster times: the goal would not enter it at all (-1).
    for (int id = 0; id < clRankingDataManager::RANKING_SIZE; ++id) {
        stRankingFixture record;
        record.id = id;
        record.time = 1000 + id;
        WriteRankingRecordTA(root(), false, record);
    }
    ScreenHarness& h = *m_harness;
    h.setDrawEvery(30);
    // The order of the drawing is read, not its pixels.
    h.setRasterised(false);
    clWorkSpace& work = h.work();
    work.setUseGhost(true);
    work.setViewMode(1);
    RaceDrawProbe probe;
    std::vector<stDrawn> drawn;
    race(seqRaceTimeAttack, [&](int frame, const clSeqRaceTimeAttackThread* ta) {
        if (probe.steps().empty()) {
            return;
        }
        stDrawn d;
        d.frame = frame;
        d.started = work.isStart();
        d.goal = work.isGoal();
        d.racing = d.started && !d.goal;
        for (int k = 0; ta != nullptr && k < ta->getGhostCount(); ++k) {
            d.visible.push_back(ta->isGhostVisible(k));
        }
        d.steps = probe.steps();
        probe.clear();
        drawn.push_back(d);
    });
    ASSERT_TRUE(work.isGoal());
    int starts = 0, races = 0, goals = 0;
    for (const stDrawn& d : drawn) {
        if (d.visible.empty()) {
            continue;  // the frame in which the race ended
        }
        ASSERT_EQ(d.visible.size(), 3u) << d.frame;
        const int figures = static_cast<int>(StepsOf(d.steps, "figure").size());
        EXPECT_EQ(d.steps, ExpectedSteps(d, figures)) << d.frame;
        const bool ghosts = std::find(d.visible.begin(), d.visible.end(), true) != d.visible.end();
        starts += d.started ? 0 : 1;
        races += d.racing && ghosts ? 1 : 0;
        goals += d.goal ? 1 : 0;
        // No ghost before the player's first crossing of the line nor after the goal.
        if (!d.racing) {
            EXPECT_FALSE(ghosts) << d.frame;
        }
    }
    EXPECT_GT(starts, 0);
    EXPECT_GT(races, 0);
    EXPECT_GT(goals, 0);
    // A goal outside the all-time ranking hears only the result's tune.
    EXPECT_EQ(
        clRankingDataManager::getInstance()->getRankingTA(0, work.getGoalTime(), clRankingDataManager::TYPE_ALL_TIME),
        -1);
    EXPECT_EQ(framesOf("music 5 0").size(), 1u);
    EXPECT_TRUE(framesOf("music 9 0").empty());
}

// In light mode each drawn frame leaves out the tyre marks, the burning-turn glow, the
// burst and the glow; the blur and its copy, the slipstream and the speed lines stay.
TEST_F(SeqRaceTimeAttackTest, InLightModeEachDrawnFrameLeavesOutTheTyreMarksGlowsAndBurst)
{
    const ConfigSwitch lightMode("LIGHT_MODE", 1);
    ScreenHarness& h = *m_harness;
    h.setDrawEvery(30);
    h.setRasterised(false);
    RaceDrawProbe probe;
    ASSERT_NE(seqRaceTimeAttack(h.manager()), nullptr);
    int drawn = 0;
    for (int frame = 0; frame < 3 * 30; ++frame) {
        h.frame();
        if (probe.steps().empty()) {
            continue;
        }
        ++drawn;
        EXPECT_EQ(EffectPassesOf(probe.steps()),
                  (std::vector<std::string>{"screen 1", "screen flip", "slipstream", "screen 20"}));
        probe.clear();
    }
    EXPECT_GE(drawn, 2);
    h.manager().killAll();
    h.frames(2);
}

// The ghosts are drawn in the light the player's bike is drawn in: inside a head light's
// beam (one planted behind the player from the first drawn frame on) that light is
// raised by the player's fade, for the ghosts as for the bike: by half a tenth more in
// each drawn frame, up to a half.
TEST_F(SeqRaceTimeAttackTest, TheGhostsAreDrawnInThePlayersLightAlsoInsideABeam)
{
    constexpr int DRAWN = 15;
    stGhostFixture straight;
    straight.keys = {stKeyData{0, 0.0f, 1.0f, 0.0f, 0, 0, 0}};
    WriteSavedGhost(root(), BestGhostNames[0], straight);
    ScreenHarness& h = *m_harness;
    h.setRasterised(false);
    h.work().setUseGhost(true);
    RaceDrawProbe probe;
    // Each drawn frame's light of the first ghost drawn.
    std::vector<float> ghostLight;
    probe.setHook([&](const std::string& word) {
        if (word == "ghost pass") {
            ghostLight.push_back(-1.0f);
        } else if (word.size() > 6 && word.rfind("ghost ", 0) == 0 && std::isdigit(word[6]) != 0 &&
                   ghostLight.back() < 0.0f) {
            ghostLight.back() = DrawnLightLevel();
        }
    });
    std::unique_ptr<clPlantedBeam> beam;
    int drawn = 0;
    race(seqRaceTimeAttack, [&](int, const clSeqRaceTimeAttackThread* ta) {
        if (ta == nullptr || drawn == DRAWN || !h.work().isStart() || !ta->isGhostVisible(0)) {
            return;
        }
        if (!beam) {
            beam = std::make_unique<clPlantedBeam>();
            h.setDrawEvery(1);
        } else if (++drawn == DRAWN) {
            h.manager().killAll();
            return;
        }
        beam->aimAt(nsSystem::nsMath::clMatrix44f::from(ta->getPlayerMatrix()), 30.0f);
    });
    ASSERT_EQ(ghostLight.size(), static_cast<std::size_t>(DRAWN));
    ASSERT_GE(ghostLight.front(), 0.0f) << "a ghost is drawn";
    // The course's light points leave the bike light as it is along the way.
    for (int n = 1; n < DRAWN; ++n) {
        const float raised = 0.5f * 0.1f * static_cast<float>(std::min(n + 1, 10) - 1);
        EXPECT_NEAR(ghostLight[static_cast<std::size_t>(n)] - ghostLight.front(), raised, 1e-5f) << n;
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

TEST_F(SeqRaceTimeAttackTest, WithNoFreeSlotTheFactoriesGiveNothingAndLeaveAFreshRace)
{
    ScreenHarness& h = *m_harness;
    FillEverySlot(h.manager());
    h.frame();
    clWorkSpace& work = h.work();
    for (auto factory : {seqRaceTimeAttack, seqRaceTimeAttackTest}) {
        work.setGoal(true);
        work.setTimeUp(true);
        work.setGoalTime(63.0f);
        EXPECT_EQ(factory(h.manager()), nullptr);
        EXPECT_FALSE(work.isGoal());
        EXPECT_FALSE(work.isTimeUp());
        EXPECT_NE(work.getGoalTime(), 63.0f);
    }
    ghost_dump = false;
    h.manager().killAll();
}

// With "ADJUSTMENT" on both factories convert the designers' sheets through the seam
// before they build anything: the work space still holds the last race's end when the
// converter runs. With it off the converter does not run.
TEST_F(SeqRaceTimeAttackTest, TheSwitchConvertsTheSheetsBeforeTheRaceIsBuilt)
{
    ScreenHarness& h = *m_harness;
    FillEverySlot(h.manager());
    h.frame();
    FakeAdjustmentService converter;
    int lastRacesKept = 0;
    converter.onReset = [&] { lastRacesKept += h.work().isGoal() ? 1 : 0; };
    for (int adjustment : {1, 0}) {
        const AdjustmentConfig config(adjustment);
        for (auto factory : {seqRaceTimeAttack, seqRaceTimeAttackTest}) {
            h.work().setGoal(true);
            EXPECT_EQ(factory(h.manager()), nullptr);
        }
    }
    EXPECT_EQ(converter.resets, 2);
    EXPECT_EQ(lastRacesKept, 2);
    ghost_dump = false;
    h.manager().killAll();
}

// The slots and the HUD a few frames into a race with ghosts: the best ghost on its
// file's bike and colour, the lap ghosts on the player's, each slot k handed to the
// time attack's HUD as other rider k + 1.
TEST_F(SeqRaceTimeAttackTest, TheSlotsRideTheirBikesAndTheTimeAttackHudShowsSlotKAsOtherRiderKPlusOne)
{
    stGhostFixture best = SampleGhost(20, 3);
    best.bikeType = 2;
    best.bikeColor = 3;
    WriteSavedGhost(root(), BestGhostNames[0], best);
    ScreenHarness& h = *m_harness;
    clWorkSpace& work = h.work();
    work.setUseGhost(true);
    work.setBikeColor(1);
    auto* ta = dynamic_cast<clSeqRaceTimeAttackThread*>(seqRaceTimeAttack(h.manager()));
    ASSERT_NE(ta, nullptr);
    h.frames(2);
    EXPECT_EQ(ta->getHud().getType(), clRaceConsole::TYPE_TIME_ATTACK);
    ASSERT_EQ(ta->getGhostCount(), 3);
    for (int k = 0; k < 3; ++k) {
        const int type = k == 0 ? 2 : 0;
        EXPECT_EQ(ta->getGhostBike(k).getCar().getBikeType(), type) << k;
        EXPECT_EQ(ta->getGhostModel(k).getType(), clEffBikeType(type).getModelType()) << k;
        EXPECT_EQ(ta->getGhostModel(k).getColor(), k == 0 ? 3 : 1) << k;
        // A burning turn of its own on each slot's bike, told apart by slot.
        brn::btData block = *ta->getGhostBike(k).getBtData();
        block.dash = static_cast<float>(10 + k);
        block.levelState = static_cast<brn::enBurningLevelState>(k + 1);
        ta->getGhostBike(k).setBtData(&block);
    }
    const stConsoleUpdateParam param = ta->getHudInput();
    for (int i = 0; i < stConsoleUpdateParam::OTHER_PLAYER_COUNT; ++i) {
        const bool slot = i >= 1 && i <= 3;
        EXPECT_EQ(param.otherPlayer[i].burningTurnCount, slot ? 10 + i - 1 : 0) << i;
        EXPECT_EQ(param.otherPlayer[i].burningTurnLevel, slot ? i : 0) << i;
    }
    h.manager().killAll();
    h.frames(2);
}

// The colours of the read-back race: each model painted in one colour, so that a pixel
// tells what was drawn there and how it was mixed.
using tRGBA = std::array<std::uint8_t, 4>;
constexpr std::array<std::uint8_t, 3> ROAD_RGB{90, 120, 90};
constexpr std::array<std::uint8_t, 3> PLAYER_RGB{200, 60, 200};
constexpr std::array<std::uint8_t, 3> GHOST_RGB{40, 200, 40};
constexpr int PLAYER_COLOUR = 1;
constexpr int GHOST_COLOUR = 3;
constexpr float GHOST_OPACITY = 0.6f;

// The player's paint is the only one strong in red and blue and weak in green.
bool IsPlayer(const tRGBA& pixel) { return pixel[0] > 150 && pixel[1] < 100 && pixel[2] > 150; }

// `over` laid at the ghost's opacity on `behind`, as 8 bits round it; within one step in
// each channel of `pixel`.
bool IsMix(const tRGBA& pixel, const tRGBA& over, const tRGBA& behind)
{
    for (std::size_t c = 0; c < 3; ++c) {
        const float mixed = GHOST_OPACITY * over[c] + (1.0f - GHOST_OPACITY) * behind[c];
        if (std::abs(static_cast<float>(pixel[c]) - mixed) > 1.0f) {
            return false;
        }
    }
    return true;
}

// A colour texture read back, bottom row first.
class clReadBack {
public:
    clReadBack(GLuint texture, int width, int height) : m_width(width), m_height(height)
    {
        m_pixels.resize(static_cast<std::size_t>(width * height));
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Outside the picture: clear black.
    tRGBA at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            return {};
        }
        return m_pixels[static_cast<std::size_t>(y * m_width + x)];
    }
    // The first pixel for which `test` holds; clear black when none.
    tRGBA first(const std::function<bool(const tRGBA&)>& test) const
    {
        const auto found = std::find_if(m_pixels.begin(), m_pixels.end(), test);
        return found != m_pixels.end() ? *found : tRGBA{};
    }
    int count(const std::function<bool(int, int)>& test) const
    {
        int n = 0;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                n += test(x, y) ? 1 : 0;
            }
        }
        return n;
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<tRGBA> m_pixels;
};

// The time attack's start on HIGHWAY and its heading: the straight that the player and
// the best ghost below ride.
struct stStraight {
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;  // radians, as a model turns about y

    stStraight()
    {
        const clEffCourseType course(0);
        x = course.getTimeAttackX();
        z = course.getTimeAttackZ();
        heading = course.getTimeAttackR() * std::numbers::pi_v<float> / 180.0f;
    }
    // How far the posture `m` lies along the straight from the start.
    float along(const float* m) const { return (m[12] - x) * std::sin(heading) + (m[14] - z) * std::cos(heading); }
    // A block across the straight standing `ahead` along it, from `edge` to `edge + width`
    // to the left of its middle line.
    stSceneryBlock leftOf(float ahead, float edge, float width, float height, float depth) const
    {
        const float middle = edge + width / 2.0f;
        return {x + ahead * std::sin(heading) + middle * std::cos(heading),
                z + ahead * std::cos(heading) - middle * std::sin(heading),
                heading,
                width,
                height,
                depth};
    }
};

// The scenery: a grey wall across the left half of the straight, a little past the place
// where the player, braking from the line, comes to rest (about 2124 along). Its edge
// lies half a unit left of the middle line, where the chase camera sees it run down the
// ghost's middle: the player and the ghost drift about a unit to the left over the long
// straight.
constexpr float WALL_AHEAD = 2134.0f;
constexpr float WALL_EDGE = 0.5f;
constexpr float WALL_DEPTH = 1.0f;
constexpr std::array<std::uint8_t, 3> WALL_RGB{170, 170, 170};

// The wall's paint, grey, lit as the course is on each of its faces; the night sky is
// black and the lamps white.
bool IsWall(const tRGBA& pixel)
{
    const auto close = [](int a, int b) { return std::abs(a - b) < 8; };
    return pixel[0] > 40 && pixel[0] < 230 && close(pixel[0], pixel[1]) && close(pixel[1], pixel[2]);
}

// One frame drawn: the race's picture from the sequence frame buffer, before the HUD
// covers its middle, and the ghost pass's own colours from the ghost frame buffer.
struct stDrawnFrame {
    clReadBack picture;
    clReadBack ghost;

    bool shown(int x, int y) const { return ghost.at(x, y)[3] > 0; }
    int countShown() const
    {
        return ghost.count([this](int x, int y) { return shown(x, y); });
    }
    // The ghost's pixels laid at its opacity over `behind`.
    int countOver(const tRGBA& behind) const
    {
        return ghost.count(
            [&](int x, int y) { return shown(x, y) && IsMix(picture.at(x, y), ghost.at(x, y), behind); });
    }
    int countPicture(bool (*test)(const tRGBA&)) const
    {
        return picture.count([&](int x, int y) { return test(picture.at(x, y)); });
    }
};
stDrawnFrame DrawFrame(ScreenHarness& h)
{
    clGraphicFrame& graphics = *clGraphicFrame::getInstance();
    graphics.bindSequence();
    h.setDrawEvery(1);
    h.frame();
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
    graphics.unbindMainScreen();
    const clFrameBufferObject& sequence = *graphics.getBuffer();
    const clFrameBufferObject ghostBuffer(FBO_GHOST);
    // The buffer swaps after each flip: the picture just drawn is the other one.
    stDrawnFrame drawn{clReadBack(sequence.getBackTexture(), sequence.getWidth(), sequence.getHeight()),
                       clReadBack(ghostBuffer.getTexture(), ghostBuffer.getWidth(), ghostBuffer.getHeight())};
    EXPECT_EQ(drawn.ghost.width(), drawn.picture.width());
    EXPECT_EQ(drawn.ghost.height(), drawn.picture.height());
    return drawn;
}

// A best ghost that rides straight on from the start; the player rides the same way, past
// the line, and stops; the ghost then comes up from behind and passes through the stopped
// bike, and on behind the wall. The first frame is drawn with the ghost just ahead: in the
// chase view its lower part lies behind the player's bike, its upper part over the road
// and the wall far behind it. The second is drawn with the ghost just past the wall: its
// left half lies behind the wall, its right half over the road.
TEST_F(SeqRaceTimeAttackTest, TheGhostIsLaidOverTheSceneAtSixtyPercentAndStaysHiddenBehindNearerModels)
{
    stGhostFixture straight;
    straight.keys = {stKeyData{0, 0.0f, 1.0f, 0.0f, 0, 0, 0}};
    straight.bikeColor = GHOST_COLOUR;
    WriteSavedGhost(root(), BestGhostNames[0], straight);
    const int model = clEffBikeType(0).getModelType();
    WritePaintedBikeModelFiles(m_dir.path(), model, PLAYER_COLOUR, PLAYER_RGB);
    WritePaintedBikeModelFiles(m_dir.path(), model, GHOST_COLOUR, GHOST_RGB);
    WritePaintedTreeRoad(m_dir.path(), 0, ROAD_RGB);
    const stStraight way;
    WritePaintedCourseBlock(m_dir.path(), 0, way.leftOf(WALL_AHEAD, WALL_EDGE, 20.0f, 10.0f, WALL_DEPTH), WALL_RGB);
    // The draw manager applies the models' materials (and so their paint), as in the program.
    clDrawManager draw;
    ScreenHarness& h = *m_harness;
    clWorkSpace& work = h.work();
    work.setUseGhost(true);
    work.setBikeColor(PLAYER_COLOUR);
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
    auto* ta = dynamic_cast<clSeqRaceTimeAttackThread*>(seqRaceTimeAttack(h.manager()));
    ASSERT_NE(ta, nullptr);
    const auto ghostAlong = [&] { return way.along(ta->getGhostMatrix(0)); };
    const auto playerAlong = [&] { return way.along(ta->getPlayerMatrix()); };
    bool crossed = false;
    const auto rideUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 1500 && !(crossed && done()); ++i) {
            crossed = crossed || work.getLap() >= 1;
            h.input().setAccel(crossed ? 0.0f : 1.0f);
            h.input().setBrake(crossed ? 1.0f : 0.0f);
            h.frame();
        }
    };
    rideUntil([&] { return ghostAlong() > playerAlong(); });
    ASSERT_GT(ghostAlong(), playerAlong());
    ASSERT_TRUE(ta->isGhostVisible(0));
    const stDrawnFrame passing = DrawFrame(h);

    // Each pixel of the ghost is 0.6 of its own colour over the road or the wall behind it.
    // Each frame has its own shade of road under the course's lights.
    const tRGBA road = passing.picture.at(0, 0);
    const tRGBA player = passing.picture.first(IsPlayer);
    // The wall's front face, the lowest and leftmost of its faces.
    const tRGBA wall = passing.picture.first(IsWall);
    EXPECT_GT(passing.countShown(), 100);
    EXPECT_GT(passing.countPicture(IsWall), 100);
    EXPECT_EQ(passing.countOver(road) + passing.countOver(wall), passing.countShown());
    // The player's bike is nearer: the ghost's body, which goes on from the edge above it
    // down behind it, leaves its pixels as they are.
    EXPECT_GT(passing.countPicture(IsPlayer), 100);
    EXPECT_GT(passing.ghost.count(
                  [&](int x, int y) { return passing.shown(x, y) && IsPlayer(passing.picture.at(x, y - 1)); }),
              0);
    EXPECT_EQ(passing.countOver(player), 0);

    // The wall is nearer: the ghost shows beside its edge over the road, and its body,
    // which goes on from the edge behind the wall, leaves the wall's pixels as they are.
    ASSERT_LT(playerAlong(), WALL_AHEAD - WALL_DEPTH) << "the player comes to rest in front of the wall";
    rideUntil([&] { return ghostAlong() > WALL_AHEAD + 3.0f; });
    ASSERT_TRUE(ta->isGhostVisible(0));
    const stDrawnFrame behind = DrawFrame(h);
    const auto besideWall = [&](int x, int y) {
        return behind.shown(x, y) && (IsWall(behind.picture.at(x - 1, y)) || IsWall(behind.picture.at(x + 1, y)));
    };
    EXPECT_GT(behind.countShown(), 50);
    EXPECT_EQ(behind.countOver(behind.picture.at(0, 0)), behind.countShown());
    EXPECT_GT(behind.ghost.count(besideWall), 0);
    EXPECT_EQ(behind.countOver(behind.picture.first(IsWall)), 0);
    h.manager().killAll();
    h.frames(2);
}

}  // namespace
