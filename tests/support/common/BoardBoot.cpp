/*
 * Starts the board layer on a simulated board under a fake clock, and puts the link and layer back
 * to their unstarted state between tests.
 */
#include "tests/support/common/BoardBoot.h"

#include <cstring>

#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clClock.h"
#include "tests/support/common/SimulatedJvsBoard.h"

FakeClock BootClock(SimulatedJvsBoard& board)
{
    // The clock keeps a reference to the board, which must outlive it.
    return FakeClock(1000.0, 0, [&board] { board.waitUntilHandedOver(); });
}

bool BootBoard(SimulatedJvsBoard& board)
{
    FakeClock bootClock = BootClock(board);
    j8JvioSetClock(bootClock);
    const bool ok = clSystemJ8::init(true, board.portPath().c_str());
    // Restored whether or not the start succeeded, so that later waits no longer depend on this
    // board.
    j8JvioSetClock(MonotonicClock());
    return ok;
}

void ForgetLink()
{
    clSystemJ8::final();
    j8JvioEnd();
    j8jvio_info = j8jvio_state{};
    // Descriptor 0 is a valid one, so -1 marks the port as closed.
    j8jvio_info.fd = -1;
    JvioClr();
    // The game side too: no TEST press latched, no outputs or inputs left to hand over.
    std::memset(j8jvio, 0, sizeof(j8jvio));
    j8JvioClearTestSwitch();
    std::memset(j8jvio, 0, sizeof(j8jvio));
    clSystemJ8::init(false);
}
