#pragma once

#include <sys/types.h>

#include "tests/support/common/Picture.h"

// A player at the X display of the environment (Xvfb in tests), in front of the window
// of process `pid`, whatever other windows share the display. The player stays at the
// display from the first look to the end of the test process.

// Types a key into the window, as a player at the keyboard would. False when the
// display or the window cannot be found.
bool PressAndReleaseKey(pid_t pid, const char* keysymName);

// What the window shows, opaque, once raised above the other windows of the display; an
// empty picture when the display or the window cannot be found.
stPicture WindowPicture(pid_t pid);
