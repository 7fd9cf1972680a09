/*
 * Tests the demo-play records from both sides. Most tests write record files into a temporary
 * folder, make a manager over them with `load`, select a record by number or by a random draw, and
 * compare what the getters answer. The later ones count frames, open a recording window, dump the
 * record for the work space's course and check the bytes on the disk and the log. Record files are
 * put in place before `load` is called, and each dump is made with a work space alive, since the
 * manager is not handed the course to name the file by.
 */
#include "race/clPlayDemoManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/util/nsRand.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/PlayDemoWriter.h"

namespace {

namespace fs = std::filesystem;

// Copies the bytes out instead of casting the pointer, so an offset needs no alignment. There is
// no bounds check: the caller has to make sure that at least four bytes follow `at`.
int32_t ReadInt(const std::string& bytes, std::size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The demo-play records of a working folder of its own; the manager is made by `load`.
class PlayDemoManagerTest : public testing::Test {
protected:
    std::string root() const { return folder.path().string(); }
    // Each call destroys the former manager and builds a new one in the same optional, as a
    // restart of the game would. Files written after the call belong to the next `load`.
    clPlayDemoManager& load()
    {
        demos.reset();
        demos.emplace();
        return *demos;
    }
    // The record file the manager wrote for course code `code`.
    std::string written(const char* code) const
    {
        return ReadDataFile(root(), std::string("data/playdemo/playdemo_") + code + ".bin");
    }

    TempWorkDir folder;
    std::optional<clPlayDemoManager> demos;
};

}  // namespace

TEST_F(PlayDemoManagerTest, TheEndFrameIsTheStartFramePlus1680WhateverTheFileHolds)
{
    // The stored end frame, 77, is deliberately at odds with the start frame: the getter must
    // answer 500 + 1680 = 2180 and ignore it.
    WritePlayDemo(root(), 2, {1, 2, 500, 77, "gh_playdemo_hm.bin"});
    clPlayDemoManager& manager = load();
    manager.setDataNumber(2);
    EXPECT_EQ(manager.getMode(), 1);
    EXPECT_EQ(manager.getCourse(), 2);
    EXPECT_EQ(manager.getStartFrame(), 500);
    EXPECT_EQ(manager.getEndFrame(), 2180);
    EXPECT_EQ(manager.getGhostName(), "gh_playdemo_hm.bin");
}

TEST_F(PlayDemoManagerTest, TheCameraSwitches900FramesAfterTheStart)
{
    WritePlayDemo(root(), 0, {0, 0, 300, 1980, "a.bin"});
    clPlayDemoManager& manager = load();
    manager.setDataNumber(0);
    struct Case {
        int frame;
        int camera;
    };
    // With the start at 300 the switch falls on frame 300 + 900 = 1200, so 1199 still gives camera
    // 0. Frame 5000 lies past the end frame, 1980, and keeps camera 1.
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{1199, 0}, Case{1200, 1}, Case{5000, 1}}) {
        EXPECT_EQ(manager.getCameraID(c.frame), c.camera) << c.frame;
    }
    // Record 1 was never written, so selecting it drops the valid selection, and the frame that
    // gave camera 1 a moment ago now gives 0.
    manager.setDataNumber(1);
    EXPECT_EQ(manager.getCameraID(5000), 0) << "no record selected";
}

// A record whose file is missing or shorter than 80 bytes is not valid: selected, it
// answers as when nothing is.
TEST_F(PlayDemoManagerTest, AMissingOrShortRecordAnswersAsNoSelection)
{
    // Cut one byte short of the full 80, the closest a record can come to being valid while it
    // still must be refused.
    WritePlayDemoFile(root(), 1, PlayDemoRecord({0, 1, 10, 1690, "ghost.bin"}).substr(0, 79));
    WritePlayDemo(root(), 3, {0, 3, 10, 1690, "ghost.bin"});
    clPlayDemoManager& manager = load();
    for (int n : {0, 1, 2, 4}) {
        manager.setDataNumber(n);
        EXPECT_EQ(manager.getMode(), -1) << n;
        EXPECT_EQ(manager.getCourse(), 0) << n;
        EXPECT_EQ(manager.getStartFrame(), 0) << n;
        EXPECT_EQ(manager.getEndFrame(), 0) << n;
        EXPECT_EQ(manager.getGhostName(), "") << n;
        EXPECT_EQ(manager.getCameraID(2000), 0) << n;
    }
    // The refused selections before this one leave nothing behind. Frame 2000 is past 10 + 900 =
    // 910, so camera 1 here shows that the zeros above came from the missing record and not from
    // the frame.
    manager.setDataNumber(3);
    EXPECT_EQ(manager.getMode(), 0);
    EXPECT_EQ(manager.getCameraID(2000), 1);
}

TEST_F(PlayDemoManagerTest, TheSelectionIsClampedIntoTheRecords)
{
    // Each record's course equals its own number, so `getCourse` tells which record is selected.
    for (int i = 0; i < 5; ++i) {
        WritePlayDemo(root(), i, {0, i, 0, 0, "g"});
    }
    clPlayDemoManager& manager = load();
    struct Case {
        int n;
        int course;
    };
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{3, 3}, Case{4, 4}, Case{9, 4}}) {
        manager.setDataNumber(c.n);
        EXPECT_EQ(manager.getCourse(), c.course) << c.n;
    }
}

TEST_F(PlayDemoManagerTest, ARandomSelectionNeverDrawsTheLastRecord)
{
    for (int i = 0; i < 5; ++i) {
        WritePlayDemo(root(), i, {0, i, 0, 0, "g"});
    }
    clPlayDemoManager& manager = load();
    bool drawn[5] = {};
    // Enough draws that missing one of four equally likely records is practically impossible: each
    // would be missed with a chance of 0.75 to the power of 200.
    for (int i = 0; i < 200; ++i) {
        manager.dataChange();
        drawn[manager.getCourse()] = true;
    }
    EXPECT_TRUE(drawn[0] && drawn[1] && drawn[2] && drawn[3]);
    EXPECT_FALSE(drawn[4]);
}

TEST_F(PlayDemoManagerTest, ACoursesSelectionTakesItsLastRecordOrKeepsTheRandomDraw)
{
    WritePlayDemo(root(), 0, {0, 2, 100, 0, "first"});
    WritePlayDemo(root(), 1, {0, 0, 0, 0, "other"});
    // Records 0 and 3 both hold course 2, and the higher number has to win. Several seeds are
    // tried because the result must not depend on where the random draw fell.
    WritePlayDemo(root(), 3, {0, 2, 300, 0, "last"});
    clPlayDemoManager& manager = load();
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        nsRand::Init(seed);
        manager.dataChange(2);
        EXPECT_EQ(manager.getGhostName(), "last") << seed;
    }
    // No record of course 4: the random draw stays, the same as a plain random selection.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        nsRand::Init(seed);
        manager.dataChange();
        const int mode = manager.getMode();
        const std::string name = manager.getGhostName();
        // Seeding again with the same value makes the course selection start from the same draw as
        // the plain one above, so the two results can be compared.
        nsRand::Init(seed);
        manager.dataChange(4);
        EXPECT_EQ(manager.getMode(), mode) << seed;
        EXPECT_EQ(manager.getGhostName(), name) << seed;
    }
    // The generator's state outlives this test, so a fixed seed is put back for whatever draws
    // next.
    nsRand::Init(5489);
}

// The name is read only within its 64 bytes; a course outside 0..4 names no course.
TEST_F(PlayDemoManagerTest, TheListNamesEachRecordsModeAndCourse)
{
    // Sixty-four characters fill the name field and leave no room for a terminating zero, so a
    // reader that looked for one would run past the record.
    WritePlayDemo(root(), 0, {0, 1, 0, 0, std::string(64, 'x')});
    WritePlayDemo(root(), 1, {1, 4, 0, 0, "b"});
    WritePlayDemo(root(), 2, {5, 7, 0, 0, "c"});
    WritePlayDemo(root(), 3, {1, -1, 0, 0, "d"});
    clPlayDemoManager& manager = load();
    // The mode is padded to 13 columns before the course. Mode 5 leaves its line empty, course -1
    // leaves only the padded mode, and the missing fifth record still gets its number.
    EXPECT_EQ(manager.getMemberString(),
              "PLAY DEMO DATA LIST\n"
              "1. SINGLE       YUKIMICHI\n"
              "2. TIME ATTACK  FACTORY\n"
              "3. \n"
              "4. TIME ATTACK  \n"
              "5. \n");
    manager.setDataNumber(0);
    EXPECT_EQ(manager.getGhostName(), std::string(64, 'x'));
    manager.setDataNumber(2);
    EXPECT_EQ(manager.getCourse(), 7) << "read as stored; the demo race clamps it";
}

TEST_F(PlayDemoManagerTest, TheRecordingWindowOpensOnceAndTheNoticeFollowsIt)
{
    clPlayDemoManager& manager = load();
    EXPECT_EQ(manager.getAnnounceText(), "PLEACE PUSH L3 AND START RECORDING");
    EXPECT_FALSE(manager.isRecording());
    // Frames that pass before the window opens must not shorten it: it starts at the counter's 40
    // and still has all 1680 frames to go.
    for (int i = 0; i < 40; ++i) {
        manager.incFrame();
    }
    EXPECT_TRUE(manager.recordStart());
    EXPECT_TRUE(manager.isRecording());
    EXPECT_EQ(manager.getAnnounceText(), "RECORDING.... REST TIME : 1680");
    manager.incFrame();
    EXPECT_FALSE(manager.recordStart()) << "a window is set";
    EXPECT_EQ(manager.getAnnounceText(), "RECORDING.... REST TIME : 1679");
    // Together with the one frame above this makes 1680 since the start, which puts the counter on
    // the end frame, 40 + 1680 = 1720. That frame still counts as recording although the notice
    // has changed; the next one closes the window.
    for (int i = 0; i < 1679; ++i) {
        manager.incFrame();
    }
    EXPECT_TRUE(manager.isRecording()) << "at the end frame";
    EXPECT_EQ(manager.getAnnounceText(), "ALREADY RECORD.");
    manager.incFrame();
    EXPECT_FALSE(manager.isRecording());
    manager.drawAnnounce();

    // The finished window still blocks a new one until it is reset here, which also brings back
    // the first notice.
    manager.writeDataInit();
    EXPECT_EQ(manager.getAnnounceText(), "PLEACE PUSH L3 AND START RECORDING");
    EXPECT_TRUE(manager.recordStart());
    EXPECT_EQ(manager.getAnnounceText(), "RECORDING.... REST TIME : 1680") << "the counter restarted";
}

// A record that cannot be written (here its folder is missing) is named in the log.
TEST_F(PlayDemoManagerTest, ADumpThatCannotBeWrittenIsNamedInTheLog)
{
    FakeShell shell;
    clWorkSpace work;
    work.setCourse(3);
    clPlayDemoManager& manager = load();
    manager.writeDataInit();
    testing::internal::CaptureStdout();
    manager.dataDump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "clPlayDemoManager::dataDump - could not write data/playdemo/playdemo_wg.bin\n");
    // The dump reports the failure but does not create the folder itself.
    EXPECT_FALSE(fs::exists(folder.path() / "data/playdemo"));
}

// The record reaches the disk whole, as every whole-file write does: its folder is
// flushed after the rename, and what a dump killed before its rename left is cleared.
TEST_F(PlayDemoManagerTest, TheDumpWritesTheRecordOfTheWorkSpacesCourse)
{
    fs::create_directories(folder.path() / "data/playdemo");
    // Its writer's id is one no process can have (above the kernel's limit).
    WriteDataFile(root(), "data/playdemo/playdemo_wg.bin.wholefile-2147483647-k1LL3d.tmp", "a killed dump's");
    FakeShell shell;
    clWorkSpace work;
    work.setCourse(3);
    clPlayDemoManager& manager = load();
    manager.writeDataInit();
    manager.setMode(clPlayDemoManager::MODE_TIME_ATTACK);
    // A mode outside the known ones is ignored, so the time attack set just before has to survive
    // into the file.
    manager.setMode(static_cast<clPlayDemoManager::enModeID>(2));
    manager.setCourse(3);
    // One frame is counted before the window opens, which makes the start frame 1 and the end
    // frame 1 + 1680 = 1681.
    manager.incFrame();
    manager.recordStart();
    manager.setGhostPath(std::string(70, 'n'));
    manager.dataDump();
    const std::string bytes = written("wg");
    // An assertion that ends the test, because the reads below take fixed offsets up to byte 80
    // without checking the size.
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(ReadInt(bytes, 0), 1) << "mode 2 was not taken";
    EXPECT_EQ(ReadInt(bytes, 4), 3);
    EXPECT_EQ(ReadInt(bytes, 8), 1);
    EXPECT_EQ(ReadInt(bytes, 12), 1681);
    // The name field starts at byte 16 and is 64 bytes long: the 70 characters are cut to 63 so
    // that a terminating zero still fits.
    EXPECT_EQ(bytes.substr(16), std::string(63, 'n') + '\0');
    // A single entry means that both the leftover temporary file and the one of this dump are
    // gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "data/playdemo"), fs::directory_iterator()), 1);
    const std::vector<std::string> flushed = shell.flushedPaths();
    ASSERT_FALSE(flushed.empty());
    EXPECT_EQ(flushed.back(), "data/playdemo/");

    // Read back at the next start.
    clPlayDemoManager& next = load();
    next.setDataNumber(3);
    EXPECT_EQ(next.getStartFrame(), 1);
    EXPECT_EQ(next.getGhostName(), std::string(63, 'n'));

    // Course 5 has no file code, so the dump must write nothing: neither a file with an empty code
    // nor a second record.
    work.setCourse(5);
    manager.dataDump();
    EXPECT_FALSE(fs::exists(folder.path() / "data/playdemo/playdemo_.bin"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "data/playdemo"), fs::directory_iterator()), 1);
}
