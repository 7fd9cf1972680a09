#pragma once

// Puts the current GL context back as a test expects to find it: the context's state when
// it was made (kept on GL's attribute stacks at the first call for each new context), the
// GL layer's cache and matrix stacks as at program start, and no GL error pending. Lets
// the tests of one process share one window.
void RestoreGLOpeningState();

// Takes every GL error pending on the current context, if there is one: an error an
// earlier test left would otherwise be blamed on the next call that checks for errors.
void DropPendingGLErrors();

// Opens the program's window as the program does at start-up (InitSystem), for a test that
// opens its own: an error an earlier test left on a window still open does not count as
// this window's.
bool OpenTestWindow();
