/*
 * Checks which pictures and which animation row the bike selection's panels take, with and without
 * a battle link. setup() chooses the first row and pictures of the four panels, and each update()
 * reads the seats' records again and moves the sprites on by a frame. A panel goes from appearing
 * to steady, or to decided once its seat's scene is past the scene given to setup(). The animation
 * files have to be in the working folder before the panels are set up.
 */
#include "seq/util/clMenuBattleBikeInfo.h"

#include <gtest/gtest.h>

#include "seq/util/MenuTables.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/seq/DataTree.h"

namespace {

using namespace nsMenuBattleBikeInfo;
using Panels = clMenuBattlePanels;

class BattleBikeInfoTest : public ::testing::Test {
protected:
    void SetUp() override { WriteMenuScreenAnimations(m_dir.path()); }
    TempWorkDir m_dir;
};

TEST_F(BattleBikeInfoTest, WithoutALinkAllFourPanelsShowTheFirstBike)
{
    clMenuBattleBikeInfo info;
    info.setup(10);
    EXPECT_EQ(info.getOwnPanel(), 0);
    for (int panel = 0; panel < Panels::PANEL_NUM; ++panel) {
        EXPECT_EQ(info.getRow(panel), Panels::ROW_APPEAR) << panel;
    }
    const clSpriteAnime& own = info.getSprite(0);
    // The own panel shows its bike in part 2 and empties part 3, while another's panel, checked
    // further down, uses parts 0, 1 and 3 and empties part 2.
    EXPECT_EQ(own.getImageReplace(BaseReplaceID[0][2]), 674);
    EXPECT_EQ(own.getImageReplace(BaseReplaceID[0][4]), 0);
    EXPECT_EQ(own.getImageReplace(BaseReplaceID[0][3]), MENU_EMPTY_IMAGE);
    EXPECT_EQ(own.getImageReplace(BaseReplaceID[1][0]), MENU_EMPTY_IMAGE) << "another panel's parts";
    const clSpriteAnime& other = info.getSprite(3);
    EXPECT_EQ(other.getImageReplace(BaseReplaceID[3][0]), 672);
    EXPECT_EQ(other.getImageReplace(BaseReplaceID[3][1]), 673);
    EXPECT_EQ(other.getImageReplace(BaseReplaceID[3][3]), 0);
    EXPECT_EQ(other.getImageReplace(BaseReplaceID[3][2]), MENU_EMPTY_IMAGE);
    // The appearing segment ends and the panels stand steady.
    for (int frame = 0; frame < 30; ++frame) {
        info.update();
    }
    EXPECT_EQ(info.getRow(3), Panels::ROW_STEADY);
    // The row is the same for all panels, but the own one plays different segments: its steady one
    // is entry 5 of the table.
    EXPECT_EQ(info.getSprite(0).getDispFrame(), MenuBattlePanelAnimData[5].first) << "the own panel's steady";
}

TEST_F(BattleBikeInfoTest, ALinkedCabinetShowsItsBikeAndTurnsDecidedPastTheScreensScene)
{
    FakeBattle battle;
    // This cabinet is seat 3, so panel 1 belongs to another cabinet and panel 0, whose seat is not
    // connected, stays hidden.
    battle.setPCBID(3);
    for (int seat : {1, 3}) {
        battle.connect(seat);
        battle.setMember(seat, true);
    }
    clMenuBattleBikeInfo info;
    info.setup(10);
    EXPECT_EQ(info.getRow(0), Panels::ROW_HIDDEN);
    EXPECT_EQ(info.getRow(1), Panels::ROW_APPEAR);
    struct Step {
        int bike, scene;
        int images[2];
        int row;
    };
    // The steps run on one object, so each starts from the row the last one left. Scene 10 equals
    // the one given to setup() and decides nothing; 11 is past it. Bike 5 is beyond the indices 0
    // to 4 and shows bike 4's pictures.
    const Step steps[] = {
        {2, 10, {669, 670}, Panels::ROW_APPEAR},
        {5, 11, {675, 676}, Panels::ROW_DECIDED},  // past the five bikes: the last
        {3, 12, {666, 667}, Panels::ROW_DECIDED},  // decided once, not restarted
    };
    for (const Step& step : steps) {
        battle.seat(1).setBikeType(step.bike);
        battle.seat(1).setScene(step.scene);
        // Read before the update, so that in the last step frame + 1 proves the decided segment
        // went on; a restart would have set the counter back.
        const int frame = info.getSprite(1).getFrame();
        info.update();
        EXPECT_EQ(info.getSprite(1).getImageReplace(BaseReplaceID[1][0]), step.images[0]) << step.bike;
        EXPECT_EQ(info.getSprite(1).getImageReplace(BaseReplaceID[1][1]), step.images[1]) << step.bike;
        EXPECT_EQ(info.getRow(1), step.row) << step.bike;
        if (step.scene == 12) {
            EXPECT_EQ(info.getSprite(1).getFrame(), frame + 1);
        }
    }
    // The own panel follows its seat's record as well, but in part 2.
    battle.seat(3).setBikeType(1);
    info.update();
    EXPECT_EQ(info.getSprite(3).getImageReplace(BaseReplaceID[3][2]), ReplaceBikeID[1][2]) << "the own panel";
}

}  // namespace
