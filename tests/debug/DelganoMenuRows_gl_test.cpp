// Every row of the screen and viewer menu starts its own screen: started as the menu
// starts a child, on the developers' scene folder, its first turn run, then ended.
#include <gtest/gtest.h>

#include <cstring>

#include "debug/DelganoMenuData.h"
#include "debug/clSeqDebugDelganoCommand.h"
#include "debug/clSeqDebugDelganoFerrisWheel.h"
#include "debug/clSeqDebugDelganoFlashViewer.h"
#include "debug/clSeqDebugDelganoMapViewer.h"
#include "debug/clSeqDebugDelganoSpriteUVViewer.h"
#include "debug/clSeqDebugDelganoSpriteViewer.h"
#include "seq/attract/seqTips.h"
#include "seq/attract/seqTutorial.h"
#include "seq/bonus/seqDispBonus.h"
#include "seq/continue/seqContinue.h"
#include "seq/ending/seqStaffRoll.h"
#include "seq/link/seqBattleInformation.h"
#include "seq/link/seqIncursion.h"
#include "seq/seqBikeSelect.h"
#include "seq/seqCourseSelect.h"
#include "seq/seqEntry.h"
#include "seq/seqGameOver.h"
#include "seq/seqGhostSelect.h"
#include "seq/seqIncursionSelect.h"
#include "seq/seqModeSelect.h"
#include "seq/seqNameEntry.h"
#include "seq/seqRanking.h"
#include "seq/seqResult.h"
#include "seq/seqTransmissionSelect.h"
#include "seq/title/seqTitle.h"
#include "tests/debug/RaceTreeTest.h"

namespace {

// A null screen also gives false, so a row that creates nothing fails its check instead of
// crashing the test.
template <class T>
bool Is(const clFiber* screen)
{
    return dynamic_cast<const T*>(screen) != nullptr;
}

// The class alone is not enough for this row: the screen must also have been started with the
// ANIME animation, so the type is checked first and the animation read only when the cast
// succeeds.
bool IsJoinIn(const clFiber* screen)
{
    const auto* incursion = dynamic_cast<const clSeqIncursionThread*>(screen);
    return incursion != nullptr && incursion->getAnime() == clSeqIncursionThread::ANIME;
}

// A row of the menu: its label, the screen its row must start and, for the rows that
// pass one, the argument.
struct stExpectedRow {
    const char* label;
    // A plain function pointer lets a row use either the type check alone or a stricter one such
    // as IsJoinIn.
    bool (*isScreen)(const clFiber*);
    // Stays 0 for rows whose creator takes no argument, and the menu's own entry must hold 0 there
    // as well.
    int argument;
};

// Rows are matched to MenuData by index, so a row added to or moved in the menu needs the same
// change here. The last menu row, exit, starts nothing and is left out, hence the size of one
// less. Five ranking rows share one class; for them the label and the argument are compared
// besides the type.
const stExpectedRow ExpectedRows[DELGANO_ROW_NUM - 1] = {
    {"Sprite Viewer", &Is<clSeqDebugDelganoSpriteViewer>, 0},
    {"Sprite UV Viewer", &Is<clSeqDebugDelganoSpriteUVViewer>, 0},
    {"Flash Viewer", &Is<clSeqDebugDelganoFlashViewer>, 0},
    {"Map Viewer", &Is<clSeqDebugDelganoMapViewer>, 0},
    {"D-Command", &Is<clSeqDebugDelganoCommand>, 0},
    {"D-FerrisWheel", &Is<clSeqDebugDelganoFerrisWheel>, 0},
    {"Title", &Is<clSeqTitleThread>, 0},
    {"Entry", &Is<clSeqEntryThread>, 0},
    {"Result", &Is<clSeqResultThread>, 0},
    {"Incursion", &IsJoinIn, 0},
    {"IncursionSelect", &Is<clSeqIncursionSelectThread>, 0},
    {"TransmissionSelect", &Is<clSeqTransmissionSelectThread>, 0},
    {"ModeSelect", &Is<clSeqModeSelectThread>, 0},
    {"BikeSelect", &Is<clSeqBikeSelectThread>, 0},
    {"CourseSelect", &Is<clSeqCourseSelectThread>, 0},
    {"GhostSelect", &Is<clSeqGhostSelectThread>, 0},
    {"Continue", &Is<clSeqContinueThread>, 0},
    {"DispBonus", &Is<clSeqDispBonusThread>, 0},
    {"NameEntry", &Is<clSeqNameEntryThread>, 0},
    {"RankingTA", &Is<clSeqRankingThread>, 0},
    {"RankingTAmonth", &Is<clSeqRankingThread>, 1},
    {"RankingBT", &Is<clSeqRankingThread>, 0},
    {"RankingBTmonth", &Is<clSeqRankingThread>, 1},
    {"RankingAttract", &Is<clSeqRankingThread>, 1},
    {"GameOver", &Is<clSeqGameOverThread>, 0},
    {"Tutorial", &Is<clSeqTutorialThread>, 0},
    {"BattleInformation", &Is<clSeqBattleInformationThread>, 0},
    {"Tips", &Is<clSeqTipsThread>, 0},
    {"StaffRoll", &Is<clSeqStaffRollThread>, 0},
};

using DelganoMenuRowsTest = RaceTreeTest;

TEST_F(DelganoMenuRowsTest, EveryRowStartsItsOwnScreenAndExitStartsNone)
{
    ScreenHarness& h = *m_harness;
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
    for (int i = 0; i < DELGANO_ROW_NUM - 1; ++i) {
        const stDelganoRow& row = MenuData[i];
        const stExpectedRow& expected = ExpectedRows[i];
        // Stops at the first label that differs, since from there on each row would be held
        // against the wrong expectation.
        ASSERT_STREQ(row.label, expected.label) << i;
        // Exactly one of the two creators may be set. With neither, the call below would go
        // through a null pointer; with both, the choice between them would be unclear.
        ASSERT_TRUE((row.create == nullptr) != (row.createWith == nullptr)) << row.label;
        EXPECT_EQ(row.argument, expected.argument) << row.label;
        clFiber* screen = row.create != nullptr ? row.create(h.manager()) : row.createWith(h.manager(), row.argument);
        EXPECT_TRUE(expected.isScreen(screen)) << row.label;
        // One frame gives the new screen its first turn before it is killed.
        h.frame();
        h.manager().killAll();
        h.runToEnd(10);
        // The manager must be empty before the next row starts, or a screen left over would run
        // beside the next one; the test stops here if any fiber remains.
        ASSERT_FALSE(h.manager().getMember()) << row.label;
    }
    // The exit row must come last and carry neither creator.
    const stDelganoRow& exit = MenuData[DELGANO_ROW_NUM - 1];
    EXPECT_STREQ(exit.label, "exit");
    EXPECT_EQ(exit.create, nullptr);
    EXPECT_EQ(exit.createWith, nullptr);
}

}  // namespace
