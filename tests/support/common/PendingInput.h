#pragma once

// Forgets every request to end the program that an earlier test left behind in this
// process: a termination signal's flag and the window's queued events (a window close,
// a released Q key). The input device reads both at its next update, so a test that runs
// it starts as the program does, with no exit pending.
void DropPendingInput();
