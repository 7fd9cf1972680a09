#pragma once

#include <fstream>
#include <memory>

#include "common/system/teSingleton.h"

// The log stream. It can hold a file, but this program never opens one, so every
// message goes to standard output. A '\n', alone or inside a text, ends the line and
// flushes: a line written in one piece reaches a file or a pipe at once, not when the
// buffer fills or the program ends (a boot that waits for START after a fault would
// otherwise keep its reason to itself).
class clLog {
public:
    clLog();
    ~clLog();

    static clLog* getInstance() { return teSingleton<clLog>::getInstance(); }
    // Creates the log when it does not exist yet.
    static clLog* create();
    static void destroy();

    clLog& operator<<(int value);
    clLog& operator<<(const char* text);
    clLog& operator<<(char c);

private:
    std::unique_ptr<std::ofstream> m_file;
    teSingletonRegistration<clLog> m_registration{this};
};

// Writes through the log when it exists, else straight to standard output, so that
// messages from before the log is created or after it is gone are not lost.
class clLogLine {
public:
    clLogLine& operator<<(int value);
    clLogLine& operator<<(const char* text);
    clLogLine& operator<<(char c);
};

inline clLogLine Log() { return clLogLine{}; }
