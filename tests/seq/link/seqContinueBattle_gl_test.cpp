// The battle continue: the winner, this cabinet and the other two placed round the
// continue spot, another cabinet's bike riding off with its voice as it takes its
// continue, a declined and a paid continue, and the battle state left clear.
#include "seq/link/seqContinueBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/draw/clDrawMotion.h"
#include "common/io/clCoin.h"
#include "race/clBikeModel.h"
#include "seq/continue/ContinueStage.h"
#include "tests/seq/continue/ContinueSceneTest.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/seq/ContinueSceneWriter.h"

namespace {

using namespace nsContinueUtil;

constexpr int COURSE = 2;
constexpr int ZOOM_AND_MOVE = 10 + 160;

class BattleContinueTest : public ContinueSceneTest {
protected:
    // This cabinet at `own`; the seats in `members` took part; the seats in `first`
    // finished first.
    ScreenHarness& open(int own, const std::vector<int>& members, const std::vector<int>& first, int credits,
                        double seconds = 2.0)
    {
        ScreenHarness& h = startLinked(COURSE, own, members, credits, seconds);
        for (int seat = 0; seat < 4; ++seat) {
            h.work().setRank(seat, std::count(first.begin(), first.end(), seat) != 0 ? 0 : 2);
        }
        m_seq = static_cast<clSeqContinueBattle*>(seqContinueBattle(h.manager()));
        return h;
    }
    const stContinueSlot& slot(int seat) { return m_seq->getStage().m_slots[static_cast<std::size_t>(seat)]; }

    clSeqContinueBattle* m_seq = nullptr;
};

}  // namespace

TEST_F(BattleContinueTest, TheHighestFirstSeatWinsAndTheOthersStandRoundIt)
{
    ScreenHarness& h = open(2, {0, 1, 2}, {0, 3}, 0);
    ASSERT_NE(m_seq, nullptr);
    EXPECT_EQ(m_seq->getWinnerSeat(), 3) << "of two in first place, the higher seat";
    const clMatrix winner = clContinueStage::ContinueFrame();
    const float heading = std::atan2(winner.m[8], winner.m[0]);
    struct Case {
        int seat;
        stVector3 offset;
        float turn;
    };
    for (const Case& c : {Case{3, {0.0f, 0.0f, 0.0f}, 0.0f}, Case{2, {-20.0f, 0.0f, -63.0f}, 0.0f},
                          Case{0, {0.0f, 0.0f, -55.0f}, -0.17453292f}, Case{1, {-40.0f, 0.0f, -40.0f}, 0.52359879f}}) {
        stVector3 at{};
        winner.calcVector(&at, &c.offset);
        EXPECT_NEAR(slot(c.seat).matrix.m[12], at.x, 1e-3f) << c.seat;
        EXPECT_NEAR(slot(c.seat).matrix.m[14], at.z, 1e-3f) << c.seat;
        EXPECT_NEAR(slot(c.seat).matrix.m[0], std::cos(heading + c.turn), 1e-5f) << c.seat;
    }
    EXPECT_EQ(m_seq->getStage().m_console.m_makers.m_list.size(), 3u) << "labels for the battle's seats only";
    EXPECT_EQ(slot(3).model->getColor(), 3) << "the absent winner rides a CPU bike";
    EXPECT_FALSE(slot(3).present);
    EXPECT_EQ(h.battle()->getScene(), clSeqContinueBattle::SCENE_SHOWN);
}

// Seat 1 takes its continue while this cabinet's countdown runs: its bike rides off with
// its voice; this cabinet declines, which cancels its continue, and the screen's end
// clears its part in the battle.
TEST_F(BattleContinueTest, AnotherCabinetRidesOffWhileThisOneDeclines)
{
    ScreenHarness& h = open(0, {0, 1}, {2}, 0, 5.0);
    h.setDrawEvery(20);
    h.battle()->seat(1).setScene(clSeqContinueBattle::SCENE_TAKEN);
    h.battle()->getMenuData().setEntryState(2);
    h.battle()->getMenuData().setPlayFlag(true);
    h.runUntil([&] { return !h.last().running; }, 1200);
    EXPECT_TRUE(heard("play 204")) << "seat 1's ready voice";
    EXPECT_FALSE(heard("play 203"));
    EXPECT_FALSE(h.work().isContinue());
    EXPECT_EQ(h.battle()->getMenuData().getEntryState(), 0) << "the continue cancelled";
    EXPECT_FALSE(h.battle()->getMenuData().isPlayFlag()) << "cleared with the screen";
    EXPECT_FALSE(h.battle()->isMember(1));
}

TEST_F(BattleContinueTest, APaidContinueRidesOffAndTheWinnerGoesWithoutAVoice)
{
    ScreenHarness& h = open(0, {0}, {1}, 1);
    h.setDrawEvery(20);
    h.frames(ZOOM_AND_MOVE + 4);
    h.tapStart();
    h.frame();
    EXPECT_TRUE(h.work().isContinue());
    EXPECT_EQ(h.battle()->getScene(), clSeqContinueBattle::SCENE_TAKEN);
    float highest = 0.0f;
    float winner = 0.0f;
    h.runUntil([&] {
        if (!h.last().running) {
            return true;
        }
        highest = std::max(highest, slot(0).motion->m_frame);
        winner = std::max(winner, slot(1).motion->m_frame);
        return false;
    });
    EXPECT_EQ(highest, 243.0f);
    EXPECT_GT(winner, 160.0f) << "the winner rode off";
    EXPECT_EQ(framesOf("play 122").size(), 1u);
    EXPECT_FALSE(heard("play 204")) << "the winner rides off silently";
}
