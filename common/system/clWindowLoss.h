#pragma once

// The window's loss with its display: the X server ended, or the connection to it broke.
// Left to itself the X library ends the process from inside whichever call met the loss,
// with every thread still running and nothing saved, which can crash on the way out.
// Watched, the loss is told in one line and taken as a request to end: the frame loop
// and start-up end the program in order, and it ends with status 1. Calls to the lost
// display return without effect from then on. Main thread only.
class clWindowLoss {
public:
    // Watches the display of the window just opened; nothing without an X11 window.
    static void watch();
    // True once the watched display was lost, until `forget`.
    static bool isLost();
    // From now on, until `forget`, a loss ends the process at once with status 1, its
    // output written out: for the program's last steps, once everything it keeps is
    // saved, where the window library's X11 code would wait for the lost display's answer
    // for ever, at a full core.
    static void endProcessOnLoss();
    // Stops watching; a loss noted before is forgotten (a new run of the program's main
    // in the same process).
    static void forget();
};
