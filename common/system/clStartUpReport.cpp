#include "common/system/clStartUpReport.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "common/system/clLog.h"

namespace {

bool l_picture_shown = false;

double BootClockSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// When the process started, in seconds of the boot clock: the 22nd field of its stat
// line, counted after the command name, which may hold spaces and parentheses. The
// moment of the first call when it cannot be read.
double ProcessStart()
{
    static const double start = [] {
        std::ifstream file("/proc/self/stat");
        std::string line;
        std::getline(file, line);
        const std::size_t name_end = line.rfind(')');
        const long ticks = sysconf(_SC_CLK_TCK);
        if (name_end == std::string::npos || ticks <= 0) {
            return BootClockSeconds();
        }
        std::istringstream fields(line.substr(name_end + 1));
        std::string field;
        // Fields 3 to 21, then the start time.
        for (int i = 3; i <= 21 && fields >> field; ++i) {
        }
        unsigned long long start_ticks = 0;
        if (!(fields >> start_ticks)) {
            return BootClockSeconds();
        }
        return static_cast<double>(start_ticks) / static_cast<double>(ticks);
    }();
    return start;
}

void Report(const char* what)
{
    char line[64];
    std::snprintf(line, sizeof(line), "%s %.3f s after the start\n", what, clStartUpReport::sinceStart());
    Log() << line;
}

}  // namespace

void clStartUpReport::begin()
{
    ProcessStart();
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

double clStartUpReport::sinceStart() { return BootClockSeconds() - ProcessStart(); }
