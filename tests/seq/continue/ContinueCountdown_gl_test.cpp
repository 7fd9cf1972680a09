#include "seq/continue/ContinueCountdown.h"

#include <gtest/gtest.h>

#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/seq/clSeqControl.h"
#include "seq/continue/ContinueUtil.h"
#include "seq/util/ScreenFactory.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/seq/ContinueSceneWriter.h"

namespace {

using namespace nsContinueUtil;

// The passes of a count of `seconds`: the last one finds no time left.
int Passes(float seconds)
{
    int passes = 1;
    for (float t = seconds - clSeqControl::FRAME_SECONDS; t > 0.0f; t -= clSeqControl::FRAME_SECONDS) {
        ++passes;
    }
    return passes;
}

// The console and the countdown alone, one pass a frame, as a continue runs them.
class CountdownFiber : public clFiber {
public:
    void run(void*)
    {
        m_console = std::make_unique<clMenuConsole>();
        stCountdown how;
        how.stirVoice = sm_stir;
        how.countAnswer = sm_count;
        how.pass = [this](int pass) { m_pass = pass; };
        how.step = [this] {
            m_console->update();
            clFiber::yield();
        };
        m_taken = RunCountdown(*m_console, how);
        m_returned = true;
        for (;;) {
            how.step();
        }
    }
    void draw() override
    {
        if (m_console) {
            m_console->draw();
        }
    }

    static inline bool sm_stir = true;
    static inline bool sm_count = false;
    std::unique_ptr<clMenuConsole> m_console;
    int m_pass = 0;
    bool m_taken = false;
    bool m_returned = false;
};

class CountdownTest : public UnrasterisedScreenTest {
protected:
    void TearDown() override
    {
        ScreenTest::TearDown();
        clCoin::destroy();
    }
    // The countdown of `seconds` with the continue costing `cost` and `coins` held.
    ScreenHarness& open(double seconds, int cost, int coins, bool freePlay = false, bool link = false)
    {
        ScreenHarness& h = start({{"continue_select", seconds}}, link);
        clCoin* coin = clCoin::getInstance();
        coin->setCost(clCoin::COST_CONTINUE, cost);
        coin->setFreePlay(freePlay);
        coin->addCoin(0, coins);
        h.work().setCreditCost(cost);
        h.work().setContinue(false);
        m_fiber = CreateScreen<CountdownFiber>(h.manager());
        return h;
    }
    // Frames until the countdown returned; the frame it returned in.
    int runToAnswer()
    {
        return m_harness->runUntil([this] { return m_fiber->m_returned; });
    }

    clMenuConsole& console() { return *m_fiber->m_console; }
    CountdownFiber* m_fiber = nullptr;
};

TEST_F(CountdownTest, WithCreditAtTheStartOnlyStartTakesItAndACoinRestartsTheCount)
{
    ScreenHarness& h = open(5.0, 1, 1);
    h.frames(100);
    clCoin::getInstance()->addCoin(0, 1);
    h.frames(200);
    EXPECT_FALSE(heard("play 133")) << "the coin restarted the count and took nothing";
    EXPECT_EQ(clCoin::getInstance()->getCoin(0, false), 2);
    h.tapStart();
    h.frame();
    EXPECT_TRUE(m_fiber->m_returned);
    EXPECT_TRUE(m_fiber->m_taken);
    EXPECT_TRUE(h.work().isContinue());
    EXPECT_EQ(clCoin::getInstance()->getCoin(0, false), 1) << "paid once";
    EXPECT_EQ(framesOf("play 125"), std::vector<int>{h.frameNumber()});
    EXPECT_TRUE(lampsDid("select dark"));
    EXPECT_EQ(console().m_state, clMenuConsole::FINISHED);
    EXPECT_TRUE(console().m_hidden);
}

// The battle record hears of a continue taken in a game that allows joining in, whether or
// not this cabinet is open to join-ins now (a lost race has closed it by the continue).
TEST_F(CountdownTest, AContinueTakenWhereJoiningInIsAllowedTellsTheLinkedBattle)
{
    struct Case {
        bool allowed;
        bool open;
        int scene;
    };
    for (const Case& c : {Case{true, false, INCURSION_CONTINUE_SCENE}, Case{true, true, INCURSION_CONTINUE_SCENE},
                          Case{false, true, 0}}) {
        ScreenHarness& h = open(20.0, 1, 1, false, true);
        h.work().setIncursion(c.allowed);
        h.work().setIncursionSwitch(c.open);
        h.tapStart();
        h.frame();
        ASSERT_TRUE(m_fiber->m_taken);
        EXPECT_EQ(h.battle()->getScene(), c.scene) << c.allowed << ' ' << c.open;
        m_harness.reset();
    }
}

TEST_F(CountdownTest, ACoinCompletingTheCreditTakesItThatFrameWithoutStart)
{
    ScreenHarness& h = open(20.0, 2, 1);
    h.frames(30);
    clCoin::getInstance()->addCoin(0, 1);
    h.frame();
    EXPECT_TRUE(m_fiber->m_returned);
    EXPECT_TRUE(m_fiber->m_taken);
    EXPECT_EQ(clCoin::getInstance()->getCoin(0, false), 0);
    EXPECT_EQ(framesOf("play 125"), std::vector<int>{31});
    EXPECT_EQ(h.lampLog(), (std::vector<std::string>{"1: view on", "31: view off", "31: select dark"}));
}

TEST_F(CountdownTest, StartWithoutCreditTakesOneSecondOffAndTheLampsGetTheirPattern)
{
    open(3.0, 2, 0);
    const int plain = runToAnswer();
    m_harness.reset();
    clCoin::destroy();
    ScreenHarness& h = open(3.0, 2, 0);
    h.frames(5);
    h.tapStart();
    EXPECT_EQ(5 + runToAnswer(), plain - 60);
    EXPECT_FALSE(m_fiber->m_taken);
    EXPECT_TRUE(lampsDid("select"));
}

TEST_F(CountdownTest, FreePlayNeedsStartAndShowsNothingMissing)
{
    ScreenHarness& h = open(5.0, 3, 0, true);
    h.frames(20);
    EXPECT_FALSE(m_fiber->m_returned);
    EXPECT_EQ(console().m_credit_row, 3);
    h.tapStart();
    h.frame();
    EXPECT_TRUE(m_fiber->m_taken);
}

TEST_F(CountdownTest, TicksVoicesAndTheTimeUp)
{
    CountdownFiber::sm_count = true;
    ScreenHarness& h = open(12.0, 1, 0);
    const int answered = runToAnswer();
    CountdownFiber::sm_count = false;
    EXPECT_FALSE(m_fiber->m_taken);
    EXPECT_FALSE(h.work().isContinue());
    // A second begins each 60 passes: 11 ticks, those above 6.0 s 123.
    // A second begins on the first pass and then every 60: 11 .. 6 above 6.0 s.
    EXPECT_EQ(framesOf("play 123").size(), 6u);
    EXPECT_EQ(framesOf("play 124").size(), 6u);
    int stirs = 0;
    for (int voice : StirVoice) {
        stirs += static_cast<int>(framesOf("play " + std::to_string(voice)).size());
    }
    EXPECT_EQ(stirs, 1);
    EXPECT_EQ(framesOf("play 154"), std::vector<int>{30}) << "after the 29th pass";
    const int timeUp = framesOf("play 133").at(0);
    EXPECT_EQ(timeUp, Passes(12.0f));
    EXPECT_GT(answered, timeUp + 11) << "the closing animation, then 11 frames";
    EXPECT_EQ(console().m_state, clMenuConsole::HOLDING);
    EXPECT_EQ(h.book().getContinueCnt(0), 1) << "counted inside the countdown";
}

TEST_F(CountdownTest, TheConsoleShowsSecondsCaptionAndMissingCredits)
{
    ScreenHarness& h = open(9.0, 12, 1);
    h.frames(40);
    EXPECT_EQ(console().m_credit_row, 2) << "11 credits missing";
    EXPECT_EQ(console().m_credit.getImageReplace(nsRestCoin::ONES_PART), 57);
    EXPECT_EQ(console().m_credit.getImageReplace(nsRestCoin::TENS_PART), 57);
    EXPECT_EQ(console().m_text.m_anime.getImageReplace(nsText::ONES_PART), nsText::DIGIT_IMAGE + 8);
    EXPECT_EQ(console().m_text.m_anime.getImageReplace(nsText::TENS_PART), nsText::DIGIT_IMAGE);
    EXPECT_EQ(console().m_text.m_anime.getImageReplace(nsText::CAPTION_IMAGE), nsText::NO_CREDIT_IMAGE);
    clCoin::getInstance()->addCoin(0, 1);
    h.frame();
    EXPECT_EQ(console().m_text.m_anime.getImageReplace(nsText::CAPTION_IMAGE), nsText::ADDED_IMAGE);
    clCoin::getInstance()->addCoin(0, 10);
    h.frame();
    EXPECT_TRUE(m_fiber->m_taken);
}

// The window's row follows the whole seconds left (6 and more row 2, 4 and 5 row 3, below
// row 4), each change waiting for the end of the row's cycle; with the credit there the
// caption asks for START; after the time-up the closed window is held 300 frames.
TEST_F(CountdownTest, TheWindowFollowsTheSecondsAtItsCyclesEndAndStaysClosedForItsHold)
{
    constexpr float SECONDS = 8.0f;
    WriteContinueConsole(m_dir.path());
    ScreenHarness& h = open(SECONDS, 1, 1);
    std::vector<int> firstPass(3, 0);
    int holding = 0;
    h.runUntil([&] {
        const int phase = console().m_window.m_phase;
        if (phase >= 0 && firstPass[static_cast<std::size_t>(phase)] == 0) {
            firstPass[static_cast<std::size_t>(phase)] = m_fiber->m_pass;
        }
        if (holding == 0 && console().m_state == clMenuConsole::HOLDING) {
            holding = h.frameNumber();
        }
        return m_fiber->m_returned;
    });
    EXPECT_EQ(console().m_text.m_anime.getImageReplace(nsText::CAPTION_IMAGE), nsText::CAPTION_IMAGE);
    // The pass whose time left falls below `seconds`, and the rows' cycle.
    const auto below = [](float seconds) { return static_cast<int>((SECONDS - seconds) * 60.0f); };
    const int cycle = nsWindow::AnimData[2].count + 1;
    EXPECT_GT(firstPass[0], 0);
    EXPECT_LT(firstPass[0], firstPass[1]);
    EXPECT_GE(firstPass[1], below(6.0f));
    EXPECT_LE(firstPass[1], below(6.0f) + cycle);
    EXPECT_GE(firstPass[2], below(4.0f));
    EXPECT_LE(firstPass[2], below(4.0f) + cycle);
    ASSERT_GT(holding, 0);
    h.runUntil([&] { return console().m_state == clMenuConsole::FINISHED; }, 400);
    EXPECT_EQ(h.frameNumber() - holding, HOLD_FRAMES);
}

// Without the console's animation files the closing window has nothing to play: its wait
// counts as ended, and only its closed wait comes before the hold.
TEST_F(CountdownTest, AWindowWithoutItsAnimationClosesAtOnce)
{
    ScreenHarness& h = open(2.0, 1, 0);
    h.frame();
    ASSERT_FALSE(console().m_window.m_frame);
    int holding = 0;
    h.runUntil([&] {
        if (console().m_state == clMenuConsole::HOLDING) {
            holding = h.frameNumber();
        }
        return holding > 0;
    });
    const std::vector<int> timeUp = framesOf("play 133");
    ASSERT_EQ(timeUp.size(), 1u);
    EXPECT_GT(holding, timeUp[0] + CLOSED_WAIT_FRAMES);
    EXPECT_LE(holding, timeUp[0] + CLOSED_WAIT_FRAMES + 3);
}

}  // namespace
