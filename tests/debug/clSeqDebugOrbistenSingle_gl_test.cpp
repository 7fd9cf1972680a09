/*
 * Runs the debug time attack and checks its countdown, its keys, the figures at traffic guards,
 * the managers it cleans up and the menu row that opens it. Three tests create the scene directly
 * on the harness's fiber manager and step it frame by frame; the last goes from the menu through
 * clSeqControl with scripted keys. The fixture sets course, bike and ghost switch in the shared
 * work space before each test, so a test that wants other settings must change them before it
 * creates the scene. Sound timing is read back from a log as frame numbers.
 */
#include "debug/clSeqDebugOrbistenSingle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/seq/clSeqControl.h"
#include "debug/OrbistenMenuData.h"
#include "debug/clSeqDebugOrbisten.h"
#include "race/clEffCourseType.h"
#include "race/clGhostManager.h"
#include "race/obs/clObstacleManager.h"
#include "seq/race/RaceDrawTrace.h"
#include "tests/debug/RaceTreeTest.h"
#include "tests/debug/SoundLogFrames.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/race/ObstacleMapWriter.h"

namespace {

// In frames: three counts, 60 frames apart, and the start call 60 after the last.
constexpr int COUNT_DOWN = 180;
constexpr int GHOST_PAGE = 8;
constexpr int GHOST_ROW = 20;
constexpr int LEAVE = 0x100;
constexpr int VIEW = 0x1;
constexpr int TRANSMISSION = 0x2;
constexpr int SCENE_FRAMES = 4;
constexpr int STICK_DOWN = 0x20000000;
constexpr int DECIDE = 0x2;
constexpr int TIME_ATTACK_ROW = 5;
constexpr int MENU_OPENING = 11;
constexpr int TRAFFIC_GUARD = 26;

// Drops the scene pointer that seqDebugOrbisten() returns, which gives the entry the void
// signature the creator table is handed.
void MenuEntry(clFiberManager& manager) { seqDebugOrbisten(manager); }

class DebugTimeAttackTest : public RaceTreeTest {
protected:
    void SetUp() override
    {
        RaceTreeTest::SetUp();
        clWorkSpace& work = m_harness->work();
        work.setCourse(0);
        work.setBikeType(0);
        work.setUseGhost(false);
    }
};

TEST_F(DebugTimeAttackTest, TheKeylessCountdownSoundsEachSecondThenTheStartCallAndTuneThenTheKeysWork)
{
    ScreenHarness& h = *m_harness;
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
    const ConsolePage page(GHOST_PAGE);
    const auto* scene = static_cast<clSeqDebugOrbistenSingle*>(seqDebugOrbistenSingle(h.manager()));
    ASSERT_NE(scene, nullptr);
    h.frames(10);
    // Both keys are pressed while the countdown runs. The 172 frames that follow, with the 10
    // before, carry the scene past frame 180, so a key that had been kept for later would show up
    // as well.
    h.tap(LEAVE | VIEW);
    h.frames(COUNT_DOWN - 8);
    EXPECT_TRUE(h.manager().isAlive(scene)) << "no key is read in the countdown";
    EXPECT_EQ(scene->getView(), 0);
    // All times are measured from the first count, so the test doesn't depend on the frame in
    // which the countdown begins. With that count at 0 the others fall at 60 and 120, and the
    // start call and the tune at 180.
    const std::vector<int> counts = FramesOf(*m_harness, "play 107");
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[1] - counts[0], 60);
    EXPECT_EQ(counts[2] - counts[0], 120);
    EXPECT_EQ(FramesOf(*m_harness, "play 108"), std::vector<int>{counts[0] + COUNT_DOWN});
    EXPECT_EQ(FramesOf(*m_harness, "music 0 0"), std::vector<int>{counts[0] + COUNT_DOWN});
    EXPECT_TRUE(h.work().isStart());
    EXPECT_EQ(ConsolePage::line(GHOST_ROW, 1), "GHOST BT PRM[0, 0, 0]") << "printed with the ghost off";

    std::vector<int> views;
    // The view goes 1, 2 and back to 0. The key has to be seen released between presses, or the
    // next one would not be a new press.
    for (int n = 0; n < 3; ++n) {
        h.tap(VIEW);
        h.frames(2);  // a press, then a frame without it
        views.push_back(scene->getView());
    }
    EXPECT_EQ(views, (std::vector<int>{1, 2, 0}));
    const emTransmission before = h.work().getTransmission();
    h.tap(TRANSMISSION);
    h.frame();
    EXPECT_NE(h.work().getTransmission(), before);

    h.tap(LEAVE);
    h.frames(2);
    EXPECT_FALSE(h.manager().isAlive(scene)) << "button 8 ends the race";
}

TEST_F(DebugTimeAttackTest, TrafficGuardObstaclesShowTheFigureWithTheGhostSwitchOn)
{
    // Two traffic guards and a cone just ahead of the start, the ghost switch on.
    const clEffCourseType course(0);
    // The obstacles are placed from the course's own start point, 40 units ahead and 20 apart, so
    // they are near enough to be drawn in the first frame.
    const float x = course.getX();
    const float z = course.getZ();
    // The map must be on disk before the scene is created.
    WriteObstacleMap(m_dir.path(), 0, false,
                     {{x, z + 40.0f, 0.0f, TRAFFIC_GUARD},
                      {x + 20.0f, z + 40.0f, 0.0f, 0},
                      {x - 20.0f, z + 40.0f, 0.0f, TRAFFIC_GUARD}});
    m_harness->work().setUseGhost(true);
    int figures = 0;
    // The listener holds a reference to the local counter, so it is removed again before the test
    // ends.
    nsRaceDrawTrace::SetListener([&figures](nsRaceDrawTrace::enStep step, int, int, int) {
        figures += step == nsRaceDrawTrace::STEP_FIGURE ? 1 : 0;
    });
    ASSERT_NE(seqDebugOrbistenSingle(m_harness->manager()), nullptr);
    // Exactly one frame is drawn, so each guard counts once. The cone between them must add
    // nothing: 2, not 3.
    m_harness->frame();
    nsRaceDrawTrace::SetListener({});
    EXPECT_EQ(figures, 2) << "the figure at each guard";
}

TEST_F(DebugTimeAttackTest, AKilledSceneEndsTheGhostAndObstacleManagersItMadeAndLeavesOthers)
{
    // The first round starts with no managers, so the scene makes its own. The second puts both in
    // place beforehand, and the scene has to use them without taking ownership.
    for (const bool found : {false, true}) {
        std::unique_ptr<clGhostManager> ghosts;
        std::unique_ptr<clObstacleManager> obstacles;
        if (found) {
            ghosts = std::make_unique<clGhostManager>(clGhostManager::MODE_TIME_ATTACK, 0);
            obstacles = std::make_unique<clObstacleManager>(false);
        }
        ScreenHarness& h = *m_harness;
        h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
        ASSERT_NE(seqDebugOrbistenSingle(h.manager()), nullptr);
        h.frame();
        EXPECT_NE(clGhostManager::getInstance(), nullptr);
        h.manager().killAll();
        h.frames(2);  // marked ended, then destroyed
        // get() is null in the first round, so the scene's managers must be gone. In the second
        // the same two objects must still be registered.
        EXPECT_EQ(clGhostManager::getInstance(), ghosts.get()) << found;
        EXPECT_EQ(clObstacleManager::getInstance(), obstacles.get()) << found;
    }
}

TEST_F(DebugTimeAttackTest, TheMenuRowStartsIt)
{
    EXPECT_STREQ(OrbistenMenuData[TIME_ATTACK_ROW].label, "Debug TimeAttack");
    const ConsolePage page(GHOST_PAGE);
    FakeClock clock;
    const stSeqCreatorTable creators = table(SEQ_ID_DEBUG_ORBISTEN, &MenuEntry);
    clSeqControl control(creators, clock);
    control.selectFirst(SEQ_ID_DEBUG_ORBISTEN);
    // The script has one entry a frame: 11 idle frames for the menu's opening, five pairs of stick
    // down and release to reach row 5, then the decide key, 22 entries in all.
    std::vector<int> script(MENU_OPENING, 0);
    for (int i = 0; i < TIME_ATTACK_ROW; ++i) {
        script.insert(script.end(), {STICK_DOWN, 0});
    }
    script.push_back(DECIDE);
    FakeInputDevice& input = m_harness->input();
    std::size_t frame = 0;
    std::string readOut;
    // Feeds the script and ends the run. Entries 0 to 21 are pressed in turn, frames 22 to 26
    // leave the scene alone to print its line, and from frame 27 the hook asks for SEQ_ID_MAX,
    // without which run() would not return. The last line that isn't empty is kept, so a page
    // cleared later doesn't lose it.
    control.setDrawnFrameHook([&] {
        if (const std::string line = ConsolePage::line(GHOST_ROW, 1); !line.empty()) {
            readOut = line;
        }
        // Every button is let go first, so an entry of 0 is a real release.
        input.release(~0);
        if (frame < script.size()) {
            input.press(script[frame]);
        } else if (frame > script.size() + SCENE_FRAMES) {
            control.change(SEQ_ID_MAX);
        }
        frame += 1;
    });
    control.run();
    EXPECT_EQ(readOut.rfind("GHOST BT PRM[", 0), 0u) << readOut;
}

}  // namespace
