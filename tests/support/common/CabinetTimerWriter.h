#pragma once

#include <filesystem>

// Writes the time-limit scripts a cabinet ships with below `root`: the three screen
// sets ("data/lua/menu/timer_short.lua", "timer_midium.lua", "timer_long.lua", with the
// short set quicker and the long one slower than the middle) and the race's
// ("data/lua/race/timer.lua": start and extension seconds of every mode on each course).
// The middle set and the race's limits are the program's built-in ones, so a run on the
// generated tree plays at the cabinet's pace whichever set the operator chose.
void WriteCabinetTimers(const std::filesystem::path& root);
