#pragma once

#include <sys/types.h>

// Types a key into the window of process `pid` on the X display of the environment
// (Xvfb in tests), as a player at the keyboard would, whatever other windows share the
// display. False when the display or the window cannot be found.
bool PressAndReleaseKey(pid_t pid, const char* keysymName);
