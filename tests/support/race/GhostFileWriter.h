#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "race/CarData.h"
#include "race/GhostFile.h"

// Writers of ghost files, each at the very path the program reads below `root`: the
// defaults under "data/def_ghost/" (plain files) and the copies in the save area
// ("save0/ghost/", "save1/ghost/", framed as mirrored saves).

// A ghost file's fields. The count and the check value are written as the keys give
// them unless set, so that a fixture can disagree with its own keys.
struct stGhostFixture {
    int32_t bikeType = 0;
    int32_t bikeColor = 0;
    float goalTime = 0.0f;
    int32_t version = nsCarData::DATA_VERSION;
    std::vector<stKeyData> keys;
    std::optional<int32_t> count;
    std::optional<int32_t> check;
};

// A ghost of `keys` keys, one every `spacing` frames from frame 0, whose inputs follow
// from `seed`, so that ghosts of different seeds differ in every key.
stGhostFixture SampleGhost(int keys, int seed, int spacing = 7);

// The file's bytes: 20 bytes of header, version and count, 19 per key, the check value.
std::string GhostPayload(const stGhostFixture& ghost);

// "data/def_ghost/" + name.
void WriteDefaultGhost(const std::string& root, const std::string& name, const stGhostFixture& ghost);
// "save0/ghost/" + name (backupNo 0) or "save1/ghost/" + name (1).
void WriteSavedGhostCopy(const std::string& root, int backupNo, const std::string& name, const stGhostFixture& ghost);
// Both copies.
void WriteSavedGhost(const std::string& root, const std::string& name, const stGhostFixture& ghost);

// The default files of the five courses' best ghosts ("def_gh_syutokou.bin" ...), title
// ghosts ("title_gh_syutokou.bin" ...) and demo-play ghosts ("gh_playdemo_sy.bin" ...),
// and "gh_tutorial.bin": each a sample ghost of its own, on bike `course` for a course's
// files and bike 0 for the tutorial.
void WriteDefaultGhosts(const std::string& root);

// A demo-play ghost that rides the tree's course (TreeTrack) round and round: full
// throttle all the way, straight up the lead-in and from the goal line on round the ring
// with the steering held towards its inside, on bike `course`. Its keys reach past the
// latest window of the tree's records.
stGhostFixture RiddenPlayGhost(int course);
constexpr int RIDDEN_PLAY_SPACING = 7;
constexpr int RIDDEN_PLAY_FRAMES = 3000;

// The tutorial's ghost: keys every TUTORIAL_GHOST_SPACING frames from frame 0 until past
// the tutorial's last ridden frame (its first pose, 847 frames in the bike scenes and 10
// in the fade-out), on bike 0.
constexpr int TUTORIAL_GHOST_SPACING = 7;
constexpr int TUTORIAL_GHOST_KEYS = 1 + (1 + 847 + 10) / TUTORIAL_GHOST_SPACING + 1;
stGhostFixture TutorialGhost();

// The names the program gives the five courses' ghosts, in course order.
extern const char* const BestGhostNames[5];
extern const char* const TitleGhostNames[5];
extern const char* const PlayDemoGhostNames[5];
