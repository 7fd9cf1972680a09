// The in-menu overlay through the frame's drawing: the battle panels lie in the front
// sprite list unless moved, and nothing is drawn once the overlay has ended.
#include "seq/util/clMenuManager.h"

#include <gtest/gtest.h>

#include "seq/util/MenuTables.h"
#include "seq/util/clMenuAllBattleInfo.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/network/FakeBattle.h"

namespace {

// The frame part of panel 1 (another cabinet's panel).
constexpr int PANEL_FRAME = nsMenuBattleAllInfo::BaseReplaceID[1][2];

// The match is by image number alone, so one such sprite anywhere in the list is enough, and an
// empty list gives false.
bool Shows(const std::vector<stScreenFrame::stSprite>& sprites, int image)
{
    for (const stScreenFrame::stSprite& sprite : sprites) {
        if (sprite.image == image) {
            return true;
        }
    }
    return false;
}

class MenuManagerDrawTest : public UnrasterisedScreenTest {
protected:
    void TearDown() override
    {
        // The overlay is one shared instance that create() hands out again while it exists, so it
        // has to go here or the next test would get this one with its state.
        clMenuManager::destroy();
        ScreenTest::TearDown();
    }
};

TEST_F(MenuManagerDrawTest, TheBattlePanelsLieOverTheScreensUntilMovedAndGoAfterTheEnd)
{
    ScreenHarness& h = start({}, true);
    h.battle()->connect(1);
    // Seat 1 has to be both connected and a member of the battle before its panel is shown.
    h.battle()->setMember(1, true);
    clMenuManager* menu = clMenuManager::create(GAME_MODE_BATTLE);
    h.frame();
    EXPECT_FALSE(Shows(h.last().frontSprites, PANEL_FRAME)) << "idle: nothing drawn";
    menu->startMenu();
    // startMenu() only files a request; an update inside the frame turns the state to running.
    h.frames(2);
    EXPECT_EQ(menu->getState(), clMenuManager::STATE_RUNNING);
    EXPECT_TRUE(Shows(h.last().frontSprites, PANEL_FRAME));
    EXPECT_FALSE(Shows(h.last().sprites, PANEL_FRAME));
    menu->changePriorityNormal();
    h.frame();
    EXPECT_TRUE(Shows(h.last().sprites, PANEL_FRAME));
    EXPECT_FALSE(Shows(h.last().frontSprites, PANEL_FRAME));
    // The panels go back to the front list first, so that their absence from it below is due to
    // the end and not to the move.
    menu->changePriorityFront();
    menu->endMenu();
    // The counter is read after the request but before the frame, so frame + 1 shows that the
    // ending frame still updates the sprites.
    const int frame = menu->getBattleInfo()->getSprite(1).getFrame();
    h.frame();
    EXPECT_EQ(menu->getState(), clMenuManager::STATE_IDLE);
    EXPECT_EQ(menu->getBattleInfo()->getSprite(1).getFrame(), frame + 1) << "updated once more";
    EXPECT_FALSE(Shows(h.last().frontSprites, PANEL_FRAME)) << "and no longer drawn";
    h.frame();
    EXPECT_EQ(menu->getBattleInfo()->getSprite(1).getFrame(), frame + 1) << "then no more updates";
}

}  // namespace
