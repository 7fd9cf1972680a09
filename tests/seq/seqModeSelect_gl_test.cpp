// The mode select screen, and through it the choice-screen pattern: timer, cursor,
// information panel, voices, decision, fades and the result.
#include "seq/seqModeSelect.h"

#include <gtest/gtest.h>

#include "seq/util/MenuTables.h"
#include "seq/util/clMenuInformation.h"
#include "seq/util/clMenuSelect.h"
#include "seq/util/clMenuTimer.h"
#include "seq/util/clMenuTitle.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/FakeSoundService.h"

namespace {

// The tests make the screen through open(), then steer or press START at fixed frames and read the
// recorded sounds, lamps and work values. An input given between two frames is taken in the next
// one.
class ModeSelectTest : public UnrasterisedScreenTest {
protected:
    clSeqModeSelectThread* open(double seconds)
    {
        ScreenHarness& h = start({{"mode_select", seconds}});
        h.work().setGameMode(GAME_MODE_BATTLE);  // neither result, so a write shows
        m_screen = seqModeSelect(h.manager());
        return m_screen;
    }

    clSeqModeSelectThread* m_screen = nullptr;
};

TEST_F(ModeSelectTest, BuildsThePlateTitleTimerAndPanelWithTheModePictures)
{
    clSeqModeSelectThread* screen = open(20.0);
    ASSERT_NE(screen, nullptr);
    // The first screen takes entry 1 of the draw list, which the test of the full list relies on.
    EXPECT_EQ(m_harness->manager().getDrawListEntry(1), screen);
    const clMenuSelect& select = screen->getMenuSelect();
    EXPECT_EQ(select.getCursor().getImageReplace(clMenuSelect::CURSOR_PART[0]), 1617);
    EXPECT_EQ(select.getCursor().getImageReplace(clMenuSelect::CURSOR_PART[1]), 1481);
    EXPECT_EQ(select.getLabel().getImageReplace(clMenuSelect::LABEL_PART[0]), 1092);
    // The label and prompt animations use the same part numbers, so each blanks the parts that
    // belong to the other with MENU_EMPTY_IMAGE. An answer of 0 means that no replacement is set
    // and the part keeps its own picture.
    EXPECT_EQ(select.getLabel().getImageReplace(clMenuSelect::PROMPT_PART), MENU_EMPTY_IMAGE);
    EXPECT_EQ(select.getLabel().getImageReplace(clMenuSelect::LABEL_FRAME_PART), 0) << "the label frame shows";
    EXPECT_EQ(select.getPrompt().getImageReplace(clMenuSelect::PROMPT_PART), 1010);
    EXPECT_EQ(select.getPrompt().getImageReplace(clMenuSelect::LABEL_PART[1]), MENU_EMPTY_IMAGE);
    EXPECT_EQ(screen->getTitle().getTitle().getImageReplace(clMenuTitle::BIKE_PART), 1135);
    EXPECT_EQ(screen->getTitle().getTitle().getImageReplace(clMenuTitle::NAME_PART), 1065);
    // Each information item shows its own group only.
    const clMenuInformation& information = screen->getInformation();
    EXPECT_EQ(information.getItem(clMenuInformation::ITEM_HANDLE).getImageReplace(860), 0);
    EXPECT_EQ(information.getItem(clMenuInformation::ITEM_BUTTON).getImageReplace(860), MENU_EMPTY_IMAGE);
    EXPECT_EQ(information.getItem(clMenuInformation::ITEM_SKIP).getImageReplace(1021), 0)
        << "a part of two groups shows in both items";
    EXPECT_EQ(information.getItem(clMenuInformation::ITEM_BUTTON).getImageReplace(592), MENU_EMPTY_IMAGE);
    // No frame has been run yet: the tune is not started by making the screen but in its first
    // frame.
    EXPECT_EQ(m_harness->soundLog(), (std::vector<std::string>{"0: listener reset"}));
}

// The digits have three pairs of places, and the time picks the pair that is used. 100 s gives 00
// and 20 s gives 20, both in pair 0; 5.5 s gives 05 in pair 1. At 0.5 s no pair shows digits,
// which the case marks with −1.
TEST_F(ModeSelectTest, TheTimerShowsItsLastTwoDigits)
{
    struct Case {
        double seconds;
        int tens, units;
        int pair;
    };
    for (const Case& c : {Case{100.0, 0, 0, 0}, Case{20.0, 2, 0, 0}, Case{5.5, 0, 5, 1}, Case{0.5, 0, 0, -1}}) {
        open(c.seconds);
        const clSpriteAnime& digits = m_screen->getTimer().getDigits();
        for (int pair = 0; pair < 3; ++pair) {
            const bool shown = pair == c.pair;
            // The chosen pair holds its digit's image and the others hold image 1. When no pair is
            // chosen, pair 0 holds image 284 in both its places instead.
            EXPECT_EQ(digits.getImageReplace(nsMenuTimer::ReplaceID10[pair]),
                      shown ? clMenuTimer::DIGIT_IMAGE_ZERO + c.tens : (c.pair < 0 && pair == 0 ? 284 : 1))
                << c.seconds << " pair " << pair;
            EXPECT_EQ(digits.getImageReplace(nsMenuTimer::ReplaceID01[pair]),
                      shown ? clMenuTimer::DIGIT_IMAGE_ZERO + c.units : (c.pair < 0 && pair == 0 ? 284 : 1))
                << c.seconds << " pair " << pair;
        }
        m_harness.reset();
    }
}

// The scripts give whole seconds; the timer's own test takes 5.5 s.
TEST_F(ModeSelectTest, FiveSecondsShowFiveThenTickAtEachWholeSecondDownToTheTimeOut)
{
    open(5.0);
    const clSpriteAnime& digits = m_screen->getTimer().getDigits();
    EXPECT_EQ(digits.getImageReplace(nsMenuTimer::ReplaceID01[1]), clMenuTimer::DIGIT_IMAGE_ZERO + 5);
    m_harness->runToEnd();
    const std::vector<int> ticks = framesOf("play 124");
    ASSERT_EQ(ticks.size(), 5u) << "at 4, 3, 2, 1 and 0";
    EXPECT_EQ(ticks.front(), FIRST_PASS_FRAME);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i] - ticks[i - 1], 60, 1) << i;
    }
    // The last second shows 0 and ends in the time-out, which decides.
    const std::vector<int> decision = framesOf("play 125");
    ASSERT_EQ(decision.size(), 1u);
    EXPECT_NEAR(decision.front() - ticks.back(), 60, 1);
    // Five seconds are 300 passes, and as the first is FIRST_PASS_FRAME itself, the last is
    // FIRST_PASS_FRAME + 299. The tolerance of one frame leaves room for rounding in the
    // countdown.
    EXPECT_NEAR(decision.front(), FIRST_PASS_FRAME + 299, 1);
    EXPECT_EQ(m_harness->last().gameMode, GAME_MODE_SINGLE);
}

// A limit of 1/60 s or less (the scripts give whole seconds: 0).
TEST_F(ModeSelectTest, ALimitOfOneFrameOrLessDecidesSingleRaceInTheFirstPass)
{
    open(0.0);
    m_harness->runToEnd();
    EXPECT_EQ(framesOf("play 125"), std::vector<int>{FIRST_PASS_FRAME});
    EXPECT_FALSE(heard("play 147"));
    EXPECT_FALSE(heard("play 124"));
    // The result is not written at the decision but 60 frames later, when the screen ends.
    EXPECT_EQ(m_harness->firstFrame([](const stScreenFrame& f) { return f.gameMode == GAME_MODE_SINGLE; }),
              FIRST_PASS_FRAME + 60);
}

// START on the untouched cursor takes choice 0, the single race, with voice 162; time attack has
// 163. The prompt voice is told to stop at the decision although it never began, and the lamps go
// straight to the dark selection without a "view off".
TEST_F(ModeSelectTest, StartAtOnceDecidesWithoutThePromptVoice)
{
    open(20.0);
    m_harness->frames(FIRST_START_FRAME - 1);
    m_harness->tapStart();
    m_harness->frame();
    m_harness->runToEnd();
    EXPECT_TRUE(heard("play 125"));
    EXPECT_TRUE(heard("play 162"));
    EXPECT_FALSE(heard("play 147"));
    EXPECT_FALSE(heard("play 130"));
    EXPECT_EQ(framesOf("stop 147"), std::vector<int>{FIRST_START_FRAME});
    EXPECT_EQ(m_harness->last().gameMode, GAME_MODE_SINGLE);
    EXPECT_EQ(m_harness->lampLog(), (std::vector<std::string>{std::to_string(FIRST_PASS_FRAME) + ": view on",
                                                              std::to_string(FIRST_START_FRAME) + ": select dark"}));
}

TEST_F(ModeSelectTest, ThePromptVoicePlaysInTheThirtiethPass)
{
    open(20.0);
    m_harness->frames(FIRST_PASS_FRAME + 30);
    EXPECT_EQ(framesOf("play 147"), std::vector<int>{FIRST_PASS_FRAME + 29});
}

// The cursor is already on choice 0, so steering left changes nothing and makes no sound. The
// information panel follows the steering itself, not the cursor, and still plays its left row.
TEST_F(ModeSelectTest, SteeringOffTheEndMovesNothingButTheSteeringItemPlaysItsSide)
{
    open(20.0);
    m_harness->frames(FIRST_START_FRAME - 1);
    m_harness->lean(-1);
    m_harness->frame();
    const clMenuInformation& information = m_screen->getInformation();
    EXPECT_EQ(information.getState(clMenuInformation::ITEM_HANDLE), clMenuInformation::STATE_STEERING);
    EXPECT_EQ(information.getRow(clMenuInformation::ITEM_HANDLE), clMenuInformation::ROW_LEFT);
    EXPECT_EQ(m_screen->getMenuSelect().getSelected(), 0);
    EXPECT_FALSE(heard("play 130"));
}

TEST_F(ModeSelectTest, RightThenStartChoosesTimeAttackAfterFiftyFramesAndTheFadeOut)
{
    open(20.0);
    m_harness->frames(FIRST_START_FRAME - 1);
    m_harness->lean(1);
    m_harness->frame();
    EXPECT_EQ(framesOf("play 130"), std::vector<int>{FIRST_START_FRAME});
    EXPECT_EQ(m_screen->getMenuSelect().getSelected(), 1);
    EXPECT_EQ(m_screen->getMenuSelect().getState(), clMenuSelect::STATE_CHANGING);
    EXPECT_EQ(m_screen->getInformation().getRow(clMenuInformation::ITEM_HANDLE), clMenuInformation::ROW_RIGHT);
    m_harness->frame();
    // The tap is taken in the next frame, hence the plus one. Steering took FIRST_START_FRAME and
    // one frame passed, so the decision falls in FIRST_START_FRAME + 2.
    const int decision = m_harness->frameNumber() + 1;
    m_harness->tapStart();
    m_harness->frame();
    EXPECT_EQ(m_screen->getMenuSelect().getState(), clMenuSelect::STATE_DECIDED);
    EXPECT_EQ(m_screen->getMenuSelect().getLabel().getImageReplace(clMenuSelect::LABEL_PART[0]), 1093)
        << "the chosen label takes the first place";
    EXPECT_EQ(m_screen->getInformation().getState(clMenuInformation::ITEM_FRAME), clMenuInformation::STATE_LEAVING);
    m_harness->runToEnd();
    EXPECT_EQ(framesOf("play 163"), std::vector<int>{decision});
    // The decision is shown for 50 frames and the fade-out takes 10 more, so the mode is written
    // at decision + 60. The bound of 20 keeps the opening out of the search.
    EXPECT_EQ(m_harness->firstFrame([](const stScreenFrame& f) { return f.fadeTarget == 0.0f && f.frame > 20; }),
              decision + 50);
    EXPECT_EQ(m_harness->firstFrame([](const stScreenFrame& f) { return f.gameMode == GAME_MODE_TIME_ATTACK; }),
              decision + 60);
    // Index decision + 59 is frame decision + 60, the one in which the mode is written; the
    // picture is fully dark by then.
    EXPECT_EQ(m_harness->records()[static_cast<std::size_t>(decision + 59)].fade, 0.0f) << "faded out first";
}

// Unlike the ghost select, this screen leaves the music playing when it ends, so that a following
// screen can find it running and not restart it.
TEST_F(ModeSelectTest, TheMainTuneStartsLoopedUnlessMusicPlaysAndPlaysOn)
{
    open(0.0);
    m_harness->runToEnd();
    EXPECT_EQ(framesOf("music 11 0"), std::vector<int>{1});
    EXPECT_TRUE(m_harness->sound().musicLoop);
    EXPECT_TRUE(m_harness->sound().musicPlaying);
    m_harness.reset();

    open(0.0);
    // This has to be set before the first frame is run, because that is the frame in which the
    // tune would be started.
    m_harness->sound().musicPlaying = true;
    m_harness->runToEnd();
    EXPECT_FALSE(heard("music 11 0"));
    EXPECT_FALSE(heard("loop on"));
}

TEST_F(ModeSelectTest, AKilledScreenWritesNothing)
{
    open(20.0);
    m_harness->frames(FIRST_START_FRAME - 1);
    m_harness->tapStart();
    // The decision was taken in the first of these 30 frames, so the screen is killed halfway to
    // the write at decision + 60. The mode set by open() must therefore still be there.
    m_harness->frames(30);
    m_harness->manager().killAll();
    m_harness->runToEnd();
    EXPECT_EQ(m_harness->last().gameMode, GAME_MODE_BATTLE);
}

TEST_F(ModeSelectTest, WithAFullDrawListTheScreenStillDecidesButIsNotDrawn)
{
    ScreenHarness& h = start({{"mode_select", 0.0}});
    std::vector<clSeqModeSelectThread*> others;
    // With the first screen in entry 1, the 63rd lands in entry 63, the last of the list. One more
    // screen still gets a slot to run in but no entry to be drawn from, and the one after that
    // gets neither and comes back null.
    for (int i = 0; i < 63; ++i) {
        others.push_back(seqModeSelect(h.manager()));
    }
    EXPECT_EQ(h.manager().getDrawListEntry(clFiberManager::DRAW_LIST_SIZE - 1), others.back());
    clSeqModeSelectThread* last = seqModeSelect(h.manager());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(seqModeSelect(h.manager()), nullptr) << "no slot left";
    for (int i = 0; i < clFiberManager::DRAW_LIST_SIZE; ++i) {
        EXPECT_NE(h.manager().getDrawListEntry(i), last);
    }
    // No frame has been run since the screens were made, so none has written its result yet, and
    // the single race found at the end must come from them.
    h.work().setGameMode(GAME_MODE_BATTLE);
    h.runToEnd();
    EXPECT_EQ(h.last().gameMode, GAME_MODE_SINGLE);
}

}  // namespace
