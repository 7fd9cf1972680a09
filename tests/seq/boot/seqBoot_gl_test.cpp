#include "seq/boot/seqBoot.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/file/clFileSaveSystem.h"
#include "common/io/clInputBits.h"
#include "common/jvs/clSystemJ8.h"
#include "common/lua/clConfig.h"
#include "common/system/clAppSystem.h"
#include "common/util/clDate.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/front/clErrorDisp.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/RasterDiscard.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/seq/GameDataTree.h"

namespace {

// The boot waits for its workers (the board's start, the rankings' reset), which a loaded
// machine may hold back for many frames: past the first 2,000 each frame gives them a
// millisecond.
constexpr int BOOT_FRAMES_MAX = 60000;
void GiveWorkers(int frame)
{
    if (frame >= 2000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

long long l_now = 0;
long long FixedClock() { return l_now; }

// 2000-01-01 00:00:00 in the game's time zone (UTC + 9), in seconds since the epoch.
constexpr long long NEW_YEAR_2000 = 946652400;

// What a boot showed, each line's texts in order without repeats or dots.
struct stBootScreens {
    std::vector<std::string> backup;
    std::vector<std::string> jvio;
    std::vector<std::string> clock;
};

void Note(std::vector<std::string>& texts, std::string text)
{
    while (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    if (texts.empty() || texts.back() != text) {
        texts.push_back(text);
    }
}

class BootTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        WriteDesktopConfig(m_dir.path());
        LinkProgramData(m_dir.path());
        MakeSaveArea(m_dir.path().string());
        WriteRaceDataTree(m_dir.path());
        m_graphics = std::make_unique<GraphicFrameStack>();
        clAppSystem::create();
        l_now = NEW_YEAR_2000 + 86400;
        clDate::setSystemClock(&FixedClock);
    }
    void TearDown() override
    {
        // The ghost-age test made the rankings on first use, in this test's folder.
        clRankingDataManager::destroy();
        clDate::setSystemClock(nullptr);
        clAppSystem::destroy();
        m_graphics.reset();
        clErrorDisp::setBackupError(false);
        clErrorDisp::setClockError(false);
        clSeqBoot::setBoardPort(nullptr);
        clSystemJ8::init(false);  // out of the error state a failed start leaves
    }

    // Runs one boot to its end, noting the lines of every frame.
    stBootScreens boot(clSeqBoot& seq)
    {
        stBootScreens seen;
        for (int frame = 0; frame < BOOT_FRAMES_MAX; ++frame) {
            GiveWorkers(frame);
            const bool done = seq.update();
            {
                // Drawn as the program draws it; the checks read the lines, not pixels.
                const ScopedRasterDiscard discard;
                seq.drawFrame(false);
            }
            Note(seen.backup, seq.getResult(0));
            Note(seen.jvio, seq.getLabel(1) + seq.getResult(1));
            Note(seen.clock, seq.getLabel(2) + seq.getResult(2));
            if (done) {
                break;
            }
        }
        return seen;
    }
    // A boot as at a fresh start of the program: no rankings in memory yet.
    stBootScreens boot()
    {
        clRankingDataManager::destroy();
        clSeqBoot seq;
        stBootScreens seen = boot(seq);
        m_fault = seq.isBackupFault();
        return seen;
    }

    TempWorkDir m_dir;
    std::unique_ptr<GraphicFrameStack> m_graphics;
    FakeShell m_shell;
    bool m_fault = false;
};

const char* const COIN_FILE = "testmode/testmode_coin.lua";

}  // namespace

TEST_F(BootTest, AFreshCabinetIsRepairedAndThenBootsClean)
{
    boot();
    EXPECT_TRUE(m_fault) << "the empty save folders were filled from the factory copies";
    EXPECT_FALSE(clFileSaveSystem::isBreak(COIN_FILE));

    const stBootScreens seen = boot();
    EXPECT_FALSE(m_fault);
    EXPECT_EQ(seen.backup, (std::vector<std::string>{"CHECKING", "OK"}));
    EXPECT_EQ(seen.jvio, (std::vector<std::string>{"JV I/O WAIT", "JV I/O INIT", "JV I/O OK"}));
    EXPECT_EQ(seen.clock, (std::vector<std::string>{"CLOCK WAIT", "CLOCK CHECKING", "CLOCK OK"}));
}

TEST_F(BootTest, TheGeneratedGameTreeIsRepairedOnceAndThenBootsClean)
{
    // The tree the run command and the whole-program tests start on has empty save
    // folders: its first boot fills them from the factory copies and says so on the front
    // overlays; nothing the tree holds makes a later boot mend anything.
    WriteGameDataTree(m_dir.path());
    boot();
    EXPECT_TRUE(m_fault);
    EXPECT_TRUE(clErrorDisp::isBackupError());

    const stBootScreens seen = boot();
    EXPECT_FALSE(m_fault);
    EXPECT_FALSE(clErrorDisp::isBackupError());
    EXPECT_EQ(seen.backup, (std::vector<std::string>{"CHECKING", "OK"}));
}

TEST_F(BootTest, AFileLostInBothMirrorsComesFromTheFactoryCopy)
{
    boot();
    for (const char* copy : {"save0/", "save1/"}) {
        std::filesystem::remove(std::string(copy) + COIN_FILE);
    }
    boot();
    EXPECT_TRUE(m_fault);
    EXPECT_TRUE(clErrorDisp::isBackupError());
    EXPECT_FALSE(clFileSaveSystem::isBreak(COIN_FILE));
}

TEST_F(BootTest, OneBadMirrorIsMendedFromTheOtherWithoutAFault)
{
    boot();
    std::filesystem::remove(std::string("save1/") + COIN_FILE);
    boot();
    EXPECT_FALSE(m_fault);
    EXPECT_TRUE(std::filesystem::exists(std::string("save1/") + COIN_FILE));
}

TEST_F(BootTest, StrayTemporaryFilesGo)
{
    boot();
    std::filesystem::create_directories("save0/ranking/ta");
    std::ofstream("save0/ranking/ta/2-5.tmp") << "x";
    boot();
    EXPECT_FALSE(std::filesystem::exists("save0/ranking/ta/2-5.tmp"));
}

TEST_F(BootTest, AClockBefore2000IsSetTo2000InOneShellCall)
{
    for (const long long now : {NEW_YEAR_2000 - 1, NEW_YEAR_2000}) {
        l_now = now;
        m_shell.clear();
        clErrorDisp::setClockError(false);
        const stBootScreens seen = boot();
        std::vector<std::string> calls;
        for (const std::string& entry : m_shell.entries()) {
            if (entry.find("date") != std::string::npos || entry.find("hwclock") != std::string::npos) {
                calls.push_back(entry);
            }
        }
        if (now < NEW_YEAR_2000) {
            EXPECT_EQ(calls, std::vector<std::string>{"su -c 'date 010100002000'\nsu -c 'hwclock --systohc'\n"});
            EXPECT_TRUE(clErrorDisp::isClockError());
            EXPECT_EQ(seen.clock.back(), "CLOCK ERROR");
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_FALSE(clErrorDisp::isClockError());
        }
    }
}

namespace {

int RecordTime(const std::string& root, int course, int id)
{
    stRankingFixture record;
    return ReadRankingRecordTA(root, RankingNameTA(false, course, id), record) ? record.time : -1;
}

// A fast all-time record in place 0 of each course.
void WriteFastRecords(const std::string& root)
{
    for (int course = 0; course < RANKING_COURSES; ++course) {
        stRankingFixture fast;
        fast.course = course;
        fast.time = 1000;
        WriteRankingRecordTA(root, false, fast);
    }
}

}  // namespace

TEST_F(BootTest, ABrokenRankingFileResetsItsCourseOnly)
{
    const std::string root = m_dir.path().string();
    boot();
    WriteFastRecords(root);
    for (const char* copy : {"save0/", "save1/"}) {
        WriteDataFile(root, copy + RankingNameTA(false, 2, 5), "not a save file");
    }
    boot();
    EXPECT_TRUE(m_fault);
    EXPECT_NE(RecordTime(root, 2, 0), 1000) << "course 2 back to its defaults";
    EXPECT_GE(RecordTime(root, 2, 5), 0) << "its broken file rewritten";
    for (int course : {0, 1, 3, 4}) {
        EXPECT_EQ(RecordTime(root, course, 0), 1000) << course;
    }
}

TEST_F(BootTest, ABaseFileOfAnotherVersionResetsEveryCourse)
{
    const std::string root = m_dir.path().string();
    boot();
    WriteFastRecords(root);
    for (int copy : {0, 1}) {
        WriteSaveCopy(root, copy, "ranking/base.dat", "DATE = \"010100002008\"\nVERSION = 101\n");
    }
    boot();
    EXPECT_TRUE(m_fault);
    for (int course = 0; course < RANKING_COURSES; ++course) {
        EXPECT_NE(RecordTime(root, course, 0), 1000) << course;
    }
}

namespace {

// The earlier status-change time of a saved ghost's two copies.
long long GhostChangeTime(const std::string& name)
{
    long long earliest = 0;
    for (const char* copy : {"save0/ghost/", "save1/ghost/"}) {
        struct stat status {};
        EXPECT_EQ(stat((copy + name).c_str(), &status), 0) << copy << name;
        if (earliest == 0 || status.st_ctim.tv_sec < earliest) {
            earliest = status.st_ctim.tv_sec;
        }
    }
    return earliest;
}

void SetModifyTime(const std::string& name, long long seconds)
{
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    for (const char* copy : {"save0/", "save1/"}) {
        EXPECT_EQ(utimensat(AT_FDCWD, (copy + name).c_str(), times, 0), 0) << copy << name;
    }
}

}  // namespace

// A course's best ghost saved a minute or more away from its monthly record's time is
// not that record's: the boot puts back that course's default ghost only, keeps the
// rankings and reports a backup fault.
TEST_F(BootTest, AGhostFarFromItsMonthlyRecordIsReplacedAndTheRankingsKept)
{
    const std::string root = m_dir.path().string();
    const std::string ghost = "ghost/gh_yukimichi.bin";
    const std::string record = RankingNameTA(true, 1, 0);
    boot();
    WriteFastRecords(root);
    stRankingFixture monthly;
    monthly.course = 1;
    monthly.time = 1000;
    WriteRankingRecordTA(root, true, monthly);
    WriteSavedGhost(root, "gh_yukimichi.bin", SampleGhost(3, 5));
    WriteSavedGhost(root, "gh_syutokou.bin", SampleGhost(3, 6));
    const std::string saved = GhostPayload(SampleGhost(3, 5));
    const long long changed = GhostChangeTime("gh_yukimichi.bin");

    SetModifyTime(record, changed + 20);
    boot();
    EXPECT_FALSE(m_fault);
    EXPECT_EQ(ReadSavePayload(root, 0, ghost), saved);

    SetModifyTime(record, changed - 500);
    boot();
    EXPECT_TRUE(m_fault);
    EXPECT_TRUE(clErrorDisp::isBackupError());
    for (int copy : {0, 1}) {
        EXPECT_EQ(ReadSavePayload(root, copy, ghost), ReadDataFile(root, "data/def_ghost/def_gh_yukimichi.bin"))
            << copy;
    }
    EXPECT_EQ(ReadSavePayload(root, 0, "ghost/gh_syutokou.bin"), GhostPayload(SampleGhost(3, 6)))
        << "course 0's ghost has no placed record to disagree with";
    for (int course = 0; course < RANKING_COURSES; ++course) {
        EXPECT_EQ(RecordTime(root, course, 0), 1000) << course;
    }
    stRankingFixture kept;
    ASSERT_TRUE(ReadRankingRecordTA(root, record, kept));
    EXPECT_EQ(kept.time, 1000);
}

namespace {

// Switches the board's use on in the cabinet's configuration and reads it again (the next
// test's graphic frame reads its own).
void UseBoard()
{
    const char* const path = "data/lua/config.lua";
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string off = "USE_SYSTEM = 0";
    const std::string used = "USE_SYSTEM = 1";  // the script's switches are numbers
    const std::size_t at = text.find(off);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, off.size(), used);
    std::ofstream(path) << text;
    clConfig::init();
}

}  // namespace

// With the board in use and none answering, the boot ends its checks, then blinks "ERROR"
// on the board's line, 80 frames shown and 40 not, until START is pressed.
TEST_F(BootTest, WithoutTheBoardErrorBlinksUntilStart)
{
    UseBoard();
    clSeqBoot::setBoardPort("/nonexistent/port");
    ASSERT_TRUE(clConfig::isUseSystem());
    FakeInputDevice input;
    {
        clSeqBoot seq;
        for (int frame = 0; frame < BOOT_FRAMES_MAX && seq.getState() != clSeqBoot::STATE_WAIT_START; ++frame) {
            GiveWorkers(frame);
            ASSERT_FALSE(seq.update());
            seq.drawFrame(false);
        }
        ASSERT_EQ(seq.getState(), clSeqBoot::STATE_WAIT_START);
        EXPECT_TRUE(seq.isJVIOFault());
        int shown = 0;
        int changes = 0;
        bool last = seq.isResultVisible(1);
        for (int frame = 0; frame < 360; ++frame) {
            ASSERT_FALSE(seq.update()) << frame;
            seq.drawFrame(false);
            ASSERT_EQ(seq.getResult(1), "ERROR") << frame;
            shown += seq.isResultVisible(1) ? 1 : 0;
            changes += seq.isResultVisible(1) != last ? 1 : 0;
            last = seq.isResultVisible(1);
        }
        EXPECT_EQ(shown, 240) << "three turns of 80 frames shown, 40 not";
        EXPECT_GE(changes, 5);
        EXPECT_EQ(seq.getLabel(2) + seq.getResult(2), "CLOCK OK");
        input.press(nsInputBit::VIEW_CHANGE);
        EXPECT_FALSE(seq.update());
        EXPECT_TRUE(seq.update()) << "START ends the wait";
    }
}
