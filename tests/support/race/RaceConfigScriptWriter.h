#pragma once

#include <array>
#include <filesystem>
#include <string>

// "data/lua/race/race_config.lua": the course lighting, the rival scale and the rival
// markers. The defaults
// are the data tree's (the rival scale as the program's own defaults).
struct stRaceConfigFixture {
    float useMapLighting = 1.0f;
    float enemyScaleBaseLength = 100.0f;
    float enemyScaleLength = 1300.0f;
    // GetEnemyScaleMax(bike type, 0).
    std::array<float, 5> enemyScaleMax{3.0f, 3.0f, 3.0f, 3.0f, 3.0f};
    // GetMapClip(course): the course map's road clip; 0 leaves the road to the view's clip.
    std::array<float, 5> mapClip{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The rival markers: GetRivalMakerUpOffset(bike type) and the five globals.
    std::array<float, 5> rivalMakerUpOffset{15.0f, 15.0f, 15.0f, 15.0f, 15.0f};
    float rivalMakerDispLength = 2000.0f;
    float rivalMakerScaleMinLength = 0.0f;
    float rivalMakerScaleMin = 3.5f;
    float rivalMakerScaleMaxLength = 700.0f;
    float rivalMakerScaleMax = 17.0f;
};

// The colour functions of the script, all of (course, component): the map's ambient,
// diffuse and specular colours, the characters' ambient and specular colours and their
// attenuation (components 0..2). Each answers FixtureLightValue of its kind.
enum enRaceConfigLight {
    LIGHT_MAP_AMBIENT = 0,
    LIGHT_MAP_DIFFUSE,
    LIGHT_MAP_SPECULAR,
    LIGHT_CHARACTER_AMBIENT,
    LIGHT_CHARACTER_SPECULAR,
    LIGHT_CHARACTER_ATTENUATION,
};
// (kind + 1) / 10 + course / 100 + component / 1000, as the script computes it; a test
// can tell from a value which function and arguments gave it.
double FixtureLightValue(enRaceConfigLight kind, int course, int component);

std::string RaceConfigScriptText(const stRaceConfigFixture& config);
void WriteRaceConfigScript(const std::filesystem::path& root, const stRaceConfigFixture& config = {});
