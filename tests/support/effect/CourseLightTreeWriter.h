#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/common/ModelFileWriter.h"

// A lamp node: its name and where it stands.
struct stLampNode {
    std::string name;
    std::array<float, 3> position;
};

// A lamp-node model: one null node a lamp, named as given, never drawn.
ModelDesc LampNodeModel(const std::vector<stLampNode>& nodes);
// A lamp sprite: a square of `size` units facing +z, painted `colour`, unlit and seen
// from both sides (a course lamp's is LAMP_TREE_SIZE).
constexpr float LAMP_TREE_SIZE = 6.0f;
ModelDesc LampSpriteModel(const std::array<float, 4>& colour, float size = LAMP_TREE_SIZE);
// Where the tree puts row `row` of `rows` of a course's lamp table: evenly round the
// outside of the course's racing loop, LAMP_TREE_HEIGHT above the ground.
constexpr float LAMP_TREE_HEIGHT = 30.0f;
std::array<float, 3> TreeLampPosition(int course, int row, int rows);

// The course lamps of every course under `root`: each course's lamp-node models with a
// node for every row of its table (course 1's rows shared out between its two models,
// the first half in the first), and the lamp sprite of each of the 21 kinds, warm
// colours by kind.
void WriteCourseLightTree(const std::filesystem::path& root);

// The lamps of the vehicles: every bike type's lamp, brake-lamp, side-lamp, head-lamp
// and flare models (red, amber and white sprites of VEHICLE_LAMP_SIZE units) and the
// traffic cars' tail-lamp trails.
constexpr float VEHICLE_LAMP_SIZE = 1.5f;
void WriteVehicleLampTree(const std::filesystem::path& root);
