#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writers of the obstacle map files: a count, then x, z, heading (degrees) and type per
// entry, little-endian, at the paths the obstacle manager reads under a root folder.
struct stObstacleMapFixtureEntry {
    float x;
    float z;
    float heading;
    int type;
};

// The file's bytes; `count` overrides the entry count written (a damaged map).
std::vector<uint8_t> BuildObstacleMap(const std::vector<stObstacleMapFixtureEntry>& entries);
std::vector<uint8_t> BuildObstacleMap(const std::vector<stObstacleMapFixtureEntry>& entries, int32_t count);
// Writes the map of a course (0..4) or, with `attract`, the attract map.
void WriteObstacleMap(const std::filesystem::path& root, int course, bool attract,
                      const std::vector<stObstacleMapFixtureEntry>& entries);
void WriteObstacleMapBytes(const std::filesystem::path& root, int course, bool attract,
                           const std::vector<uint8_t>& bytes);

// The tree's map of a course: TREE_OBSTACLE_CONES cones on the course's centre loop
// (DataTree's TreeLineLoop), TREE_OBSTACLE_STEP degrees apart starting
// TREE_OBSTACLE_FIRST degrees ahead of the goal line, so that a rider on the centre
// line meets them; then three cardboard boxes stacked beside the loop and a pole.
std::vector<stObstacleMapFixtureEntry> TreeObstacleMap(int course);
constexpr int TREE_OBSTACLE_CONES = 12;
constexpr float TREE_OBSTACLE_FIRST = 3.0f;
constexpr float TREE_OBSTACLE_STEP = 6.0f;
void WriteTreeObstacleMaps(const std::filesystem::path& root);

// The ride oval's obstacles (HIGHWAY's map): a row of OVAL_CONE_ROW cones across the
// first straight, OVAL_CONE_SPACING apart, OVAL_CONE_AHEAD units ahead of the ride's
// start pose; then, 200 units further on and 60 units to the left of the road's middle,
// three cardboard boxes stacked, and a pole 60 units to the right.
std::vector<stObstacleMapFixtureEntry> OvalObstacleMap();
constexpr int OVAL_CONE_ROW = 11;
constexpr float OVAL_CONE_SPACING = 6.0f;
constexpr float OVAL_CONE_AHEAD = 300.0f;
