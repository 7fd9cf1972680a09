// The transmission select: labels by bike, the first choice from the work space, the
// result and its count, the link scene and panels, and the linked wait.
#include "seq/seqTransmissionSelect.h"

#include <gtest/gtest.h>

#include "common/io/clBookKeeping.h"
#include "seq/util/MenuTables.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/clMenuBattleBikeInfo.h"
#include "seq/util/clMenuSelect.h"
#include "seq/util/clMenuTitle.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/network/FakeBattle.h"

namespace {

// Most tests call start() themselves, because the bike, the transmission and the game mode have to
// be in the work space before the screen is made.
class TransmissionSelectTest : public UnrasterisedScreenTest {
protected:
    clSeqTransmissionSelectThread* open(double seconds, bool link = false)
    {
        ScreenHarness& h = start({{"transmission_select", seconds}}, link);
        return seqTransmissionSelect(h.manager());
    }
};

TEST_F(TransmissionSelectTest, TheLabelsAndTheTitleFollowThePlayersBike)
{
    struct Case {
        int bike;
        int automatic, manual, frame;
    };
    // Bike 7 lies past the last bike and must give the same images as bike 4.
    for (const Case& c :
         {Case{0, 1553, 1557, 1135}, Case{2, 1550, 1554, 1131}, Case{4, 1552, 1556, 1136}, Case{7, 1552, 1556, 1136}}) {
        ScreenHarness& h = start({{"transmission_select", 20.0}});
        h.work().setBikeType(c.bike);
        clSeqTransmissionSelectThread* screen = seqTransmissionSelect(h.manager());
        const clMenuSelect& select = screen->getMenuSelect();
        EXPECT_EQ(select.getLabel().getImageReplace(clMenuSelect::LABEL_PART[0]), c.automatic) << c.bike;
        EXPECT_EQ(select.getLabel().getImageReplace(clMenuSelect::LABEL_PART[1]), c.manual) << c.bike;
        // The cursor, the prompt and the name part are the same for each bike in the table; only
        // the two labels and the title's bike part change.
        EXPECT_EQ(select.getCursor().getImageReplace(clMenuSelect::CURSOR_PART[0]), 1478) << c.bike;
        EXPECT_EQ(select.getCursor().getImageReplace(clMenuSelect::CURSOR_PART[1]), 1479) << c.bike;
        EXPECT_EQ(select.getPrompt().getImageReplace(clMenuSelect::PROMPT_PART), 1618) << c.bike;
        EXPECT_EQ(screen->getTitle().getTitle().getImageReplace(clMenuTitle::BIKE_PART), c.frame) << c.bike;
        EXPECT_EQ(screen->getTitle().getTitle().getImageReplace(clMenuTitle::NAME_PART), 1066) << c.bike;
        // Drops the harness so that the next case starts afresh; `screen` and `select` must not be
        // used after this.
        m_harness.reset();
    }
}

TEST_F(TransmissionSelectTest, EnteredOnManualItStartsThereSilentlyAndATimeOutKeepsAndCountsIt)
{
    // With no time on the clock the screen times out without any input, so the result can only
    // come from the first choice.
    ScreenHarness& h = start({{"transmission_select", 0.0}});
    h.work().setTransmission(TRANSMISSION_MANUAL);
    clSeqTransmissionSelectThread* screen = seqTransmissionSelect(h.manager());
    h.frame();
    const clMenuSelect& select = screen->getMenuSelect();
    EXPECT_EQ(select.getSelected(), 1);
    EXPECT_EQ(select.getState(), clMenuSelect::STATE_STEADY);
    // The steady animation of choice 1 is entry 3 of the table, and it is already showing after
    // one frame.
    EXPECT_EQ(select.getCursor().getDispFrame(), nsMenuSelect::AnimData[3].first) << "steady on choice 1";
    // Label part 0 is the front label, not always choice 0: with manual selected it carries 1557,
    // the manual image of bike 0 in the test above.
    EXPECT_EQ(select.getLabel().getImageReplace(clMenuSelect::LABEL_PART[0]), 1557) << "manual in front";
    h.runToEnd();
    // Sound 130 goes with a move of the cursor, and starting on manual is not a move.
    EXPECT_FALSE(heard("play 130"));
    EXPECT_EQ(h.last().transmission, TRANSMISSION_MANUAL);
    EXPECT_EQ(h.last().manualCount, 1);
    EXPECT_EQ(h.last().automaticCount, 0);
    // The harness leaves the mode at single play, so that is the counter to look at.
    EXPECT_EQ(h.book().getMTCnt(GAME_MODE_SINGLE), 1) << "counted in the play's mode";
}

TEST_F(TransmissionSelectTest, TheDecisionSwitchesTheInputOffFirstAndCountsAutomatic)
{
    ScreenHarness& h = start({{"transmission_select", 20.0}});
    h.work().setGameMode(GAME_MODE_TIME_ATTACK);
    // Starting on manual leaves the lean to the left a move to make.
    h.work().setTransmission(TRANSMISSION_MANUAL);
    seqTransmissionSelect(h.manager());
    // Stops one frame short, so that the lean is seen in the first frame that takes input and the
    // press in the one after it.
    h.frames(FIRST_START_FRAME - 1);
    h.lean(-1);
    h.frame();
    EXPECT_EQ(framesOf("play 130"), std::vector<int>{FIRST_START_FRAME});
    h.tapStart();
    h.frame();
    const int decision = FIRST_START_FRAME + 1;
    const std::string at = std::to_string(decision) + ": ";
    const std::vector<std::string>& log = h.soundLog();
    // A log entry is the frame number and the call, so looking for the whole text also fixes the
    // frame. The entries after it show the order within that frame.
    const auto stop = std::find(log.begin(), log.end(), at + "stop 150");
    ASSERT_NE(stop, log.end());
    EXPECT_EQ(*(stop + 1), at + "play 166");
    EXPECT_EQ(*(stop + 2), at + "play 125");
    h.runToEnd();
    EXPECT_EQ(h.last().transmission, TRANSMISSION_AUTOMATIC);
    EXPECT_EQ(h.book().getATCnt(GAME_MODE_TIME_ATTACK), 1);
    // The count appears 60 frames after the decision, not in the frame of the press.
    EXPECT_EQ(h.firstFrame([](const stScreenFrame& f) { return f.automaticCount == 1; }), decision + 60);
}

TEST_F(TransmissionSelectTest, InALinkedBattleItShowsTheBikeSceneAndFollowsTheOtherCabinetsBikes)
{
    ScreenHarness& h = start({{"transmission_select", 20.0}}, true);
    FakeBattle& battle = *h.battle();
    // This cabinet is number 1, which makes panel 1 its own and leaves row 0 to the other player.
    battle.setPCBID(1);
    for (int seat : {0, 1}) {
        battle.connect(seat);
        battle.setMember(seat, true);
    }
    battle.seat(0).setBikeType(7);  // a received 3-bit field past the five bikes
    h.work().setGameMode(GAME_MODE_BATTLE);
    clSeqTransmissionSelectThread* screen = seqTransmissionSelect(h.manager());
    // The scene is already set when the entry function returns, before any frame has run.
    EXPECT_EQ(battle.getMenuData().getScene(), clSeqTransmissionSelectThread::BIKE_SCENE);
    const clMenuBattleBikeInfo& panels = screen->getBikeInfo();
    EXPECT_EQ(panels.getOwnPanel(), 1);
    EXPECT_EQ(panels.getDecidedScene(), 10);
    EXPECT_EQ(panels.getRow(0), clMenuBattlePanels::ROW_APPEAR);
    // Seat 2 was neither connected nor made a member, so its row stays hidden.
    EXPECT_EQ(panels.getRow(2), clMenuBattlePanels::ROW_HIDDEN);
    h.frame();
    EXPECT_EQ(panels.getSprite(0).getImageReplace(nsMenuBattleBikeInfo::BaseReplaceID[0][0]), 675)
        << "bike 7 shows as bike 4";
    // The other cabinet reports scene 11, past the decided scene of 10, and its row changes within
    // one frame.
    battle.seat(0).setScene(11);
    h.frame();
    EXPECT_EQ(panels.getRow(0), clMenuBattlePanels::ROW_DECIDED);
    for (const stScreenFrame& f : h.records()) {
        EXPECT_FALSE(f.shows(nsMenuBattleBikeInfo::BaseReplaceID[0][3])) << "the panels are not drawn";
    }
}

TEST_F(TransmissionSelectTest, OutsideABattleTheLinkSceneStaysAsItWas)
{
    // The link is there but the mode is not battle: the mode decides whether the scene is sent.
    ScreenHarness& h = start({{"transmission_select", 20.0}}, true);
    h.battle()->setScene(3);
    seqTransmissionSelect(h.manager());
    EXPECT_EQ(h.battle()->getScene(), 3);
}

// Runs the linked wait on the screen's fiber in place of the choice.
class WaitingTransmission : public clSeqTransmissionSelectThread {
public:
    // The wait is all this fiber does, so it ends when waitBattle() returns and the tests can read
    // the length of the wait from the screen's life.
    void run(void*) { waitBattle(); }
};

TEST_F(TransmissionSelectTest, TheLinkedWaitDimsUntilTheWholeGroupShowsSceneEleven)
{
    ScreenHarness& h = start({{"transmission_select", 20.0}}, true);
    FakeBattle& battle = *h.battle();
    for (int seat : {0, 1}) {
        battle.connect(seat);
        battle.setGroup(seat, 2);
    }
    // Seats 2 and 3 belong to another group and never report scene 11, so the wait would not end
    // if it looked beyond its own group.
    battle.setGroup(2, 3);
    battle.setGroup(3, 3);
    h.work().setBikeType(3);
    WaitingTransmission* screen = CreateScreen<WaitingTransmission>(h.manager());
    h.frames(5);
    EXPECT_EQ(battle.getMenuData().getBikeType(), 3);
    EXPECT_EQ(battle.getMenuData().getScene(), clSeqTransmissionSelectThread::WAIT_SCENE);
    // While it waits, the picture is dimmed to 0.6 and the message shows; both belong to the wait
    // and the fader goes back to 1 afterwards.
    EXPECT_FLOAT_EQ(h.last().fadeTarget, 0.6f);
    EXPECT_FALSE(screen->getWaitMessage().isHidden());
    EXPECT_TRUE(h.last().running) << "seat 1 of the group is not there yet";
    battle.seat(1).setScene(11);
    // The limit of 5 frames makes a wait that misses the change fail quickly.
    h.runToEnd(5);
    EXPECT_FALSE(h.last().running);
    EXPECT_FLOAT_EQ(h.last().fadeTarget, 1.0f);
}

TEST_F(TransmissionSelectTest, TheLinkedWaitReturnsAtOnceWithoutALink)
{
    ScreenHarness& h = start({{"transmission_select", 20.0}});
    // One frame without a screen gives the fader's target beforehand, to compare with the one
    // after the wait.
    h.frame();
    const float target = h.last().fadeTarget;
    CreateScreen<WaitingTransmission>(h.manager());
    EXPECT_EQ(h.runToEnd(10), 3) << "ended in its first turn, freed in the two frames after";
    EXPECT_FLOAT_EQ(h.last().fadeTarget, target) << "the fader untouched";
}

}  // namespace
