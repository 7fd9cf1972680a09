#include "tests/support/race/GhostFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/DataTree.h"

const char* const BestGhostNames[5] = {
    "gh_syutokou.bin", "gh_yukimichi.bin", "gh_honmachi.bin", "gh_wangan.bin", "gh_koujyou.bin",
};
const char* const TitleGhostNames[5] = {
    "title_gh_syutokou.bin", "title_gh_yukimichi.bin", "title_gh_honmachi.bin",
    "title_gh_wangan.bin",   "title_gh_koujyou.bin",
};
const char* const PlayDemoGhostNames[5] = {
    "gh_playdemo_sy.bin", "gh_playdemo_ym.bin", "gh_playdemo_hm.bin", "gh_playdemo_wg.bin", "gh_playdemo_fc.bin",
};

namespace {

template <class T>
void Append(std::string& bytes, T value)
{
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

// Held towards the ring's inside from the goal line on, the bike rides round the ring
// lap after lap, leaning on its outer wall at some 100 km/h: no steering held the same
// all the way keeps a bike whose speed the walls change off both walls.
constexpr float RING_STEER = -0.8f;
// Full throttle from the rolling start: the bike gathers speed for ACCEL_FRAMES frames
// up to about TOP_UNITS a frame, and begins its turn TURN_EARLY units before the goal
// line, where the lead-in meets the ring.
constexpr double ACCEL_FRAMES = 240.0;
constexpr double TOP_UNITS = 6.3;
constexpr double TURN_EARLY = 100.0;

// The frame at which the bike, from the course's race start, begins its turn.
int TurnFrame(int course)
{
    const stTreeLoop loop = TreeLineLoop(course);
    const stTreeStart start = TreeCourseStarts(course)[0];
    const double c = std::cos(loop.startAngle);
    const double n = std::sin(loop.startAngle);
    const double along = -(start.x - (loop.x + loop.radius * c)) * n + (start.z - (loop.z + loop.radius * n)) * c;
    const double reach = std::max(-along - TURN_EARLY, 0.0);
    const double accelReach = TOP_UNITS * ACCEL_FRAMES / 2.0;
    if (reach <= accelReach) {
        return static_cast<int>(std::sqrt(2.0 * reach * ACCEL_FRAMES / TOP_UNITS));
    }
    return static_cast<int>(ACCEL_FRAMES + (reach - accelReach) / TOP_UNITS);
}

}  // namespace

stGhostFixture SampleGhost(int keys, int seed, int spacing)
{
    stGhostFixture ghost;
    ghost.bikeColor = seed % 4;
    ghost.goalTime = 60.0f + static_cast<float>(seed);
    for (int i = 0; i < keys; ++i) {
        const float phase = static_cast<float>((i + seed) % 21 - 10) / 10.0f;
        ghost.keys.push_back({i * spacing, phase, 0.5f + phase / 2.0f, phase < 0.0f ? -phase : 0.0f,
                              static_cast<uint8_t>(i == 0), static_cast<uint8_t>((i + seed) % 3 == 0),
                              static_cast<uint8_t>((i + seed) % 5 == 0)});
    }
    return ghost;
}

std::string GhostPayload(const stGhostFixture& ghost)
{
    std::string bytes;
    Append(bytes, ghost.bikeType);
    Append(bytes, ghost.bikeColor);
    Append(bytes, ghost.goalTime);
    Append(bytes, ghost.version);
    Append(bytes, ghost.count.value_or(static_cast<int32_t>(ghost.keys.size())));
    int32_t check = 0;
    for (const stKeyData& key : ghost.keys) {
        Append(bytes, key.frame);
        Append(bytes, key.steer);
        Append(bytes, key.accel);
        Append(bytes, key.brake);
        Append(bytes, key.flag1);
        Append(bytes, key.flag2);
        Append(bytes, key.flag3);
        check += key.frame % 100;
    }
    Append(bytes, ghost.check.value_or(check));
    return bytes;
}

void WriteDefaultGhost(const std::string& root, const std::string& name, const stGhostFixture& ghost)
{
    WriteDataFile(root, "data/def_ghost/" + name, GhostPayload(ghost));
}

void WriteSavedGhostCopy(const std::string& root, int backupNo, const std::string& name, const stGhostFixture& ghost)
{
    WriteSaveCopy(root, backupNo, "ghost/" + name, GhostPayload(ghost));
}

void WriteSavedGhost(const std::string& root, const std::string& name, const stGhostFixture& ghost)
{
    WriteSavedGhostCopy(root, 0, name, ghost);
    WriteSavedGhostCopy(root, 1, name, ghost);
}

void WriteDefaultGhosts(const std::string& root)
{
    for (int course = 0; course < 5; ++course) {
        const char* const names[] = {BestGhostNames[course], TitleGhostNames[course], PlayDemoGhostNames[course]};
        for (int kind = 0; kind < 3; ++kind) {
            const bool demoPlay = kind == 2;
            stGhostFixture ghost = demoPlay ? RiddenPlayGhost(course) : SampleGhost(40, course * 3 + kind);
            ghost.bikeType = course;
            WriteDefaultGhost(root, (kind == 0 ? "def_" : "") + std::string(names[kind]), ghost);
        }
    }
    WriteDefaultGhost(root, "gh_tutorial.bin", TutorialGhost());
}

stGhostFixture RiddenPlayGhost(int course)
{
    const int turn = TurnFrame(course);
    stGhostFixture ghost;
    ghost.bikeType = course;
    ghost.goalTime = 90.0f;
    for (int frame = 0; frame <= RIDDEN_PLAY_FRAMES; frame += RIDDEN_PLAY_SPACING) {
        ghost.keys.push_back({frame, frame < turn ? 0.0f : RING_STEER, 1.0f, 0.0f, 0, 0, 0});
    }
    return ghost;
}

stGhostFixture TutorialGhost()
{
    stGhostFixture ghost;
    for (int i = 0; i < TUTORIAL_GHOST_KEYS; ++i) {
        // Half throttle, weaving gently from side to side, a touch of brake now and then.
        const float steer = static_cast<float>(i % 24 - 12) / 40.0f;
        const float brake = i % 30 == 29 ? 0.5f : 0.0f;
        ghost.keys.push_back({i * TUTORIAL_GHOST_SPACING, steer, 0.5f, brake, 0, 0, 0});
    }
    return ghost;
}
