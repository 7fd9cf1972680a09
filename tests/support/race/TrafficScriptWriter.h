#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

// Writers of the traffic data the generator reads, at their paths under a root folder.

// One entry of a course traffic file.
struct stTrafficEntryFixture {
    int lap;
    int point;
    float x;
    float z;
    int line;
    int type;
    int color;
};

// "data/lua/cpu/generate_info.lua": MakeGenerateData(path) reads a traffic file of one
// entry a line, "lap point x z line type colour" separated by blanks; GetLength and the
// getters of entry j (0-based) answer from the last file read. A file that does not
// open reads as empty.
void WriteGenerateInfoScript(const std::filesystem::path& root);
// A traffic file in that format at `path` below `root` ("data/cpu/..." as the generator
// names it).
void WriteTrafficFile(const std::filesystem::path& root, const std::string& path,
                      const std::vector<stTrafficEntryFixture>& entries);

// "data/lua/cpu/othercarData.lua" and "othercarData_base.lua": the first holds the
// values, the second defines the getters over them. Every type has the same box and
// resistances; speeds depend on type and course (FixtureTrafficSpeed).
struct stOtherCarFixture {
    float hitArea[4][2] = {{8.0f, 20.0f}, {-8.0f, 20.0f}, {-8.0f, -20.0f}, {8.0f, -20.0f}};
    float height = 15.0f;
    float weight = 10.0f;
    float spdResist = 1.0f;
    float engineResist[3] = {0.02f, 0.02f, 0.02f};
    float engineBoostResist[3] = {0.01f, 0.01f, 0.01f};
    float maxSpeed = 80.0f;    // km/h, type 0 on course 0
    float startSpeed = 60.0f;  // km/h, type 0 on course 0
    float acceleration = 0.02f;
    float grip = 0.2f;
    float steerBrake = 0.5f;
};
void WriteOtherCarDataScripts(const std::filesystem::path& root, const stOtherCarFixture& car = {});
// The scripts' speeds (km/h): the fixture's plus 10 per type and 1 per course.
float FixtureTrafficSpeed(float base, int type, int course);

// Every traffic script above, and for each course both traffic files of the tree
// (TreeTrafficEntries).
void WriteTreeTraffic(const std::filesystem::path& root);
// The tree's traffic of a course: first TREE_TRAFFIC_AT_START entries at point 0 of lap
// 0 (served at once), the k-th (from 1) k × TREE_TRAFFIC_AHEAD centre points on from the
// goal line; then on each of laps 0..3, every TREE_TRAFFIC_STEP centre
// points from TREE_TRAFFIC_FIRST, a car TREE_TRAFFIC_AHEAD centre points ahead of that
// point, midway between two points of traffic line (entry index mod 2, the lines at
// radius offsets `offsets`, TREE_TRAFFIC_OFFSETS in the tree), of type (index mod 4) and
// colour (index mod 3).
std::vector<stTrafficEntryFixture> TreeTrafficEntries(int course, const std::array<float, 2>& offsets);
constexpr int TREE_TRAFFIC_FIRST = 10;
constexpr int TREE_TRAFFIC_STEP = 15;
constexpr int TREE_TRAFFIC_AHEAD = 20;
constexpr int TREE_TRAFFIC_AT_START = 3;
