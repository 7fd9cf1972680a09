/*
 * Checks the coin options page: the limits on both costs, the effect of free play on the rows, and
 * what reaches the coin file. Each CoinOptions fixture puts its values into the settings before
 * opening the page, since the page starts from them. A test then selects a row, presses a button
 * and compares the page's values with those read back from the file. Reading back goes through the
 * same settings object and overwrites it.
 */
#include "testmode/clTestModeCoin.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "common/io/clInputBits.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using nsInputBit::SELECT_UP;
using emRow = clTestModeCoin::emRow;

// COIN OPTIONS on a harness of its own, opened on stored costs.
class CoinOptions {
public:
    CoinOptions(int gameCost, int continueCost, bool freePlay = false)
    {
        m_harness.settings().m_game_cost = gameCost;
        m_harness.settings().m_continue_cost = continueCost;
        m_harness.settings().m_free_play = freePlay;
        m_opened = m_harness.reach(TEST_MODE_COIN);
    }
    bool opened() const { return m_opened; }
    TestModeHarness& harness() { return m_harness; }
    // Puts the cursor on `row` and enters edit mode.
    void edit(emRow row)
    {
        while (coin().getCursor() != row) {
            m_harness.tap(SELECT_DOWN);
        }
        m_harness.tap(ENTER);
    }
    const clTestModeCoin& coin() { return dynamic_cast<const clTestModeCoin&>(*m_harness.frame().getScreen()); }
    // What the coin file holds now.
    std::tuple<int, int, bool> saved()
    {
        clTestModeManager& settings = m_harness.settings();
        // Neither cost can be set to 0 on the page, so a cost that is not loaded shows up as a
        // mismatch.
        settings.m_game_cost = settings.m_continue_cost = 0;
        settings.dataLoad(clTestModeManager::SCREEN_COIN);
        return {settings.m_game_cost, settings.m_continue_cost, settings.m_free_play};
    }

private:
    TestModeHarness m_harness{TEST_MODE_COIN};
    bool m_opened;
};

}  // namespace

TEST(CoinOptions, CostsWrapAndTheContinueCostNeverExceedsTheGameCost)
{
    struct Case {
        int gameCost, continueCost;
        emRow row;
        uint32_t step;
        int wantGame, wantContinue;
    };
    // The game cost runs from 1 to 19 and the continue cost from 1 to the game cost. Raising 19
    // wraps to 1 and pulls a continue cost of 2 down to 1; lowering 5 to 4 takes an equal continue
    // cost along. At a game cost of 5, the continue cost wraps from 5 to 1 and from 1 to 5.
    for (const Case& c :
         {Case{19, 2, emRow::ROW_GAME_COST, SELECT_UP, 1, 1}, Case{5, 5, emRow::ROW_GAME_COST, SELECT_DOWN, 4, 4},
          Case{5, 5, emRow::ROW_CONTINUE_COST, SELECT_UP, 5, 1},
          Case{5, 1, emRow::ROW_CONTINUE_COST, SELECT_DOWN, 5, 5},
          Case{1, 1, emRow::ROW_GAME_COST, SELECT_DOWN, 19, 1}}) {
        CoinOptions screen(c.gameCost, c.continueCost);
        ASSERT_TRUE(screen.opened());
        screen.edit(c.row);
        screen.harness().tap(c.step);
        EXPECT_EQ(screen.coin().getValue(emRow::ROW_GAME_COST), c.wantGame) << c.gameCost << " " << c.row;
        EXPECT_EQ(screen.coin().getValue(emRow::ROW_CONTINUE_COST), c.wantContinue) << c.gameCost << " " << c.row;
        // The press by itself has written the file; edit mode is still on at this point.
        EXPECT_EQ(screen.saved(), std::make_tuple(c.wantGame, c.wantContinue, false)) << c.gameCost << " " << c.row;
    }
}

TEST(CoinOptions, FreePlayLeavesOnlyFreePlayAndExitToChooseAndGreysTheCosts)
{
    CoinOptions screen(2, 2, true);
    ASSERT_TRUE(screen.opened());
    TestModeHarness& harness = screen.harness();
    std::vector<int> cursors;
    for (int i = 0; i < 4; ++i) {
        harness.tap(SELECT_DOWN);
        cursors.push_back(screen.coin().getCursor());
    }
    // The page opens on EXIT, row 3, so the first press wraps past both costs to FREE PLAY, row 2,
    // and the cursor then alternates between the two.
    EXPECT_EQ(cursors, (std::vector<int>{2, 3, 2, 3}));
    EXPECT_EQ(harness.colorOf("GAME COST"), clTestMode::COLOR_GREY);
    EXPECT_EQ(harness.colorOf("CONTINUE COST"), clTestMode::COLOR_GREY);
    EXPECT_EQ(harness.colorOf(" 2"), clTestMode::COLOR_GREY);
    EXPECT_EQ(harness.colorOf("ON"), clTestMode::COLOR_RED);
}

TEST(CoinOptions, FreePlayTurnedOnIsSavedAndTheValuesShowTheirDefaultsInGreen)
{
    // Two different costs let each value be found by its text: 2 is the default and drawn green, 3
    // is not and drawn red.
    CoinOptions screen(2, 3);
    ASSERT_TRUE(screen.opened());
    TestModeHarness& harness = screen.harness();
    const clTestMode::stDrawData* cost = harness.find(" 2");
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(ColorOf(*cost), clTestMode::COLOR_GREEN);
    EXPECT_EQ(cost->just, clTestMode::JUST_RIGHT);
    EXPECT_FLOAT_EQ(cost->x, 770.0f);
    EXPECT_EQ(harness.colorOf(" 3"), clTestMode::COLOR_RED);
    const clTestMode::stDrawData* off = harness.find("OFF");
    ASSERT_NE(off, nullptr);
    EXPECT_FLOAT_EQ(off->x, 746.0f);
    EXPECT_EQ(ColorOf(*off), clTestMode::COLOR_GREEN);
    screen.edit(emRow::ROW_FREE_PLAY);
    harness.tap(SELECT_UP);
    EXPECT_EQ(std::get<2>(screen.saved()), true);
}

TEST(CoinOptions, ExitLeadsBackToTheMenuOnCoinOptions)
{
    CoinOptions screen(2, 2);
    ASSERT_TRUE(screen.opened());
    TestModeHarness& harness = screen.harness();
    // No move is needed, because the cursor is on EXIT when the page opens.
    harness.tap(ENTER);
    ASSERT_TRUE(harness.reach(TEST_MODE_TOP));
    EXPECT_EQ(harness.colorOf("COIN OPTIONS"), clTestMode::COLOR_RED);
}
