#pragma once

#include <filesystem>

// The generated tree's time limits: the screens' ("data/lua/menu/timer_short.lua",
// "timer_midium.lua" and "timer_long.lua", the same in each, whichever set the operator
// chose) and the races' rest times ("data/lua/race/timer.lua"). They are short, so that a
// credit played on the tree ends in a couple of minutes, yet long enough for a player at
// the window to steer a choice and to finish a time attack of three laps on the tree's
// loops.
void WriteTreeTimeLimits(const std::filesystem::path& root);

// The settings scripts a credit reads that the layers' trees leave out: the menus' lean
// repeat times ("data/lua/menu/menu_input.lua"), the screen correction
// ("data/lua/effect/screen_effect.lua", no correction) and the ghost recording
// ("data/lua/cpu/ghost_config.lua": a time attack records the player's ghost).
void WriteTreeSettingScripts(const std::filesystem::path& root);
