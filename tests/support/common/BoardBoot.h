#pragma once

#include "tests/support/common/FakeClock.h"

class SimulatedJvsBoard;

// The board link's clock in tests on the simulated board (its boot's, or a whole
// program's): its waits pass on a fake clock, and each lasts until the simulated board
// has dealt with every byte sent to it and its answer has crossed the line, so that the
// answer is waiting when the link looks, however busy the machine or late the kernel's
// hand-over, and the boot still takes a fraction of its 2 s.
FakeClock BootClock(SimulatedJvsBoard& board);

// Boots the board layer on the simulated board with the boot clock, as the program's
// start does (its progress lines go to standard output); whether the board started.
bool BootBoard(SimulatedJvsBoard& board);

// The library and the board layer as at program start: no port, no boards, empty board
// and game-side records, no error state, the board not in use.
void ForgetLink();
