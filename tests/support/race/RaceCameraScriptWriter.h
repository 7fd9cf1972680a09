#pragma once

#include <array>
#include <filesystem>
#include <string>

// "data/lua/race/race_camera.lua", the race view's settings: per settings set 0..1 the
// rate at which the field of view eases towards a burning turn's widening and back, and
// the widening (degrees) of burning-turn levels 1..3. The defaults are the data tree's.
struct stRaceCameraFixture {
    std::array<float, 2> startChangeRate{0.25f, 0.125f};
    std::array<float, 2> finishChangeRate{0.125f, 0.0625f};
    // By set, then level - 1.
    std::array<std::array<float, 3>, 2> burningDashProj{{{3.0f, 6.0f, 9.0f}, {5.0f, 10.0f, 15.0f}}};
};

// The script's text: GetProjStartChangeRate(set), GetProjFinishChangeRate(set) and
// GetBurningDashProj(level 0..2, set) answer from the fixture.
std::string RaceCameraScriptText(const stRaceCameraFixture& camera);
void WriteRaceCameraScript(const std::filesystem::path& root, const stRaceCameraFixture& camera = {});
