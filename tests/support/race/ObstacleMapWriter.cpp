/*
 * Encodes obstacle entries into map bytes and writes them where the obstacle manager looks for
 * them. The two fixture layouts use different frames: TreeObstacleMap places things by angle and
 * radial offset round a course's loop, OvalObstacleMap by distance ahead and to the right of the
 * ride's start pose. Both yield plain entry lists that the same encoder takes.
 */
#include "tests/support/race/ObstacleMapWriter.h"

#include <cmath>
#include <cstring>
#include <fstream>

#include "race/obs/clObstacleManager.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/PlayerCarFixtures.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    // Shifting gives the low byte first whatever the host's byte order: 0x01020304 goes out as 04
    // 03 02 01.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    // Copies the bit pattern instead of converting the value, so 1.0f becomes 0x3F800000 and not
    // 1.
    std::memcpy(&bits, &value, sizeof bits);
    Put32(out, bits);
}

}  // namespace

std::vector<uint8_t> BuildObstacleMap(const std::vector<stObstacleMapFixtureEntry>& entries)
{
    return BuildObstacleMap(entries, static_cast<int32_t>(entries.size()));
}

std::vector<uint8_t> BuildObstacleMap(const std::vector<stObstacleMapFixtureEntry>& entries, int32_t count)
{
    std::vector<uint8_t> out;
    // The count is written as given while the entries all follow, so the two may disagree; -1 goes
    // out as FF FF FF FF.
    Put32(out, static_cast<uint32_t>(count));
    for (const stObstacleMapFixtureEntry& e : entries) {
        PutFloat(out, e.x);
        PutFloat(out, e.z);
        PutFloat(out, e.heading);
        Put32(out, static_cast<uint32_t>(e.type));
    }
    return out;
}

void WriteObstacleMapBytes(const std::filesystem::path& root, int course, bool attract,
                           const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path path = root / clObstacleManager::getMapPath(course, attract);
    // An ofstream does not create missing folders, so they have to exist before the file is
    // opened.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteObstacleMap(const std::filesystem::path& root, int course, bool attract,
                      const std::vector<stObstacleMapFixtureEntry>& entries)
{
    WriteObstacleMapBytes(root, course, attract, BuildObstacleMap(entries));
}

std::vector<stObstacleMapFixtureEntry> TreeObstacleMap(int course)
{
    const stTreeLoop loop = TreeLineLoop(course);
    // Turns degrees past the loop's start angle and an offset from its radius into x and z; a
    // positive offset lies outside the loop, a negative one inside.
    const auto at = [&loop](float degrees, float offset) {
        const float angle = loop.startAngle + degrees * 3.14159265f / 180.0f;
        return std::pair<float, float>{loop.x + (loop.radius + offset) * std::cos(angle),
                                       loop.z + (loop.radius + offset) * std::sin(angle)};
    };
    std::vector<stObstacleMapFixtureEntry> entries;
    for (int i = 0; i < TREE_OBSTACLE_CONES; ++i) {
        // With 12 cones, a first angle of 3 and a step of 6, they stand at 3, 9, 15 and so on up
        // to 69 degrees.
        const auto [x, z] = at(TREE_OBSTACLE_FIRST + TREE_OBSTACLE_STEP * static_cast<float>(i), 0.0f);
        entries.push_back({x, z, 0.0f, 0});
    }
    const auto [bx, bz] = at(10.0f, 100.0f);
    // An entry has no height, so the stack is three entries at one and the same spot.
    for (int i = 0; i < 3; ++i) {
        entries.push_back({bx, bz, 0.0f, 20});
    }
    const auto [px, pz] = at(20.0f, -100.0f);
    entries.push_back({px, pz, 0.0f, 1});
    return entries;
}

void WriteTreeObstacleMaps(const std::filesystem::path& root)
{
    for (int course = 0; course < 5; ++course) {
        WriteObstacleMap(root, course, false, TreeObstacleMap(course));
    }
    // The attract map reuses the layout of course 0.
    WriteObstacleMap(root, 0, true, TreeObstacleMap(0));
}

std::vector<stObstacleMapFixtureEntry> OvalObstacleMap()
{
    const stRidePose start = RideStartPose();
    const float h = start.heading * 3.14159265f / 180.0f;
    // Heading 0 faces +z and 90 faces +x, so the sine gives x and the cosine z. At heading 0 the
    // right-hand vector below comes out as +x.
    const float ax = std::sin(h);
    const float az = std::cos(h);
    // To the right of travel.
    const float rx = az;
    const float rz = -ax;
    const auto at = [&](float ahead, float right, int type) {
        return stObstacleMapFixtureEntry{start.x + ax * ahead + rx * right, start.z + az * ahead + rz * right,
                                         start.heading, type};
    };
    std::vector<stObstacleMapFixtureEntry> entries;
    for (int i = 0; i < OVAL_CONE_ROW; ++i) {
        // Centres the row on the start pose's line: with 11 cones 6 units apart, i = 0 gives -30,
        // i = 5 gives 0 and i = 10 gives 30.
        const float right = (static_cast<float>(i) - (OVAL_CONE_ROW - 1) / 2.0f) * OVAL_CONE_SPACING;
        entries.push_back(at(OVAL_CONE_AHEAD, right, 0));
    }
    for (int i = 0; i < 3; ++i) {
        entries.push_back(at(OVAL_CONE_AHEAD + 200.0f, -60.0f, 20));
    }
    entries.push_back(at(OVAL_CONE_AHEAD + 200.0f, 60.0f, 1));
    return entries;
}
