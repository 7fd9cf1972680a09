/*
 * Binds each label of the race test menu to the factory of its scene, as constant data. A row's
 * position carries meaning as well as its contents, because the header names several rows by
 * index.
 */
#include "debug/OrbistenMenuData.h"

#include "debug/clSeqActionTest.h"
#include "debug/clSeqBattleCam.h"
#include "debug/clSeqDebugOrbistenBattle.h"
#include "debug/clSeqDebugOrbistenSingle.h"
#include "debug/clSeqDebugOrbistenSound.h"
#include "debug/clSeqDebugRun.h"
#include "debug/clSeqObstacleHitTest.h"
#include "debug/clSeqObstacleSoundTest.h"
#include "seq/attract/seqAttract.h"
#include "seq/attract/seqNotice.h"
#include "seq/continue/seqContinue.h"
#include "seq/continue/seqContinueTimeAttack.h"
#include "seq/continue/seqContinueTimeUp.h"
#include "seq/ending/seqEnding.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/goal/seqGoalDemo.h"
#include "seq/link/seqContinueBattle.h"
#include "seq/race/clSeqPlayDemoSingle.h"
#include "tools/clSeqGhostRecord.h"
#include "tools/clSeqLineMake.h"
#include "tools/clSeqLineTraceReplay.h"
#include "tools/clSeqPlayDemoRecord.h"

// The order must match the ORBISTEN constants: the setting rows are 0 to 2, "Attract Viewer" is
// 10, "Play Demo" is 22 and "Goal Demo Single" is 23. A row inserted above one of these shifts it,
// so its constant has to move too, along with ORBISTEN_ROW_NUM. A null factory does not tell a
// setting row from "exit"; only the position does, with the settings first and "exit" at 28.
const stOrbistenRow OrbistenMenuData[ORBISTEN_ROW_NUM] = {
    {"Course Select", nullptr},
    {"Bike   Select", nullptr},
    {"Bonus Single Select", nullptr},
    {"Debug Battle", &seqDebugOrbistenBattle},
    {"Camera Debug Battle", &seqBattleCam},
    {"Debug TimeAttack", &seqDebugOrbistenSingle},
    {"Test Run", &seqOrbistenRun},
    {"Test Sound", &seqDebugOrbistenSound},
    {"Test Obstacles", &seqObstacleHitTest},
    {"Test Obstacle Sound", &seqObstacleSoundTest},
    {"Attract Viewer", &seqAttract},
    {"Ending Viewer", &seqEnding},
    {"Continue Test", &seqContinue},
    {"Continue Test(TA)", &seqContinueTimeAttack},
    {"Continue Test(VS)", &seqContinueBattle},
    {"Continue Test(VSTU)", &seqContinueTimeUp},
    {"Bike Action Test", &seqActionTest},
    {"Tutorial Data Record", &seqGhostRecordTutorial},
    {"Title Data Record", &seqGhostRecordTitle},
    {"Line Make", &seqLineMake},
    {"Line Trace Replay", &seqLineTraceReplay},
    {"Play Demo Record", &seqPlayDemoRecord},
    {"Play Demo", &seqPlayDemoSingle},
    {"Goal Demo Single", &seqGoalDemoSingle},
    {"Goal Demo Single I", &seqGoalDemoIntrude},
    {"Goal Demo Battle", &seqGoalDemoBattle},
    {"Notice", &seqNotice},
    {"Ending Test", &seqEndingTest},
    {"exit", nullptr},
};
