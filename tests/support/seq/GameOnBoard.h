#pragma once

#include "common/seq/enSeqId.h"

class FakeClock;
class SimulatedJvsBoard;

// Runs the whole game on the simulated board: AppMain in a window with `table` and every
// service the game flow uses up, its frame loop on `frameClock`, the signal thread on a
// clock whose every sleep lasts a millisecond of real time, and the board link waiting
// for the board rather than for a time (`BootClock`). Returns the program's exit status;
// the calling thread's CPUs are given back afterwards (the program binds its main
// thread). Run from the data tree's folder, with the shell faked.
int RunGameOnBoard(SimulatedJvsBoard& board, const stSeqCreatorTable& table, FakeClock& frameClock);
