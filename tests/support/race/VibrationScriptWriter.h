#pragma once

#include <array>
#include <string>

// The chase camera's shake in "data/lua/race/race_camera.lua": per bike type 0..4 the
// cruising speed and amplitude, and per boost level 1..3 the wake and loop amplitudes
// and phase lengths. Phase lengths are written as given (a fraction tests truncation).
struct stVibrationFixture {
    std::array<float, 5> baseSpeed{200.0f, 210.0f, 180.0f, 190.0f, 170.0f};
    float length = 3.0f;
    std::array<float, 5> speedRate{0.1f, 0.12f, 0.08f, 0.09f, 0.11f};
    // [bike][level - 1]
    std::array<std::array<float, 3>, 5> wakeRate{};
    std::array<std::array<float, 3>, 5> loopRate{};
    std::array<std::array<float, 3>, 5> wakeTime{};
    std::array<std::array<float, 3>, 5> loopTime{};
};

// A shake that grows with the level on every bike: wake 0.4, 0.6, 0.8, loop half that,
// wake phases of 10, 12, 14 frames and loop phases of 30, 40, 50 frames, each bike's
// values a little off the others'.
stVibrationFixture SampleVibration();

// The script functions GetVibrationBaseSpeed(b), GetVibrationLength(),
// GetVibrationSpeedRate(b), GetVibrationWakeDashRate(b, n), GetVibrationLoopDashRate(b, n),
// GetVibrationWakeDashTime(b, n) and GetVibrationLoopDashTime(b, n), answering from
// tables of the fixture; a bike or level outside the tables reads nil.
std::string VibrationScriptText(const stVibrationFixture& vibration);

// "data/lua/race/race_camera.lua" holding the vibration functions alone.
void WriteVibrationScript(const std::string& root, const stVibrationFixture& vibration);
