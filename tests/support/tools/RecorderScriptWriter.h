#pragma once

#include <array>
#include <filesystem>

// The scripts the recording tools read. "data/lua/title_data.lua" holds the title's
// start frame of each course 0..4 and "data/lua/title.lua", run after it in the same
// state, answers getFrameData(course) from it.
void WriteTitleScripts(const std::filesystem::path& root, const std::array<int, 5>& startFrames);

// "data/lua/cpu/line_config.lua": the line maker's spacing, over-write and closure
// switches and the line replay's ratios and focused rival, as global numbers.
struct stLineConfig {
    float lineLength = 100.0f;
    int overWrite = 0;
    int endJudge = 0;
    float startRatio = 1.0f;
    float deltaRatio = 0.05f;
    int focusEnemy = 0;
};
void WriteLineConfig(const std::filesystem::path& root, const stLineConfig& config);

// Both with the values above and start frames a second apart.
void WriteRecorderScripts(const std::filesystem::path& root);
