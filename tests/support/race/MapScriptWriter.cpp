/*
 * Writes the Lua scripts of the map lights: one common script of accessor functions, and one data
 * file per light set defining the globals those functions read. A set goes through MapLightText to
 * become Lua source and is stored at the path RelativePath gives, which MapLightPath shares, so a
 * test looks where the writer wrote. WriteTreeMapScripts builds its sets from the data tree's race
 * starts and racing loops.
 */
#include "tests/support/race/MapScriptWriter.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/DataTree.h"

namespace {

constexpr std::array<const char*, 5> COURSE_FILE{"metro", "mountain", "city", "coastal", "factory"};
constexpr float TREE_LIGHT_HEIGHT = 60.0f;
constexpr int LOOP_LIGHTS = 24;
constexpr float LOOP_LIGHT_HEIGHT = 300.0f;
// The lamps' colours: four of them light a place at once and the shader adds them up
// unattenuated, so that each gives a fraction of white.
constexpr float LOOP_LIGHT_LEVEL = 0.15f;
constexpr float START_LIGHT_LEVEL = 0.3f;

std::string RelativePath(int course)
{
    // MAP_LIGHT_ATTRACT is -1, so it is picked out before the array is indexed; any other course
    // must be 0 to 4.
    const char* name = course == MAP_LIGHT_ATTRACT ? "attract" : COURSE_FILE[static_cast<std::size_t>(course)];
    return std::string("data/lua/race/map_light_") + name + ".lua";
}

void Triple(std::ostream& text, const float (&v)[3])
{
    // The stream's default six significant digits hide the float's rounding error: 0.15f is
    // written as 0.15, not 0.150000006.
    text << "{ " << static_cast<double>(v[0]) << ", " << static_cast<double>(v[1]) << ", " << static_cast<double>(v[2])
         << " }";
}

// Lamps high over the racing loop, near enough one another that the road between two
// of them is lit as well as under them.
void AddLoopLights(stMapLightFixture& set, const stTreeLoop& loop)
{
    for (int k = 0; k < LOOP_LIGHTS; ++k) {
        // The half step puts the start angle midway between two lamps: with 24 lamps 15 degrees
        // apart, the first stands 7.5 degrees past it and the last at 352.5.
        const double angle = loop.startAngle + 2.0 * std::numbers::pi * (k + 0.5) / LOOP_LIGHTS;
        const auto x = static_cast<float>(loop.x + loop.radius * std::cos(angle));
        const auto z = static_cast<float>(loop.z + loop.radius * std::sin(angle));
        set.lights.push_back({{x, LOOP_LIGHT_HEIGHT, z}, {LOOP_LIGHT_LEVEL, LOOP_LIGHT_LEVEL, LOOP_LIGHT_LEVEL}, 1.0f});
    }
}

}  // namespace

void WriteMapLightCommon(const std::filesystem::path& root)
{
    // Callers count from 0 and Lua tables from 1, hence each + 1. The globals are looked up when a
    // function is called, so the light set need only be loaded by then.
    WriteDataFile(root.string(), "data/lua/race/map_light_common.lua",
                  "function GetListSize() return #list end\n"
                  "function GetAmbient(i) return ambient[i + 1] end\n"
                  "function GetListPos(i, j) return list[i + 1].pos[j + 1] end\n"
                  "function GetListCol(i, j) return list[i + 1].col[j + 1] end\n"
                  "function GetListRate(i) return list[i + 1].rate end\n");
}

std::string MapLightText(const stMapLightFixture& set)
{
    std::ostringstream text;
    text << "ambient = { " << set.ambient[0] << ", " << set.ambient[1] << ", " << set.ambient[2] << ", "
         << set.ambient[3] << " }\nlist = {\n";
    // Lua accepts the comma left after the last entry, and a set without lights gives an empty
    // list of size 0.
    for (const clMapLight::stLight& light : set.lights) {
        text << "  {\n    pos = ";
        Triple(text, light.pos);
        text << ",\n    col = ";
        Triple(text, light.col);
        text << ",\n    rate = " << light.rate << "\n  },\n";
    }
    text << "}\n";
    return text.str();
}

std::filesystem::path MapLightPath(const std::filesystem::path& root, int course)
{
    return root / RelativePath(course);
}

void WriteMapLightSet(const std::filesystem::path& root, int course, const stMapLightFixture& set)
{
    WriteDataFile(root.string(), RelativePath(course), MapLightText(set));
}

void WriteTreeMapScripts(const std::filesystem::path& root)
{
    WriteMapLightCommon(root);
    for (int course = MAP_LIGHT_ATTRACT; course < 5; ++course) {
        // The attract set has no course of its own and borrows the start of course 0; it also gets
        // no loop lamps below, so its file holds a single light.
        const stTreeStart start = TreeCourseStarts(course < 0 ? 0 : course)[0];
        stMapLightFixture set;
        constexpr float level = START_LIGHT_LEVEL;
        set.lights.push_back({{start.x, TREE_LIGHT_HEIGHT, start.z}, {level, level, level}, 1.0f});
        if (course != MAP_LIGHT_ATTRACT) {
            AddLoopLights(set, TreeLineLoop(course));
        }
        WriteMapLightSet(root, course, set);
    }
}
