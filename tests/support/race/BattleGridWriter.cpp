/*
 * Works out where the four bikes of a battle race stand on each course and writes such a table as
 * a Lua script. TreeBattleGrid turns a course's loop and start into a heading and lays the slots
 * out along it; WriteBattleGridScript prints a grid, from there or made by hand, as two lookup
 * functions, one per axis. The values are offsets from the race start, not positions.
 */
#include "tests/support/race/BattleGridWriter.h"

#include <cmath>
#include <fstream>

#include "race/clEffCourseType.h"
#include "tests/support/race/DataTree.h"

namespace {

constexpr float SIDE[4] = {-10.0f, 10.0f, -10.0f, 10.0f};
constexpr float BACK[4] = {0.0f, 0.0f, 40.0f, 40.0f};

void WriteFunction(std::ofstream& out, const char* name, const tBattleGrid& grid, bool x)
{
    out << "function " << name << "(course, slot)\n";
    for (std::size_t course = 0; course < grid.size(); ++course) {
        for (std::size_t slot = 0; slot < grid[course].size(); ++slot) {
            const stBattleGridOffset& offset = grid[course][slot];
            // The pair returns early, so the closing "return 0" is reached just by arguments
            // outside the grid.
            out << "  if course == " << course << " and slot == " << slot << " then return "
                << (x ? offset.x : offset.z) << " end\n";
        }
    }
    out << "  return 0\nend\n";
}

}  // namespace

void WriteBattleGridScript(const std::filesystem::path& root, const tBattleGrid& grid)
{
    const std::filesystem::path path = root / "data/lua/battleDefaultPos.lua";
    // An ofstream does not create folders, so the path has to exist before it opens.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    WriteFunction(out, "getOffsetX", grid, true);
    WriteFunction(out, "getOffsetZ", grid, false);
}

tBattleGrid TreeBattleGrid()
{
    // Only the courses the tree builds have a start; the script's last row, which no
    // course of the tree races on, keeps offsets of 0.
    tBattleGrid grid{};
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        // The start faces the middle of the goal line along the loop's tangent.
        const stTreeLoop loop = TreeLineLoop(course);
        const stTreeStart start = TreeCourseStarts(course)[0];
        const float aheadX = loop.x + loop.radius * std::cos(loop.startAngle) - start.x;
        const float aheadZ = loop.z + loop.radius * std::sin(loop.startAngle) - start.z;
        const float length = std::hypot(aheadX, aheadZ);
        const float fx = length > 0.0f ? aheadX / length : 0.0f;
        // A start lying on the goal point has no direction, so +z stands in and the division by
        // zero is avoided.
        const float fz = length > 0.0f ? aheadZ / length : 1.0f;
        for (std::size_t slot = 0; slot < 4; ++slot) {
            // The side axis is the heading turned a quarter: (-fz, fx). Heading (0, 1) puts slot 0
            // at (10, 0) and slot 3 at (-10, -40).
            grid[static_cast<std::size_t>(course)][slot] = {-fz * SIDE[slot] - fx * BACK[slot],
                                                            fx * SIDE[slot] - fz * BACK[slot]};
        }
    }
    return grid;
}
