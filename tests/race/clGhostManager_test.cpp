/*
 * Covers the ghost store from recording to replay. record() adds a key when the inputs change,
 * dump() writes the keys to both save folders under a name chosen by the dump kind,
 * loadBestGhost() reads a file into one of two slots, and getKeyData() walks a slot frame by frame
 * with an index the caller passes back. A payload is a 20-byte header with the key count at byte
 * 16, then 19 bytes per key, then a 4-byte check value. Static calls swap the work file in,
 * restore defaults and compare file times, and the work space supplies course, bike and ghost
 * switch.
 */
#include "race/clGhostManager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "race/clPlayDemoManager.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/PlayDemoWriter.h"
#include "tests/support/race/RankingWriter.h"

namespace {

namespace fs = std::filesystem;

// The store's error blocks open and close with this line of 51 marks.
const std::string Rule(51, '!');

// Copies the bytes because the offsets need not be aligned, such as 39 for the check value of a
// one-key file. The caller makes sure that four bytes exist at `at`.
int32_t ReadInt(const std::string& bytes, std::size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Floats are compared exactly: a key must come back from a file with the values it was recorded
// with.
bool SameKey(const stKeyData& a, const stKeyData& b)
{
    return a.frame == b.frame && a.steer == b.steer && a.accel == b.accel && a.brake == b.brake && a.flag1 == b.flag1 &&
           a.flag2 == b.flag2 && a.flag3 == b.flag3;
}

// A fresh save area in a working folder of its own, a work space without ghosts, and the
// shell and disk syncs recorded.
class GhostManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeSaveArea(root());
        WriteDataFile(root(), "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 0\n");
        // A time attack manager loads ghosts at construction when this is on; with it off the
        // slots start empty and a test decides what they hold.
        work.setUseGhost(false);
    }

    std::string root() const { return folder.path().string(); }
    // The payload of a save copy of "ghost/" + name.
    std::string saved(int backupNo, const std::string& name) const
    {
        return ReadSavePayload(root(), backupNo, "ghost/" + name);
    }
    // A manager that loads nothing (time attack without ghosts) and writes dump kind `kind`.
    std::optional<clGhostManager>& recorder(int kind = clGhostManager::DUMP_TIME_ATTACK)
    {
        // emplace() destroys the earlier manager first, so recorded keys and loaded slots don't
        // carry over from one call to the next.
        manager.emplace(clGhostManager::MODE_TIME_ATTACK, kind);
        return manager;
    }
    // A manager with slot `slot` loaded from the save copies of `ghost`; the load's result.
    bool loaded(const stGhostFixture& ghost, int slot = 0)
    {
        WriteSavedGhost(root(), "test.bin", ghost);
        // An existing manager is kept, so a test can load both slots, or the same slot twice, and
        // look at the combined result.
        if (!manager) {
            recorder();
        }
        return manager->loadBestGhost("test.bin", false, slot);
    }

    // The manager is destroyed first and the folder last, so the work space and the files outlive
    // the manager.
    TempWorkDir folder;
    FakeShell shell;
    clWorkSpace work;
    std::optional<clGhostManager> manager;
};

}  // namespace

TEST_F(GhostManagerTest, ConstantInputsRecordOneKeyAndA43BytePayloadWithCheckZero)
{
    recorder();
    // All 500 frames have equal inputs, so one key at frame 0 stands for them: 20 + 19 + 4 = 43
    // bytes.
    for (int frame = 0; frame < 500; ++frame) {
        manager->record(0.25f, 1.0f, 0.0f, true, false, false);
    }
    manager->dump();
    EXPECT_EQ(manager->getFileName(), "gh.bin.tmp");
    const std::string payload = saved(0, "gh.bin.tmp");
    ASSERT_EQ(payload.size(), 43u);
    EXPECT_EQ(ReadInt(payload, 16), 1) << "key count";
    // The single key is at frame 0 and adds nothing to the check value.
    EXPECT_EQ(ReadInt(payload, 39), 0) << "check value";
    EXPECT_EQ(saved(1, "gh.bin.tmp"), payload);
}

TEST_F(GhostManagerTest, AKeyAtFrame1234Adds34ToTheCheckValue)
{
    recorder();
    // Runs past frame 1234, where the throttle jumps from 0 to 1 and starts the second key.
    for (int frame = 0; frame < 1300; ++frame) {
        manager->record(0.0f, frame < 1234 ? 0.0f : 1.0f, 0.0f, false, false, false);
    }
    manager->dump();
    const std::string payload = saved(0, "gh.bin.tmp");
    ASSERT_EQ(payload.size(), 20u + 2 * 19 + 4);
    EXPECT_EQ(ReadInt(payload, 20 + 19), 1234) << "second key's frame";
    // The check value follows the two keys, at byte 20 + 38 = 58.
    EXPECT_EQ(ReadInt(payload, 20 + 2 * 19), 34);
}

// A key is added when a float input moves by more than 0.00001 from the last key or a
// flag differs.
TEST_F(GhostManagerTest, OnlyChangesBeyondTheThresholdOrOfAFlagRecordAKey)
{
    struct Case {
        const char* what;
        float steer, accel, brake;
        bool f1, f2, f3;
        std::size_t keys;
    };
    const float base = 0.5f;
    // The steps of 0.000005 are half the threshold and those of 0.0001 ten times it, which leaves
    // room for the rounding of float sums around 0.5.
    for (const Case& c : {Case{"throttle below the threshold", base, base + 0.000005f, base, false, false, false, 1},
                          Case{"throttle by 0.0001", base, base + 0.0001f, base, false, false, false, 2},
                          Case{"steering by 0.0001", base - 0.0001f, base, base, false, false, false, 2},
                          Case{"brake below the threshold", base, base, base - 0.000005f, false, false, false, 1},
                          Case{"brake by 0.0001", base, base, base + 0.0001f, false, false, false, 2},
                          Case{"flag 1", base, base, base, true, false, false, 2},
                          Case{"flag 3", base, base, base, false, false, true, 2},
                          Case{"nothing", base, base, base, false, false, false, 1}}) {
        recorder();
        manager->record(base, base, base, false, false, false);
        manager->record(c.steer, c.accel, c.brake, c.f1, c.f2, c.f3);
        const std::vector<stKeyData>& keys = manager->getRecordKeys();
        ASSERT_EQ(keys.size(), c.keys) << c.what;
        // The first record() makes a key at frame 0. If the second makes one it is at frame 1, so
        // the last key's frame is the key count less one.
        EXPECT_EQ(keys.back().frame, static_cast<int>(c.keys) - 1) << c.what;
    }
}

// Asked once a frame from frame 0, the walk gives every frame the inputs recorded for it.
TEST_F(GhostManagerTest, TheKeyWalkReplaysTheRecordedInputsFrameByFrame)
{
    recorder();
    std::vector<float> steering;
    for (int frame = 0; frame < 300; ++frame) {
        // The steering takes the values 0, 0.25, 0.5, 0.75 and 1, each held for 17 frames. They
        // are exact in binary, so they can be compared for equality after the round trip through
        // the file.
        steering.push_back(static_cast<float>((frame / 17) % 5) / 4.0f);
        // The flag is set for one frame in 50, so it makes one key when it rises and another a
        // frame later when it falls, as at frames 50 and 51.
        manager->record(steering.back(), 0.0f, 0.0f, frame % 50 == 0, false, false);
    }
    manager->dump();
    ASSERT_TRUE(manager->loadBestGhost("gh.bin.tmp", false, 1));
    int index = 0;
    int copyIndex = 0;
    for (int frame = 0; frame < 300; ++frame) {
        stKeyData key;
        stKeyData copy;
        // The returned index goes into the next call. The two walks keep separate indices because
        // one reads the file loaded into slot 1 and the other the keys still held from recording.
        index = manager->getKeyData(index, frame, 1, &key);
        copyIndex = manager->getCopyKey(copyIndex, frame, &copy);
        ASSERT_EQ(key.steer, steering[frame]) << "frame " << frame;
        ASSERT_EQ(key.flag1, frame % 50 == 0 ? 1 : 0) << "frame " << frame;
        ASSERT_TRUE(SameKey(key, copy)) << "frame " << frame;
        ASSERT_EQ(index, copyIndex);
    }
    // After the last key its inputs hold.
    stKeyData key;
    // Frame 1000 lies far beyond the 300 recorded, and the index stays on the last key.
    EXPECT_EQ(manager->getKeyData(index, 1000, 1, &key), index);
    EXPECT_EQ(key.steer, steering.back());
}

TEST_F(GhostManagerTest, FrameZeroRestartsTheWalkAtKeyZeroAndIndicesOutsideAreRefused)
{
    stGhostFixture ghost = SampleGhost(6, 3);
    ASSERT_TRUE(loaded(ghost));
    // Frame 0 gives key 0 from the first, second and last index alike, so a caller can restart a
    // replay without resetting its index.
    for (int index : {0, 1, 5}) {
        stKeyData key;
        EXPECT_EQ(manager->getKeyData(index, 0, 0, &key), 0) << index;
        EXPECT_TRUE(SameKey(key, ghost.keys[0])) << index;
    }
    stKeyData key;
    EXPECT_EQ(manager->getKeyData(2, ghost.keys[3].frame, 0, &key), 3) << "the next key starts at the frame";
    EXPECT_TRUE(SameKey(key, ghost.keys[3]));
    // One frame before the next key starts, the walk still answers the current key, so a key takes
    // effect exactly on its own frame.
    EXPECT_EQ(manager->getKeyData(2, ghost.keys[3].frame - 1, 0, &key), 2) << "it does not yet";
    EXPECT_TRUE(SameKey(key, ghost.keys[2]));
    EXPECT_EQ(manager->getKeyData(5, 9999, 0, &key), 5) << "the last key holds";
    // There are six keys, so 6 is the first index past the end. Such an index is refused even at
    // frame 0, where a valid one would go back to key 0.
    for (int index : {-1, 6}) {
        EXPECT_EQ(manager->getKeyData(index, 0, 0, &key), -1) << index;
    }
    // Slot 2 is the first one past the two slots, and index and frame are valid here, so the slot
    // alone causes the refusal.
    for (int slot : {-1, 2}) {
        EXPECT_EQ(manager->getKeyData(0, 0, slot, &key), -1) << slot;
    }
    EXPECT_EQ(manager->getKeyData(0, 0, 1, &key), -1) << "empty slot";
    EXPECT_EQ(manager->getCopyKey(0, 0, &key), -1) << "nothing recorded";
}

TEST_F(GhostManagerTest, ALoadTakesTheFilesHeaderAndKeysIntoItsSlot)
{
    stGhostFixture ghost = SampleGhost(30, 1);
    ghost.bikeType = 3;
    ghost.bikeColor = 2;
    ASSERT_TRUE(loaded(ghost, 1));
    EXPECT_EQ(manager->getBikeType(1), 3);
    EXPECT_EQ(manager->getBikeColor(1), 2);
    // Validity and best length look at slot 0, so a ghost in slot 1 doesn't change them.
    EXPECT_FALSE(manager->isGhostValid()) << "slot 0 stays empty";
    EXPECT_EQ(manager->getBestDataLength(), 0);
    ASSERT_TRUE(loaded(ghost, 0));
    EXPECT_TRUE(manager->isGhostValid());
    EXPECT_EQ(manager->getBestDataLength(), 30);
    EXPECT_EQ(manager->getBikeType(7), 3) << "another slot reads slot 0";
}

TEST_F(GhostManagerTest, AnotherVersionWordLoadsNoKeys)
{
    stGhostFixture ghost = SampleGhost(10, 2);
    ghost.version = nsCarData::DATA_VERSION + 1;
    EXPECT_FALSE(loaded(ghost));
    EXPECT_FALSE(manager->isGhostValid());
    EXPECT_EQ(manager->getBestDataLength(), 0);
}

// A bike type outside 0..4 loads no keys; the slot then answers bike 0, and every mode's
// car-status record is taken with bike 0.
TEST_F(GhostManagerTest, ABikeTypeOutsideTheTablesLoadsNoKeysAndReadsAsBikeZero)
{
    // The values lie just below, just above and far above the range 0 to 4.
    for (int bike : {-1, 5, 1000}) {
        stGhostFixture ghost = SampleGhost(10, 2);
        ghost.bikeType = bike;
        EXPECT_FALSE(loaded(ghost)) << bike;
        EXPECT_FALSE(manager->isGhostValid()) << bike;
        EXPECT_EQ(manager->getBikeType(0), 0) << bike;
        work.setCourse(4);
        // The table index is course * 5 + bike: 4 * 5 + 0 = 20.
        EXPECT_EQ(manager->getBikeData(0), nsCarData::CarStatusCarDataList[20]) << bike;
        EXPECT_EQ(manager->getBikeData(1), nsCarData::CarStatusCarDataList[20]) << bike;
        EXPECT_EQ(manager->getBikeData(3), nsCarData::CarStatusCarDataListTutorial[0]) << bike;
    }
}

TEST_F(GhostManagerTest, TheCarStatusRecordFollowsTheModeCourseAndSlotZerosBike)
{
    stGhostFixture ghost = SampleGhost(3, 0);
    ghost.bikeType = 3;
    ASSERT_TRUE(loaded(ghost));
    work.setCourse(2);
    // Course 2 with bike 3 gives 2 * 5 + 3 = 13.
    EXPECT_EQ(manager->getBikeData(clGhostManager::MODE_TIME_ATTACK), nsCarData::CarStatusCarDataList[13]);
    EXPECT_EQ(manager->getBikeData(clGhostManager::MODE_DEMO_RACE), nsCarData::CarStatusCarDataList[13]);
    // The tutorial takes bike 0's record although the slot holds bike 3; the title screen uses the
    // slot's bike.
    EXPECT_EQ(manager->getBikeData(clGhostManager::MODE_TUTORIAL), nsCarData::CarStatusCarDataListTutorial[0]);
    EXPECT_EQ(manager->getBikeData(clGhostManager::MODE_TITLE), nsCarData::CarStatusCarDataListTutorial[3]);
    for (const auto* table : {&nsCarData::CarStatusCarDataList}) {
        for (const _st_car_status_* record : *table) {
            EXPECT_EQ(record->data_version, 0);
        }
    }
}

TEST_F(GhostManagerTest, SlotsOutsideZeroAndOneAreRefused)
{
    stGhostFixture ghost = SampleGhost(3, 0);
    for (int slot : {-1, -1000, 2}) {
        // The first call creates the manager and the later ones reuse it, so the check after the
        // loop covers all three refusals.
        EXPECT_FALSE(loaded(ghost, slot)) << slot;
    }
    EXPECT_FALSE(manager->isGhostValid());
}

// A slot holds one file: a second load replaces the first one's keys, and a refused load
// leaves the slot empty.
TEST_F(GhostManagerTest, ALoadReplacesWhatTheSlotHeld)
{
    ASSERT_TRUE(loaded(SampleGhost(30, 1)));
    ASSERT_TRUE(loaded(SampleGhost(12, 2)));
    // Twelve keys and not 42: the second load clears the slot before it fills it.
    EXPECT_EQ(manager->getBestDataLength(), 12);
    stGhostFixture refused = SampleGhost(5, 3);
    refused.version = 7;
    EXPECT_FALSE(loaded(refused));
    // The refused file also clears the slot: the twelve keys of the load before are gone.
    EXPECT_EQ(manager->getBestDataLength(), 0);
}

TEST_F(GhostManagerTest, AWrongCheckValueIsReportedButTheKeysStay)
{
    stGhostFixture ghost = SampleGhost(8, 4);
    ghost.check = 12345;
    EXPECT_FALSE(loaded(ghost));
    // A false result doesn't mean an empty slot. A wrong version or bike type leaves no keys, but
    // a wrong check value leaves the eight read from the file.
    EXPECT_EQ(manager->getBestDataLength(), 8);
}

// Whatever the count says, only the whole keys the file holds are read, and a file cut
// before its check value does not pass.
TEST_F(GhostManagerTest, TheKeyCountIsHeldToTheBytesOfTheFile)
{
    struct Case {
        const char* what;
        // Without a value the header keeps the true count of ten.
        std::optional<int32_t> count;
        std::size_t cut;  // bytes taken off the end
        bool result;
        int keys;
    };
    // The whole file has 20 + 190 + 4 = 214 bytes. Cutting 14 leaves 200, which is the header,
    // nine keys and 9 bytes of the tenth. Cutting 198 leaves 16, so the count itself is gone. With
    // the count at 4, the four bytes after the fourth key are taken as the check value and don't
    // match. The huge count is held to the ten keys present, after which the real check value is
    // found.
    for (const Case& c :
         {Case{"whole", std::nullopt, 0, true, 10}, Case{"count 4", 4, 0, false, 4},
          Case{"negative count: no keys, then a 0 read as their check", -5, 0, true, 0},
          Case{"huge count", 0x7FFFFFFF, 0, true, 10}, Case{"no check value", std::nullopt, 4, false, 10},
          Case{"half a key", std::nullopt, 4 + 10, false, 9},
          Case{"header only", std::nullopt, 4 + 19 * 10 + 4, false, 0}}) {
        stGhostFixture ghost = SampleGhost(10, 5);
        ghost.count = c.count;
        std::string payload = GhostPayload(ghost);
        payload.resize(payload.size() - c.cut);
        WriteSaveCopy(root(), 0, "ghost/cut.bin", payload);
        // Both copies get the same cut, so an intact second copy can't stand in for the damaged
        // one.
        WriteSaveCopy(root(), 1, "ghost/cut.bin", payload);
        recorder();
        EXPECT_EQ(manager->loadBestGhost("cut.bin", false, 0), c.result) << c.what;
        EXPECT_EQ(manager->getBestDataLength(), c.keys) << c.what;
    }
    // These sizes end before the key count at byte 16. The load fails and the colour reads 0
    // instead of a value from a partly read header.
    for (std::size_t size : {0u, 3u, 15u}) {
        WriteSaveCopy(root(), 0, "ghost/short.bin", GhostPayload(SampleGhost(1, 0)).substr(0, size));
        recorder();
        EXPECT_FALSE(manager->loadBestGhost("short.bin", false, 0)) << size;
        EXPECT_EQ(manager->getBikeColor(0), 0) << size;
    }
}

TEST_F(GhostManagerTest, AMissingSaveIsPutBackFromItsDefault)
{
    stGhostFixture ghost = SampleGhost(9, 6);
    // The default of a best ghost has the save's name with "def_" in front.
    WriteDefaultGhost(root(), "def_gh_wangan.bin", ghost);
    recorder();
    EXPECT_TRUE(manager->loadBestGhost("gh_wangan.bin", false, 0));
    EXPECT_EQ(manager->getBestDataLength(), 9);
    // The default is written into both save folders as well as loaded, so the next load finds a
    // save.
    EXPECT_EQ(saved(0, "gh_wangan.bin"), GhostPayload(ghost));
    EXPECT_EQ(saved(1, "gh_wangan.bin"), GhostPayload(ghost));

    // A save that exists is read as it is.
    WriteSavedGhost(root(), "gh_wangan.bin", SampleGhost(4, 7));
    EXPECT_TRUE(manager->loadBestGhost("gh_wangan.bin", false, 0));
    EXPECT_EQ(manager->getBestDataLength(), 4);

    // Without a default the slot stays empty.
    EXPECT_FALSE(manager->loadBestGhost("gh_koujyou.bin", false, 0));
    EXPECT_FALSE(manager->isGhostValid());
}

TEST_F(GhostManagerTest, TakingTheDefaultReplacesTheSaveFromTheDefaultOfTheSameName)
{
    WriteDefaultGhost(root(), "title_gh_wangan.bin", SampleGhost(11, 1));
    WriteSavedGhost(root(), "title_gh_wangan.bin", SampleGhost(4, 2));
    recorder();
    // With the second argument true, the default is taken although a save exists: the slot gets
    // the default's eleven keys and not the save's four.
    EXPECT_TRUE(manager->loadBestGhost("title_gh_wangan.bin", true, 0));
    EXPECT_EQ(manager->getBestDataLength(), 11);
    EXPECT_EQ(saved(1, "title_gh_wangan.bin"), GhostPayload(SampleGhost(11, 1)));
}

TEST_F(GhostManagerTest, TheDumpKindNamesTheFileAndTheWorkSpaceGivesTheHeader)
{
    struct Case {
        int kind;
        const char* file;
    };
    work.setCourse(3);
    work.setBikeType(2);
    work.setBikeColor(3);
    work.setGoalTime(83.456f);
    // Kind 7 is unknown and gets the tutorial's file name, as kind 2 does. Kind 4, which writes no
    // file, has a test of its own.
    for (const Case& c : {Case{0, "gh.bin.tmp"}, Case{1, "gh_playdemo_wg.bin"}, Case{2, "gh_tutorial.bin"},
                          Case{3, "title_gh_wangan.bin"}, Case{7, "gh_tutorial.bin"}}) {
        recorder(c.kind);
        manager->record(0.1f, 0.2f, 0.3f, true, false, true);
        manager->dump();
        EXPECT_EQ(manager->getFileName(), c.file) << c.kind;
        ASSERT_TRUE(manager->loadBestGhost(c.file, false, 0)) << c.kind;
        EXPECT_EQ(manager->getBikeType(0), 2) << c.kind;
        EXPECT_EQ(manager->getBikeColor(0), 3) << c.kind;
        stKeyData key;
        ASSERT_EQ(manager->getKeyData(0, 0, 0, &key), 0);
        // The first key read back must equal the one still held from recording, which checks the
        // inputs and flags of the round trip.
        EXPECT_TRUE(SameKey(key, manager->getRecordKeys()[0])) << c.kind;
        const std::string payload = saved(0, c.file);
        float goal = 0.0f;
        // The goal time is the float at byte 8 of the header.
        std::memcpy(&goal, payload.data() + 8, sizeof goal);
        EXPECT_EQ(goal, 83.456f) << c.kind;
    }
}

TEST_F(GhostManagerTest, DumpKindFourWritesNothing)
{
    recorder(clGhostManager::DUMP_NONE);
    manager->record(0.0f, 0.0f, 0.0f, false, false, false);
    manager->dump();
    EXPECT_EQ(manager->getFileName(), "");
    // The empty folder exists because the fixture makes the save area; is_empty() throws for a
    // missing path.
    EXPECT_TRUE(fs::is_empty(folder.path() / "save0/ghost"));
}

TEST_F(GhostManagerTest, ADumpKindAboveZeroSetsTheTransmissionToAutomatic)
{
    for (int kind : {0, 1, 4}) {
        // Set again for each kind, because the work space keeps the automatic transmission that an
        // earlier kind may have chosen.
        work.setTransmission(TRANSMISSION_MANUAL);
        recorder(kind);
        EXPECT_EQ(work.getTransmission(), kind > 0 ? TRANSMISSION_AUTOMATIC : TRANSMISSION_MANUAL) << kind;
    }
}

TEST_F(GhostManagerTest, ANegativeDumpKindComesFromTheScript)
{
    // Replaces the fixture's script, which says 0, before the manager is built and reads it.
    WriteDataFile(root(), "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 4\n");
    work.setTransmission(TRANSMISSION_MANUAL);
    manager.emplace(clGhostManager::MODE_TIME_ATTACK, -1);
    // The transmission has changed right after construction, so the script's value is already in
    // use before anything is recorded.
    EXPECT_EQ(work.getTransmission(), TRANSMISSION_AUTOMATIC);
    manager->record(0.0f, 0.0f, 0.0f, false, false, false);
    manager->dump();
    EXPECT_TRUE(fs::is_empty(folder.path() / "save0/ghost")) << "dump kind 4";
}

// Each mode loads its ghosts when the work space uses a ghost or the mode is not time
// attack.
TEST_F(GhostManagerTest, EachModeLoadsItsGhosts)
{
    WriteDefaultGhosts(root());
    work.setCourse(1);
    // Takes the expected key count from byte 16 of the default file itself, so the test follows
    // the fixture files if their lengths change.
    const auto length = [this](const std::string& name) {
        return ReadInt(ReadDataFile(root(), "data/def_ghost/" + name), 16);
    };

    manager.emplace(clGhostManager::MODE_TIME_ATTACK, 0);
    EXPECT_FALSE(manager->isGhostValid()) << "time attack without ghosts";
    work.setUseGhost(true);
    manager.emplace(clGhostManager::MODE_TIME_ATTACK, 0);
    // The save is missing, so this load goes through the default of course 1.
    EXPECT_EQ(manager->getBestDataLength(), length("def_gh_yukimichi.bin"));
    EXPECT_EQ(manager->getBikeType(0), 1);
    work.setUseGhost(false);

    manager.emplace(clGhostManager::MODE_TITLE, 4);
    // The ghost switch is off again, yet the title mode loads its ghost; the switch matters to
    // time attack.
    EXPECT_TRUE(manager->isGhostValid());
    EXPECT_EQ(saved(0, "title_gh_yukimichi.bin"), ReadDataFile(root(), "data/def_ghost/title_gh_yukimichi.bin"));

    manager.emplace(clGhostManager::MODE_TUTORIAL, 4);
    EXPECT_EQ(manager->getBestDataLength(), length("gh_tutorial.bin") + length("def_gh_yukimichi.bin"))
        << "the tutorial's keys, the course's best ghost's behind them";
    EXPECT_EQ(manager->getBikeType(0), 1) << "the best ghost's header";

    {
        WritePlayDemos(root());
        clPlayDemoManager demos;
        // The demo manager has to exist with its number set before the ghost store is built,
        // because the store picks the demo's ghost at construction. It is destroyed at the end of
        // this block, so the store built after it finds no demo.
        demos.setDataNumber(4);
        manager.emplace(clGhostManager::MODE_DEMO_RACE, 4);
        EXPECT_EQ(manager->getBikeType(1), 4) << "the demo play's ghost in slot 1";
        EXPECT_TRUE(manager->isGhostValid()) << "the course's best ghost in slot 0";
        EXPECT_EQ(manager->getBikeType(0), 1);
    }
    manager.emplace(clGhostManager::MODE_DEMO_RACE, 4);
    EXPECT_EQ(manager->getKeyData(0, 0, 1, nullptr), -1) << "no demo plays, slot 1 empty";
}

// The tutorial loads its ghost and then the course's best ghost into the same slot: the
// best ghost's header replaces the tutorial's and its keys follow the tutorial's, where
// the key walk never reaches them; a missing best ghost is put back from its default.
TEST_F(GhostManagerTest, TheTutorialWalksItsOwnKeysUnderTheBestGhostsHeaderAndPutsBackAMissingBestGhost)
{
    WriteDefaultGhosts(root());
    work.setCourse(2);
    manager.emplace(clGhostManager::MODE_TUTORIAL, 4);
    // The best ghost of course 2 has no save at first; building the tutorial's store creates it
    // from the default.
    EXPECT_EQ(saved(0, "gh_honmachi.bin"), ReadDataFile(root(), "data/def_ghost/def_gh_honmachi.bin"));
    EXPECT_EQ(saved(1, "gh_honmachi.bin"), saved(0, "gh_honmachi.bin"));
    EXPECT_EQ(manager->getBikeType(0), 2);
    EXPECT_EQ(manager->getBikeColor(0), 2);
    const std::vector<stKeyData> tutorial = TutorialGhost().keys;
    // The slot holds both ghosts' keys, with the best ghost's 40 at the end.
    EXPECT_EQ(manager->getBestDataLength(), TUTORIAL_GHOST_KEYS + 40);
    int index = 0;
    std::size_t expected = 0;
    // Goes 100 frames beyond the tutorial's last key, where a walk that ran on into the best
    // ghost's keys would show.
    for (int frame = 0; frame <= tutorial.back().frame + 100; ++frame) {
        stKeyData key{};
        index = manager->getKeyData(index, frame, 0, &key);
        // The expected index comes from the tutorial's keys alone, so it can't pass their last
        // one, whatever follows in the slot.
        while (expected + 1 < tutorial.size() && tutorial[expected + 1].frame <= frame) {
            ++expected;
        }
        ASSERT_EQ(index, static_cast<int>(expected)) << frame;
        EXPECT_TRUE(SameKey(key, tutorial[expected])) << frame;
    }
}

TEST_F(GhostManagerTest, TheSwapMakesTheWorkFileTheCoursesBestGhostInBothFolders)
{
    recorder();
    manager->record(0.5f, 0.5f, 0.0f, false, false, false);
    manager->dump();
    const std::string payload = saved(0, "gh.bin.tmp");
    // Empties the log after the dump, so the entries checked below belong to the swap.
    shell.clear();
    clGhostManager::dataSwap(2);
    EXPECT_EQ(saved(0, "gh_honmachi.bin"), payload);
    EXPECT_EQ(saved(1, "gh_honmachi.bin"), payload);
    // The work file is moved and not copied, so a second swap would find nothing to move.
    EXPECT_FALSE(fs::exists(folder.path() / "save0/ghost/gh.bin.tmp"));
    EXPECT_EQ(shell.entries(), (std::vector<std::string>{"sync()", "sync()"}));

    // A course outside 0 to 4 ends the call before any disk sync.
    for (int course : {-1, 5}) {
        shell.clear();
        clGhostManager::dataSwap(course);
        EXPECT_TRUE(shell.entries().empty()) << course;
    }
}

TEST_F(GhostManagerTest, AFailedSwapPrintsTheErrorBlockAndStillHandlesTheOtherFolder)
{
    recorder();
    manager->record(0.5f, 0.5f, 0.0f, false, false, false);
    manager->dump();
    // The work file is removed from save0 alone, so the swap fails there and must go on to save1,
    // where the file is still in place.
    fs::remove(folder.path() / "save0/ghost/gh.bin.tmp");
    testing::internal::CaptureStdout();
    clGhostManager::dataSwap(0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, Rule + "\n!!!! ERROR : ghost data swap error@dataSwap\n!!!! VALUE : 0\n" + Rule + "\n");
    EXPECT_FALSE(fs::exists(folder.path() / "save0/ghost/gh_syutokou.bin"));
    EXPECT_TRUE(fs::exists(folder.path() / "save1/ghost/gh_syutokou.bin"));
}

TEST_F(GhostManagerTest, TheDefaultsAreCopiedIntoBothSaveCopies)
{
    WriteDefaultGhosts(root());
    clGhostManager::defDataLoad();
    for (const char* name : TitleGhostNames) {
        EXPECT_EQ(saved(0, name), ReadDataFile(root(), std::string("data/def_ghost/") + name)) << name;
        EXPECT_EQ(saved(1, name), saved(0, name)) << name;
    }
    EXPECT_EQ(saved(1, "gh_tutorial.bin"), ReadDataFile(root(), "data/def_ghost/gh_tutorial.bin"));
    EXPECT_FALSE(fs::exists(folder.path() / "save0/ghost/gh_syutokou.bin")) << "best ghosts are left alone";

    // Given a course, this restores the best ghost of that course and leaves the others alone, as
    // the missing file of course 4 shows.
    clGhostManager::dataInitialize(3);
    EXPECT_EQ(saved(0, "gh_wangan.bin"), ReadDataFile(root(), "data/def_ghost/def_gh_wangan.bin"));
    EXPECT_FALSE(fs::exists(folder.path() / "save0/ghost/gh_koujyou.bin"));
    // The loop after these three calls checks their combined result: by then the best ghosts of
    // all courses are in place.
    clGhostManager::dataInitialize(5);
    clGhostManager::dataInitialize(-1);
    clGhostManager::dataInitialize();
    for (const char* name : BestGhostNames) {
        EXPECT_EQ(saved(1, name), ReadDataFile(root(), std::string("data/def_ghost/def_") + name)) << name;
    }
}

// The time check compares the status-change time of the course's best ghost with the
// modification time of its monthly record, taking the earlier copy of each.
class GhostTimeCheckTest : public GhostManagerTest {
protected:
    static constexpr const char* Record = "ranking/ta_month/1-0.rank";

    long long ghostTime(int backupNo) const
    {
        struct stat status {};
        // The structure starts zeroed, so a copy that doesn't exist gives time 0.
        stat((folder.path() / (backupNo == 0 ? "save0" : "save1") / "ghost/gh_yukimichi.bin").c_str(), &status);
        // The status-change time can't be set by a program, unlike the modification time. The
        // tests therefore read the ghost's time and set the record's time relative to it.
        return status.st_ctim.tv_sec;
    }
    // Sets the modification time of a save copy.
    void touch(int backupNo, const std::string& name, long long mtime)
    {
        const fs::path path = folder.path() / (backupNo == 0 ? "save0/" : "save1/") / name;
        // The first entry is the access time and the second the modification time, which is the
        // one the check reads.
        const timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    void writeRecord(int backupNo, long long mtime)
    {
        WriteSaveCopy(root(), backupNo, Record, "record");
        // Has to follow the write, which would set the modification time to now.
        touch(backupNo, Record, mtime);
    }
    bool check(std::string* printed = nullptr)
    {
        testing::internal::CaptureStdout();
        const bool result = clGhostManager::dataInitDependTimeDiff(1, Record);
        const std::string text = testing::internal::GetCapturedStdout();
        // A caller that passes no string still has the output captured, so it doesn't clutter the
        // test log.
        if (printed != nullptr) {
            *printed = text;
        }
        return result;
    }
};

TEST_F(GhostTimeCheckTest, TheEarlierRecordCopyDecides)
{
    WriteSavedGhostCopy(root(), 0, "gh_yukimichi.bin", SampleGhost(1, 0));
    const long long ghost = ghostTime(0);
    // 30 seconds are within the allowed 60 and 3600 are not, so a false result shows that the
    // earlier record was the one compared.
    writeRecord(0, ghost + 30);
    writeRecord(1, ghost + 3600);
    std::string printed;
    EXPECT_FALSE(check(&printed)) << "save0's record is the earlier";
    EXPECT_EQ(printed, "gdate epoch:" + std::to_string(ghost) + "  rdate epoch:" + std::to_string(ghost + 30) + "\n");
    writeRecord(1, ghost - 100);
    // The record is now 100 seconds before the ghost. The gap counts in either direction and is
    // printed without a sign.
    EXPECT_TRUE(check(&printed)) << "save1's record is the earlier";
    EXPECT_NE(printed.find("!!!!!!!!!! ghost initialize because of Time Diff.100 !!!!!!!!!!\n"), std::string::npos)
        << printed;
}

TEST_F(GhostTimeCheckTest, TheEarlierGhostCopyDecides)
{
    WriteSavedGhostCopy(root(), 1, "gh_yukimichi.bin", SampleGhost(1, 0));
    // Times are compared in whole seconds, so a wait of more than one second makes the two copies
    // differ.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    WriteSavedGhostCopy(root(), 0, "gh_yukimichi.bin", SampleGhost(1, 0));
    const long long earlier = ghostTime(1);
    ASSERT_LT(earlier, ghostTime(0));
    // A gap of 60 seconds still passes and 61 does not. The two cases also lie on opposite sides
    // of the ghost's time.
    writeRecord(0, earlier - 60);
    EXPECT_FALSE(check()) << "60 s from the earlier copy";
    writeRecord(0, earlier + 61);
    EXPECT_TRUE(check()) << "61 s from the earlier copy";
}

TEST_F(GhostTimeCheckTest, AMissingGhostOrRecordOrAnotherCourseChecksNothing)
{
    // A record time of 0 is decades from the present, so if the ghost weren't missing the check
    // would answer true.
    writeRecord(1, 0);
    std::string printed;
    EXPECT_FALSE(check(&printed)) << "no ghost";
    EXPECT_EQ(printed, "");
    // The record was written to save1 alone, so removing this folder leaves no copy of it.
    fs::remove_all(folder.path() / "save1/ranking/ta_month");
    WriteSavedGhost(root(), "gh_yukimichi.bin", SampleGhost(1, 0));
    EXPECT_FALSE(check(&printed)) << "no record";
    EXPECT_EQ(printed, "");
    // Ghost and record now both exist and lie far apart, so the false results below come from the
    // course number alone.
    writeRecord(0, 0);
    for (int course : {-1, 5}) {
        EXPECT_FALSE(clGhostManager::dataInitDependTimeDiff(course, Record)) << course;
    }
}

// Without a record name the check asks the rankings for the course's monthly record 0
// (a sheet default has no file: a placed result is needed).
TEST_F(GhostTimeCheckTest, TheRankingsNameTheMonthlyRecordToCheck)
{
    WriteRankingSheets(root());
    clRankingDataManager rankings;
    tRankingRecordTA result;
    result.setCourse(1);
    result.setTimeMs(1000);
    // The result 0 is the place reached: the time heads the monthly list, and record 0 is the one
    // the check asks for.
    ASSERT_EQ(rankings.insertTA(result, clRankingDataManager::TYPE_MONTHLY), 0);
    const std::string record =
        "ranking/ta_month/" + rankings.getDataTA(1, 0, clRankingDataManager::TYPE_MONTHLY).getFileName();
    ASSERT_TRUE(fs::exists(folder.path() / "save1" / record)) << record;
    WriteSavedGhost(root(), "gh_yukimichi.bin", SampleGhost(1, 0));
    // Offsets are taken from the earlier ghost copy, since that is the one the check uses.
    const long long ghost = std::min(ghostTime(0), ghostTime(1));
    for (int backupNo : {0, 1}) {
        touch(backupNo, record, ghost + 20);
    }
    // The checks print their times; the captured text is dropped at the end.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(clGhostManager::dataInitDependTimeDiff(1));
    EXPECT_FALSE(clGhostManager::dataInitDependTimeDiff());
    // One copy is enough, because the earlier record decides: 500 seconds is beyond the limit of
    // 60.
    touch(1, record, ghost - 500);
    EXPECT_TRUE(clGhostManager::dataInitDependTimeDiff(1));
    EXPECT_FALSE(clGhostManager::dataInitDependTimeDiff(0)) << "no ghost of course 0";
    // Without a course the call goes through the courses and answers true if one of them has to be
    // reset.
    EXPECT_TRUE(clGhostManager::dataInitDependTimeDiff()) << "course 1's check";
    EXPECT_FALSE(clGhostManager::dataInitDependTimeDiff(5));
    testing::internal::GetCapturedStdout();
}
