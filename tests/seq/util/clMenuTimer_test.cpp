/*
 * Follows the countdown's two digits, its roll from one second to the next and its tick sound.
 * set() takes the seconds left, chooses the normal or the warning pair and starts the roll, and
 * update() moves the roll on by a frame. Pair 0 is the normal one, pair 1 the warning one, and
 * pair 2 holds the value rolling in. In use, both are called once a frame, set() first.
 */
#include "seq/util/clMenuTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "seq/util/MenuTables.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/DataTree.h"

namespace {

using namespace nsMenuTimer;

// The digit images follow one another from zero to nine, so taking this away from an image number
// gives the digit.
constexpr int ZERO = clMenuTimer::DIGIT_IMAGE_ZERO;

class MenuTimerTest : public ::testing::Test {
protected:
    void SetUp() override { WriteMenuScreenAnimations(m_dir.path()); }

    // The two digits shown in pair `pair` (images), or −1 for an empty part.
    std::pair<int, int> pairShows(const clMenuTimer& timer, int pair) const
    {
        // An emptied part is told apart first, since its image number is no digit and the
        // subtraction would give a meaningless value.
        auto digit = [&](int part) {
            const int image = timer.getDigits().getImageReplace(part);
            return image == MENU_EMPTY_IMAGE ? -1 : image - ZERO;
        };
        return {digit(ReplaceID10[pair]), digit(ReplaceID01[pair])};
    }

    TempWorkDir m_dir;
    SndCallRecorder m_sound;
};

TEST_F(MenuTimerTest, StartsOnZeroZeroInTheNormalPair)
{
    clMenuTimer timer;
    EXPECT_EQ(pairShows(timer, 0), std::make_pair(0, 0));
    EXPECT_EQ(pairShows(timer, 1), std::make_pair(-1, -1));
    EXPECT_EQ(pairShows(timer, 2), std::make_pair(-1, -1));
    EXPECT_FALSE(timer.isRolling());
}

TEST_F(MenuTimerTest, TheFirstValueShowsInItsPairWithoutATick)
{
    struct Case {
        float seconds;
        int pair;
        std::pair<int, int> digits;
    };
    // Fractions are dropped and only the last two digits are kept, so 137.9 shows 37 and 100 shows
    // 00. The warning pair starts below 6: 5.5 is in it and 6.0 is not.
    for (const Case& c : {Case{5.5f, 1, {0, 5}}, Case{12.0f, 0, {1, 2}}, Case{100.0f, 0, {0, 0}},
                          Case{137.9f, 0, {3, 7}}, Case{6.0f, 0, {0, 6}}}) {
        clMenuTimer timer;
        timer.set(c.seconds);
        EXPECT_EQ(pairShows(timer, c.pair), c.digits) << c.seconds;
        // 1 - pair is the other of the two resting pairs, which has to be empty so that the digits
        // do not show twice.
        EXPECT_EQ(pairShows(timer, 1 - c.pair), std::make_pair(-1, -1)) << c.seconds;
        EXPECT_TRUE(timer.isRolling()) << c.seconds;
        EXPECT_EQ(timer.getDigits().getFrame(), clMenuTimer::ROLL_FIRST) << c.seconds;
    }
    EXPECT_TRUE(m_sound.calls().empty());
}

TEST_F(MenuTimerTest, FiveAndAHalfSecondsTickAtFourThreeTwoOneAndZero)
{
    clMenuTimer timer;
    float rest = 5.5f;
    timer.set(rest);
    std::vector<int> tickPasses;
    // 5.5 loses a sixtieth a pass and falls below 5 at about pass 31, then below each further
    // whole second 60 passes later: 91, 151, 211 and 271. The last pass may hand over zero or
    // slightly less.
    for (int pass = 1; rest > 0.0f; ++pass) {
        rest -= 0.016666668f;
        // The count is taken right around set(), so a tick is put down to the pass whose value
        // caused it.
        const std::size_t before = m_sound.calls().size();
        timer.set(rest);
        if (m_sound.calls().size() > before) {
            tickPasses.push_back(pass);
        }
        timer.update();
    }
    EXPECT_EQ(m_sound.played(), std::vector<int>(5, clMenuTimer::TICK_SOUND));
    ASSERT_EQ(tickPasses.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // One pass either way is allowed, because repeated float subtraction may cross a whole
        // second a pass early or late.
        EXPECT_NEAR(tickPasses[static_cast<std::size_t>(i)], 31 + 60 * i, 1) << "tick " << i;
    }
    EXPECT_EQ(pairShows(timer, 1), std::make_pair(0, 0)) << "the last second ends on 00 in the warning pair";
}

TEST_F(MenuTimerTest, TheRollBringsTheNextValueInAtFrameFortyFiveAndSettlesOnIt)
{
    clMenuTimer timer;
    timer.set(5.5f);
    // The loop stops with the roll on the incoming frame and the third pair still empty; the
    // update after it fills that pair.
    while (timer.getDigits().getFrame() < clMenuTimer::ROLL_INCOMING_FRAME) {
        timer.update();
    }
    EXPECT_EQ(pairShows(timer, 2), std::make_pair(-1, -1));
    timer.update();
    EXPECT_EQ(pairShows(timer, 2), std::make_pair(0, 4)) << "the incoming pair";
    EXPECT_EQ(pairShows(timer, 1), std::make_pair(0, 5));
    int frames = 0;
    while (timer.isRolling() && frames < 100) {
        timer.update();
        frames += 1;
    }
    // set() was called only once, with 5.5, so the roll itself worked out the 4 and moved it from
    // the incoming pair into the resting one.
    EXPECT_EQ(pairShows(timer, 1), std::make_pair(0, 4));
    EXPECT_EQ(pairShows(timer, 2), std::make_pair(-1, -1));
    // At rest the sprite is held on the first frame of the roll, the same frame on which the next
    // roll begins.
    EXPECT_EQ(timer.getDigits().getMode(), ANM_HOLD);
    EXPECT_EQ(timer.getDigits().getFrame(), clMenuTimer::ROLL_FIRST);
}

}  // namespace
