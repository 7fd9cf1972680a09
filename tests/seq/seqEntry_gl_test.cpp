// The battle entry screen: the brake's switch between its views behind the cover, and
// how the time's end decides between racing alone and joining a linked battle.
#include "seq/seqEntry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "network/clBattle.h"
#include "seq/util/clMenuInformation.h"
#include "seq/util/clMenuTimer.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/network/FakeBattle.h"

namespace {

using tEntry = clSeqEntryThread;

class EntryTest : public UnrasterisedScreenTest {
protected:
    tEntry& open(bool link, double seconds = 10.0)
    {
        ScreenHarness& h = start({{"entry", seconds}}, link);
        h.work().setGameMode(GAME_MODE_TIME_ATTACK);
        h.work().setPlayerNum(3);
        return *static_cast<tEntry*>(seqEntry(h.manager()));
    }
    // This cabinet on seat 0 of the link, asking to enter (group 1).
    FakeBattle& askOnLink()
    {
        m_harness->setDrawEvery(30);
        FakeBattle& battle = *m_harness->battle();
        battle.setPCBID(0);
        battle.connect(0);
        battle.setGroup(0, 1);
        return battle;
    }
};

}  // namespace

TEST_F(EntryTest, TheBrakeSwitchesToTheChoiceViewBehindTheCoverAndChoiceOneGoesBack)
{
    tEntry& entry = open(false);
    ScreenHarness& h = *m_harness;
    h.frames(20);
    h.input().setBrake(0.8f);
    h.frame();
    const int pressed = h.frameNumber();
    h.runUntil([&] { return entry.getShownView() == tEntry::VIEW_CHOICE; }, 60);
    EXPECT_EQ(h.frameNumber() - pressed, tEntry::COVER_FRAMES);
    EXPECT_LT(entry.getCover(), 0.1f) << "all but closed at the switch";
    h.frames(tEntry::COVER_FRAMES + 1);
    EXPECT_FLOAT_EQ(entry.getCover(), 1.0f) << "open again";
    h.frames(20);
    EXPECT_EQ(entry.getShownView(), tEntry::VIEW_CHOICE) << "the brake held does nothing more";
    h.input().setBrake(0.0f);
    h.lean(1);
    h.frame();
    h.frame();
    h.tapStart();
    h.frame();
    h.runUntil([&] { return entry.getShownView() == tEntry::VIEW_WAITING; }, 60);
    EXPECT_EQ(entry.getShownView(), tEntry::VIEW_WAITING);
    EXPECT_TRUE(h.last().running);
}

// The waiting view shows its own information panel and no plate; behind the cover the
// choice view brings the plate, its cursor and labels, and the other panel.
TEST_F(EntryTest, EachViewShowsItsOwnPanelAndOnlyTheChoiceViewThePlate)
{
    constexpr int PLATE_IMAGE = 487;
    tEntry& entry = open(false);
    ScreenHarness& h = *m_harness;
    h.frames(20);
    EXPECT_EQ(entry.getWaitingPanel().getAlpha(), 256);
    EXPECT_EQ(entry.getInformation().getAlpha(), 0);
    EXPECT_FALSE(h.last().shows(PLATE_IMAGE));
    h.input().setBrake(0.8f);
    h.runUntil([&] { return entry.getShownView() == tEntry::VIEW_CHOICE; }, 60);
    h.frame();
    EXPECT_EQ(entry.getWaitingPanel().getAlpha(), 0);
    EXPECT_EQ(entry.getInformation().getAlpha(), 256);
    EXPECT_TRUE(h.last().shows(PLATE_IMAGE));
}

TEST_F(EntryTest, StartOnChoiceZeroOrTheTimesEndWithoutALinkRacesAlone)
{
    for (bool start : {true, false}) {
        tEntry& entry = open(false, 1.0);
        ScreenHarness& h = *m_harness;
        if (start) {
            h.frames(12);
            h.input().setBrake(0.8f);
            h.frames(20);
            h.input().setBrake(0.0f);
            h.tapStart();
        }
        // The screen is gone once it ends: its answer is read while it still runs.
        bool alone = false;
        h.runUntil([&] {
            const bool running = h.manager().getMember();
            alone = running && entry.isAlone();
            return alone || !running;
        });
        h.runToEnd();
        EXPECT_TRUE(alone) << start;
        EXPECT_EQ(h.work().getGameMode(), GAME_MODE_SINGLE) << start;
        EXPECT_EQ(h.work().getPlayerNum(), 1) << start;
        m_harness.reset();
    }
}

// This cabinet (seat 0) and seat 1 both ask for entry when the link's time runs out:
// they gather and join once they agree for 30 frames; alone, or when seat 1 never
// gathers, the cabinet races alone.
TEST_F(EntryTest, WithALinkTwoAgreeingPlayersJoinAndFewerRaceAlone)
{
    const struct {
        const char* what;
        bool second;
        bool gathers;
        bool joined;
    } cases[] = {
        {"two agree", true, true, true},
        {"alone", false, false, false},
        {"the other never gathers", true, false, false},
    };
    for (const auto& c : cases) {
        open(true);
        ScreenHarness& h = *m_harness;
        FakeBattle& battle = askOnLink();
        if (c.second) {
            battle.connect(1);
            battle.setGroup(1, 1);
        }
        const int frames = h.runUntil([&] {
            if (c.gathers && h.last().scene == tEntry::SCENE_GATHERING) {
                battle.seat(1).setScene(tEntry::SCENE_GATHERING);
            }
            return !h.last().running;
        });
        EXPECT_LT(frames, 10 + tEntry::GATHER_LIMIT_FRAMES + 200) << c.what;
        EXPECT_EQ(h.work().getGameMode(), c.joined ? GAME_MODE_BATTLE : GAME_MODE_SINGLE) << c.what;
        EXPECT_EQ(h.work().getPlayerNum(), c.joined ? 2 : 1) << c.what;
        EXPECT_EQ(battle.getScene(), c.joined ? tEntry::SCENE_READY : 0) << c.what;
        EXPECT_EQ(battle.getMenuData().getEntryState(), c.joined ? 2 : 0) << c.what;
        EXPECT_FALSE(battle.getMenuData().isEntryRequest()) << c.what;
        m_harness.reset();
    }
}

// On a link the time shown is the entry timer that the group master counts down while a
// cabinet asks to enter (this cabinet's own while it is the master, else the master's as
// received); when it runs out the cabinet decides, though another connected cabinet is
// still undecided: here alone.
TEST_F(EntryTest, OnALinkTheMastersEntryTimerRunsOutThoughACabinetIsUndecided)
{
    for (const bool master : {true, false}) {
        tEntry& entry = open(true);
        ScreenHarness& h = *m_harness;
        FakeBattle& battle = askOnLink();
        battle.connect(1);
        battle.getMenuData().setMaster(master);
        float& timer = master ? battle.getMenuMaster().timer : battle.master().timer;
        timer = 1.0f;
        float shownMax = 0.0f;
        const int frames = h.runUntil([&] {
            timer -= clBattle::ENTRY_STEP;
            if (h.last().running && h.frameNumber() > FIRST_PASS_FRAME) {
                shownMax = std::max(shownMax, entry.getTimer().getShown());
            }
            return !h.last().running;
        });
        EXPECT_LT(frames, 400) << master;
        EXPECT_LE(shownMax, 1.0f) << master;
        EXPECT_EQ(h.work().getGameMode(), GAME_MODE_SINGLE) << master;
        EXPECT_EQ(h.work().getPlayerNum(), 1) << master;
        EXPECT_EQ(battle.getScene(), 0) << master;
        m_harness.reset();
    }
}
