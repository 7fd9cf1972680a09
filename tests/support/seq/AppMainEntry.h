#pragma once

#include "common/seq/enSeqId.h"

// Runs AppMain in a window with the sound and race services up and every sequence slot
// starting `entry`; returns the program's exit status. The calling thread's CPUs are given
// back afterwards (the program binds its main thread). Run from the data tree's folder,
// with the shell faked.
int RunAppMainOnEntry(tSeqCreator entry);
