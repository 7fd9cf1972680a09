/*
 * Writes the time-limit scripts as plain "key = seconds" lines. One table of screen limits serves
 * all three sets: each pass scales the choice screens by the set's share and copies the other
 * limits unchanged. The race script is built separately, from every pairing of course and mode.
 * Both go through the same line formatter and are written with WriteDataFile.
 */
#include "tests/support/common/CabinetTimerWriter.h"

#include <cstdio>
#include <string>

#include "tests/support/common/SaveDataWriter.h"

namespace {

struct stScreenLimit {
    const char* key;
    double seconds;
};

// The middle set, in seconds.
constexpr stScreenLimit ScreenLimits[] = {
    {"network_check", 10},
    {"battle_information", 5},
    {"battle_player", 3},
    {"bike_select", 20},
    {"continue_select", 20},
    {"course_select", 20},
    {"entry", 15},
    {"ghost_select", 20},
    {"incursion_select", 20},
    {"logo", 3},
    {"mode_select", 20},
    {"name_entry", 99},
    {"notice", 3},
    {"ranking", 99},
    {"ranking_attract", 10},
    {"tips", 5},
    {"title", 3},
    {"title_coin", 60},
    {"transmission_select", 20},
    {"warning", 3},
};

// Each set's share of the middle set's time on the choice screens; the fixed shows
// (logos, notices, warnings) keep their length in every set.
struct stScreenSet {
    // The bare script name; WriteCabinetTimers puts the menu directory before it and ".lua" after
    // it.
    const char* file;
    double share;
};
constexpr stScreenSet ScreenSets[] = {{"timer_short", 0.75}, {"timer_midium", 1.0}, {"timer_long", 1.5}};

// The substring test catches every "_select" key, while name_entry has to be named. "entry"
// matches neither, so it stays at 15 seconds in all sets.
bool IsChoice(const std::string& key) { return key.find("select") != std::string::npos || key == "name_entry"; }

std::string Line(const std::string& key, double seconds)
{
    char number[32];
    // %g drops trailing zeros, so whole limits print as "20" and scaled ones keep their fraction:
    // name_entry in the short set is 99 * 0.75, printed as "74.25".
    std::snprintf(number, sizeof(number), "%g", seconds);
    return key + " = " + number + "\n";
}

}  // namespace

void WriteCabinetTimers(const std::filesystem::path& root)
{
    for (const stScreenSet& set : ScreenSets) {
        std::string script;
        for (const stScreenLimit& limit : ScreenLimits) {
            script += Line(limit.key, IsChoice(limit.key) ? limit.seconds * set.share : limit.seconds);
        }
        WriteDataFile(root.string(), std::string("data/lua/menu/") + set.file + ".lua", script);
    }
    std::string race;
    for (const char* course : {"metro", "mountain", "city", "coastal", "factory"}) {
        for (const char* mode : {"single", "timeattack", "battle"}) {
            race += Line(std::string(course) + "_start_" + mode, 100);
            race += Line(std::string(course) + "_add_" + mode, 60);
        }
    }
    WriteDataFile(root.string(), "data/lua/race/timer.lua", race);
}
