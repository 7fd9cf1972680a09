// The join-in select: its voices, and how it settles the join with the linked cabinets.
#include "seq/seqIncursionSelect.h"

#include <gtest/gtest.h>

#include "seq/util/MenuTables.h"
#include "seq/util/clMenuSelect.h"
#include "seq/util/clMenuTitle.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/network/FakeBattle.h"

namespace {

// The tests follow one sequence: linked() makes the screen, decideAt() takes the decision at a
// known frame, and the later checks are offsets from that frame.
class IncursionSelectTest : public UnrasterisedScreenTest {
protected:
    // A linked cabinet at seat 0; with `battleOn`, seat 1 plays a linked battle.
    ScreenHarness& linked(double seconds, bool battleOn)
    {
        ScreenHarness& h = start({{"incursion_select", seconds}}, true);
        // Seat 1 must be playing before the screen is made, because isNoBattle() already has its
        // answer before the first frame is run.
        if (battleOn) {
            h.battle()->connect(1);
            h.battle()->seat(1).setPlayFlag(true);
        }
        // Two players to begin with, so that a later 1 can be seen as written by the screen when
        // it gives up or refuses.
        h.work().setPlayerNum(2);
        m_screen = seqIncursionSelect(h.manager());
        return h;
    }
    // START at frame `frame` (join), or steering right first (play alone).
    int decideAt(int frame, bool join)
    {
        // Stops just short of the decision. To join, it runs to frame − 1 and START is taken in
        // `frame`; to play alone, it runs to frame − 2, as steering uses up one more frame. The
        // target must therefore lie far enough ahead of the current frame.
        m_harness->frames(frame - 1 - m_harness->frameNumber() - (join ? 0 : 1));
        if (!join) {
            m_harness->lean(1);
            m_harness->frame();
        }
        m_harness->tapStart();
        m_harness->frame();
        return frame;
    }

    clSeqIncursionSelectThread* m_screen = nullptr;
};

// Whether a battle is on is settled when the screen is made, and the prompt, the title's name and
// the voice all follow from it. The label parts listed in the loop are blanked in both cases.
TEST_F(IncursionSelectTest, ThePicturesAndTheVoiceTellWhetherABattleIsOn)
{
    struct Case {
        bool battleOn;
        int prompt, title, voice;
    };
    for (const Case& c : {Case{false, 1580, 1124, 152}, Case{true, 1094, 1125, 153}}) {
        ScreenHarness& h = linked(20.0, c.battleOn);
        EXPECT_EQ(m_screen->isNoBattle(), !c.battleOn);
        EXPECT_EQ(h.battle()->getMenuData().getScene(), clSeqIncursionSelectThread::ENTRY_SCENE);
        const clMenuSelect& select = m_screen->getMenuSelect();
        EXPECT_EQ(select.getPrompt().getImageReplace(clMenuSelect::PROMPT_PART), c.prompt);
        for (int part : {clMenuSelect::LABEL_PART[0], clMenuSelect::LABEL_PART[1], clMenuSelect::PROMPT_PART,
                         clMenuSelect::LABEL_FRAME_PART}) {
            EXPECT_EQ(select.getLabel().getImageReplace(part), MENU_EMPTY_IMAGE) << part;
        }
        EXPECT_EQ(m_screen->getTitle().getTitle().getImageReplace(clMenuTitle::BIKE_PART), 1135);
        EXPECT_EQ(m_screen->getTitle().getTitle().getImageReplace(clMenuTitle::NAME_PART), c.title);
        // The prompt voice belongs to the thirtieth pass. Pass 1 is FIRST_PASS_FRAME, so pass 30
        // is FIRST_PASS_FRAME + 29.
        h.frames(FIRST_PASS_FRAME + 29);
        EXPECT_EQ(framesOf("play " + std::to_string(c.voice)), std::vector<int>{FIRST_PASS_FRAME + 29});
        EXPECT_EQ(framesOf("music 11 0"), std::vector<int>{1}) << "the main tune, always restarted";
        EXPECT_TRUE(h.sound().musicLoop);
        // Drops this round's harness, so that the logs and frame numbers of the next case start
        // afresh; linked() then sets m_screen again.
        m_harness.reset();
    }
}

// A decision in pass 10 comes before the voice's own time in pass 30, so the voice is brought
// forward to the decision's frame. The 40 frames run afterwards go beyond pass 30 and show that it
// is not played a second time.
TEST_F(IncursionSelectTest, StartInTheTenthPassPlaysThePromptVoiceAtTheDecision)
{
    linked(20.0, false);
    const int decision = decideAt(FIRST_PASS_FRAME + 9, true);
    m_harness->frames(40);
    EXPECT_EQ(framesOf("play 152"), std::vector<int>{decision});
    EXPECT_EQ(framesOf("play 125"), std::vector<int>{decision});
}

// A limit of 0 decides in the first pass, with the decision sound but neither of the two voices.
// This differs from START, which brings the voice forward.
TEST_F(IncursionSelectTest, ALimitUnderThirtyFramesEndsTheChoiceWithoutAVoice)
{
    linked(0.0, false);
    m_harness->runToEnd();
    EXPECT_FALSE(heard("play 152"));
    EXPECT_FALSE(heard("play 153"));
    EXPECT_EQ(framesOf("play 125"), std::vector<int>{FIRST_PASS_FRAME});
}

// Seat 1 is already playing, so no wait is needed: the game mode changes JOIN_FRAMES after the
// decision. The scene and the entry request are left standing for the link, and the player count
// stays at 2.
TEST_F(IncursionSelectTest, JoiningABattleThatIsOnMakesThisCabinetABattlePlayerWithoutAFadeOut)
{
    ScreenHarness& h = linked(20.0, true);
    const int decision = decideAt(FIRST_START_FRAME, true);
    h.runToEnd();
    EXPECT_TRUE(h.last().incursion);
    EXPECT_EQ(h.last().gameMode, GAME_MODE_BATTLE);
    EXPECT_EQ(h.last().scene, clSeqIncursionSelectThread::ENTRY_SCENE);
    EXPECT_TRUE(h.last().entryRequest);
    EXPECT_FALSE(h.last().winner);
    EXPECT_EQ(h.last().playerNum, 2);
    EXPECT_EQ(h.firstFrame([](const stScreenFrame& f) { return f.gameMode == GAME_MODE_BATTLE; }),
              decision + clSeqIncursionSelectThread::JOIN_FRAMES);
    for (const stScreenFrame& f : h.records()) {
        // The fade target is checked in every recorded frame, since a fade-out begun and then
        // taken back would not show in the last one.
        EXPECT_FLOAT_EQ(f.fadeTarget, 1.0f) << "no fade-out, frame " << f.frame;
    }
}

// No seat is connected, so nobody disagrees and the agreeing frames are counted from the start of
// the wait. The first look, 60 frames in, is halfway through the 120 and finds the request still
// standing.
TEST_F(IncursionSelectTest, JoiningWhenNoBattleComesGivesUpAfterOneHundredTwentyAgreeingFrames)
{
    ScreenHarness& h = linked(20.0, false);
    const int decision = decideAt(FIRST_START_FRAME, true);
    const int waitStart = decision + clSeqIncursionSelectThread::JOIN_FRAMES;
    h.frames(waitStart + 60 - h.frameNumber());
    EXPECT_TRUE(h.last().entryRequest) << "asking for entry while it waits";
    EXPECT_EQ(h.last().scene, clSeqIncursionSelectThread::ENTRY_SCENE);
    h.runToEnd();
    // Giving up sets the player count to 1 and starts the fade-out in the same frame. By the end
    // the scene and the entry request have been cleared, though the choice to join stays recorded.
    const int giveUp = waitStart + clSeqIncursionSelectThread::AGREEING_FRAMES;
    EXPECT_EQ(h.firstFrame([](const stScreenFrame& f) { return f.playerNum == 1; }), giveUp);
    EXPECT_EQ(h.firstFrame([](const stScreenFrame& f) { return f.fadeTarget == 0.0f && f.frame > 20; }), giveUp);
    EXPECT_EQ(h.last().scene, 0);
    EXPECT_FALSE(h.last().entryRequest);
    EXPECT_TRUE(h.last().winner) << "the battle-player flag";
    EXPECT_EQ(h.last().gameMode, GAME_MODE_SINGLE);
    EXPECT_TRUE(h.last().incursion);
}

// With its own seat connected, the cabinet counts as a player who does not agree, so the count of
// agreeing frames does not end the wait. WAIT_LIMIT_FRAMES, measured from the start of the wait,
// does so instead.
TEST_F(IncursionSelectTest, AWaitWhosePlayersNeverAgreeGivesUpAtItsLimit)
{
    ScreenHarness& h = linked(20.0, false);
    h.battle()->connect(0);  // this cabinet hears itself in scene 5, with no battle player
    const int decision = decideAt(FIRST_START_FRAME, true);
    const int waitStart = decision + clSeqIncursionSelectThread::JOIN_FRAMES;
    h.runToEnd();
    EXPECT_EQ(h.firstFrame([](const stScreenFrame& f) { return f.playerNum == 1; }),
              waitStart + clSeqIncursionSelectThread::WAIT_LIMIT_FRAMES);
    EXPECT_TRUE(h.last().winner);
    EXPECT_EQ(h.last().scene, 0);
}

TEST_F(IncursionSelectTest, ABattleOfTwoStartingDuringTheWaitIsJoined)
{
    ScreenHarness& h = linked(20.0, false);
    // As in the test before, connecting the cabinet's own seat keeps the wait from ending by
    // agreement, so it is still open when the other seats appear.
    h.battle()->connect(0);
    decideAt(FIRST_START_FRAME, true);
    h.frames(100);
    // Two further seats in group 1 make the battle of two that the wait is looking for; the screen
    // then joins as if the battle had been on from the start.
    for (int seat : {2, 3}) {
        h.battle()->connect(seat);
        h.battle()->setGroup(seat, 1);
    }
    h.runToEnd();
    EXPECT_EQ(h.last().gameMode, GAME_MODE_BATTLE);
    EXPECT_TRUE(h.last().entryRequest);
    EXPECT_EQ(h.last().scene, clSeqIncursionSelectThread::ENTRY_SCENE);
    EXPECT_FALSE(h.last().winner);
}

TEST_F(IncursionSelectTest, RefusingLeavesOnePlayerOutsideTheBattleAndFadesOutAfterFiftyFrames)
{
    ScreenHarness& h = linked(20.0, true);
    // Raised beforehand, so that the check at the end shows that refusing clears it.
    h.battle()->getMenuData().setEntryRequest(true);
    // One frame later than in the joining tests, because the steering takes FIRST_START_FRAME
    // itself and START the frame after.
    const int decision = decideAt(FIRST_START_FRAME + 1, false);
    h.runToEnd();
    EXPECT_FALSE(h.last().incursion);
    EXPECT_EQ(h.last().playerNum, 1);
    EXPECT_EQ(h.last().scene, 0);
    EXPECT_FALSE(h.last().entryRequest);
    EXPECT_FALSE(h.last().winner);
    EXPECT_EQ(h.last().gameMode, GAME_MODE_SINGLE);
    EXPECT_EQ(h.firstFrame([](const stScreenFrame& f) { return f.fadeTarget == 0.0f && f.frame > 20; }), decision + 50);
}

// Without a link there is nothing to wait for: the fade-out starts JOIN_FRAMES after the decision.
// The player count of 2 is left alone, where a linked cabinet that gives up would set it to 1.
TEST_F(IncursionSelectTest, WithoutALinkOnlyTheChoiceIsRecordedBeforeTheFadeOut)
{
    ScreenHarness& h = start({{"incursion_select", 20.0}});
    h.work().setPlayerNum(2);
    h.work().setIncursion(false);
    clSeqIncursionSelectThread* screen = seqIncursionSelect(h.manager());
    EXPECT_TRUE(screen->isNoBattle());
    m_harness->frames(FIRST_START_FRAME - 1);
    m_harness->tapStart();
    m_harness->frame();
    EXPECT_TRUE(h.last().incursion) << "recorded at the decision";
    h.runToEnd();
    EXPECT_EQ(h.last().playerNum, 2);
    EXPECT_EQ(h.last().gameMode, GAME_MODE_SINGLE);
    EXPECT_EQ(h.firstFrame([](const stScreenFrame& f) { return f.fadeTarget == 0.0f && f.frame > 20; }),
              FIRST_START_FRAME + clSeqIncursionSelectThread::JOIN_FRAMES);
}

}  // namespace
