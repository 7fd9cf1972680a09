#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "race/map/clMapLight.h"

// Writers of the scripts the course map reads, at their paths under a root folder.

// "data/lua/race/map_light_common.lua": the five light functions, answering from the
// globals `ambient` and `list` that a light-set file defines (the saved form).
void WriteMapLightCommon(const std::filesystem::path& root);

// A light set in the form the map saves it.
struct stMapLightFixture {
    std::array<float, 4> ambient{0.2f, 0.2f, 0.2f, 1.0f};
    std::vector<clMapLight::stLight> lights;
};
std::string MapLightText(const stMapLightFixture& set);
// The course's light-set file (course 0..4), or the attract one for MAP_LIGHT_ATTRACT.
constexpr int MAP_LIGHT_ATTRACT = -1;
void WriteMapLightSet(const std::filesystem::path& root, int course, const stMapLightFixture& set);
// The path of that file below the root.
std::filesystem::path MapLightPath(const std::filesystem::path& root, int course);

// The light scripts of the synthetic data tree: the common functions, and for each
// course and the attract set one grey light (0.3) 60 units above the course's race
// start under a dim ambient; each course's set adds 24 dimmer grey lights (0.15) 300 units
// above its racing loop, evenly round it. (The road clip is in the race configuration's script.)
void WriteTreeMapScripts(const std::filesystem::path& root);
