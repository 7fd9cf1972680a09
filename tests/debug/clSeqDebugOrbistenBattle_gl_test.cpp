// The debug battle on the tools' data tree, stepped by the screens' harness and never
// drawn: its views, read-outs, slowed player, contacts, leaving and a course without
// rivals.
#include "debug/clSeqDebugOrbistenBattle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "debug/OrbistenMenuData.h"
#include "debug/clDebugLogger.h"
#include "race/clEnemy.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "tests/debug/DebugBattleTest.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/seq/SeqRaceSingleProbe.h"

namespace {

constexpr int NEXT_VIEW = 0x8;
constexpr int READOUT = 0x4;
constexpr int SLOW_PLAYER = 0x1;
constexpr int LEAVE = 0x100;
constexpr int RIVALS = 3;
constexpr int BOSS_PAGE = 5;
constexpr int DEBUG_BATTLE_ROW = 3;

class OrbistenBattleTest : public DebugBattleTest {
protected:
    void TearDown() override
    {
        DebugBattleTest::TearDown();
        m_probe.reset();
    }

    // The scene on a course set-up of `rivals` rivals, with its probe.
    clSeqDebugOrbistenBattle& start(int rivals = RIVALS)
    {
        // The template argument names the scene class to the base's start(), which this method
        // hides. A second call within one test replaces the probe with one on the new scene.
        clSeqDebugOrbistenBattle& scene =
            DebugBattleTest::start<clSeqDebugOrbistenBattle>(&seqDebugOrbistenBattle, rivals);
        m_probe = std::make_unique<clSeqRaceSingleProbe>(scene);
        return scene;
    }

    // Null until start() has run, since it is built on the scene made there. A test that wants the
    // probe has to start the scene first.
    std::unique_ptr<clSeqRaceSingleProbe> m_probe;
};

// One scene is kept throughout, so each table step begins in the state the previous one left. The
// table goes once round both cycles and then presses the read-out key inside a rival's view.
TEST_F(OrbistenBattleTest, TheRowStartsTheSceneWhichOpensOnTheBossAndStepsViewAndReadOutThroughTheRivals)
{
    EXPECT_EQ(OrbistenMenuData[DEBUG_BATTLE_ROW].create, &seqDebugOrbistenBattle);
    ConsolePage boss(BOSS_PAGE);
    clSeqDebugOrbistenBattle& scene = start();
    EXPECT_EQ(clSeqDebugOrbistenBattle::getTarget(), 0);
    // rfind() with position 0 can match only at the start of the line, so this is a prefix test
    // and the distance after the label is left open.
    EXPECT_EQ(ConsolePage::line(6, 58).rfind("Boss Length:", 0), 0u) << ConsolePage::line(6, 58);
    struct stCase {
        int key;
        int target;
        // -1 stands for the player's camera in `target` and for no read-out in `readout`; other
        // values are rival numbers.
        int readout;
    };
    // The view: rivals 1, 2, the player's camera. The read-out from the player's camera:
    // none, 0, 1, 2, none; from a rival's view the key only goes back to the player's.
    const std::vector<stCase> cases = {
        {NEXT_VIEW, 1, -1}, {NEXT_VIEW, 2, -1}, {NEXT_VIEW, -1, -1}, {READOUT, -1, 0}, {READOUT, -1, 1},
        {READOUT, -1, 2},   {READOUT, -1, -1},  {NEXT_VIEW, 0, -1},  {READOUT, -1, -1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        tap(cases[i].key);
        EXPECT_EQ(clSeqDebugOrbistenBattle::getTarget(), cases[i].target) << "step " << i;
        EXPECT_EQ(scene.getReadoutTarget(), cases[i].readout) << "step " << i;
        // With a read-out on, the text must begin with its own rival's number, as in "No.0 SPEED :
        // ", and carry the ratio and distance labels. The changing figures are not compared.
        if (cases[i].readout >= 0) {
            const std::string head = "No." + std::to_string(cases[i].readout) + " SPEED : ";
            EXPECT_EQ(scene.getReadout().rfind(head, 0), 0u) << scene.getReadout();
            EXPECT_NE(scene.getReadout().find(" RUBBER RATIO : 1 DISTANCE WITH PLAYER : "), std::string::npos)
                << scene.getReadout();
        } else {
            EXPECT_EQ(scene.getReadout(), "");
        }
    }
}

TEST_F(OrbistenBattleTest, TheBossViewAndThePlayersCameraWithTheReadOutLineAreDrawnFromTheirOwnEyes)
{
    start();
    ScreenHarness& h = *m_harness;
    h.setComposed(true);
    // One drawn frame of each.
    const auto picture = [&h] {
        // Drawing is switched on for a single frame and off again, so the taps between the two
        // pictures cost no drawing.
        h.setDrawEvery(1);
        h.frame();
        h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
        return ReadScreenRegion(0, 0, 1360, 768);
    };
    const stPicture boss = picture();
    // The scene opens on rival 0, so three presses pass through rivals 1 and 2 and end on the
    // player's camera, the only view where the read-out key turns a line on.
    for (int i = 0; i < RIVALS; ++i) {
        tap(NEXT_VIEW);
    }
    tap(READOUT);
    const stPicture player = picture();
    int changed = 0;
    for (int y = 0; y < boss.height; ++y) {
        for (int x = 0; x < boss.width; ++x) {
            const stPicture::tRGBA& a = boss.at(x, y);
            const stPicture::tRGBA& b = player.at(x, y);
            // A pixel counts as changed when its red, green and blue differences add up to more
            // than 60, which ignores slight shading noise. Alpha is not compared.
            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
        }
    }
    // At least a twentieth of the picture has to differ: for 1360 by 768 that is more than 52224
    // pixels, far more than one line of text would alter.
    EXPECT_GT(changed, boss.width * boss.height / 20);
}

// Frames are counted from the key's own frame. Two have passed when tap() returns, SLOW_FRAMES - 2
// more bring the count to SLOW_FRAMES without a pass, and the next frame makes one. The second
// round starts from that pass and so waits the full SLOW_FRAMES.
TEST_F(OrbistenBattleTest, ASlowedPlayerRunsTheCollisionPassEveryThirtyFirstFrameOnly)
{
    clSeqDebugOrbistenBattle& scene = start();
    EXPECT_EQ(scene.getHitPasses(), 1);
    tap(SLOW_PLAYER);
    // The key's frame restarted the count and was its first; one frame has passed since.
    const int slowed = scene.getHitPasses();
    m_harness->frames(clSeqDebugOrbistenBattle::SLOW_FRAMES - 2);
    EXPECT_EQ(scene.getHitPasses(), slowed);
    m_harness->frame();
    EXPECT_EQ(scene.getHitPasses(), slowed + 1);
    m_harness->frames(clSeqDebugOrbistenBattle::SLOW_FRAMES);
    EXPECT_EQ(scene.getHitPasses(), slowed + 1);
    m_harness->frame();
    EXPECT_EQ(scene.getHitPasses(), slowed + 2);
}

TEST_F(OrbistenBattleTest, ThePlayerTouchingTwoRivalsIsTestedAgainstTheLowerOnly)
{
    start();
    clSeqRaceSingleProbe& race = *m_probe;
    clPlayerBike& player = race.player();
    cchc::clCar_HitCheck::stState& contact = player.getCar().getHitCheck()->getState();
    // Taken by value, so every rival in both cases is placed from the same player position.
    const clMatrix at = player.getPostureMatrix();
    struct stCase {
        bool bossTouches;
        int contact;  // the player's last tested contact
    };
    for (const stCase& c : {stCase{true, clEnemy::HIT_ID_RIVAL}, stCase{false, clEnemy::HIT_ID_RIVAL + 1}}) {
        for (int i = 0; i < race.rivalCount(); ++i) {
            clEnemyProbe rival(race.rival(i));
            // Rival 1 touches in both cases and rival 0 only in the first. The expected contact
            // therefore moves from the first rival's id to the second's when the boss is taken
            // away.
            const bool touches = i == 1 || (i == 0 && c.bossTouches);
            clMatrix m = at;
            // Touching rivals stand one unit to either side of the player: +1 for rival 0, -1 for
            // rival 1. The others go 3000 units or more away, rival 2 to 9000, and at different
            // distances so that they don't touch each other.
            m.m[12] += touches ? 1.0f - 2.0f * static_cast<float>(i) : 3000.0f * static_cast<float>(i + 1);
            rival.setPostureMatrix(m);
            rival.hitCheck().getState().hitFlag = false;
        }
        // Clears what the previous case left. With -1 in place, a pass that finds no contact fails
        // the check below instead of passing on an old id.
        contact.hitFlag = false;
        contact.otherId = -1;
        // The pass is called directly and no frame is run, so nothing moves the bikes from where
        // they were just placed.
        race.checkHitAll();
        EXPECT_EQ(contact.otherId, c.contact);
    }
}

TEST_F(OrbistenBattleTest, LeavingFadesOutInTwentyFramesAndEndsOnlyTheLoggerTheSceneMade)
{
    for (const bool programLogger : {false, true}) {
        SCOPED_TRACE(programLogger ? "the program's logger" : "no logger");
        // The program's logger has to exist before the scene starts, because the scene makes one
        // only if it finds none. It is released at the end of each round.
        std::unique_ptr<clDebugLogger> logger = programLogger ? std::make_unique<clDebugLogger>() : nullptr;
        start(1);
        EXPECT_NE(clDebugLogger::getInstance(), nullptr);
        // The harness's own tap is used because the count below includes the key's frame, which
        // must not have run yet.
        m_harness->tap(LEAVE);
        // The key's frame, 20 of fade-out, the frame the scene ends and the one that frees it.
        EXPECT_EQ(m_harness->runToEnd(60), 23);
        // In the first round logger.get() is null, so the scene's logger must be gone. In the
        // second the program's logger must still be the instance.
        EXPECT_EQ(clDebugLogger::getInstance(), logger.get());
    }
}

// With no rival to step to, both keys must leave the view and the read-out at -1, and the line
// that holds "Boss Length:" in a race with rivals stays empty.
TEST_F(OrbistenBattleTest, WithoutRivalsItOpensOnThePlayersCameraAndShowsNoBossDistance)
{
    ConsolePage boss(BOSS_PAGE);
    clSeqDebugOrbistenBattle& scene = start(0);
    EXPECT_EQ(clSeqDebugOrbistenBattle::getTarget(), -1);
    for (int key : {NEXT_VIEW, READOUT, NEXT_VIEW}) {
        tap(key);
        EXPECT_EQ(clSeqDebugOrbistenBattle::getTarget(), -1);
        EXPECT_EQ(scene.getReadoutTarget(), -1);
    }
    EXPECT_EQ(ConsolePage::line(6, 58), "");
}

}  // namespace
