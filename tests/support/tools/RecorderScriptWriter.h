#pragma once

#include <array>
#include <filesystem>

#include "tools/LineConfig.h"

// The scripts the recording tools read. "data/lua/title_data.lua" holds the title's
// start frame of each course 0..4 and "data/lua/title.lua", run after it in the same
// state, answers getFrameData(course) from it.
void WriteTitleScripts(const std::filesystem::path& root, const std::array<int, 5>& startFrames);

// "data/lua/cpu/line_config.lua" holding `config`.
void WriteLineConfig(const std::filesystem::path& root, const stLineConfig& config);

// Both: start frames a second apart; a point every 100 units into the scratch file
// without the closure test, and the replay's ratio from 1 by 0.05 a lap on rival 0.
void WriteRecorderScripts(const std::filesystem::path& root);
