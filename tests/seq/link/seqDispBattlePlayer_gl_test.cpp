// The versus line-up: the waits for the field's members and the master's course, the
// master's decision taken into the work space, the slots shown (an empty one as a CPU
// rider), the course call, and the way out of a wait that runs out.
#include "seq/link/seqDispBattlePlayer.h"

#include <gtest/gtest.h>

#include "common/sprite/clSpriteAnime.h"
#include "race/clEffBikeType.h"
#include "race/clEffCourseType.h"
#include "seq/link/clLinkSeatPanel.h"
#include "seq/link/clLinkStage.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/network/FakeBattle.h"

namespace {

using tLineUp = clSeqDispBattlePlayerThread;
constexpr int HIDDEN = 1;
constexpr int UNDECIDED = 7;
constexpr int CpuBikes[] = {1369, 1371, 1368, 1367, 1370};

// This cabinet on seat 0 in a field with seats 1 and 2; seat 3 stays empty.
class LineUpTest : public UnrasterisedScreenTest {
protected:
    ScreenHarness& start(bool link = true)
    {
        ScreenHarness& h = ScreenTest::start({{"battle_player", 0.5}}, link);
        h.work().setRubberSwitch(true);
        h.work().setCourse(1);
        if (!link) {
            return h;
        }
        FakeBattle& battle = *h.battle();
        battle.setPCBID(0);
        battle.getMenuData().setBikeType(1);
        battle.getMenuData().setBikeColor(2);
        for (int seat : {0, 1, 2}) {
            battle.connect(seat);
            battle.setGroup(seat, 2);
            battle.setMember(seat, true);
        }
        battle.seat(1).setBikeType(2);
        battle.seat(1).setBikeColor(1);
        battle.seat(1).setWinCount(1);
        battle.seat(2).setBikeType(6);
        battle.seat(2).setBikeColor(3);
        battle.seat(2).setWinCount(12);
        battle.master().setCourse(UNDECIDED);
        return h;
    }
    tLineUp& open() { return *static_cast<tLineUp*>(seqDispBattlePlayer(m_harness->manager())); }
    void arrive(int seat) { m_harness->battle()->seat(seat).setScene(tLineUp::SCENE); }
    void decide(int course, int lapCode, bool rubber)
    {
        _battlemenumaster& master = m_harness->battle()->master();
        master.setCourse(course);
        master.setLapCode(lapCode);
        master.setRubberBand(rubber);
    }
    static int Rival(int course) { return clEffCourseType(course).getRivalBike()->getIndex(); }
};

}  // namespace

TEST_F(LineUpTest, TheMastersCourseLapsAndRubberBandGoIntoTheWorkSpace)
{
    const struct {
        int course;
        int lapCode;
        bool rubber;
        const char* voice;
    } cases[] = {{3, 4, true, "play 180"}, {0, 7, false, "play 234"}, {4, 0, true, "play 183"}};
    for (const auto& c : cases) {
        ScreenHarness& h = start();
        tLineUp& lineUp = open();
        EXPECT_EQ(h.battle()->getScene(), tLineUp::SCENE);
        EXPECT_TRUE(h.battle()->getMenuData().isRubberBand()) << "this cabinet's request";
        h.frames(40);
        arrive(1);
        arrive(2);
        h.frames(150);
        EXPECT_FALSE(heard(c.voice)) << "no course before the master's";
        const int decided = h.frameNumber();
        decide(c.course, c.lapCode, c.rubber);
        h.runUntil([&] { return heard(c.voice); }, 200);
        EXPECT_NEAR(framesOf(c.voice).front() - decided, 91, 2) << c.course;
        clWorkSpace& work = h.work();
        EXPECT_EQ(work.getCourse().getIndex(), c.course);
        EXPECT_EQ(work.getMaxLap(c.course, GAME_MODE_BATTLE), c.lapCode + 3);
        EXPECT_EQ(work.isUseRubber(), c.rubber);
        EXPECT_EQ(h.battle()->getMenuData().getCourse(), c.course);
        const struct {
            int seat;
            int bike;
            int colour;
        } bikes[] = {{0, 1, 2}, {1, 2, 1}, {2, 4, 3}, {3, Rival(c.course), tLineUp::CPU_COLOUR}};
        for (const auto& b : bikes) {
            clEffBikeType bike;
            int colour = 0;
            work.getBattlePlayerBike(b.seat, &bike, &colour);
            EXPECT_EQ(bike.getIndex(), b.bike) << "seat " << b.seat;
            EXPECT_EQ(colour, b.colour) << "seat " << b.seat;
        }
        const clSpriteAnime& empty = lineUp.getPanel(3);
        EXPECT_EQ(lineUp.getSlotState(3), tLineUp::SLOT_SHOWN);
        EXPECT_EQ(empty.getImageReplace(tLineUp::PLAYER_PART), 1072) << "the CPU plate";
        EXPECT_EQ(empty.getImageReplace(clLinkSeatPanel::BIKE_PART), CpuBikes[Rival(c.course)]);
        EXPECT_EQ(lineUp.getStageState(), clLinkStage::ARRIVAL);
        m_harness.reset();
    }
}

TEST_F(LineUpTest, EachArrivingSlotShowsItsPlateBikeAndWins)
{
    ScreenHarness& h = start();
    tLineUp& lineUp = open();
    h.frames(3);
    EXPECT_EQ(lineUp.getSlotState(0), tLineUp::SLOT_SHOWN) << "this cabinet's own record came back";
    EXPECT_EQ(lineUp.getSlotState(1), tLineUp::SLOT_WAITING);
    EXPECT_EQ(lineUp.getPanel(0).getImageReplace(tLineUp::PLAYER_PART), 1074) << "the own plate";
    EXPECT_EQ(lineUp.getPanel(0).getImageReplace(clLinkSeatPanel::WIN_TENS_PART), HIDDEN);
    EXPECT_EQ(lineUp.getPanel(3).getImageReplace(tLineUp::PLAYER_PART), HIDDEN) << "not a member";
    arrive(1);
    arrive(2);
    h.frame();
    EXPECT_EQ(lineUp.getPanelAnime(1), tLineUp::ONE_WIN_PANEL_ANIME);
    EXPECT_EQ(lineUp.getPanel(1).getImageReplace(tLineUp::PLAYER_PART), 1434);
    EXPECT_EQ(lineUp.getPanel(1).getImageReplace(clLinkSeatPanel::BIKE_PART), 1421);
    EXPECT_EQ(lineUp.getPanelAnime(2), tLineUp::PANEL_ANIME);
    EXPECT_EQ(lineUp.getPanel(2).getImageReplace(clLinkSeatPanel::WIN_TENS_PART), 1140);
    EXPECT_EQ(lineUp.getPanel(2).getImageReplace(clLinkSeatPanel::WIN_ONES_PART), 1141);
    EXPECT_EQ(lineUp.getPanel(2).getImageReplace(clLinkSeatPanel::BIKE_PART), 1423) << "bike types above 4 show 4";
}

// A member that never arrives, or a master that never decides: this cabinet gives the
// battle up (the flow then reads it as called off) and races nothing.
TEST_F(LineUpTest, AWaitThatRunsOutGivesTheBattleUp)
{
    const struct {
        const char* what;
        bool members;
        int frames;
    } cases[] = {
        {"a member missing", false, 10 + tLineUp::MEMBER_WAIT_FRAMES + 10},
        {"no course", true, 10 + 90 + tLineUp::COURSE_WAIT_FRAMES + 10},
    };
    for (const auto& c : cases) {
        ScreenHarness& h = start();
        h.setDrawEvery(30);
        open();
        if (c.members) {
            arrive(1);
            arrive(2);
        }
        const int frames = h.runToEnd();
        EXPECT_NEAR(frames, c.frames, 4) << c.what;
        EXPECT_TRUE(h.battle()->isCalledOff()) << c.what;
        EXPECT_EQ(h.work().getCourse().getIndex(), 1) << c.what;
        EXPECT_TRUE(h.soundLog().empty()) << c.what;
        m_harness.reset();
    }
}

TEST_F(LineUpTest, WithoutTheBattleStateStartEndsTheWaitsAndCourseZeroIsCalled)
{
    ScreenHarness& h = start(false);
    open();
    h.frames(20);
    h.tapStart();
    h.frames(100);
    h.tapStart();
    h.runUntil([&] { return heard("play 234"); }, 200);
    EXPECT_EQ(h.work().getCourse().getIndex(), 0);
    EXPECT_EQ(h.work().getMaxLap(0, GAME_MODE_BATTLE), 3);
    EXPECT_FALSE(h.work().isUseRubber());
}
