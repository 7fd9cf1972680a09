#pragma once

// Counts the threads the program's own code starts in the test process (the fibers, the
// signal thread, the file loader, the ranking worker, the boot's board connection) and
// the whole programs a test starts as child processes: the test main notes which tests
// start any, and the ThreadSanitizer suite runs just those.
//
// Threads the libraries under the program start for themselves (the GL driver's, the
// sound library's mixer) do not count: the sanitizer does not look inside them. The
// count is kept in the plain build only; under a sanitizer, whose runtime owns thread
// creation, it stays 0.

// Notes a start that does not pass through thread creation (a child process).
void NoteThreadStarted();

// The starts noted since the process began.
int ThreadsStarted();
