/*
 * Checks an error screen run directly on a clFiberManager, without the screen harness. Making the
 * screen already fills in its credits line, puts the coin counter in test mode and resets the
 * linked battle's state, so those tests need no frame. The blinking error word alone is followed
 * through run(). The coin counter is shared state that must exist before the screen and be
 * destroyed after it.
 */
#include "seq/seqJVError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/io/clCoin.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clSpriteFont.h"
#include "network/clBattle.h"

namespace {

class JVErrorTest : public ::testing::Test {
protected:
    JVErrorTest() { m_coin = clCoin::create(); }
    ~JVErrorTest() override
    {
        // Members are destroyed after this body, so without the reset the manager and its screen
        // would outlive the coin counter.
        m_manager.reset();
        clCoin::destroy();
    }

    // Makes the screen and returns its credits line; some tests call it just to make the screen.
    // Each wide character is narrowed singly, which suits plain ASCII text.
    std::string credits()
    {
        m_screen = seqJVError(*m_manager);
        const std::wstring& text = m_screen->getCredits().getString();
        return {text.begin(), text.end()};
    }

    clCoin* m_coin;
    std::unique_ptr<clFiberManager> m_manager = std::make_unique<clFiberManager>();
    clSeqJVErrorThread* m_screen = nullptr;
};

}  // namespace

TEST_F(JVErrorTest, TheCreditsInTheMachineAreShownAndNoLongerCounted)
{
    m_coin->addCoin(0, 3);
    EXPECT_EQ(credits(), "DELETED COIN(S): 3 SERVICE(S): 0");
    EXPECT_TRUE(m_coin->getTestMode());
}

TEST_F(JVErrorTest, FreePlayLeavesTheCreditsLineEmpty)
{
    m_coin->setFreePlay(true);
    EXPECT_EQ(credits(), "");
}

TEST_F(JVErrorTest, TheErrorWordBlinksEightyFramesOnAndFortyOff)
{
    credits();
    std::vector<bool> shown;
    for (int frame = 0; frame < 240; ++frame) {
        m_manager->run();
        shown.push_back(m_screen->isErrorShown());
    }
    // From the first turn on: frames 1..79 on, 80..119 off, then again.
    for (int frame = 0; frame < 240; ++frame) {
        // Index 0 is phase 1, so the first lit stretch has 79 frames: index 78 is phase 79, on,
        // and index 79 is phase 80, off. Index 119 is phase 0, on again.
        const int phase = (frame + 1) % 120;
        EXPECT_EQ(shown[static_cast<std::size_t>(frame)], phase < 80) << frame;
    }
}

TEST_F(JVErrorTest, TheLinkedBattleStateStartsOverInItsTestStateOnItsSeat)
{
    clBattle battle;
    // Seat and scene both start with values other than 0, so that keeping the one and clearing the
    // other can be told apart.
    battle.setPCBID(2);
    battle.setScene(5);
    credits();
    EXPECT_TRUE(battle.isTestMode()) << "only the default menu and data records go out";
    EXPECT_EQ(battle.getScene(), 0);
    EXPECT_EQ(battle.getPCBID(), 2);
}
