/*
 * Checks the menu title, which pairs a title animation with a base animation, against animation
 * files written into a temporary folder before each test. The two tests differ in the length of
 * the base file: with the standard files the base loops, and with a long one it is set to play
 * once.
 */
#include "seq/util/clMenuTitle.h"

#include <gtest/gtest.h>

#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/DataTree.h"

namespace {

class MenuTitleTest : public ::testing::Test {
protected:
    void SetUp() override { WriteMenuScreenAnimations(m_dir.path()); }
    TempWorkDir m_dir;
};

TEST_F(MenuTitleTest, TheTitleLoopsItsSegmentOverABaseThatLoopsItsFile)
{
    clMenuTitle title;
    title.setup(1137, 1066);
    EXPECT_EQ(title.getTitle().getImageReplace(clMenuTitle::BIKE_PART), 1137);
    EXPECT_EQ(title.getTitle().getImageReplace(clMenuTitle::NAME_PART), 1066);
    EXPECT_EQ(title.getBase().getMode(), ANM_LOOP);
    // Two full segments and five frames more, so the check runs on past the segment's end. The
    // upper bound is exclusive.
    for (int frame = 0; frame < 2 * clMenuTitle::LOOP_FRAMES + 5; ++frame) {
        title.update();
        const int shown = title.getTitle().getDispFrame();
        ASSERT_GE(shown, clMenuTitle::LOOP_FIRST) << frame;
        ASSERT_LT(shown, clMenuTitle::LOOP_FIRST + clMenuTitle::LOOP_FRAMES) << frame;
    }
}

TEST_F(MenuTitleTest, ABaseLongerThanTwoHundredFramesPlaysTheSegmentOnceAndHolds)
{
    // Replaces the base file that SetUp wrote, so it has to come before setup.
    WriteAnmFile(m_dir.path().string(), clMenuTitle::BASE_ANIME, BuildAnm(NumberedFrames(260)));
    clMenuTitle title;
    title.setup(1135, 1065);
    EXPECT_EQ(title.getBase().getMode(), ANM_ONCE);
    EXPECT_EQ(title.getBase().getFrame(), clMenuTitle::LOOP_FIRST);
}

}  // namespace
