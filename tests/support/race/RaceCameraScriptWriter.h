#pragma once

#include <array>
#include <filesystem>
#include <string>

// The chase camera's shake: per bike type 0..4 the cruising speed and amplitude, and
// per boost level 1..3 the wake and loop amplitudes and phase lengths. Phase lengths are
// written as given (a fraction tests their truncation). The defaults grow with the
// level on every bike: wake 0.4, 0.6, 0.8, loop half that, wake phases of 10, 12, 14
// frames and loop phases of 30, 40, 50 frames, each bike's values a little off the
// others'.
struct stVibrationFixture {
    stVibrationFixture();

    std::array<float, 5> baseSpeed{200.0f, 210.0f, 180.0f, 190.0f, 170.0f};
    float length = 3.0f;
    std::array<float, 5> speedRate{0.1f, 0.12f, 0.08f, 0.09f, 0.11f};
    // By bike, then level - 1.
    std::array<std::array<float, 3>, 5> wakeRate{};
    std::array<std::array<float, 3>, 5> loopRate{};
    std::array<std::array<float, 3>, 5> wakeTime{};
    std::array<std::array<float, 3>, 5> loopTime{};
};

// "data/lua/race/race_camera.lua", the race view's settings: per settings set 0..1 the
// rate at which the field of view eases towards a burning turn's widening and back, and
// the widening (degrees) of burning-turn levels 1..3; and the chase camera's shake. The
// defaults are the data tree's.
struct stRaceCameraFixture {
    std::array<float, 2> startChangeRate{0.25f, 0.125f};
    std::array<float, 2> finishChangeRate{0.125f, 0.0625f};
    // By set, then level - 1.
    std::array<std::array<float, 3>, 2> burningDashProj{{{3.0f, 6.0f, 9.0f}, {5.0f, 10.0f, 15.0f}}};
    stVibrationFixture vibration;
};

// The script's text: GetProjStartChangeRate(set), GetProjFinishChangeRate(set) and
// GetBurningDashProj(level 0..2, set) answer from the fixture, and so do the shake's
// GetVibrationBaseSpeed(b), GetVibrationLength(), GetVibrationSpeedRate(b),
// GetVibrationWakeDashRate(b, n), GetVibrationLoopDashRate(b, n),
// GetVibrationWakeDashTime(b, n) and GetVibrationLoopDashTime(b, n) (a bike or level
// outside the tables reads nil).
std::string RaceCameraScriptText(const stRaceCameraFixture& camera);
void WriteRaceCameraScript(const std::filesystem::path& root, const stRaceCameraFixture& camera = {});
// The script with the race view's defaults and this shake.
void WriteRaceCameraScript(const std::filesystem::path& root, const stVibrationFixture& vibration);
