#pragma once

#include "tests/support/common/FakeClock.h"
#include "tests/support/common/SimulatedJvsBoard.h"

// The board link's clock in tests on the simulated board: its waits pass on a fake clock,
// and each lasts until the board has dealt with every byte sent to it, so that its answer
// is waiting when the link looks, however busy the machine.
inline FakeClock BoardLinkClock(SimulatedJvsBoard& board)
{
    return FakeClock(1000.0, 0, [&board] { board.waitUntilAllReceived(); });
}
