// The ghost select: its pictures, the result and the music's end.
#include "seq/seqGhostSelect.h"

#include <gtest/gtest.h>

#include "seq/util/MenuTables.h"
#include "seq/util/clMenuSelect.h"
#include "seq/util/clMenuTitle.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/FakeSoundService.h"

namespace {

class GhostSelectTest : public UnrasterisedScreenTest {};

TEST_F(GhostSelectTest, ShowsTheGhostPromptAndOneLabelForBothChoices)
{
    ScreenHarness& h = start({{"ghost_select", 20.0}});
    // A bike type other than the usual one shows that the title follows it: 1137 here, where the
    // mode select test, which leaves the type alone, expects 1135 in the same part.
    h.work().setBikeType(1);
    clSeqGhostSelectThread* screen = seqGhostSelect(h.manager());
    const clMenuSelect& select = screen->getMenuSelect();
    EXPECT_EQ(select.getPrompt().getImageReplace(clMenuSelect::PROMPT_PART), 1095);
    EXPECT_EQ(select.getLabel().getImageReplace(clMenuSelect::LABEL_PART[0]), 852);
    EXPECT_EQ(select.getLabel().getImageReplace(clMenuSelect::LABEL_PART[1]), 852);
    EXPECT_EQ(select.getCursor().getImageReplace(clMenuSelect::CURSOR_PART[0]), 0) << "the cursor's own names";
    EXPECT_EQ(screen->getTitle().getTitle().getImageReplace(clMenuTitle::BIKE_PART), 1137);
    EXPECT_EQ(screen->getTitle().getTitle().getImageReplace(clMenuTitle::NAME_PART), 1418);
    // Equal labels: a change of choice does not replay the labels' change segment.
    h.frames(FIRST_START_FRAME - 1);
    h.lean(1);
    h.frame();
    EXPECT_EQ(select.getState(), clMenuSelect::STATE_CHANGING);
    // The state does change, so only the label animation's position tells that it was not sent to
    // the start of its change segment, entry 3 of the table.
    EXPECT_NE(select.getLabel().getDispFrame(), nsMenuSelect::nsMes::AnimData[3].first);
}

TEST_F(GhostSelectTest, ATimeOutRacesWithTheGhostAndTheMusicStopsAtTheEnd)
{
    ScreenHarness& h = start({{"ghost_select", 0.0}});
    // Set to false beforehand, so that the true found at the end must have been written by the
    // screen. The music is likewise marked as playing so that there is something to stop.
    h.work().setUseGhost(false);
    h.sound().musicPlaying = true;
    seqGhostSelect(h.manager());
    h.runToEnd();
    EXPECT_TRUE(h.last().useGhost);
    EXPECT_FALSE(h.sound().musicPlaying);
    // With a limit of 0 the choice is decided in the first pass, and the screen ends 60 frames
    // later.
    const int end = FIRST_PASS_FRAME + 60;
    EXPECT_EQ(framesOf("music stop"), std::vector<int>{end});
    EXPECT_EQ(framesOf("loop off"), std::vector<int>{end});
    EXPECT_FALSE(heard("play 151")) << "no prompt before the 30th frame";
}

// Steering right moves from choice 0, with the ghost, to choice 1, without it. START follows one
// frame later, so the cursor has already moved when the decision is taken.
TEST_F(GhostSelectTest, ChoosingWithoutTheGhostStopsTheMusicToo)
{
    ScreenHarness& h = start({{"ghost_select", 20.0}});
    h.sound().musicPlaying = true;
    seqGhostSelect(h.manager());
    h.frames(FIRST_START_FRAME - 1);
    h.lean(1);
    h.frame();
    h.tapStart();
    h.frame();
    EXPECT_TRUE(lampsDid("select dark"));
    h.runToEnd();
    EXPECT_FALSE(h.last().useGhost);
    EXPECT_FALSE(h.sound().musicPlaying);
    EXPECT_TRUE(heard("play 125"));
}

}  // namespace
