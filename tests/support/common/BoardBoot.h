#pragma once

#include "tests/support/common/FakeClock.h"

class SimulatedJvsBoard;

// The board boot's own clock in tests: its waits pass on a fake clock, and each lasts
// until the simulated board has dealt with every byte sent to it, so that its answer is
// waiting when the boot looks, however busy the machine, and the boot still takes a
// fraction of its 2 s.
FakeClock BootClock(SimulatedJvsBoard& board);

// Boots the board layer on the simulated board with the boot clock, as the program does
// at start (what the boot prints goes to standard output); whether the board started.
bool BootBoardLayer(SimulatedJvsBoard& board);

// The library and the board layer as at program start: no port, no boards, empty board
// and game-side records, no error state, the board not in use.
void ForgetLink();
