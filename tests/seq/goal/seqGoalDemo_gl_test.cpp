// The goal scenes through the fiber manager on the synthetic data tree, one frame at a
// time: their timelines, sounds, messages, rider actions, camera steps and skip button.
#include "seq/goal/seqGoalDemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/lua/clConfig.h"
#include "effect/clCarEffector.h"
#include "effect/clDrift.h"
#include "effect/clDriftBackFire.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "network/clBattle.h"
#include "race/camera/clDemoCamera.h"
#include "race/clBikeModel.h"
#include "race/clEffBikeType.h"
#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/setup/clCPUSetUp.h"
#include "race_console/clCutIn.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/common/CreditPlayFiles.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/DataTree.h"
#include "tests/support/seq/RaceDrawProbe.h"

namespace {

constexpr int NAKED = 0;
constexpr int SUPER_SPORTS = 1;
constexpr int BIG_SCOOTER = 2;
constexpr int FADE_IN_FRAMES = clGoalDemoScene::FADE_FRAMES;
// Course 0's rival rides a naked bike too.
constexpr int SAME_BIKE_WIN_MESSAGE = clGoalDemoScene::WIN_MESSAGE + 1;

// What one frame of a scene showed.
struct stSceneFrame {
    int sceneFrame = 0;
    bool eyeFree = false;
    bool gazeFree = false;
    int sway = 0;
    float resist = 0.0f;
    int message = -1;
    float guestKmh = 0.0f;
    // Slot 0's bike.
    float frontKmh = 0.0f;
    bool frontPose = false;
};

using tFactory = clFiber* (*)(clFiberManager&);

class GoalDemoTest : public UnrasterisedScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteRaceConsoleDataTree(m_dir.path());
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        clConfig::init();
        clConsole::Quit();
    }

    // The harness with a race of `bike` on course 0 that ended at the goal in place `rank`.
    ScreenHarness& finished(int bike, int rank, bool link = false)
    {
        ScreenHarness& h = start({}, link);
        h.setDrawEvery(30);
        h.work().setCourse(0);
        h.work().setBikeType(bike);
        h.work().setBikeColor(3);
        h.work().setActivePlayer(0);
        h.work().setRank(rank);
        return h;
    }

    // The scene from its factory to the fiber's end; `everyFrame` runs before each frame
    // with the frame's number. The frames seen are kept in `m_seen` (index: frame − 1).
    // Returns the frame the scene ended in, where it stops the music.
    int play(tFactory factory, const std::function<void(int)>& everyFrame = {})
    {
        ScreenHarness& h = *m_harness;
        m_scene = static_cast<clGoalDemoScene*>(factory(h.manager()));
        EXPECT_NE(m_scene, nullptr);
        m_timeline = m_scene->getTimeline();
        m_playerSlot = m_scene->getPlayerSlot();
        m_seen.clear();
        while (h.manager().getMember() && h.frameNumber() < 2000) {
            if (everyFrame) {
                everyFrame(h.frameNumber() + 1);
            }
            h.frame();
            if (!h.manager().getMember()) {
                break;
            }
            stSceneFrame seen;
            seen.sceneFrame = m_scene->getSceneFrame();
            const clDemoCamera& camera = m_scene->getCamera();
            seen.eyeFree = camera.isFree(clDemoCamera::PART_EYE);
            seen.gazeFree = camera.isFree(clDemoCamera::PART_GAZE);
            seen.sway = camera.getSwayMode();
            seen.resist = camera.getResistRate();
            seen.message = m_scene->getCutIn().isShowing() ? m_scene->getCutIn().getMessage() : -1;
            seen.frontKmh = m_scene->getEnemy(0).m_abs_spd * clEnemy::UNIT_TO_KMH;
            seen.frontPose = m_scene->getModel(0).getBurningTurn();
            if (m_scene->getBikeCount() == 3) {
                seen.guestKmh = m_scene->getEnemy(2).m_abs_spd * clEnemy::UNIT_TO_KMH;
            }
            m_lastAction = {m_scene->getLastAction(0), m_scene->getLastActionFrame(0)};
            if (m_scene->getBikeCount() > 1) {
                m_lastAction1 = {m_scene->getLastAction(1), m_scene->getLastActionFrame(1)};
            }
            m_seen.push_back(seen);
        }
        m_scene = nullptr;
        const std::vector<int> stops = framesOf("music stop");
        return stops.empty() ? 0 : stops.back();
    }

    // The first frame that showed scene frame `c` + 1: the frame whose step ran at `c`.
    int frameOfStep(int c) const
    {
        for (std::size_t i = 0; i < m_seen.size(); ++i) {
            if (m_seen[i].sceneFrame == c + 1) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }
    // The scene frame at which `test` first held, -1 when never.
    int firstSceneFrame(const std::function<bool(const stSceneFrame&)>& test) const
    {
        for (const stSceneFrame& seen : m_seen) {
            if (test(seen)) {
                return seen.sceneFrame;
            }
        }
        return -1;
    }

    clGoalDemoScene* m_scene = nullptr;
    stGoalDemoTimeline m_timeline;
    int m_playerSlot = 0;
    std::vector<stSceneFrame> m_seen;
    std::pair<int, int> m_lastAction{-1, -1};
    std::pair<int, int> m_lastAction1{-1, -1};
};

TEST_F(GoalDemoTest, AWinOnANakedBikeRunsItsTimelineWithVoiceMessageActionsAndCameraSteps)
{
    ScreenHarness& h = finished(NAKED, 0);
    const int end = play(&seqGoalDemoSingle);
    EXPECT_EQ(m_timeline.swayOff, 120);
    EXPECT_EQ(m_timeline.release, 180);
    EXPECT_EQ(m_timeline.burning, 195);
    EXPECT_EQ(m_timeline.resist, 285);
    EXPECT_EQ(m_timeline.end, 325);
    EXPECT_EQ(m_playerSlot, 0);
    // 325 frames of the ride between two fades of 10, then the frame the fiber ends in.
    EXPECT_EQ(end, 325 + 2 * FADE_IN_FRAMES + 1);
    EXPECT_EQ(framesOf("music 5 0"), std::vector<int>{1});
    EXPECT_EQ(framesOf("play 230"), std::vector<int>{frameOfStep(60)});
    EXPECT_EQ(framesOf("music fade out 60"), std::vector<int>{frameOfStep(265)});
    EXPECT_EQ(framesOf("music stop"), std::vector<int>{end});
    // The rival on the same bike says its own variant of the line.
    EXPECT_EQ(m_seen[static_cast<std::size_t>(frameOfStep(0)) - 1].message, SAME_BIKE_WIN_MESSAGE);
    EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.message == -1 && s.sceneFrame > 1; }), 151);
    EXPECT_EQ(m_lastAction, std::make_pair(5, 0));
    EXPECT_EQ(m_lastAction1, std::make_pair(12, 60));
    EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.eyeFree; }), 180);
    EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.resist == clGoalDemoScene::LATE_RESIST; }), 285);
    EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.sway == 0; }), 120);
    // The end comes before the gaze's point: the camera looks at the bike to the end.
    EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.gazeFree; }), -1);
    EXPECT_TRUE(h.work().isGoal());
}

TEST_F(GoalDemoTest, ALossPutsThePlayerBehindAndOnlyStopsTheSway)
{
    finished(SUPER_SPORTS, 1);
    const int end = play(&seqGoalDemoSingle, [&](int frame) {
        if (frame == 1) {
            ASSERT_NE(m_harness->manager().getMember(), 0);
        }
    });
    EXPECT_EQ(m_timeline.accel, 220);
    EXPECT_EQ(m_timeline.swayOff, 200);
    EXPECT_EQ(m_timeline.end, 365);
    EXPECT_EQ(m_playerSlot, 1);
    EXPECT_EQ(end, 365 + 2 * FADE_IN_FRAMES + 1);
    EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.eyeFree || s.gazeFree; }), -1);
    EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.resist == clGoalDemoScene::LATE_RESIST; }), -1);
    EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.sway == 0; }), 200);
    EXPECT_EQ(m_seen[static_cast<std::size_t>(frameOfStep(0)) - 1].message, clGoalDemoScene::LOSS_MESSAGE);
    EXPECT_EQ(framesOf("play 231"), std::vector<int>{frameOfStep(60)});
}

TEST_F(GoalDemoTest, ThePlayerBehindStartsBesideAndBehindTheDemoPoint)
{
    finished(SUPER_SPORTS, 1);
    clGoalDemoScene& scene = *static_cast<clGoalDemoScene*>(seqGoalDemoSingle(m_harness->manager()));
    const clMatrix& front = scene.getStart(0);
    const clMatrix& behind = scene.getStart(1);
    for (int k = 0; k < 3; ++k) {
        const float expected = front.m[12 + k] - 25.0f * front.m[k] - 10.0f * front.m[8 + k];
        EXPECT_NEAR(behind.m[12 + k], expected, 1e-3f) << k;
    }
    EXPECT_EQ(scene.getPlayerSlot(), 1);
    m_harness->runToEnd();
}

TEST_F(GoalDemoTest, NoPlaceVoiceBelowFourthPlace)
{
    struct Case {
        int rank;
        const char* voice;
    };
    for (const Case& c : {Case{3, "play 233"}, Case{4, nullptr}}) {
        finished(NAKED, c.rank);
        play(&seqGoalDemoSingle);
        int voices = 0;
        for (int id = 230; id < 240; ++id) {
            voices += static_cast<int>(framesOf("play " + std::to_string(id)).size());
        }
        EXPECT_EQ(voices, c.voice != nullptr ? 1 : 0) << c.rank;
        if (c.voice != nullptr) {
            EXPECT_EQ(framesOf(c.voice).size(), 1u) << c.rank;
        }
        m_harness.reset();
    }
}

TEST_F(GoalDemoTest, TheSkipButtonEndsOnlyTheRide)
{
    struct Case {
        int tapFrame;
        int end;
    };
    // On the first ride frame: the message and the front rider's action still come, then
    // the fade-out; in the fade-in it does nothing.
    const int firstRide = FADE_IN_FRAMES + 1;
    for (const Case& c : {Case{firstRide, firstRide + FADE_IN_FRAMES}, Case{5, 325 + 2 * FADE_IN_FRAMES + 1}}) {
        finished(NAKED, 0);
        const int end = play(&seqGoalDemoSingle, [&](int frame) {
            if (frame == c.tapFrame) {
                m_harness->tap(clGoalDemoScene::SKIP_BIT);
            }
        });
        EXPECT_EQ(end, c.end) << c.tapFrame;
        EXPECT_EQ(m_lastAction, std::make_pair(5, 0)) << c.tapFrame;
        EXPECT_EQ(m_seen[static_cast<std::size_t>(firstRide) - 1].message, SAME_BIKE_WIN_MESSAGE) << c.tapFrame;
        m_harness.reset();
    }
}

TEST_F(GoalDemoTest, TheRivalsMessageFollowsTheOutcomeAndItsVariantTheBikes)
{
    struct Case {
        int bike;
        int rank;
        int message;
    };
    // Course 0's rival rides a naked bike: a rider on another bike hears the plain lines.
    const int firstRide = FADE_IN_FRAMES + 1;
    for (const Case& c :
         {Case{SUPER_SPORTS, 0, clGoalDemoScene::WIN_MESSAGE}, Case{SUPER_SPORTS, 1, clGoalDemoScene::LOSS_MESSAGE},
          Case{NAKED, 0, SAME_BIKE_WIN_MESSAGE}}) {
        finished(c.bike, c.rank);
        play(&seqGoalDemoSingle, [&](int frame) {
            if (frame == firstRide) {
                m_harness->tap(clGoalDemoScene::SKIP_BIT);
            }
        });
        EXPECT_EQ(m_seen[static_cast<std::size_t>(firstRide) - 1].message, c.message) << c.bike << " " << c.rank;
        m_harness.reset();
    }
}

TEST_F(GoalDemoTest, TheJoinInSceneLetsTheGuestGoLaterAndStopsTheMusicUnfaded)
{
    ScreenHarness& h = finished(NAKED, 0);
    h.work().setGuestType(BIG_SCOOTER);
    const int end = play(&seqGoalDemoIntrude);
    EXPECT_EQ(m_timeline.release, 180);
    EXPECT_EQ(m_timeline.guestRelease, 215);
    EXPECT_EQ(m_timeline.resist, 305);
    EXPECT_EQ(m_timeline.end, 325);
    EXPECT_EQ(end, 325 + 2 * FADE_IN_FRAMES + 1);
    EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.resist == clGoalDemoScene::LATE_RESIST; }), 305);
    EXPECT_TRUE(framesOf("music fade out 60").empty());
    EXPECT_EQ(framesOf("music stop"), std::vector<int>{end});
    for (const stSceneFrame& s : m_seen) {
        if (s.sceneFrame >= 1 && s.sceneFrame <= 216) {
            EXPECT_NEAR(s.guestKmh, 60.0f, 0.5f) << s.sceneFrame;
        }
    }
    EXPECT_GT(m_seen.back().guestKmh, 61.0f);
}

TEST_F(GoalDemoTest, TheOneBikeScenesEndWithTheBonusDisplay)
{
    struct Case {
        tFactory factory;
        int bike;
        int rank;
        int accel;
        int swayOff;
        int end;
    };
    for (const Case& c :
         {Case{&seqGoalDemoBattle, BIG_SCOOTER, 0, 200, 180, 400}, Case{&seqGoalDemo, NAKED, 1, 140, -1, 375}}) {
        finished(c.bike, c.rank);
        bool firstStep = true;
        const int end = play(c.factory, [&](int frame) {
            if (frame == FADE_IN_FRAMES + 2 && m_seen.size() == static_cast<std::size_t>(FADE_IN_FRAMES + 1)) {
                // The ride's first frame already stepped scene frame 1.
                firstStep = m_seen.back().sceneFrame == 1;
            }
        });
        EXPECT_TRUE(firstStep) << c.end;
        EXPECT_EQ(m_timeline.accel, c.accel) << c.end;
        EXPECT_EQ(m_timeline.swayOff, c.swayOff) << c.end;
        EXPECT_EQ(m_timeline.end, c.end) << c.end;
        EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.sway == 0; }), c.swayOff) << c.end;
        // The ride to its end, the bonus display (finished at once outside a won battle)
        // and 120 frames, between the fades.
        EXPECT_GE(end, c.end + 120 + 2 * FADE_IN_FRAMES) << c.end;
        EXPECT_TRUE(framesOf("play 230").empty()) << c.end;
        m_harness.reset();
    }
}

TEST_F(GoalDemoTest, ABattleLossHoldsTheBikeAt60WithoutThePoseWhileTheCameraStillLetsGo)
{
    for (int rank : {0, 1}) {
        SCOPED_TRACE(rank);
        ScreenHarness& h = finished(BIG_SCOOTER, rank, true);
        h.battle()->setScene(7);
        play(&seqGoalDemoBattle);
        float fastest = 0.0f;
        for (const stSceneFrame& s : m_seen) {
            fastest = std::max(fastest, s.frontKmh);
        }
        if (rank == 0) {
            EXPECT_GT(fastest, 61.0f);
            EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.frontPose; }), m_timeline.burning);
        } else {
            EXPECT_LE(fastest, 60.5f);
            EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.frontPose; }), -1);
            EXPECT_EQ(h.battle()->getScene(), 7);
        }
        EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.eyeFree; }), 240);
        EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.resist == clGoalDemoScene::LATE_RESIST; }), 345);
        EXPECT_EQ(firstSceneFrame([](const stSceneFrame& s) { return s.gazeFree; }), 395);
        m_harness.reset();
    }
}

TEST_F(GoalDemoTest, TheBonusDisplayAndItsTailFollowASkip)
{
    const int firstRide = FADE_IN_FRAMES + 1;
    for (const tFactory factory : {&seqGoalDemoBattle, &seqGoalDemo}) {
        finished(NAKED, 1);
        const int end = play(factory, [&](int frame) {
            if (frame == firstRide) {
                m_harness->tap(clGoalDemoScene::SKIP_BIT);
            }
        });
        // The skipped frame goes straight on to the bonus display (finished at once outside
        // a won battle), its 120 frames and the fade; the music stops in the next turn.
        EXPECT_EQ(end, firstRide + clGoalDemoScene::BONUS_TAIL_FRAMES + FADE_IN_FRAMES);
        m_harness.reset();
    }
}

// After a win the battle scene takes this cabinet out of its battle: its entry state and
// play flag, the race-over bit of its master record, its members go; what it shows and
// what it has received stay.
TEST_F(GoalDemoTest, ABattleSceneLeavesTheBattleOnlyAfterAWin)
{
    for (int rank : {0, 1}) {
        ScreenHarness& h = finished(BIG_SCOOTER, rank, true);
        FakeBattle& battle = *h.battle();
        battle.setScene(7);
        battle.getMenuData().setEntryState(2);
        battle.getMenuData().setPlayFlag(true);
        battle.getMasterData().flags = 0x02;
        battle.setMember(1, true);
        battle.seat(1).setScene(18);
        clFiber* scene = seqGoalDemoBattle(h.manager());
        ASSERT_NE(scene, nullptr);
        const bool left = rank == 0;
        EXPECT_EQ(battle.getMenuData().getEntryState(), left ? 0 : 2) << rank;
        EXPECT_EQ(battle.getMenuData().isPlayFlag(), !left) << rank;
        EXPECT_EQ(battle.getMasterData().flags, left ? 0x00 : 0x02) << rank;
        EXPECT_EQ(battle.isMember(1), !left) << rank;
        EXPECT_EQ(battle.getScene(), 7) << rank;
        EXPECT_EQ(battle.seat(1).getScene(), 18) << rank;
        h.runToEnd();
        m_harness.reset();
    }
}

TEST_F(GoalDemoTest, SceneObjectsMadeBeforeTheSceneOutliveIt)
{
    ScreenHarness& h = finished(NAKED, 0);
    auto setUp = std::make_unique<clCPUSetUp>(0, clCPUSetUp::MODE_NORMAL, false);
    auto effects = std::make_unique<clEffectManager>(clEffCourseType(0), true);
    clGoalDemoScene* scene = static_cast<clGoalDemoScene*>(seqGoalDemoSingle(h.manager()));
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->madeSetUp());
    h.frame();
    h.tap(clGoalDemoScene::SKIP_BIT);
    h.runToEnd();
    EXPECT_EQ(clCPUSetUp::getInstance(), setUp.get());
    EXPECT_EQ(clEffectManager::getInstance(), effects.get());
    EXPECT_EQ(clScreenEffect::getInstance(), nullptr);
}

// Each bike casts from the course lamps through a shadow manager of the scene's own,
// drawn with the scene and ended with it.
TEST_F(GoalDemoTest, EachBikeCastsFromTheLampsThroughAShadowManagerEndedWithTheScene)
{
    ScreenHarness& h = finished(SUPER_SPORTS, 1);
    clGoalDemoScene* scene = static_cast<clGoalDemoScene*>(seqGoalDemoSingle(h.manager()));
    ASSERT_NE(scene, nullptr);
    const clShadowManager* shadows = clShadowManager::getInstance();
    ASSERT_NE(shadows, nullptr);
    ASSERT_EQ(shadows->getCasterCount(), scene->getBikeCount());
    for (int slot = 0; slot < scene->getBikeCount(); ++slot) {
        const clShadow& caster = *shadows->getCasters()[static_cast<std::size_t>(slot)];
        EXPECT_TRUE(caster.isLampLight()) << slot;
        EXPECT_EQ(caster.getBikeModel(), &scene->getModel(slot)) << slot;
    }
    h.frames(FADE_IN_FRAMES + 30);
    EXPECT_GE(shadows->getDrawnCount(), scene->getBikeCount()) << "cast in a drawn frame";
    h.tap(clGoalDemoScene::SKIP_BIT);
    h.runToEnd();
    EXPECT_EQ(clShadowManager::getInstance(), nullptr);
}

TEST_F(GoalDemoTest, BikeTypesFromOutsideTheFiveAreHeldToThem)
{
    ScreenHarness& h = finished(9, 0);
    h.work().setGuestType(9);
    clGoalDemoScene* scene = static_cast<clGoalDemoScene*>(seqGoalDemoIntrude(h.manager()));
    ASSERT_NE(scene, nullptr);
    const int motard = clEffBikeType(4).getModelType();
    EXPECT_EQ(scene->getTimeline().accel, 180);
    EXPECT_EQ(scene->getModel(0).getType(), motard);
    EXPECT_EQ(scene->getModel(2).getType(), motard);
    h.frames(FADE_IN_FRAMES + 5);
    h.tap(clGoalDemoScene::SKIP_BIT);
    h.runToEnd();
}

TEST_F(GoalDemoTest, TheSceneRisesFromBlack)
{
    ScreenHarness& h = finished(NAKED, 0);
    h.setComposed(true);
    // This test reads the picture back.
    h.setRasterised(true);
    h.setDrawEvery(1);
    ASSERT_NE(seqGoalDemoSingle(h.manager()), nullptr);
    std::vector<double> levels;
    stPicture shown;
    for (int frame = 1; frame <= 2 * FADE_IN_FRAMES; ++frame) {
        h.frame();
        shown = ReadScreenRegion(0, 0, 1360, 768);
        levels.push_back(MeanLevel(shown));
    }
    KeepShot(shown, "goal_scene.png");
    // The fader lets the picture through a tenth a frame: the first frame shows a tenth
    // of it, and it rises over the fade's ten frames. The picture's own level depends on
    // the scene's lights, so the first frame is measured against the last.
    EXPECT_LT(levels[0], levels.back() / 5.0);
    for (int frame = 1; frame < FADE_IN_FRAMES; ++frame) {
        EXPECT_GT(levels[static_cast<std::size_t>(frame)], levels[static_cast<std::size_t>(frame) - 1]) << frame;
    }
    EXPECT_GT(levels.back(), 4.0 * levels[1]);
    h.setDrawEvery(1000);
    h.tap(clGoalDemoScene::SKIP_BIT);
    h.runToEnd();
}

// A drawn frame takes the race's screen and vehicle passes around the bikes.
TEST_F(GoalDemoTest, AGoalFrameTakesTheBlurTyreMarksGlowsBurstSpeedLinesAndGlow)
{
    ScreenHarness& h = finished(NAKED, 0);
    h.setDrawEvery(1);
    ASSERT_NE(seqGoalDemoSingle(h.manager()), nullptr);
    h.frames(2);
    const RaceDrawProbe probe;
    h.frame();
    EXPECT_EQ(probe.steps(), SceneEffectSteps());
    h.setDrawEvery(1000);
    h.tap(clGoalDemoScene::SKIP_BIT);
    h.runToEnd();
}

// In light mode the goal scenes after a single race leave out their tyre marks and glow,
// the one-bike scenes only their glow.
TEST_F(GoalDemoTest, InLightModeAGoalFrameLeavesOutWhatItsSceneLeavesOut)
{
    struct Case {
        tFactory factory;
        std::vector<std::string> leftOut;
    };
    const ConfigSwitch lightMode("LIGHT_MODE", 1);
    for (const Case& c :
         {Case{&seqGoalDemoSingle, {"tyre marks", "screen 8"}}, Case{&seqGoalDemoIntrude, {"tyre marks", "screen 8"}},
          Case{&seqGoalDemoBattle, {"screen 8"}}, Case{&seqGoalDemo, {"screen 8"}}}) {
        ScreenHarness& h = finished(NAKED, 0);
        h.work().setGuestType(BIG_SCOOTER);
        h.setDrawEvery(1);
        ASSERT_NE(c.factory(h.manager()), nullptr);
        h.frames(2);
        const RaceDrawProbe probe;
        h.frame();
        EXPECT_EQ(probe.steps(), SceneEffectStepsWithout(c.leftOut)) << c.leftOut.size();
        h.setDrawEvery(1000);
        h.tap(clGoalDemoScene::SKIP_BIT);
        h.runToEnd();
        m_harness.reset();
    }
}

// The winner's exhaust fires as its bike shifts up after the camera lets it go: a drawn
// frame with the fire shows its orange glow behind the bike, one in the held ride none.
TEST_F(GoalDemoTest, TheWinnersExhaustFiresAsItsBikeShiftsUp)
{
    WriteSeqDataTree(m_dir.path());
    WriteTreeSettingScripts(m_dir.path());
    ScreenHarness& h = finished(NAKED, 0);
    // This test reads the picture back, in the two frames it draws.
    h.setRasterised(true);
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
    const auto* scene = static_cast<clGoalDemoScene*>(seqGoalDemoSingle(h.manager()));
    ASSERT_NE(scene, nullptr);
    const clDrift::clBackFire* fire = scene->getEffects(0).getDrift()->getBackFire();
    ASSERT_NE(fire, nullptr);
    // The scene's picture before its glow, as the next frame draws it: how much of it
    // shows the fire's orange.
    RaceDrawProbe draws;
    stPicture picture;
    draws.setHook([&](const std::string& step) {
        if (step == "screen 20") {
            picture = ReadDrawnRegion(0, 0, 1360, 768);
        }
    });
    // Two frames drawn, the second read: the first drawn after undrawn ones may find the
    // effect targets holding an older picture.
    const auto drawn = [&] {
        h.setDrawEvery(1);
        h.frame();
        h.frame();
        h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
        return picture;
    };
    const auto isOrange = [](const stPicture::tRGBA& p) { return p[0] > 220 && p[1] > 60 && p[1] < 170 && p[2] < 90; };
    // Held at 60 km/h in one gear.
    const stGoalDemoTimeline& t = scene->getTimeline();
    h.runUntil([&] { return scene->getSceneFrame() >= t.release / 2; }, 600);
    ASSERT_EQ(fire->getLive(), 0);
    const stPicture held = drawn();
    // Let go, the bike shifts up; by the burning-turn pose the camera sees it from behind.
    h.runUntil([&] { return scene->getSceneFrame() >= t.burning && fire->getRate() > 0.0f; }, 600);
    ASSERT_GT(fire->getRate(), 0.0f) << "no shift up fired the exhaust";
    const stPicture firing = drawn();
    EXPECT_GT(fire->getLive(), 0);
    // The fire's orange where the held ride showed none: an effect of another bike that
    // happened to be orange in the held frame (a trail, a slipstream) does not count.
    ASSERT_EQ(held.rgba.size(), firing.rgba.size());
    int fired = 0;
    for (int y = 0; y < firing.height; ++y) {
        for (int x = 0; x < firing.width; ++x) {
            fired += isOrange(firing.at(x, y)) && !isOrange(held.at(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(fired, 100) << "orange in the held frame: " << CountPixels(held, isOrange);
    h.tap(clGoalDemoScene::SKIP_BIT);
    h.runToEnd();
}

}  // namespace
