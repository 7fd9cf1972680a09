/*
 * Makes one script of "key = value" lines and writes it to the three timer files.
 */
#include "tests/support/common/SeqTimerWriter.h"

#include <cstdio>

#include "tests/support/common/SaveDataWriter.h"

void WriteSeqTimers(const std::string& root, const std::vector<std::pair<std::string, double>>& seconds)
{
    std::string script;
    for (const auto& [key, value] : seconds) {
        char number[40];
        // 17 significant digits keep a double exact, and the longest result, 24 characters, fits.
        std::snprintf(number, sizeof(number), "%.17g", value);
        script += key + " = " + number + "\n";
    }
    for (const char* set : {"short", "midium", "long"}) {
        WriteDataFile(root, std::string("data/lua/menu/timer_") + set + ".lua", script);
    }
}
