#pragma once

#include <string>
#include <vector>

#include "common/gl/ScreenSize.h"
#include "common/seq/enSeqId.h"
#include "common/system/clClock.h"

// 1 when the cabinet link is on (the "netuse" option).
extern int NetworkMode;

struct stStartOptions {
    bool fullScreen = false;
    bool netUse = false;
    bool testDrive = false;
    // The first top-level sequence ("-seq <id>"); an id outside 0..13 is refused and
    // the game starts.
    enSeqId firstSeq = SEQ_ID_MAIN;
};

// True when any argument after the program name asks for help.
bool HasHelpArgument(int argc, const char* const* argv);
void PrintUsage();
// The options in argument order; for the screen mode the last match wins.
stStartOptions ParseStartOptions(int argc, const char* const* argv);

// The 18 save folders, in the order start-up makes them.
extern const char* const SaveFolderList[18];
void MakeSaveFolders();

// Opens the 1360 × 768 OpenGL window; false when SDL or OpenGL cannot be started.
bool InitSystem(bool fullScreen);
// Closes the window InitSystem opened, at the program's end once everything is saved. A
// window lost with its display is left as it is: closing it would wait for the display's
// answer for ever. A display lost while the window closes ends the process there, with
// status 1.
void CloseWindow();

// The time sources of the whole program's pacing: the frame loop's, the 60 Hz signal
// thread's (the board's tick) and the board link's (the boot's connection steps and each
// tick's wait for the board's answer). The program runs on the process's monotonic clock;
// a test that plays the whole program faster than real time gives its own, and one that
// plays it on a simulated board gives the link a clock that waits for that board rather
// than for a time. The board link has its clock only while AppMain runs.
struct stAppClocks {
    clClockSource* frames = &MonotonicClock();
    clClockSource* signal = &MonotonicClock();
    clClockSource* board = &MonotonicClock();
};

// Start-up, the frame loop and shut-down of the whole program; returns the exit status.
int AppMain(int argc, const char* const* argv, const stSeqCreatorTable& creators, const stAppClocks& clocks = {});
