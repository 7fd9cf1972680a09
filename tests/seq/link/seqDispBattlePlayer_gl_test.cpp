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
    ScreenHarness& start(bool link = true, double showSeconds = 0.5)
    {
        ScreenHarness& h = ScreenTest::start({{"battle_player", showSeconds}}, link);
        h.work().setRubberSwitch(true);
        h.work().setCourse(1);
        if (!link) {
            return h;
        }
        FakeBattle& battle = *h.battle();
        battle.setPCBID(0);
        battle.getMenuData().setEntryState(2);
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

// Neither wait has a bound of its own: the selects before the line-up end each on their
// own timer, so a member may come a minute after the others, and a master loading its
// course on a slow machine decides late. The battle is raced when they come.
TEST_F(LineUpTest, TheWaitsHaveNoBoundOfTheirOwn)
{
    constexpr int MEMBERS_LATE = 2400;
    constexpr int COURSE_LATE = 1200;
    ScreenHarness& h = start();
    h.setDrawEvery(60);
    open();
    h.frames(MEMBERS_LATE);
    arrive(1);
    arrive(2);
    h.frames(COURSE_LATE);
    EXPECT_TRUE(h.last().running);
    decide(3, 0, false);
    h.runUntil([&] { return heard("play 234"); }, 200);
    EXPECT_FALSE(h.battle()->isCalledOff());
    EXPECT_EQ(h.work().getCourse().getIndex(), 3);
}

// A member on a later screen of the battle (its tips, its race) has arrived: a cabinet
// that looks first once the others went on (its main thread held up at the start of its
// line-up) never sees them on the line-up, and does not wait for them through their race.
TEST_F(LineUpTest, AMemberAlreadyPastTheLineUpHasArrived)
{
    constexpr int SCENE_RACE_BUILT = 15;
    constexpr int SCENE_RACE = 18;
    ScreenHarness& h = start();
    h.battle()->seat(1).setScene(SCENE_RACE_BUILT);
    h.battle()->seat(2).setScene(SCENE_RACE);
    decide(3, 0, true);
    tLineUp& lineUp = open();
    h.runUntil([&] { return heard("play 180"); }, 400);
    EXPECT_TRUE(heard("play 180")) << "the course called once every member has arrived";
    EXPECT_EQ(h.work().getCourse().getIndex(), 3);
    for (int seat : {1, 2}) {
        EXPECT_EQ(lineUp.getSlotState(seat), tLineUp::SLOT_SHOWN) << seat;
    }
}

// A member that leaves the battle, before or after it reached the line-up, is waited for
// no longer and races as a CPU rider on the course's rival bike, its slot shown so.
TEST_F(LineUpTest, AMemberThatLeftRacesAsACpuRider)
{
    constexpr int COURSE = 3;
    for (const bool came : {false, true}) {
        ScreenHarness& h = start();
        tLineUp& lineUp = open();
        h.frames(40);
        arrive(1);
        if (came) {
            arrive(2);
            h.frame();
            ASSERT_EQ(lineUp.getSlotState(2), tLineUp::SLOT_SHOWN);
        }
        h.battle()->leave(2);
        h.frames(100);
        decide(COURSE, 0, false);
        h.runUntil([&] { return heard("play 234"); }, 200);
        EXPECT_FALSE(h.battle()->isCalledOff()) << came;
        clEffBikeType bike;
        int colour = 0;
        h.work().getBattlePlayerBike(2, &bike, &colour);
        EXPECT_EQ(bike.getIndex(), Rival(COURSE)) << came;
        EXPECT_EQ(colour, tLineUp::CPU_COLOUR) << came;
        h.work().getBattlePlayerBike(1, &bike, &colour);
        EXPECT_EQ(bike.getIndex(), 2) << "seat 1 rides its own bike";
        const clSpriteAnime& panel = lineUp.getPanel(2);
        EXPECT_EQ(panel.getImageReplace(tLineUp::PLAYER_PART), 1071) << "the CPU plate; came " << came;
        EXPECT_EQ(panel.getImageReplace(clLinkSeatPanel::BIKE_PART), CpuBikes[Rival(COURSE)]) << came;
        EXPECT_EQ(lineUp.getPanelAnime(2), tLineUp::PANEL_ANIME) << came;
        m_harness.reset();
    }
}

// A battle whose other members all left is not raced alone: this cabinet gives it up
// (the game flow then reads it as called off) whenever they leave, writing no course
// while it has none.
TEST_F(LineUpTest, ABattleWhoseOtherMembersLeftIsNotRacedAlone)
{
    const struct {
        const char* what;
        bool arrived;
        bool decided;
        bool courseWritten;
    } cases[] = {
        {"waiting for them", false, false, false},
        {"waiting for the course", true, false, false},
        {"showing the slots", true, true, true},
    };
    for (const auto& c : cases) {
        ScreenHarness& h = start(true, 5.0);
        open();
        h.frames(40);
        if (c.arrived) {
            arrive(1);
            arrive(2);
            h.frames(100);
        }
        if (c.decided) {
            decide(3, 0, false);
            h.runUntil([&] { return heard("play 234"); }, 200);
        }
        h.battle()->leave(1);
        h.frame();
        EXPECT_FALSE(h.battle()->isCalledOff()) << c.what << ": seat 2 stays";
        h.battle()->leave(2);
        h.runToEnd(60);
        EXPECT_TRUE(h.battle()->isCalledOff()) << c.what;
        EXPECT_EQ(h.work().getCourse().getIndex(), c.courseWritten ? 3 : 1) << c.what;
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
