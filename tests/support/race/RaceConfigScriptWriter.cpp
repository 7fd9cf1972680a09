/*
 * Builds the race configuration script as Lua text from the fixture. Single settings become
 * globals, while values per bike or course become local tables behind functions that shift a
 * 0-based argument to Lua's 1-based index. The light functions hold no table but compute their
 * answers, and FixtureLightValue repeats that formula in C++ so that a test can compare the two.
 */
#include "tests/support/race/RaceConfigScriptWriter.h"

#include <sstream>

#include "tests/support/common/SaveDataWriter.h"

namespace {

// In the order of enRaceConfigLight: a name's position here becomes its kind in the script, so
// reordering one means reordering the other.
const char* const LIGHT_FUNCTIONS[] = {
    "GetMapAmbient",       "GetMapDiffuse",        "GetMapSpecular",
    "GetCharacterAmbient", "GetCharacterSpecular", "GetCharacterAttenuation",
};

}  // namespace

double FixtureLightValue(enRaceConfigLight kind, int course, int component)
{
    // A course and a component below 10 keep to digits of their own: kind 2, course 3, component 1
    // gives 0.3 + 0.03 + 0.001 = 0.331.
    return (kind + 1) / 10.0 + course / 100.0 + component / 1000.0;
}

std::string RaceConfigScriptText(const stRaceConfigFixture& config)
{
    std::ostringstream text;
    text.precision(9);
    text << "USE_MAP_LIGHTING = " << config.useMapLighting << '\n'
         << "ENEMY_SCALE_BASE_LENGTH = " << config.enemyScaleBaseLength << '\n'
         << "ENEMY_SCALE_LENGTH = " << config.enemyScaleLength << '\n'
         << "local SCALE_MAX = {";
    for (float max : config.enemyScaleMax) {
        // Lua accepts the trailing comma this leaves in the table.
        text << max << ", ";
    }
    text << "}\n"
         << "function GetEnemyScaleMax(bike, unused) return SCALE_MAX[bike + 1] end\n"
         << "local MAP_CLIP = {";
    for (float clip : config.mapClip) {
        text << clip << ", ";
    }
    text << "}\n"
         << "function GetMapClip(course) return MAP_CLIP[course + 1] end\n"
         << "local MAKER_UP = {";
    for (float up : config.rivalMakerUpOffset) {
        text << up << ", ";
    }
    text << "}\n"
         << "function GetRivalMakerUpOffset(bike) return MAKER_UP[bike + 1] end\n"
         << "RIVAL_MAKER_DISP_LENGTH = " << config.rivalMakerDispLength << '\n'
         << "RIVAL_MAKER_SCALE_MIN_LENGTH = " << config.rivalMakerScaleMinLength << '\n'
         << "RIVAL_MAKER_SCALE_MIN = " << config.rivalMakerScaleMin << '\n'
         << "RIVAL_MAKER_SCALE_MAX_LENGTH = " << config.rivalMakerScaleMaxLength << '\n'
         << "RIVAL_MAKER_SCALE_MAX = " << config.rivalMakerScaleMax << '\n';
    int kind = 0;
    for (const char* function : LIGHT_FUNCTIONS) {
        text << "function " << function << "(course, component) return " << kind + 1
             << " / 10 + course / 100 + component / 1000 end\n";
        ++kind;
    }
    return text.str();
}

void WriteRaceConfigScript(const std::filesystem::path& root, const stRaceConfigFixture& config)
{
    WriteDataFile(root.string(), "data/lua/race/race_config.lua", RaceConfigScriptText(config));
}
