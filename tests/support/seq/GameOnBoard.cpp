#include "tests/support/seq/GameOnBoard.h"

#include <sched.h>

#include "audio/clAudioService.h"
#include "common/app/AppMain.h"
#include "race/clWorkSpaceService.h"
#include "seq/flow/clSeqFlowService.h"
#include "seq/util/clMenuManagerService.h"
#include "seq/util/clSeqUtilService.h"
#include "tests/support/common/BoardBoot.h"
#include "tests/support/common/FakeClock.h"

namespace {

// The real time the board's signal thread sleeps between its ticks: the board answers
// many times in a frame loop's frame time, as it does at the cabinet's own speed.
constexpr int64_t SIGNAL_REAL_SLEEP_NS = 1000000;

}  // namespace

int RunGameOnBoard(SimulatedJvsBoard& board, const stSeqCreatorTable& table, FakeClock& frameClock)
{
    FakeClock signalClock(1000.0, SIGNAL_REAL_SLEEP_NS);
    // On a busy machine a real-time wait for the board's answer ran out, and the presses
    // a test made never reached the game before a screen's time limit.
    FakeClock boardClock = BootClock(board);
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof(cpus), &cpus);
    int status = -1;
    {
        nsAudio::clAudioService sound;
        clWorkSpaceService race;
        clMenuManagerService menus;
        clSeqUtilService sequences;
        clSeqFlowService flow;
        const char* argv[] = {"a.elf", "-window"};
        stAppClocks clocks;
        clocks.frames = &frameClock;
        clocks.signal = &signalClock;
        clocks.board = &boardClock;
        status = AppMain(2, argv, table, clocks);
    }
    sched_setaffinity(0, sizeof(cpus), &cpus);
    return status;
}
