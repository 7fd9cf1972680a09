/*
 * Binds each label of the screen and viewer menu to the function that starts its screen, as
 * constant data without any logic. Screens that need no setting go in the third-last column, and
 * those that take an int go in the next one together with their argument. Screen and ScreenWith
 * are templates whose instantiations have the two pointer types the row expects, so a screen can
 * be listed without a wrapper of its own.
 */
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
#include "seq/flow/ScreenEntry.h"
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

// Each row but "exit" fills exactly one of the two function columns, and the argument counts only
// beside the second. "RankingTA" and "RankingTAmonth", for example, share one function and differ
// only in passing 0 or 1. A new row needs DELGANO_ROW_NUM raised with it: too many rows do not
// compile, while too few leave trailing rows with a null label.
const stDelganoRow MenuData[DELGANO_ROW_NUM] = {
    {"Sprite Viewer", &seqDebugDelganoSpriteViewer, nullptr, 0},
    {"Sprite UV Viewer", &seqDebugDelganoSpriteUVViewer, nullptr, 0},
    {"Flash Viewer", &seqDebugDelganoFlashViewer, nullptr, 0},
    {"Map Viewer", &seqDebugDelganoMapViewer, nullptr, 0},
    {"D-Command", &seqDebugDelganoCommand, nullptr, 0},
    {"D-FerrisWheel", &seqDebugDelganoFerrisWheel, nullptr, 0},
    {"Title", &seqTitle, nullptr, 0},
    {"Entry", &seqEntry, nullptr, 0},
    {"Result", &seqResult, nullptr, 0},
    {"Incursion", &seqIncursion, nullptr, 0},
    {"IncursionSelect", &Screen<seqIncursionSelect>, nullptr, 0},
    {"TransmissionSelect", &Screen<seqTransmissionSelect>, nullptr, 0},
    {"ModeSelect", &Screen<seqModeSelect>, nullptr, 0},
    {"BikeSelect", &Screen<seqBikeSelect>, nullptr, 0},
    {"CourseSelect", &Screen<seqCourseSelect>, nullptr, 0},
    {"GhostSelect", &Screen<seqGhostSelect>, nullptr, 0},
    {"Continue", &seqContinue, nullptr, 0},
    {"DispBonus", &seqDispBonus, nullptr, 0},
    {"NameEntry", &Screen<seqNameEntryTA>, nullptr, 0},
    {"RankingTA", nullptr, &ScreenWith<seqRankingTA>, 0},
    {"RankingTAmonth", nullptr, &ScreenWith<seqRankingTA>, 1},
    {"RankingBT", nullptr, &ScreenWith<seqRankingBT>, 0},
    {"RankingBTmonth", nullptr, &ScreenWith<seqRankingBT>, 1},
    {"RankingAttract", nullptr, &ScreenWith<seqAttractRanking>, 1},
    {"GameOver", &Screen<seqGameOver>, nullptr, 0},
    {"Tutorial", &seqTutorial, nullptr, 0},
    {"BattleInformation", &seqBattleInformation, nullptr, 0},
    {"Tips", &seqTips, nullptr, 0},
    {"StaffRoll", &seqStaffRoll, nullptr, 0},
    {"exit", nullptr, nullptr, 0},
};
