#pragma once

#include <string>
#include <utility>
#include <vector>

// Writes the three screen time-limit scripts ("data/lua/menu/timer_short.lua",
// "timer_midium.lua", "timer_long.lua") under `root`, each giving the same limits, so
// that a screen reads them whatever set the operator chose. A key left out reads 0.
void WriteSeqTimers(const std::string& root, const std::vector<std::pair<std::string, double>>& seconds);
