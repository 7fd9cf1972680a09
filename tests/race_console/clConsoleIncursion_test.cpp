/*
 * Checks the battle notice: the clip and digits it takes from the win count, when it counts as
 * linked, its blinking picture and its second animation. The win count, settings and link are put
 * in place before a notice is constructed, and each case builds a new one. The results are read
 * from the notice's animation as image replacements and frame numbers.
 */
#include "race_console/clConsoleIncursion.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/io/clTestModeManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "race/clRaceLink.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"

namespace {

// Stands in for the cabinet link: registered while it lives.
class FakeRaceLink final : public clRaceLink {
    teSingletonRegistration<clRaceLink> m_registration{this};
};

class IncursionTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteRaceConsoleAnimations(m_dir.path());
        MakeSaveArea(m_dir.path().string());
    }
    TempWorkDir m_dir;
    clWorkSpace m_work;
};

TEST_F(IncursionTest, TheWinCountPicksTheNoticeAndItsDigits)
{
    struct stCase {
        int wins;
        int openFrame;
        int tensUv;  // 0: blank
        int unitsUv;
    };
    // Digits start at 133, so 12 wins give 134 and 135. A count below ten leaves the tens blank,
    // -5 is shown as 0, and 250 is held at 99, giving 142 twice.
    const stCase cases[] = {{0, 201, 0, 133}, {1, 1, 0, 134}, {7, 1, 0, 140}, {12, 1, 134, 135}, {-5, 201, 0, 133},
                            {250, 1, 142, 142}};
    for (const stCase& c : cases) {
        m_work.setBattleWin(c.wins);
        clConsoleIncursion notice(BIKE_NAKED, nullptr);
        const int tens = notice.getNotice().getImageReplace(463);
        // Digits are stored as negative replacements, while a blank is stored as 1; the blank is
        // mapped to the table's 0.
        EXPECT_EQ(tens == 1 ? 0 : -tens, c.tensUv) << c.wins;
        EXPECT_EQ(-notice.getNotice().getImageReplace(462), c.unitsUv) << c.wins;
        notice.m_started = true;
        notice.update();
        // The opening update has already moved the clip on by one frame.
        EXPECT_EQ(notice.getNotice().getFrame(), c.openFrame + 1) << c.wins;
    }
}

TEST_F(IncursionTest, OnlyALinkedCabinetSetToLinkedOperationDrawsTheNotice)
{
    struct stCase {
        bool settings;
        bool isBattle;
        bool link;
        bool linked;
    };
    // Taking away the settings, the battle setting or the link is enough to leave the notice
    // unlinked.
    const stCase cases[] = {{false, true, false, false}, {true, true, false, false}, {false, true, true, false},
                            {true, false, true, false},  {true, true, true, true}};
    for (const stCase& c : cases) {
        // Settings and link live for one pass of the loop, so the next case starts without them.
        std::unique_ptr<clTestModeManager> settings;
        if (c.settings) {
            settings = std::make_unique<clTestModeManager>();
            settings->m_is_battle = c.isBattle;
        }
        std::unique_ptr<FakeRaceLink> link = c.link ? std::make_unique<FakeRaceLink>() : nullptr;
        clConsoleIncursion notice(BIKE_NAKED, nullptr);
        EXPECT_EQ(notice.isLinked(), c.linked) << c.settings << c.isBattle << c.link;
    }
}

TEST_F(IncursionTest, TheAcceptedPictureBlinksEveryHundredTwentyFrames)
{
    m_work.setIncursion(true);
    clConsoleIncursion notice(BIKE_NAKED, nullptr);
    for (int frame = 1; frame <= 480; ++frame) {
        notice.update();
        // The integer division switches the picture at multiples of 120: 130 up to frame 119, 131
        // from 120 to 239, then 130 again. The last frame, 480, is itself a switch.
        EXPECT_EQ(-notice.getNotice().getImageReplace(748), (frame / 120) % 2 == 0 ? 130 : 131) << frame;
    }
}

TEST_F(IncursionTest, ABattleWithoutRubberBandingHasTheSecondAnimation)
{
    m_work.setGameMode(GAME_MODE_BATTLE);
    m_work.setUseRubber(false);
    // The second animation is decided at construction, so each setting needs a new element.
    EXPECT_NE(clConsoleIncursion(BIKE_NAKED, nullptr).getSecond(), nullptr);
    m_work.setUseRubber(true);
    EXPECT_EQ(clConsoleIncursion(BIKE_NAKED, nullptr).getSecond(), nullptr);
}

}  // namespace
