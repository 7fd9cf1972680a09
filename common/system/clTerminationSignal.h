#pragma once

#include <signal.h>

// SIGTERM and SIGINT ask the program for its orderly end. While an object of this class
// lives, their handler only raises a flag that the frame loop's input poll reads: the
// request reaches the game however busy or full the window's event queue is. The
// handlers in place before are put back when the object goes.
class clTerminationSignal {
public:
    clTerminationSignal();
    ~clTerminationSignal();
    clTerminationSignal(const clTerminationSignal&) = delete;
    clTerminationSignal& operator=(const clTerminationSignal&) = delete;

    // True once either signal arrived while a handler was installed.
    static bool isRequested();
    // Forgets an earlier request (a new run of the program's main in the same process).
    static void clear();

private:
    struct sigaction m_previous_term {};
    struct sigaction m_previous_int {};
};
