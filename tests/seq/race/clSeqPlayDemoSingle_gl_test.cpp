// The attract loop's demo race through the fiber manager on the synthetic data tree's
// HIGHWAY, driven by a fixture recorded play: its hidden frames, its window, its start
// and count-down, its result and what it leaves behind.
#include "seq/race/clSeqPlayDemoSingle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/io/clLampSwitch.h"
#include "common/lua/clConfig.h"
#include "effect/clEffectManager.h"
#include "race/camera/clRaceCamera.h"
#include "race/clBikeCamera.h"
#include "race/clBikeModel.h"
#include "race/clGhostManager.h"
#include "race/clLap.h"
#include "race/clOtherCar.h"
#include "race/clPlayDemoManager.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "race/coll/clPlaneHitManager.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/clBikeSoundManager.h"
#include "race_console/clRaceConsole.h"
#include "seq/race/RaceSteps.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/FakeLampSwitch.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/PlayDemoWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/LimitRises.h"
#include "tests/support/seq/SeqRaceSingleProbe.h"

namespace {

constexpr int FRAME_LIMIT = 6000;
constexpr int WINDOW = clPlayDemoManager::WINDOW_FRAMES;
constexpr const char* GHOST = "gh_playdemo_sy.bin";
// Half a second of fade at each end of the window.
constexpr int FADE_FRAMES = 30;

// What a run saw, in harness frames: the first frame of the race proper, the last of the
// race loop (goal or time-up) and the frame in which the fiber had ended.
struct stRun {
    int started = 0;
    int last = 0;
    int end = 0;
};

class PlayDemoTest : public UnrasterisedScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteRaceConsoleDataTree(m_dir.path());
    }
    void TearDown() override
    {
        endRace();
        m_probe.reset();
        m_demo.reset();
        ScreenTest::TearDown();
        clConfig::init();
        clConsole::Quit();
    }

    // The harness with `rivals` rivals and HIGHWAY's record selected: its window from
    // `startFrame`, its ghost on bike type `bike` holding the throttle at 0.9 and the
    // brake at `brake` throughout, its race on `course`.
    ScreenHarness& play(int rivals, int startFrame, int bike = 0, int course = 0, float brake = 0.0f)
    {
        stCpuConfigFixture config;
        config.enemyMax = rivals;
        WriteCpuConfigScripts(m_dir.path(), config);
        stGhostFixture ghost;
        ghost.bikeType = bike;
        ghost.keys = {{0, 0.0f, 0.9f, brake, 0, 0, 0}};
        WriteDefaultGhost(m_dir.path(), GHOST, ghost);
        WriteSavedGhost(m_dir.path(), GHOST, ghost);
        WritePlayDemo(m_dir.path(), 0, {0, course, startFrame, startFrame + WINDOW, GHOST});
        ScreenHarness& h = start({});
        h.setDrawEvery(60);
        m_demo = std::make_unique<clPlayDemoManager>();
        m_demo->setDataNumber(0);
        return h;
    }

    // Ends a race still running, as the flow would.
    void endRace()
    {
        if (m_harness != nullptr && m_harness->manager().getMember()) {
            m_harness->manager().killAll();
            m_harness->frames(2);
        }
    }

    // The demo race of a record from `startFrame` made, never drawn, its probe in
    // `m_probe`.
    void makeRace(int rivals, int course = 0, int startFrame = 0, int bike = 0, float brake = 0.0f)
    {
        ScreenHarness& h = play(rivals, startFrame, bike, course, brake);
        h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
        clFiber* fiber = seqPlayDemoSingle(h.manager());
        ASSERT_NE(fiber, nullptr);
        m_probe = std::make_unique<clSeqRaceSingleProbe>(*fiber);
    }

    // The demo race from the factory to the fiber's end; `everyFrame` runs before each
    // frame from the second on, the race's probe made.
    stRun race(const std::function<void(int)>& everyFrame = {})
    {
        stRun run;
        ScreenHarness& h = *m_harness;
        clFiber* fiber = seqPlayDemoSingle(h.manager());
        EXPECT_NE(fiber, nullptr);
        m_probe = std::make_unique<clSeqRaceSingleProbe>(*fiber);
        const clWorkSpace& work = h.work();
        while (h.manager().getMember() && h.frameNumber() < FRAME_LIMIT) {
            if (everyFrame && h.frameNumber() > 0 && h.last().running) {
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
        m_probe.reset();
        run.end = h.frameNumber();
        return run;
    }

    // The frames of the announcer's lap lines (from ten laps to go down to the last lap).
    std::vector<int> lapVoices() const
    {
        std::vector<int> frames;
        for (const int id : {155, 225, 226, 227, 228, 229}) {
            const std::vector<int> heard = framesOf("play " + std::to_string(id));
            frames.insert(frames.end(), heard.begin(), heard.end());
        }
        std::sort(frames.begin(), frames.end());
        return frames;
    }

    // Runs the race made by `makeRace` into its race loop, to a car in play that steers
    // round nothing; its slot.
    int raceToACar()
    {
        ScreenHarness& h = *m_harness;
        int car = -1;
        while (car < 0 && h.frameNumber() < FRAME_LIMIT) {
            h.frame();
            for (int k = 0; k < m_probe->trafficCount() && h.work().isStart(); ++k) {
                car = m_probe->traffic(k).getType() != -1 && !m_probe->traffic(k).isBehind() ? k : car;
            }
        }
        return car;
    }

    // The player's pose moved `side` along its x axis and `ahead` along its z axis.
    clMatrix besidePlayer(float side, float ahead)
    {
        clMatrix m = m_probe->player().getPostureMatrix();
        for (int k = 0; k < 3; ++k) {
            m.m[12 + k] += side * m.m[k] + ahead * m.m[8 + k];
        }
        return m;
    }

    // Rival i at `at`, riding the way it faces at its speed, its contact cleared.
    void placeRival(int i, const clMatrix& at)
    {
        clEnemy& rival = m_probe->rival(i);
        clEnemyProbe probe(rival);
        probe.setPostureMatrix(at);
        const float units = rival.getKmh() * clEnemy::KMH_TO_UNIT;
        probe.setVelocity({at.m[8] * units, at.m[9] * units, at.m[10] * units});
        probe.hitCheck().getState().hitFlag = false;
    }

    std::unique_ptr<clPlayDemoManager> m_demo;
    std::unique_ptr<clSeqRaceSingleProbe> m_probe;
};

}  // namespace

TEST(PlayDemoTables, TheCameraEasesOntoThePassingLeadHalfwayAt20FramesAndFullyAt40)
{
    struct Case {
        float d;
        float rate;
    };
    for (const Case& c :
         {Case{0.0f, 0.0f}, Case{10.0f, 0.125f}, Case{20.0f, 0.5f}, Case{30.0f, 0.875f}, Case{40.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(clSeqPlayDemoSingle::getLeadZoomRate(c.d), c.rate) << c.d;
    }
    // The lead times its sprint once the ease reaches 0.9: 32 frames after it ran ahead.
    EXPECT_LT(clSeqPlayDemoSingle::getLeadZoomRate(31.0f), 0.9f);
    EXPECT_GE(clSeqPlayDemoSingle::getLeadZoomRate(32.0f), 0.9f);
    EXPECT_EQ(
        std::vector<int>(std::begin(clSeqPlayDemoSingle::SprintFrame), std::end(clSeqPlayDemoSingle::SprintFrame)),
        (std::vector<int>{80, 120, 120, 120, 120}));
}

// The starts' throttle by the player's bike type: 0.2 for type 2, else 0.9.
TEST(PlayDemoTables, TheStartsThrottleFollowsTheBikeType)
{
    std::vector<float> throttle;
    for (int bike = 0; bike < 5; ++bike) {
        throttle.push_back(clSeqPlayDemoSingle::getDemoAccel(bike));
    }
    EXPECT_EQ(throttle, (std::vector<float>{0.9f, 0.9f, 0.2f, 0.9f, 0.9f}));
}

TEST_F(PlayDemoTest, ALateWindowComputesTheHiddenFramesInOneTurnRisesFromBlackAndEndsThirtyFramesAfterItsEndUnheard)
{
    // A bike type and more rivals than the race holds: both kept in range.
    constexpr int START = 1200;
    ScreenHarness& h = play(9, START, 9);
    std::vector<int> counted;
    std::vector<float> fades;
    // The brightness of the drawn road at the lower left, clear of the HUD (drawn over
    // the fader), after each of the window's first frames.
    std::vector<double> levels;
    stPicture shown;
    h.setComposed(true);
    // This test reads the picture back.
    h.setRasterised(true);
    h.setDrawEvery(1);
    bool shownFirst = false;
    bool demoLevel = false;
    // The record's view from the window's start, then the rider's seat from the frame
    // START + 900 on (taken in turn 902), each with whether the HUD was told of it.
    constexpr int VIEW_SWITCH = 900;
    std::vector<std::pair<int, bool>> views;
    const stRun run = race([&](int frame) {
        counted.push_back(m_probe->recordedFrame());
        fades.push_back(m_probe->ownFade());
        if (frame <= FADE_FRAMES + 2) {
            shown = ReadScreenRegion(0, 0, 1360, 768);
            levels.push_back(MeanLevel(ReadScreenRegion(0, 500, 280, 260)));
        } else if (frame == FADE_FRAMES + 3) {
            KeepShot(shown, "play_demo.png");
            h.setDrawEvery(60);
        }
        if (frame == 2) {
            shownFirst = m_probe->recordedShown();
            demoLevel = clCPUSetUp::getInstance()->isDemoPlay();
        }
        if (frame == 2 || frame == VIEW_SWITCH + 2 || frame == VIEW_SWITCH + 3) {
            views.push_back({m_probe->view(), m_probe->hud().isFirstView()});
        }
    });
    EXPECT_TRUE(demoLevel) << "the rivals ride at the demo's level";
    EXPECT_EQ(views, (std::vector<std::pair<int, bool>>{{0, false}, {0, false}, {1, true}}));
    // The first turn ran every hidden frame and showed the window's first: the frame
    // counter stands at the start frame; the rolling start and count-down were all hidden.
    ASSERT_GT(counted.size(), 10u);
    EXPECT_EQ(counted[0], START);
    EXPECT_EQ(counted[1], START + 1);
    EXPECT_TRUE(shownFirst);
    EXPECT_GT(run.started, 0);
    EXPECT_EQ(run.started, 1);
    // Nothing of the hidden start is heard, and no result follows the window.
    EXPECT_TRUE(framesOf("play 143").empty());
    EXPECT_TRUE(framesOf("play 144").empty());
    EXPECT_EQ(lapVoices(), std::vector<int>{});
    // The race sounds rise over the window's first 30 frames, in steps of a thirtieth.
    EXPECT_EQ(framesOf("race volume 0.033"), std::vector<int>{2});
    EXPECT_EQ(framesOf("race volume 0.500"), std::vector<int>{16});
    EXPECT_EQ(framesOf("race volume 0.967"), std::vector<int>{30});
    EXPECT_TRUE(framesOf("race volume 1.000").empty());
    EXPECT_EQ(run.last, 0);
    EXPECT_TRUE(framesOf("music 10 0").empty());
    EXPECT_TRUE(framesOf("music 8 0").empty());
    // The picture fades in over 30 frames from the first shown one (after turn n, n - 1
    // fader steps).
    EXPECT_FLOAT_EQ(fades[0], 0.0f);
    EXPECT_NEAR(fades[1], 1.0f / 30.0f, 1e-5f);
    EXPECT_LT(fades[29], 1.0f);
    EXPECT_FLOAT_EQ(fades[30], 1.0f);
    // The first shown frame is drawn black; the picture then rises with the fader.
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(FADE_FRAMES + 1));
    EXPECT_LT(levels[0], 2.0);
    for (int n = 10; n <= FADE_FRAMES; n += 10) {
        EXPECT_GT(levels[static_cast<std::size_t>(n)], levels[static_cast<std::size_t>(n - 10)]) << n;
    }
    EXPECT_GT(levels.back(), 4.0 * std::max(levels[0], 1.0));
    // The race loop stops 30 frames after the counter first passed the end frame: the
    // turn whose frame counts end + 31 is the last shown, the picture faded out over the
    // 30 turns before it.
    const auto at = [&](int turn) { return static_cast<std::size_t>(turn - 1); };
    constexpr int LAST = WINDOW + 32;
    ASSERT_GE(counted.size(), at(LAST) + 1);
    EXPECT_EQ(counted[at(LAST)], START + WINDOW + 31);
    EXPECT_EQ(counted.back(), START + WINDOW + 31);
    EXPECT_FLOAT_EQ(fades[at(LAST - 30)], 1.0f);
    EXPECT_NEAR(fades[at(LAST - 29)], 1.0f - 1.0f / 30.0f, 1e-5f);
    EXPECT_FLOAT_EQ(fades[at(LAST)], 0.0f);
    // The music stops and its looping goes off as the race ends; the slot is freed (and
    // the music stopped again) two turns later.
    EXPECT_EQ(framesOf("loop off"), std::vector<int>{LAST + 1});
    EXPECT_EQ(framesOf("music stop").back(), LAST + 3);
    EXPECT_FALSE(h.work().isGoal());
    // What the race made is gone with it.
    EXPECT_EQ(clGhostManager::getInstance(), nullptr);
    EXPECT_EQ(clCPUSetUp::getInstance(), nullptr);
    EXPECT_EQ(clBikeSoundManager::getInstance(), nullptr);
    EXPECT_EQ(clPlaneHitManager::getInstance(), nullptr);
    EXPECT_EQ(clEffectManager::getInstance(), nullptr);
}

TEST_F(PlayDemoTest, AWindowFromFrameZeroShowsTheStartCountsDownAndAfterATimeUpHoldsTheResultKeepingWhatItFound)
{
    ScreenHarness& h = play(7, 0);
    // Made before the race: used by it and left alive.
    clGhostManager ghosts(clGhostManager::MODE_DEMO_RACE, clGhostManager::DUMP_NONE);
    clCPUSetUp setUp(0, clCPUSetUp::MODE_NORMAL, false);
    std::vector<int> counted;
    bool shownFirst = false;
    bool cut = false;
    // The rivals ride at the demo's level on the set-up found, which gets its flag back.
    bool demoLevel = true;
    // The engines' volumes after the first frame and after the race's first frame.
    std::vector<float> firstVolumes, raceVolumes;
    const auto volumes = [&] {
        std::vector<float> v;
        // The last rival's engine is not started.
        for (int i = 0; i + 1 < m_probe->rivalCount(); ++i) {
            v.push_back(clBikeSoundManager::getInstance()->getEngineVolume(m_probe->rivalVoice(i)));
        }
        return v;
    };
    const stRun run = race([&](int frame) {
        counted.push_back(m_probe->recordedFrame());
        demoLevel = demoLevel && setUp.isDemoPlay();
        if (frame == 2) {
            shownFirst = m_probe->recordedShown();
            firstVolumes = volumes();
        }
        if (!cut && h.work().isStart()) {
            raceVolumes = volumes();
            h.work().setRestTime(0.05f);
            cut = true;
        }
    });
    // Frame 0 went into the first still step; the first turn shows frame 1's.
    ASSERT_FALSE(counted.empty());
    EXPECT_EQ(counted[0], 2);
    EXPECT_TRUE(shownFirst);
    // The count-down's voice, then 150 frames on its go and the race's start.
    const std::vector<int> countDown = framesOf("play 143");

    ASSERT_EQ(countDown.size(), 1u);
    EXPECT_EQ(framesOf("play 144"), std::vector<int>{countDown[0] + clSeqPlayDemoSingle::COUNT_DOWN_FRAMES});
    EXPECT_EQ(run.started, countDown[0] + clSeqPlayDemoSingle::COUNT_DOWN_FRAMES);
    // The race's first frame counts the first lap, whose line is heard in a shown window.
    EXPECT_EQ(lapVoices(), std::vector<int>{run.started});
    // The lead's engine is heard low from the start, the others' not until the count-down's
    // end turns every started engine up to full; the race's first frame has since moved
    // each at most one step towards what the player hears.
    EXPECT_EQ(firstVolumes, (std::vector<float>{0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    ASSERT_EQ(raceVolumes.size(), 6u);
    for (const float volume : raceVolumes) {
        EXPECT_GE(volume, 0.98f - 1e-6f);
    }
    // The start ran the lead past the player and handed the camera back first.
    EXPECT_GT(countDown[0], 100);
    // The time-up's result: its music at once, its voice on the hold's 40th frame, the
    // hold of 320 slow frames and 20 black ones before the slot is freed.
    ASSERT_GT(run.last, run.started);
    EXPECT_TRUE(h.work().isTimeUp());
    const std::vector<int> lost = framesOf("music 8 0");
    const std::vector<int> won = framesOf("music 10 0");
    ASSERT_EQ(lost.size() + won.size(), 1u);
    const int first = lost.empty() ? won[0] : lost[0];
    EXPECT_GE(first, run.last);
    EXPECT_EQ(framesOf("play 216"), std::vector<int>{first + 39});
    EXPECT_GE(run.end - first, 320 + 20 + 2);
    EXPECT_TRUE(demoLevel);
    EXPECT_FALSE(setUp.isDemoPlay());
    EXPECT_EQ(clGhostManager::getInstance(), &ghosts);
    EXPECT_EQ(clCPUSetUp::getInstance(), &setUp);
    EXPECT_EQ(clBikeSoundManager::getInstance(), nullptr);
    EXPECT_EQ(clEffectManager::getInstance(), nullptr);
}

TEST_F(PlayDemoTest, AGoalWithinTheWindowShowsTheResultWithThePlacesMusicHoldAndVoice)
{
    struct Case {
        int rank;
        const char* music;
        int hold;
        int voice;  // -1: none below the eighth place
    };
    for (const Case& c :
         {Case{0, "music 10 0", 170, 217}, Case{3, "music 8 0", 270, 220}, Case{8, "music 8 0", 270, -1}}) {
        SCOPED_TRACE(c.rank);
        m_probe.reset();
        m_demo.reset();
        m_harness.reset();
        ScreenHarness& h = play(9, 0);
        // Ten frames into the race the player's lap record passes the last lap in place
        // `rank`, as a recorded play that reaches the goal would.
        int goalTurn = 0;
        int hudDone = 0;
        const stRun run = race([&](int frame) {
            if (hudDone == 0 && goalTurn > 0 && m_probe->hud().isFinish()) {
                hudDone = frame;
            }
            if (goalTurn == 0 && h.work().isStart() && frame > 10) {
                clLap::_stlap* lap = clLap::getStLap(m_probe->runner());
                ASSERT_NE(lap, nullptr);
                lap->lap = h.work().getMaxLap() + 1;
                lap->rank = c.rank;
                goalTurn = frame;
            }
        });
        ASSERT_GT(goalTurn, 0);
        EXPECT_EQ(run.last, goalTurn);
        EXPECT_TRUE(h.work().isGoal());
        EXPECT_EQ(h.work().getRank(), c.rank);
        // The demo's goal says nothing itself; the place's voice comes on the hold's 40th
        // frame.
        EXPECT_TRUE(framesOf("play 140").empty());
        EXPECT_EQ(framesOf(c.music), std::vector<int>{goalTurn});
        // The result's tune plays once, the lost one too.
        const std::vector<std::string> music = h.musicAt(goalTurn);
        ASSERT_FALSE(music.empty());
        EXPECT_EQ(music.back(), "loop off");
        EXPECT_EQ(framesOf("play " + std::to_string(c.voice)),
                  c.voice < 0 ? std::vector<int>{} : std::vector<int>{goalTurn + 39});
        EXPECT_EQ(run.end - goalTurn, c.hold + 20 + 2);
        // Below first place the music fades over 180 updates once the HUD's goal display
        // is over.
        ASSERT_GT(hudDone, goalTurn);
        EXPECT_EQ(framesOf("music fade out 180"), c.rank == 0 ? std::vector<int>{} : std::vector<int>{hudDone});
    }
}

// What the rolling start left after one of its frames.
struct stStartFrame {
    float lead = 0.0f;  // the lead's asked speed, in the rivals' units per frame
    float player = 0.0f;
    bool pose = false;  // the lead's model in its burning-turn pose
    int movable = -1;
    std::uint32_t actions = 0;  // the lead rider's actions
};

TEST_F(PlayDemoTest, TheRollingStartHoldsTheLeadTimesItsSprintByTheRivalsBikeAndReleasesTheFollowersBehindIt)
{
    struct Case {
        int course;
        int action;  // the lead's cue at its timing, by the set-up's bike type
        int sprint;  // frames from the timing to the sprint
    };
    for (const Case& c : {Case{0, 1, 80}, Case{3, 3, 120}}) {
        SCOPED_TRACE(c.course);
        endRace();
        m_probe.reset();
        m_demo.reset();
        m_harness.reset();
        ASSERT_NO_FATAL_FAILURE(makeRace(9, c.course));
        ScreenHarness& h = *m_harness;
        clSeqRaceSingleProbe& race = *m_probe;
        const int rivals = race.rivalCount();
        ASSERT_EQ(rivals, clSeqRaceSingleThread::RIVAL_MAX);
        // Frame t of the start runs in the harness's frame t + 1.
        std::vector<stStartFrame> frames;
        const clCPUSetUp& setUp = *clCPUSetUp::getInstance();
        constexpr int MOVE = 40;
        // To the count-down's start.
        while (!heard("play 143") && h.frameNumber() < 3000) {
            clEnemyProbe lead(race.rival(0));
            if (frames.size() == static_cast<std::size_t>(MOVE)) {
                // The lead starts ahead on this course: it is put 50 behind the player.
                const clMatrix at = race.player().getPostureMatrix();
                clMatrix m = at;
                for (int k = 0; k < 3; ++k) {
                    m.m[12 + k] -= 50.0f * at.m[8 + k];
                }
                lead.setPostureMatrix(m);
            }
            h.frame();
            frames.push_back({lead.targetSpd(), race.player().getSpeed(), race.rivalModel(0).getBurningTurn(),
                              setUp.getEnemyMovable(), race.rivalModel(0).getRiderFlags()});
        }
        ASSERT_TRUE(heard("play 143"));
        frames.pop_back();
        const int count = static_cast<int>(frames.size());
        const auto at = [&](int t) { return frames[static_cast<std::size_t>(t)]; };
        const auto units = [](float kmh) { return kmh * clEnemy::KMH_TO_UNIT; };
        // From frame 40 the lead may move, held at 120 km/h until it runs ahead.
        EXPECT_EQ(at(MOVE - 1).movable, -1);
        EXPECT_EQ(at(MOVE).movable, 0);
        int ahead = MOVE;
        while (ahead < count && at(ahead).lead == units(120.0f)) {
            ++ahead;
        }
        EXPECT_GT(ahead, MOVE);
        // The camera's ease reaches 0.9 32 frames later: the lead's cue and its timing.
        const int timing = ahead + 32;
        const int sprint = timing + c.sprint;
        ASSERT_LT(sprint + 20, count);
        const std::uint32_t cue = 1u << c.action;
        EXPECT_EQ(at(timing - 1).actions & cue, 0u);
        EXPECT_NE(at(timing).actions & cue, 0u);
        for (int t = ahead; t < sprint; ++t) {
            EXPECT_FLOAT_EQ(at(t).lead, units(at(t).player)) << t;
        }
        for (int t = sprint; t < count; ++t) {
            EXPECT_FLOAT_EQ(at(t).lead, units(260.0f)) << t;
        }
        for (int t = 0; t < sprint + 20; ++t) {
            EXPECT_FALSE(at(t).pose) << t;
        }
        EXPECT_TRUE(at(sprint + 20).pose);
        // Follower f moves followerPermitTime[f] frames after the sprint; never the last.
        const std::vector<int> rises = LimitRises(MOVE, count, [&](int t) { return at(t).movable; });
        for (std::size_t f = 0; f < rises.size(); ++f) {
            EXPECT_EQ(rises[f], sprint + clSeqRaceSingleThread::followerPermitTime[f]) << f;
        }
        EXPECT_GE(rises.size(), 1u);
        EXPECT_LT(rises.size(), static_cast<std::size_t>(rivals - 1));
    }
}

TEST_F(PlayDemoTest, VehiclesAreTestedAgainstEachOtherOnlyInTheRaceAndACarIsTypedByTheRivalThatHitIt)
{
    ASSERT_NO_FATAL_FAILURE(makeRace(3));
    ScreenHarness& h = *m_harness;
    clSeqRaceSingleProbe& race = *m_probe;
    clPlayerBike& player = race.player();
    cchc::clCar_HitCheck::stState& contact = player.getCar().getHitCheck()->getState();
    // Puts rival 0 (and the car in slot `car`, if any) on the player, the others far off,
    // every contact cleared.
    const auto gather = [&](int car) {
        const clMatrix at = player.getPostureMatrix();
        for (int i = 0; i < race.rivalCount(); ++i) {
            clEnemyProbe rival(race.rival(i));
            clMatrix m = at;
            m.m[12] += i == 0 ? -1.0f : 2000.0f * static_cast<float>(i + 1);
            rival.setPostureMatrix(m);
            rival.hitCheck().getState().hitFlag = false;
        }
        if (car >= 0) {
            clMatrix m = at;
            m.m[12] += 1.0f;
            race.traffic(car).setPostureMatrix(m);
            race.traffic(car).getHitCheck().getState() = {};
        }
        contact.hitFlag = false;
        contact.otherId = -1;
    };
    // The rolling start tests no vehicle against another.
    h.frames(20);
    gather(-1);
    h.frame();
    EXPECT_EQ(contact.otherId, -1);
    // In the race every vehicle is tested.
    const int car = raceToACar();
    ASSERT_GE(car, 0);
    gather(car);
    race.checkHitAll();
    // The player's tests stop at rival 0 (id 10); rival 0, not struck by the player's
    // test, tests the cars and hands the car its hit.
    EXPECT_EQ(contact.otherId, 10);
    EXPECT_TRUE(race.traffic(car).getHitCheck().getState().impactFlag);
    EXPECT_EQ(race.traffic(car).getClashedCarType(), cchc::CAR_TYPE_ENEMY);
}

// The cabinet's brake lamp follows the recorded brake only above a tenth of the lever.
TEST_F(PlayDemoTest, TheBrakeLampLightsOnlyForARecordedBrakeAboveATenth)
{
    struct Case {
        float brake;
        bool lit;
    };
    for (const Case& c : {Case{0.05f, false}, Case{0.1f, false}, Case{0.3f, true}}) {
        SCOPED_TRACE(c.brake);
        endRace();
        m_probe.reset();
        m_demo.reset();
        m_harness.reset();
        ASSERT_NO_FATAL_FAILURE(makeRace(3, 0, 0, 0, c.brake));
        ScreenHarness& h = *m_harness;
        h.frames(5);
        for (int lamp = 0; lamp < clJVLamp::ID_MAX; ++lamp) {
            EXPECT_EQ(h.lamps().getState(lamp) == clLampSwitch::RACE_BRAKE, c.lit) << lamp;
        }
    }
}

TEST_F(PlayDemoTest, TheRidersSeatIsLiftedThirtyFurtherBackWhileTheBikeCrashes)
{
    ASSERT_NO_FATAL_FAILURE(makeRace(3));
    ScreenHarness& h = *m_harness;
    clSeqRaceSingleProbe& race = *m_probe;
    h.frames(5);
    clPlayerBike& player = race.player();
    // The eye of the rider's seat after a view step.
    const auto eyeAfter = [&] {
        race.followView(1);
        player.setViewMatrix(1, false, 0.0f, 0.0f);
        clVector3d eye, gaze, up;
        player.getLookAt(&eye, &gaze, &up);
        return eye;
    };
    const clVector3d seat = eyeAfter();
    EXPECT_EQ(race.view(), 1);
    EXPECT_TRUE(race.hud().isFirstView());
    race.playerModel().setWipe(true, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(race.playerModel().getWipe(), 0);
    const clVector3d lifted = eyeAfter();
    const float dx = lifted.x - seat.x, dy = lifted.y - seat.y, dz = lifted.z - seat.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 30.0f, 1.0f);
}

TEST_F(PlayDemoTest, TheRecordedViewRebuildsTheRaceCameraAndAfterATimeUpTheRidersSeatGivesWayToTheFarView)
{
    // The record's first camera is the chase view; its second, the rider's seat, comes 900
    // frames after the window's start, so a window from frame -900 asks for it at once.
    struct Case {
        int startFrame;
        bool timeUp;
        int view;
    };
    // The super sports bike's far view has its own projection angle.
    constexpr int BIKE = 1;
    const stBikeCameraData* rows = clBikeCamera::getCameraData(BIKE);
    ASSERT_NE(rows[2].angle, rows[0].angle);
    for (const Case& c : {Case{0, true, 0}, Case{-900, false, 1}, Case{-900, true, 2}}) {
        SCOPED_TRACE(c.view);
        endRace();
        m_probe.reset();
        m_demo.reset();
        m_harness.reset();
        ASSERT_NO_FATAL_FAILURE(makeRace(3, 0, c.startFrame, BIKE));
        ScreenHarness& h = *m_harness;
        h.frames(2);
        ASSERT_EQ(m_probe->view(), 0);
        const clRaceCamera* before = &m_probe->camera();
        h.work().setTimeUp(c.timeUp);
        m_probe->cameraAjust();
        EXPECT_EQ(m_probe->view(), c.view);
        // A new view is drawn through a new race camera at its record's angle and the
        // race's clip distances, and the HUD is told of the rider's seat.
        const clRaceCamera& camera = m_probe->camera();
        EXPECT_EQ(&camera != before, c.view != 0);
        EXPECT_FLOAT_EQ(camera.getBaseProjection(), rows[c.view].angle);
        EXPECT_FLOAT_EQ(camera.getProjection(), rows[c.view].angle);
        float zFar = 0.0f, zNear = 0.0f;
        camera.getView().getClip(&zFar, &zNear);
        EXPECT_FLOAT_EQ(zNear, nsRaceSteps::NEAR_CLIP);
        EXPECT_FLOAT_EQ(zFar, nsRaceSteps::FAR_CLIP);
        EXPECT_EQ(m_probe->hud().isFirstView(), c.view == 1);
    }
}

TEST_F(PlayDemoTest, ACarStruckByThePlayerAndARivalInOneFrameTakesBothHandOffsTypedByTheRival)
{
    ASSERT_NO_FATAL_FAILURE(makeRace(3));
    clSeqRaceSingleProbe& race = *m_probe;
    const int car = raceToACar();
    ASSERT_GE(car, 0);
    clOtherCar& struck = race.traffic(car);
    cchc::clCar_HitCheck::stState& hit = struck.getHitCheck().getState();
    cchc::clCar_HitCheck::stState& contact = race.player().getCar().getHitCheck()->getState();
    // A contact is found where a corner has just crossed an edge, so a car that covers the
    // bike whole is not struck: the car stands ahead, the player's nose a unit into its
    // tail on one half of it, rival 0's likewise on the other, clear of the player.
    const stVector3* carCorner = struck.getHitData()->corner;
    const float tail = -carCorner[2].z;
    const float half = carCorner[0].x / 2.0f;
    const float carAhead = race.player().getHitData()->corner[0].z + tail - 1.0f;
    const float rivalAhead = carAhead - tail + 1.0f - race.rival(0).getHitData()->corner[0].z;
    struct stHandOff {
        stVector3 impact;
        stVector3 revise;
        cchc::enCarTypeID type;
        int playerContact;
    };
    // One hit check with the car and rival 0 moved `away` to the side of that spot (out of
    // the player's reach at 200), rival 0 there or, like the others, far off.
    const auto strike = [&](float away, bool rival) {
        for (int i = 0; i < race.rivalCount(); ++i) {
            placeRival(i, i == 0 && rival ? besidePlayer(away + 2.0f * half, rivalAhead)
                                          : besidePlayer(2000.0f * static_cast<float>(i + 1), 0.0f));
        }
        struck.setPostureMatrix(besidePlayer(away + half, carAhead));
        hit.impact = hit.revise = {0.0f, 0.0f, 0.0f};
        hit.impactFlag = hit.hitFlag = false;
        struck.setClashedCarType(cchc::CAR_TYPE_OTHER);
        contact.hitFlag = false;
        contact.otherId = -1;
        race.checkHitAll();
        return stHandOff{hit.impact, hit.revise, struck.getClashedCarType(), contact.otherId};
    };
    const stHandOff player = strike(0.0f, false);
    const stHandOff rival = strike(200.0f, true);
    const stHandOff both = strike(0.0f, true);
    EXPECT_EQ(player.playerContact, clEnemy::HIT_ID_TRAFFIC + car);
    EXPECT_EQ(player.type, cchc::CAR_TYPE_PLAYER);
    EXPECT_EQ(rival.playerContact, -1);
    EXPECT_EQ(rival.type, cchc::CAR_TYPE_ENEMY);
    EXPECT_EQ(both.playerContact, clEnemy::HIT_ID_TRAFFIC + car);
    // Each hands the car a blow and a correction; struck by both, the car takes the sum,
    // typed by the rival's, the last.
    for (const stHandOff* one : {&player, &rival}) {
        EXPECT_GT(std::hypot(one->impact.x, one->impact.z), 0.0f);
        EXPECT_GT(std::hypot(one->revise.x, one->revise.z), 0.0f);
    }
    EXPECT_FLOAT_EQ(both.impact.x, player.impact.x + rival.impact.x);
    EXPECT_FLOAT_EQ(both.impact.z, player.impact.z + rival.impact.z);
    EXPECT_FLOAT_EQ(both.revise.x, player.revise.x + rival.revise.x);
    EXPECT_FLOAT_EQ(both.revise.z, player.revise.z + rival.revise.z);
    EXPECT_EQ(both.type, cchc::CAR_TYPE_ENEMY);
}

TEST_F(PlayDemoTest, NoVehicleIsTestedAgainstAnotherInTheCountDownOrTheResultHold)
{
    ASSERT_NO_FATAL_FAILURE(makeRace(3));
    ScreenHarness& h = *m_harness;
    clSeqRaceSingleProbe& race = *m_probe;
    cchc::clCar_HitCheck::stState& contact = race.player().getCar().getHitCheck()->getState();
    // Rival 0 on the player, the others far off, the player's contact cleared.
    const auto gather = [&] {
        for (int i = 0; i < race.rivalCount(); ++i) {
            placeRival(i, besidePlayer(i == 0 ? -1.0f : 2000.0f * static_cast<float>(i + 1), 0.0f));
        }
        contact.hitFlag = false;
        contact.otherId = -1;
    };
    // A frame of the phase leaves the two apart; the same placing is a contact for the
    // race loop's test.
    const auto untested = [&](const char* phase) {
        SCOPED_TRACE(phase);
        gather();
        h.frame();
        EXPECT_EQ(contact.otherId, -1);
        gather();
        race.checkHitAll();
        EXPECT_EQ(contact.otherId, clEnemy::HIT_ID_RIVAL);
    };
    const auto runUntil = [&](const std::function<bool()>& reached) {
        while (!reached() && h.frameNumber() < FRAME_LIMIT) {
            h.frame();
        }
        return reached();
    };
    ASSERT_TRUE(runUntil([&] { return heard("play 143"); }));
    h.frames(5);
    untested("count-down");
    ASSERT_TRUE(runUntil([&] { return h.work().isStart(); }));
    h.work().setRestTime(0.05f);
    ASSERT_TRUE(runUntil([&] { return heard("music 8 0") || heard("music 10 0"); }));
    h.frames(5);
    untested("result hold");
}
