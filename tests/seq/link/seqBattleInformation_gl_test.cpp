// The battle information: each seat's panel as its cabinet's state on the link, the win
// digits and the rank of a linked battle, the stage's course, and the screen's time.
#include "seq/link/seqBattleInformation.h"

#include <gtest/gtest.h>

#include "common/sprite/clSpriteAnime.h"
#include "seq/link/clLinkSeatPanel.h"
#include "seq/link/clLinkStage.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/seq/DataTree.h"

namespace {

using tInfo = clSeqBattleInformationThread;
constexpr int HIDDEN = 1;

class BattleInformationTest : public UnrasterisedScreenTest {
protected:
    ScreenHarness& start(bool link = true, double seconds = 5.0)
    {
        ScreenHarness& h = ScreenTest::start({{"battle_information", seconds}}, link);
        if (link) {
            h.battle()->setPCBID(0);  // its own seat stays off line
        }
        return h;
    }
    tInfo& open() { return *static_cast<tInfo*>(seqBattleInformation(m_harness->manager())); }

    // Seat `seat` on line in group `group`, reporting `scene`.
    void seat(int seat, int group, int scene, bool playFlag = false)
    {
        FakeBattle& battle = *m_harness->battle();
        battle.connect(seat);
        battle.setGroup(seat, group);
        battle.seat(seat).setScene(scene);
        battle.seat(seat).setPlayFlag(playFlag);
    }
    // The panel's frame lies in the state's 59-frame range from `first`.
    static bool inRange(const clSpriteAnime& panel, int first)
    {
        return panel.getFrame() >= first && panel.getFrame() < first + 59;
    }
};

}  // namespace

TEST_F(BattleInformationTest, EachSeatShowsItsCabinetsStateOnTheLink)
{
    start();
    seat(1, 0, 3, true);  // in the attract loop, whatever its join-in flag
    seat(2, 0, 6, true);  // playing alone, open to join-ins
    seat(3, 0, 6);        // playing alone, closed
    tInfo& info = open();
    m_harness->frames(3);
    const struct {
        int seat;
        int state;
        int first;
    } cases[] = {{0, tInfo::SEAT_IDLE, 201}, {1, tInfo::SEAT_ATTRACT, 101}, {2, tInfo::SEAT_JOIN_IN, 201},
                 {3, tInfo::SEAT_IDLE, 201}};
    for (const auto& c : cases) {
        EXPECT_EQ(info.getSeatState(c.seat), c.state) << c.seat;
        EXPECT_TRUE(inRange(info.getPanel(c.seat), c.first)) << c.seat << ": " << info.getPanel(c.seat).getFrame();
    }
    EXPECT_EQ(info.getPanel(0).getImageReplace(1429), HIDDEN);
    EXPECT_EQ(info.getPanel(1).getImageReplace(1429), 1430) << "the seat's own player image";
    EXPECT_EQ(info.getPanel(2).getImageReplace(1610), 0) << "the join-in mark shows";
    EXPECT_EQ(info.getPanel(3).getImageReplace(1610), HIDDEN);

    seat(3, 2, 16);  // now racing a linked battle
    m_harness->frame();
    EXPECT_EQ(info.getSeatState(3), tInfo::SEAT_BATTLE);
    EXPECT_TRUE(inRange(info.getPanel(3), 1));
    EXPECT_EQ(info.getPanel(3).getImageReplace(1425), 1428);
}

TEST_F(BattleInformationTest, ABattlingSeatShowsItsWinsAndWhileRacingItsRank)
{
    start();
    tInfo& info = open();
    FakeBattle& battle = *m_harness->battle();
    const struct {
        int wins;
        int scene;
        float clock;
        int tens;  // the parts' images; 1 hidden
        int ones;
        int rank;
    } cases[] = {
        {0, 16, 0.0f, HIDDEN, HIDDEN, HIDDEN},  {12, 16, 0.0f, 1140, 1141, HIDDEN},
        {12, 19, 3.5f, 1140, 1141, 1631},      {12, 19, 0.0f, 1140, 1141, HIDDEN},
        {127, 22, 3.5f, 1141, 1146, HIDDEN},
    };
    for (const auto& c : cases) {
        seat(1, 2, c.scene);
        battle.seat(1).setWinCount(c.wins);
        battle.seat(1).setRank(2);
        battle.seat(1).setBikeType(6);
        battle.data(1).raceClock = c.clock;
        m_harness->frame();
        const clSpriteAnime& panel = info.getPanel(1);
        EXPECT_EQ(panel.getImageReplace(clLinkSeatPanel::WIN_TENS_PART), c.tens) << c.wins << " at " << c.scene;
        EXPECT_EQ(panel.getImageReplace(clLinkSeatPanel::WIN_ONES_PART), c.ones) << c.wins << " at " << c.scene;
        EXPECT_EQ(panel.getImageReplace(tInfo::RANK_PART), c.rank) << c.wins << " at " << c.scene;
        EXPECT_EQ(panel.getImageReplace(1420), 1423) << "a bike type above 4 shows bike 4";
        EXPECT_EQ(info.getPanelAnime(1), tInfo::PANEL_ANIME);
    }
    battle.seat(1).setWinCount(1);
    m_harness->frame();
    EXPECT_EQ(info.getPanelAnime(1), tInfo::ONE_WIN_PANEL_ANIME);
    EXPECT_EQ(info.getPanel(1).getImageReplace(1641), 1642);
}

TEST_F(BattleInformationTest, TheStageShowsTheCourseOfABattleUnderWay)
{
    // Found when the screen opens: shown at once, part 1068 hidden.
    start();
    seat(2, 3, 15);
    m_harness->battle()->seat(2).setCourse(3);
    tInfo& first = open();
    EXPECT_EQ(first.getStageState(), clLinkStage::COURSE);
    EXPECT_EQ(first.getStage().getImageReplace(1419), 1593);
    EXPECT_EQ(first.getStage().getImageReplace(1573), 1633);
    EXPECT_EQ(first.getStage().getImageReplace(clLinkStage::ARRIVAL_PART), HIDDEN);
    m_harness.reset();

    // Found later: the 19-frame arrival, then the course, part 1068 shown.
    start();
    seat(2, 3, 14);  // the course is not decided yet
    m_harness->battle()->seat(2).setCourse(6);
    tInfo& later = open();
    m_harness->frames(15);
    EXPECT_EQ(later.getStageState(), clLinkStage::NO_COURSE);
    m_harness->battle()->seat(2).setScene(16);
    m_harness->frames(2);
    EXPECT_EQ(later.getStageState(), clLinkStage::ARRIVAL);
    EXPECT_EQ(later.getStage().getImageReplace(clLinkStage::ARRIVAL_PART), 0);
    EXPECT_EQ(later.getStage().getImageReplace(1419), 1594) << "a course above 4 shows course 4";
    m_harness->frames(20);
    EXPECT_EQ(later.getStageState(), clLinkStage::COURSE);
}

TEST_F(BattleInformationTest, WithoutTheBattleStateAllIsIdleForTheScreensTime)
{
    start(false, 1.0);
    tInfo& info = open();
    m_harness->frame();
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(info.getSeatState(seat), tInfo::SEAT_IDLE) << seat;
    }
    EXPECT_EQ(info.getStageState(), clLinkStage::NO_COURSE);
    // Fade-in, the time, fade-out and the harness's frames around the screen's turns.
    EXPECT_NEAR(m_harness->runToEnd() + 1, 10 + 60 + 10 + 3, 1);
}

// Read back: seat 0's panel hangs at its marker's anchor (the tree's files put it at the
// left) and shows its player and frame pictures once its cabinet races a battle.
TEST_F(BattleInformationTest, ASeatsPanelShowsMoreOfItselfOnceItsCabinetRaces)
{
    WriteMenuScreenImages(m_dir.path());
    ScreenHarness& h = start();
    h.setComposed(true);
    // This test reads the picture back.
    h.setRasterised(true);
    open();
    const auto lit = [] {
        const stPicture region = ReadScreenRegion(40, 330, 110, 90);
        return CountPixels(region, [](const stPicture::tRGBA& p) { return p[0] + p[1] + p[2] > 60; });
    };
    h.frames(20);
    const int idle = lit();
    seat(0, 2, 16);
    m_harness->battle()->setPCBID(3);
    h.frames(2);
    const int racing = lit();
    EXPECT_GT(racing, idle + 1000) << idle << " lit pixels idle, " << racing << " racing";
}
