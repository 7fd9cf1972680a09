/*
 * Measures from a start mark on the steady clock and writes the elapsed seconds as log lines.
 * begin resets both the mark and the flag that limits notePicture to one line per run.
 */
#include "common/system/clStartUpReport.h"

#include <chrono>
#include <cstdio>

#include "common/system/clLog.h"

namespace {

// Given a value at static initialisation, so sinceStart has a mark even before begin.
std::chrono::steady_clock::time_point l_start = std::chrono::steady_clock::now();
bool l_picture_shown = false;

void Report(const char* what)
{
    char line[64];
    // snprintf cuts the text at 63 characters.
    std::snprintf(line, sizeof(line), "%s %.3f s after the start", what, clStartUpReport::sinceStart());
    // The line's end flushes it: a bench or a test reads it while the program runs.
    Log() << line << '\n';
}

}  // namespace

void clStartUpReport::begin()
{
    l_start = std::chrono::steady_clock::now();
    l_picture_shown = false;
}

void clStartUpReport::notePicture()
{
    if (!l_picture_shown) {
        l_picture_shown = true;
        Report("first picture");
    }
}

void clStartUpReport::noteReady() { Report("start-up over"); }

double clStartUpReport::sinceStart()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
}
