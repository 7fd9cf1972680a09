/*
 * Reads an obstacle map and two sound settings once, in the constructor, and answers from them
 * afterwards. The map's count is checked against the file's size before entries are filled, so
 * later code can index them by position. Building an obstacle joins its entry with the shape data
 * of its type and compares it with the entries before it to find how high it stands. Model paths
 * and hit sounds depend on the type alone and need no instance.
 */
#include "race/obs/clObstacleManager.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "audio/SndInterface.h"
#include "common/lua/clLuaObject.h"
#include "common/system/RangeError.h"
#include "race/clWorkSpace.h"

namespace {

constexpr float DEG_TO_RAD = 3.14159265f / 180.0f;
constexpr int ENTRY_BYTES = 16;

const char* const MAP_PATH[] = {
    "data/obs_map/sy_obs_data.bin", "data/obs_map/ym_obs_data.bin", "data/obs_map/hm_obs_data.bin",
    "data/obs_map/wg_obs_data.bin", "data/obs_map/fc_obs_data.bin",
};

// Puts the lowest byte first whatever the host's byte order. The caller must have checked that at
// + 3 lies inside the vector.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

float ReadFloat(const std::vector<uint8_t>& bytes, size_t at)
{
    const uint32_t bits = ReadU32(bytes, at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A footprint corner turned by `heading` degrees and moved to (x, z).
stVector3 Place(const stVector3& corner, float heading, float x, float z)
{
    const float c = std::cos(heading * DEG_TO_RAD);
    const float s = std::sin(heading * DEG_TO_RAD);
    return {corner.x * c + corner.z * s + x, 0.0f, -corner.x * s + corner.z * c + z};
}

}  // namespace

clObstacleManager::clObstacleManager(bool attract)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    loadMap_(getMapPath(work != nullptr ? work->getCourse().getIndex() : 0, attract));
    loadSettings_();
}

clObstacleManager::~clObstacleManager() = default;

const char* clObstacleManager::getMapPath(int course, bool attract)
{
    if (attract) {
        return "data/obs_map/attract_obs_map.bin";
    }
    return course >= 1 && course <= 4 ? MAP_PATH[course] : MAP_PATH[0];
}

// A missing file, a negative count or a file shorter than its count says (a truncated
// map) all give an empty map: nothing is read or allocated past the file's bytes.
void clObstacleManager::loadMap_(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() < 4) {
        return;
    }
    const int32_t count = static_cast<int32_t>(ReadU32(bytes, 0));
    // A file of 36 bytes has room for (36 - 4) / 16 = 2 entries, so a count of 3 is refused;
    // surplus bytes after the last entry are ignored.
    if (count < 0 || static_cast<uint64_t>(count) > (bytes.size() - 4) / ENTRY_BYTES) {
        return;
    }
    m_entry.resize(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        const size_t at = 4 + static_cast<size_t>(k) * ENTRY_BYTES;
        stObstacleMapEntry& e = m_entry[static_cast<size_t>(k)];
        e.x = ReadFloat(bytes, at);
        e.z = ReadFloat(bytes, at + 4);
        e.heading = ReadFloat(bytes, at + 8);
        const uint32_t type = ReadU32(bytes, at + 12);
        // The comparison is unsigned, so a negative number in the file counts as too large and is
        // replaced as well.
        e.type = type < static_cast<uint32_t>(nsObs::TYPE_NUM) ? static_cast<int>(type) : nsObs::TYPE_PAUL;
    }
}

void clObstacleManager::loadSettings_()
{
    clLuaObject lua;
    lua.load("data/lua/env_sound.lua");
    double value = 0.0;
    m_effect_speed = lua.getNumber("OBS_EFFECT_SPEED", value) ? static_cast<float>(value) : 0.0f;
    value = 0.0;
    m_effect_range = lua.getNumber("OBS_EFFECT_RANGE", value) ? static_cast<float>(value) : 0.0f;
}

std::unique_ptr<clObstacle> clObstacleManager::newObstacle(int i) const
{
    if (i < 0 || i >= getCount()) {
        return nullptr;
    }
    const stObstacleMapEntry& e = m_entry[static_cast<size_t>(i)];
    const stObstacleData* R = nsObs::GetData(e.type);
    stVector3 P[4];
    for (int k = 0; k < 4; ++k) {
        P[k] = Place(R->footprint[k], e.heading, e.x, e.z);
    }
    const float a2 = 2.0f * R->footprint[0].x;
    const float b2 = 2.0f * R->footprint[0].z;
    // Squared centre distance below which the corners are compared at all. A corner at (0.5, 0.5)
    // gives (1 + 1) * 0.7 = 1.4, so centres less than about 1.18 apart qualify.
    const float limit = (a2 * a2 + b2 * b2) * 0.7f;
    float stack = 0.0f;
    for (int j = 0; j < i; ++j) {
        const stObstacleMapEntry& ej = m_entry[static_cast<size_t>(j)];
        const stObstacleData* Rj = nsObs::GetData(ej.type);
        const float dx = e.x - ej.x;
        const float dz = e.z - ej.z;
        // Written as a negated "less than" so that a distance that is not a number skips the entry
        // too.
        if (Rj->stackBase == 0 || !(dx * dx + dz * dz < limit)) {
            continue;
        }
        bool over = false;
        for (int k = 0; k < 4 && !over; ++k) {
            for (int l = 0; l < 4 && !over; ++l) {
                const stVector3 Q = Place(R->footprint[l], ej.heading, ej.x, ej.z);
                // Measures along the line from entry j to entry i: they overlap once some corner
                // of i is not beyond some corner of j. With centres 1 apart on x, corners at 0.4
                // and 0.6 give -0.2 * 1, an overlap; equal centres give 0, also an overlap.
                over = (P[k].x - Q.x) * dx + (P[k].z - Q.z) * dz <= 0.0f;
            }
        }
        if (over) {
            // Only earlier entries add height, so a base must come before whatever stands on it in
            // the map. Two overlapped bases of half height 0.5 give a stack of 2.
            stack += 2.0f * Rj->halfHeight;
        }
    }
    return std::make_unique<clObstacle>(e.x, e.z, e.heading, stack, e.type, i % nsObs::ADJ_TABLE_NUM);
}

const char* clObstacleManager::getModelPath(int type)
{
    if (type < 0 || type >= nsObs::MODEL_NUM) {
        error<int>("designated id is invalid", "getModelPath", type);
        return nsObs::dataList[nsObs::TYPE_PAUL].model;
    }
    return nsObs::dataList[type].model;
}

void clObstacleManager::playHitSound(int type)
{
    if (type < 0 || type >= nsObs::TYPE_NUM) {
        return;
    }
    const auto id = static_cast<nsAudio::emOneshotType>(nsObs::HitSound[type]);
    // A second hit during playback is dropped rather than restarting the sound.
    if (!nsAudio::SNDOneshotIsPlaying(id)) {
        nsAudio::SNDOneshotPlay(id);
    }
}
