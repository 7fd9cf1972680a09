/*
 * Plays the time-attack continue from its opening to its end, once paid and once left unanswered,
 * and checks what each leaves behind in the game work, the coin store, the book-keeping and the
 * graphic frame.
 */
#include "seq/continue/seqContinueTimeAttack.h"

#include <gtest/gtest.h>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "seq/continue/ContinueCountdown.h"
#include "tests/seq/ScreenTest.h"

namespace {

class TimeAttackContinueTest : public ScreenTest {
protected:
    void TearDown() override
    {
        ScreenTest::TearDown();
        // The coin store is reached through a global instance, so it is dropped here to keep one
        // test's coins and cost out of the next.
        clCoin::destroy();
    }
    ScreenHarness& open(int credits)
    {
        ScreenHarness& h = start({{"continue_select", 2.0}});
        h.work().setGameMode(GAME_MODE_TIME_ATTACK);
        // At a cost of two, open(1) starts one coin short and open(0) two short, so neither test
        // begins with a credit that START could spend.
        clCoin::getInstance()->setCost(clCoin::COST_CONTINUE, 2);
        clCoin::getInstance()->addCoin(0, credits);
        EXPECT_NE(seqContinueTimeAttack(h.manager()), nullptr);
        return h;
    }
};

TEST_F(TimeAttackContinueTest, ACoinCompletingTheCreditIsCountedTakenBeforeItIsPaid)
{
    ScreenHarness& h = open(1);
    h.frames(20);
    clCoin::getInstance()->addCoin(0, 1);
    h.frame();
    EXPECT_TRUE(h.work().isContinue());
    EXPECT_EQ(h.book().getContinueCnt(GAME_MODE_TIME_ATTACK), 1);
    // One coin held plus one added makes the two of the cost, and taking the continue spends both
    // without a tap of START.
    EXPECT_EQ(clCoin::getInstance()->getCoin(0, false), 0);
    h.runToEnd();
    EXPECT_FLOAT_EQ(h.last().fade, 0.0f);
    EXPECT_FALSE(clGraphicFrame::getInstance()->isStopped());
}

TEST_F(TimeAttackContinueTest, ADeclinedOfferHasNoStirVoiceAndKeepsTheLastPicture)
{
    // No coin is added and START is not tapped, so the two seconds run out and the offer ends as
    // declined.
    ScreenHarness& h = open(0);
    h.runToEnd();
    EXPECT_FALSE(h.work().isContinue());
    for (int voice : nsContinueUtil::StirVoice) {
        EXPECT_FALSE(heard("play " + std::to_string(voice))) << voice;
    }
    EXPECT_TRUE(heard("play 133"));
    EXPECT_EQ(h.book().getContinueCnt(GAME_MODE_TIME_ATTACK), 1);
    EXPECT_TRUE(clGraphicFrame::getInstance()->isStopped());
}

}  // namespace
