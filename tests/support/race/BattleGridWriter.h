#pragma once

#include <array>
#include <filesystem>

// "data/lua/battleDefaultPos.lua": getOffsetX(course, slot) and getOffsetZ(course,
// slot) answer the grid offset of a battle race's slot 0..3 from the course's race
// start, in world units; other arguments answer 0.
struct stBattleGridOffset {
    float x, z;
};
using tBattleGrid = std::array<std::array<stBattleGridOffset, 4>, 6>;
void WriteBattleGridScript(const std::filesystem::path& root, const tBattleGrid& grid);

// The tree's grid: two by two behind the start, slots 0 and 1 side by side on the start
// line, 2 and 3 a row behind, on each course's lead-in to its goal line.
tBattleGrid TreeBattleGrid();
