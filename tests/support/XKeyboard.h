#pragma once

// Types a key on the X display of the environment (Xvfb in tests) through the XTEST
// extension, as a player at the keyboard would: the window under the pointer gets it.
// False when the display or the extension cannot be reached.
bool PressAndReleaseKey(const char* keysymName);
