/*
 * Writes the limit and setting scripts that a played credit needs. The screen limits come from one
 * table handed to WriteSeqTimers, and the race limits are generated as text for each course. The
 * settings go through the writers for menu input and screen effects, with the ghost configuration
 * written as a literal line. The two public functions share no state, so they can be called in
 * either order.
 */
#include "tests/support/common/CreditPlayFiles.h"

#include <string>
#include <utility>
#include <vector>

#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SeqTimerWriter.h"

namespace {

// Seconds of each screen's limit.
// clang-format off
const std::vector<std::pair<std::string, double>> ScreenSeconds = {
    {"logo", 3}, {"title", 3}, {"title_coin", 15}, {"ranking_attract", 5}, {"notice", 3},
    {"mode_select", 5}, {"bike_select", 4}, {"transmission_select", 4}, {"course_select", 4},
    {"ghost_select", 4}, {"tips", 3}, {"name_entry", 8}, {"ranking", 4}, {"continue_select", 5},
    {"warning", 3},
    {"network_check", 10}, {"entry", 10}, {"incursion_select", 10}, {"battle_information", 5},
    {"battle_player", 3}};
// clang-format on

// The race timer's course names, in course order.
const char* const RaceTimerCourses[] = {"metro", "mountain", "city", "coastal", "factory"};

// Joins each course name with each of the six suffixes, so "metro" and "_start_single" give
// "metro_start_single = 100". Five courses make 30 lines, grouped by course.
std::string RaceTimerScript()
{
    // A race's start and each further lap, in seconds.
    const std::pair<const char*, int> keys[] = {
        {"_start_single", 100}, {"_start_timeattack", 100}, {"_start_battle", 100},
        {"_add_single", 60},    {"_add_timeattack", 60},    {"_add_battle", 60},
    };
    std::string script;
    for (const char* course : RaceTimerCourses) {
        for (const auto& [key, seconds] : keys) {
            script += std::string(course) + key + " = " + std::to_string(seconds) + "\n";
        }
    }
    return script;
}

}  // namespace

void WriteTreeTimeLimits(const std::filesystem::path& root)
{
    WriteSeqTimers(root.string(), ScreenSeconds);
    WriteDataFile(root.string(), "data/lua/race/timer.lua", RaceTimerScript());
}

void WriteTreeSettingScripts(const std::filesystem::path& root)
{
    // Slow 36 and fast 22, the same pair for the menus and for name entry.
    WriteMenuInputScript(root.string(), 36, 22, 36, 22);
    // The empty braces value-initialise all six rows, so no field is left indeterminate.
    const stCorrectionRow plain[6] = {};
    WriteScreenEffectScript(root.string(), plain);
    WriteDataFile(root.string(), "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 0\n");
}
