/*
 * Exercises the in-menu overlay's states and its battle panels without drawing a picture.
 * startMenu() and endMenu() only leave a request in the state, and the next update() carries it
 * out: start becomes running, end becomes idle. In battle mode the update also reads the seats'
 * records from the link and passes bikes, course votes and scenes on to the panels. The overlay
 * can be made as the shared instance through create() or directly as an object, which most of
 * these tests do.
 */
#include "seq/util/clMenuManager.h"

#include <gtest/gtest.h>

#include "seq/util/MenuTables.h"
#include "seq/util/clMenuAllBattleInfo.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/seq/DataTree.h"

namespace {

using Panels = clMenuBattlePanels;

class MenuManagerTest : public ::testing::Test {
protected:
    void SetUp() override { WriteMenuScreenAnimations(m_dir.path()); }
    // Only the shared instance needs this; after a test that made its overlay directly there is
    // none to remove.
    void TearDown() override { clMenuManager::destroy(); }

    // Runs updates until `done`, at most 200.
    template <class Done>
    void updateUntil(clMenuManager& menu, Done done)
    {
        // The condition is tested before each update. Running out of the 200 updates is not
        // reported, so a test has to check the condition again afterwards.
        for (int i = 0; i < 200 && !done(); ++i) {
            menu.update();
        }
    }

    TempWorkDir m_dir;
    // Holds the player's own choices; the battle panels take this cabinet's bike from it when they
    // start.
    clWorkSpace m_work;
};

TEST_F(MenuManagerTest, CreateMakesOneOverlayAndDestroyRemovesIt)
{
    clMenuManager* menu = clMenuManager::create(GAME_MODE_SINGLE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(clMenuManager::getInstance(), menu);
    // The second call's mode is ignored: it asks for battle but gets the single mode overlay,
    // which has no battle panels.
    EXPECT_EQ(clMenuManager::create(GAME_MODE_BATTLE), menu);
    EXPECT_EQ(menu->getBattleInfo(), nullptr) << "the first one stays, as made";
    clMenuManager::destroy();
    EXPECT_EQ(clMenuManager::getInstance(), nullptr);
}

TEST_F(MenuManagerTest, StartAndEndRequestsTakeEffectAtTheNextUpdate)
{
    struct Step {
        const char* call;
        int state;
    };
    clMenuManager menu(GAME_MODE_TIME_ATTACK);
    EXPECT_TRUE(menu.hasImplementation());
    // A start while running changes nothing, but a start after an end request takes that request
    // back and leaves the state at start, not at running. The last end overrides that start in
    // turn, so the update goes straight to idle.
    const Step steps[] = {
        {"end", clMenuManager::STATE_IDLE},      {"start", clMenuManager::STATE_START},
        {"start", clMenuManager::STATE_START},   {"update", clMenuManager::STATE_RUNNING},
        {"start", clMenuManager::STATE_RUNNING}, {"update", clMenuManager::STATE_RUNNING},
        {"end", clMenuManager::STATE_END},       {"end", clMenuManager::STATE_END},
        {"start", clMenuManager::STATE_START},   {"end", clMenuManager::STATE_END},
        {"update", clMenuManager::STATE_IDLE},   {"update", clMenuManager::STATE_IDLE},
    };
    for (const Step& step : steps) {
        const std::string call = step.call;
        if (call == "start") {
            menu.startMenu();
        } else if (call == "end") {
            menu.endMenu();
        } else {
            menu.update();
        }
        // The pointer difference is the step's index, which tells the repeated calls apart in a
        // failure message.
        EXPECT_EQ(menu.getState(), step.state) << call << " after " << &step - steps;
    }
}

TEST_F(MenuManagerTest, AModeOutsideTheThreeHasNoImplementationButTheStatesRun)
{
    // The three modes are 0 to 2, so 3 is the first value without an implementation.
    clMenuManager menu(static_cast<emGameModeID>(3));
    EXPECT_FALSE(menu.hasImplementation());
    menu.startMenu();
    menu.update();
    EXPECT_EQ(menu.getState(), clMenuManager::STATE_RUNNING);
    // Both calls have nothing to pass on to here and must simply return.
    menu.draw();
    menu.changePriorityNormal();
    // A reset swaps the implementation and drops a running overlay back to idle. The next reset
    // takes the battle panels away again, so a pointer from getBattleInfo() must not be kept
    // across one.
    menu.reset(GAME_MODE_BATTLE);
    EXPECT_EQ(menu.getState(), clMenuManager::STATE_IDLE);
    EXPECT_NE(menu.getBattleInfo(), nullptr);
    menu.reset(GAME_MODE_SINGLE);
    EXPECT_EQ(menu.getBattleInfo(), nullptr);
}

TEST_F(MenuManagerTest, WithoutTheLinkTheBattlePanelsStayEmpty)
{
    // No fake battle is made here, so there is no link and no seat to show, even though the
    // overlay itself runs.
    clMenuManager menu(GAME_MODE_BATTLE);
    menu.startMenu();
    menu.update();
    for (int panel = 0; panel < Panels::PANEL_NUM; ++panel) {
        EXPECT_EQ(menu.getBattleInfo()->getRow(panel), Panels::ROW_HIDDEN) << panel;
        EXPECT_TRUE(menu.getBattleInfo()->getSprite(panel).isHidden()) << panel;
    }
}

// A battle seen from seat 2, with seat 0 as the only other member and seat 1 not connected, so all
// four panels have a different reason for what they show.
class BattleOverlayTest : public MenuManagerTest {
protected:
    void SetUp() override
    {
        MenuManagerTest::SetUp();
        m_battle.setPCBID(2);
        for (int seat : {0, 2}) {
            m_battle.connect(seat);
            m_battle.setMember(seat, true);
        }
        m_battle.connect(3);  // connected, but not in this battle
        m_battle.seat(0).setBikeType(3);
        // The player's bike 1 differs from seat 0's bike 3, so a picture tells which source it
        // came from. Seat 2's own record gets no bike here.
        m_work.setBikeType(1);
    }

    FakeBattle m_battle;
};

TEST_F(BattleOverlayTest, StartShowsTheMembersPanelsWithTheirBikes)
{
    clMenuAllBattleInfo info;
    // Started directly and not through the overlay, so the pictures can be checked before any
    // update has read the records.
    info.start();
    EXPECT_EQ(info.getOwnPanel(), 2);
    EXPECT_EQ(info.getRow(0), Panels::ROW_APPEAR);
    EXPECT_EQ(info.getRow(2), Panels::ROW_APPEAR);
    EXPECT_EQ(info.getRow(1), Panels::ROW_HIDDEN);
    EXPECT_EQ(info.getRow(3), Panels::ROW_HIDDEN) << "not a member";
    using namespace nsMenuBattleAllInfo;
    const clSpriteAnime& own = info.getSprite(2);
    // The own panel has its bike in part 1 and its frame in part 3; another's panel has them in
    // parts 0 and 2. The frame part that does not apply is emptied.
    EXPECT_EQ(own.getImageReplace(BaseReplaceID[2][1]), ReplaceBikeID[1][1]) << "the player's bike";
    EXPECT_EQ(own.getImageReplace(BaseReplaceID[2][3]), 0) << "the own frame";
    EXPECT_EQ(own.getImageReplace(BaseReplaceID[2][2]), MENU_EMPTY_IMAGE);
    EXPECT_EQ(own.getDispFrame(), MenuBattlePanelAnimData[4].first) << "the own panel's segments";
    const clSpriteAnime& other = info.getSprite(0);
    EXPECT_EQ(other.getImageReplace(BaseReplaceID[0][0]), ReplaceBikeID[3][0]);
    EXPECT_EQ(other.getImageReplace(BaseReplaceID[0][2]), 0);
    // Until the first update the course part shows a fixed first picture, whatever the seat has
    // voted for.
    EXPECT_EQ(other.getImageReplace(BaseReplaceID[0][4]), clMenuAllBattleInfo::FIRST_COURSE_IMAGE);
    EXPECT_EQ(info.getSprite(1).getImageReplace(BaseReplaceID[1][0]), MENU_EMPTY_IMAGE);
    // From then on every connected seat's panel shows what its record says, this
    // cabinet's own as it comes back through the link.
    m_battle.seat(2).setBikeType(4);
    // The own panel turns from bike 1, taken from the work space at the start, to bike 4 from seat
    // 2's record: after the start the record decides.
    info.update();
    EXPECT_EQ(own.getImageReplace(BaseReplaceID[2][1]), ReplaceBikeID[4][1]);
    EXPECT_EQ(other.getImageReplace(BaseReplaceID[0][4]), ReplaceCourseID[2]) << "seat 0's course vote, 2";
}

TEST_F(BattleOverlayTest, ASecondStartDoesNotRestartThePanels)
{
    clMenuManager menu(GAME_MODE_BATTLE);
    menu.startMenu();
    // The reference stays good for the whole test because nothing resets the overlay.
    const clMenuAllBattleInfo& info = *menu.getBattleInfo();
    updateUntil(menu, [&] { return info.getRow(0) == Panels::ROW_STEADY; });
    ASSERT_EQ(info.getRow(0), Panels::ROW_STEADY);
    // A start that was carried out again would put the row back to appearing, so a steady row
    // after the update shows that it was ignored.
    menu.startMenu();
    menu.update();
    EXPECT_EQ(info.getRow(0), Panels::ROW_STEADY);
}

TEST_F(BattleOverlayTest, ASeatThatChoosesItsCourseTurnsDecidedOnce)
{
    clMenuManager menu(GAME_MODE_BATTLE);
    menu.startMenu();
    menu.update();
    const clMenuAllBattleInfo& info = *menu.getBattleInfo();
    // 12 is the last scene that leaves the panel alone; 13 is the first that turns it decided.
    m_battle.seat(0).setScene(12);
    menu.update();
    EXPECT_EQ(info.getRow(0), Panels::ROW_APPEAR) << "scene 12 has not chosen yet";
    m_battle.seat(0).setScene(13);
    menu.update();
    EXPECT_EQ(info.getRow(0), Panels::ROW_DECIDED);
    // The seat goes on reporting scene 13, so the next update meets the same condition. A counter
    // one higher shows that the segment was not begun anew.
    const int frame = info.getSprite(0).getFrame();
    menu.update();
    EXPECT_EQ(info.getSprite(0).getFrame(), frame + 1) << "not restarted";
    updateUntil(menu, [&] { return info.getRow(0) == Panels::ROW_STEADY_DECIDED; });
    EXPECT_EQ(info.getRow(0), Panels::ROW_STEADY_DECIDED);
    // One more update with scene 13 still reported must not send the panel back to the decided
    // segment.
    menu.update();
    EXPECT_EQ(info.getRow(0), Panels::ROW_STEADY_DECIDED);
}

TEST_F(BattleOverlayTest, ReceivedBikesAndCoursesOutsideTheTablesShowTheLastEntry)
{
    clMenuManager menu(GAME_MODE_BATTLE);
    menu.startMenu();
    // Both tables end at index 4, so bike 6 and course 7 are each brought down to 4 instead of
    // reading past the end.
    m_battle.seat(0).setBikeType(6);
    m_battle.seat(0).setCourse(7);
    menu.update();
    using namespace nsMenuBattleAllInfo;
    EXPECT_EQ(menu.getBattleInfo()->getSprite(0).getImageReplace(BaseReplaceID[0][0]), ReplaceBikeID[4][0]);
    EXPECT_EQ(menu.getBattleInfo()->getSprite(0).getImageReplace(BaseReplaceID[0][4]), ReplaceCourseID[4]);
}

TEST_F(BattleOverlayTest, ASeatThatDisconnectsKeepsItsPicturesAndAnimates)
{
    clMenuManager menu(GAME_MODE_BATTLE);
    menu.startMenu();
    menu.update();
    // Only the connection drops; the seat remains a member. Its record is then changed to bike 0,
    // which must not reach the panel.
    m_battle.connect(0, false);
    m_battle.seat(0).setBikeType(0);
    const clMenuAllBattleInfo& info = *menu.getBattleInfo();
    const int frame = info.getSprite(0).getFrame();
    menu.update();
    using namespace nsMenuBattleAllInfo;
    // Bike 3, read while the seat was connected, is still shown, and the sprite has moved on by
    // one frame all the same.
    EXPECT_EQ(info.getSprite(0).getImageReplace(BaseReplaceID[0][0]), ReplaceBikeID[3][0]);
    EXPECT_EQ(info.getSprite(0).getFrame(), frame + 1);
}

}  // namespace
