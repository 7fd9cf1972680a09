#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "common/system/teSingleton.h"
#include "race/CarData.h"
#include "race/GhostFile.h"

// The time-attack ghosts. A ghost is the rider's inputs at the frames where they changed,
// not a path: the replaying bike feeds them through the same deterministic physics step
// as the player's, frame by frame. The manager records the run in progress, writes it to
// a ghost file in the mirrored save area ("ghost/" + name), installs a written run as a
// course's best ghost, loads up to two stored ghosts into two replay slots, puts back
// the defaults shipped under "data/def_ghost/", and tells the boot checks when a
// course's ghost no longer belongs to its monthly record.
//
// A race sequence creates it when none exists and deletes it at its end. The operations
// on the save area alone (the defaults, the swap, the time check) are static: start-up,
// the boot checks and the monthly check run them while no manager exists.
class clGhostManager {
public:
    enum emMode {
        MODE_TIME_ATTACK = 0,
        MODE_DEMO_RACE = 1,
        MODE_TUTORIAL = 2,
        MODE_TITLE = 3,
    };
    // What `dump` writes: 0 the time-attack work file "gh.bin.tmp", 1 the demo play's
    // ghost, 3 the title ghost, 4 nothing, any other the tutorial ghost.
    enum emDumpKind {
        DUMP_TIME_ATTACK = 0,
        DUMP_PLAY_DEMO = 1,
        DUMP_TUTORIAL = 2,
        DUMP_TITLE = 3,
        DUMP_NONE = 4,
    };
    static constexpr int SLOT_NUM = 2;
    static constexpr int COURSE_NUM = 5;
    // Room reserved for the recording while a ghost is in use.
    static constexpr std::size_t KEY_RESERVE = 2000;
    // A recorded input counts as changed when it moved by more than this.
    static constexpr float INPUT_EPSILON = 0.00001f;
    // A ghost and its monthly record written further apart than this (seconds) no longer
    // belong together.
    static constexpr long long TIME_DIFF_LIMIT = 60;

    // Best ghosts, attract ghosts and demo-play course codes, by course.
    static const std::array<const char*, COURSE_NUM> ghostFilePath;
    static const std::array<const char*, COURSE_NUM> titleGhostFilePath;
    static const std::array<const char*, COURSE_NUM> courseCode;
    static constexpr const char* TUTORIAL_GHOST = "gh_tutorial.bin";
    static constexpr const char* WORK_FILE = "gh.bin.tmp";

    static clGhostManager* getInstance() { return teSingleton<clGhostManager>::getInstance(); }

    // Reads "data/lua/cpu/ghost_config.lua" ("DUMP_TYPE" gives a negative dump kind) and,
    // when the work space uses a ghost or the mode is not time attack, loads the mode's
    // ghosts: the title ghost (mode 3); the selected demo play's ghost into slot 1 and
    // the course's best ghost into slot 0 (mode 1); the tutorial ghost and behind its
    // keys, under its header, the course's best ghost (mode 2); the course's best ghost
    // (mode 0). A dump kind above 0 sets the work space's transmission to automatic.
    clGhostManager(int mode, int dumpKind);
    ~clGhostManager();
    clGhostManager(const clGhostManager&) = delete;
    clGhostManager& operator=(const clGhostManager&) = delete;

    // One race frame of the recording: a key is added when the recording is empty, a
    // float input moved by more than INPUT_EPSILON from the last key or a flag differs.
    void record(float steer, float accel, float brake, bool flag1, bool flag2, bool flag3);
    // Writes the recording, under the work space's bike, colour and goal time, to the
    // file of the dump kind.
    void dump();
    // Reads "ghost/" + name into slot 0 or 1, replacing what the slot held. The save file
    // is first put back from its default ("data/def_ghost/" + name with `takeDefault`,
    // else only when it is missing, "data/def_ghost/def_" + name). A bike type outside
    // 0..4 or another car-status version loads no keys. True when keys were loaded and
    // the stored check value matched them (the keys stay in the slot when it did not).
    bool loadBestGhost(const char* name, bool takeDefault, int slot);

    // The key walk over a slot (or, getCopyKey, over the recording): -1 for a slot other
    // than 0 and 1 or an index outside the keys. Frame 0 restarts at key 0 (result 0);
    // otherwise the next key when it starts at `frame` (result index + 1), else the key
    // at `index` (result index). Asked once a frame with a counter from 0, it advances
    // exactly at each key's frame and holds the last key's inputs in between.
    int getKeyData(int index, int frame, int slot, stKeyData* out) const;
    int getCopyKey(int index, int frame, stKeyData* out) const;

    // A slot's bike type, 0 when the file held one outside 0..4; any slot other than 1
    // reads slot 0.
    int getBikeType(int slot) const;
    int getBikeColor(int slot) const;
    // The car-status record a replay drives with: mode 2 the tutorial table's first
    // record, mode 3 the tutorial record of slot 0's bike, otherwise the course table's
    // record of the current course and slot 0's bike.
    const _st_car_status_* getBikeData(int mode) const;
    // Keys in slot 0.
    int getBestDataLength() const;
    bool isGhostValid() const;
    // The name of the file `dump` last wrote ("" before).
    const std::string& getFileName() const { return m_file_name; }
    // The recording so far.
    const std::vector<stKeyData>& getRecordKeys() const { return m_record.keys; }

    // Makes the last written work file the course's best ghost in both save folders;
    // a failed rename prints the range-error block with the folder's index.
    static void dataSwap(int course);
    // Puts back the default best ghost of a course (0..4), or of all five; the one
    // course's answers whether its copy was written.
    static bool dataInitialize(int course);
    static void dataInitialize();
    // Whether a course's best ghost and the file of its monthly time-attack record 0 were
    // written more than TIME_DIFF_LIMIT apart: the ghost's status change and the
    // record's modification, the earlier copy of each. False for a course outside 0..4
    // or when either is missing. The rankings are made when there are none yet. The
    // second form checks every course; the third takes the record's file (relative to
    // the save folders) as given.
    static bool dataInitDependTimeDiff(int course);
    static bool dataInitDependTimeDiff();
    static bool dataInitDependTimeDiff(int course, const std::string& recordName);
    // Copies the five title ghosts and the tutorial ghost from the defaults.
    static void defDataLoad();

private:
    struct stSlot {
        nsGhostFile::stHeader header;
        std::vector<stKeyData> keys;
    };

    void loadModeGhosts_(int mode);
    // loadBestGhost into `target` without emptying it: the file's header replaces the
    // slot's and its keys follow the slot's.
    bool appendGhost_(const char* name, bool takeDefault, stSlot& target);
    const stSlot& slot_(int slot) const { return m_slots[slot == 1 ? 1 : 0]; }

    teSingletonRegistration<clGhostManager> m_registration{this};
    stSlot m_record;
    std::array<stSlot, SLOT_NUM> m_slots;
    int m_frame = 0;
    int m_dump_kind = 0;
    std::string m_file_name;
};
