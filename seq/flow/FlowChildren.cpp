#include "seq/flow/FlowChildren.h"

#include "seq/attract/seqAttract.h"
#include "seq/attract/seqLogo.h"
#include "seq/attract/seqTips.h"
#include "seq/attract/seqTutorial.h"
#include "seq/attract/seqWarning.h"
#include "seq/continue/seqContinue.h"
#include "seq/continue/seqContinueTimeAttack.h"
#include "seq/continue/seqContinueTimeUp.h"
#include "seq/ending/seqEnding.h"
#include "seq/ending/seqStaffRoll.h"
#include "seq/flow/ScreenEntry.h"
#include "seq/goal/seqGoalDemo.h"
#include "seq/link/seqBattleInformation.h"
#include "seq/link/seqContinueBattle.h"
#include "seq/link/seqDispBattlePlayer.h"
#include "seq/link/seqIncursion.h"
#include "seq/link/seqNetworkCheck.h"
#include "seq/race/clSeqBattle.h"
#include "seq/race/clSeqPlayDemoSingle.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "seq/race/clSeqRaceTimeAttackThread.h"
#include "seq/seqBikeSelect.h"
#include "seq/seqCourseSelect.h"
#include "seq/seqGameOver.h"
#include "seq/seqGhostSelect.h"
#include "seq/seqIncursionSelect.h"
#include "seq/seqModeSelect.h"
#include "seq/seqNameEntry.h"
#include "seq/seqRanking.h"
#include "seq/seqTransmissionSelect.h"
#include "seq/title/seqTitle.h"

// In the order of emFlowChild: `&Screen<seqX>` for a factory of the manager alone,
// `&ScreenWith<seqX>` in the second place for one that takes an int.
const stFlowChildTable FlowChildren = {{
    {"seqNetworkCheck", &Screen<seqNetworkCheck>, nullptr},
    {"seqMakerLogo", &Screen<seqMakerLogo>, nullptr},
    {"seqLogo", &Screen<seqLogo>, nullptr},
    {"seqAttract", &Screen<seqAttract>, nullptr},
    {"seqTitle", &Screen<seqTitle>, nullptr},
    {"seqTutorial", &Screen<seqTutorial>, nullptr},
    {"seqSyncTitle", &Screen<seqSyncTitle>, nullptr},
    {"seqPlayDemoSingle", &Screen<seqPlayDemoSingle>, nullptr},
    {"seqAttractRanking", nullptr, &ScreenWith<seqAttractRanking>},
    {"seqCreditTitle", &Screen<seqCreditTitle>, nullptr},
    {"seqBattleInformation", &Screen<seqBattleInformation>, nullptr},
    {"seqIncursionSelect", &Screen<seqIncursionSelect>, nullptr},
    {"seqIncursionEntry", &Screen<seqIncursionEntry>, nullptr},
    {"seqIncursion", &Screen<seqIncursion>, nullptr},
    {"seqModeSelect", &Screen<seqModeSelect>, nullptr},
    {"seqBikeSelect", &Screen<seqBikeSelect>, nullptr},
    {"seqTransmissionSelect", &Screen<seqTransmissionSelect>, nullptr},
    {"seqCourseSelect", &Screen<seqCourseSelect>, nullptr},
    {"seqGhostSelect", &Screen<seqGhostSelect>, nullptr},
    {"seqTips", &Screen<seqTips>, nullptr},
    {"seqRaceSingle", &Screen<seqRaceSingle>, nullptr},
    {"seqRaceTimeAttack", &Screen<seqRaceTimeAttack>, nullptr},
    {"seqRaceBattle", &Screen<seqRaceBattle>, nullptr},
    {"seqGoalDemoSingle", &Screen<seqGoalDemoSingle>, nullptr},
    {"seqGoalDemoIntrude", &Screen<seqGoalDemoIntrude>, nullptr},
    {"seqEnding", &Screen<seqEnding>, nullptr},
    {"seqStaffRoll", &Screen<seqStaffRoll>, nullptr},
    {"seqContinue", &Screen<seqContinue>, nullptr},
    {"seqContinueTimeAttack", &Screen<seqContinueTimeAttack>, nullptr},
    {"seqContinueBattle", &Screen<seqContinueBattle>, nullptr},
    {"seqContinueTimeUp", &Screen<seqContinueTimeUp>, nullptr},
    {"seqNameEntryTA", &Screen<seqNameEntryTA>, nullptr},
    {"seqRankingTA", nullptr, &ScreenWith<seqRankingTA>},
    {"seqDispBattlePlayer", &Screen<seqDispBattlePlayer>, nullptr},
    {"seqGameOver", &Screen<seqGameOver>, nullptr},
    {"seqWarning", &Screen<seqWarning>, nullptr},
}};
