#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "tests/support/race/SetUpScriptWriter.h"

// Writers of the scripts the race sounds read, at their paths under a root folder.

// "data/lua/obs_sound_data.lua" holds the frame counts of the eight obstacle-hit groups
// as the table loopFrame, in the layout the obstacle sound tuning scene writes;
// "data/lua/obs_sound.lua", run after it in the same state, answers getFrameData(k).
constexpr std::array<int, 8> FIXTURE_OBS_FRAMES = {12, 14, 16, 18, 20, 22, 24, 26};
void WriteObsSoundScripts(const std::filesystem::path& root, const std::array<int, 8>& frames = FIXTURE_OBS_FRAMES);

// "data/lua/env_sound.lua": the course ambience of every course and the three values the
// race set-up reads from the same script.
struct stSoundPointFixture {
    int sndId;  // 0..3, the stage sounds 117..120
    int point;  // course-line point; -1 a looping point
    float volume;
    float x, y, z;
};
struct stSoundLineFixture {
    float ax, az, bx, bz;
    int kind;
};
struct stAmbienceCourseFixture {
    std::vector<stSoundPointFixture> points;
    std::vector<stSoundLineFixture> lines;
    // What getDataNum and getLineDataNum answer, when not the list sizes.
    std::optional<double> pointNum;
    std::optional<double> lineNum;
};
struct stAmbienceFixture {
    float bgEffectSpeed = 30.0f;
    std::array<stAmbienceCourseFixture, 5> courses;
    stEnvSoundFixture setUp;
};
void WriteAmbienceScript(const std::filesystem::path& root, const stAmbienceFixture& fixture);
// The ambience of the synthetic data tree: beside each course's race start a looping
// point, a point on course-line point 2 and one swish line across the start.
stAmbienceFixture TreeAmbience();

// Both writers above with the tree's values.
void WriteRaceSoundScripts(const std::filesystem::path& root);
