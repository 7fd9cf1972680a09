#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>

#include "common/file/FileUtil.h"
#include "common/system/clAppSystem.h"
#include "race/clGhostManager.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/KilledWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GhostFileWriter.h"

namespace {

// Run n: its number is the bike colour, and its inputs and length follow from it, so
// that a mixed or cut ghost cannot pass for a whole one. Each key's steering differs from
// the one before, so recording the run frame by frame gives back the same keys.
stGhostFixture KillRun(int n)
{
    stGhostFixture ghost = SampleGhost(1 + (n * 37) % 300, n);
    ghost.bikeColor = n;
    ghost.goalTime = 0.0f;
    return ghost;
}

// Records run n as a time-attack race would and writes it to the work file.
void RecordAndDump(int n)
{
    clGhostManager manager(clGhostManager::MODE_TIME_ATTACK, clGhostManager::DUMP_TIME_ATTACK);
    clWorkSpace::getInstance()->setBikeColor(n);
    const stGhostFixture run = KillRun(n);
    std::size_t next = 0;
    for (int frame = 0; frame <= run.keys.back().frame; ++frame) {
        if (next < run.keys.size() && run.keys[next].frame == frame) {
            ++next;
        }
        const stKeyData& key = run.keys[next - 1];
        manager.record(key.steer, key.accel, key.brake, key.flag1 != 0, key.flag2 != 0, key.flag3 != 0);
    }
    manager.dump();
}

// The number of the run a saved ghost holds; -1 when it holds no whole run.
int ReadRunNumber(const char* name)
{
    clGhostManager manager(clGhostManager::MODE_TIME_ATTACK, clGhostManager::DUMP_NONE);
    if (!manager.loadBestGhost(name, false, 0)) {
        return -1;
    }
    const int n = manager.getBikeColor(0);
    const stGhostFixture run = KillRun(n);
    if (manager.getBestDataLength() != static_cast<int>(run.keys.size())) {
        return -1;
    }
    int index = 0;
    for (std::size_t i = 0; i < run.keys.size(); ++i) {
        const stKeyData& want = run.keys[i];
        stKeyData key;
        index = manager.getKeyData(index, want.frame, 0, &key);
        if (index != static_cast<int>(i) || key.steer != want.steer || key.accel != want.accel ||
            key.flag2 != want.flag2 || key.flag3 != want.flag3) {
            return -1;
        }
    }
    return n;
}

// Forever: a new best ghost of course 0 recorded, written and installed; a new default
// of course 3 put in place (itself by a rename) and copied into the save area.
[[noreturn]] void WriteForever(int last)
{
    clAppSystem::setSyncer([](const std::string&) { return true; });
    for (int n = last + 1;; ++n) {
        RecordAndDump(n);
        clGhostManager::dataSwap(0);
        WriteDataFile(".", "data/def_ghost/next.tmp", GhostPayload(KillRun(n)));
        Rename("data/def_ghost/next.tmp", "data/def_ghost/def_gh_wangan.bin");
        clGhostManager::dataInitialize(3);
    }
}

}  // namespace

// The closest this machine comes to a power cut: the writer dies at random moments while
// it dumps, installs and resets ghosts, and each ghost read afterwards is a whole one,
// old or new.
TEST(GhostKillTest, KilledWhileDumpingOrResettingGhostsLeavesEachOldOrNew)
{
    TempWorkDir dir;
    MakeSaveArea(dir.path());
    WriteDataFile(".", "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 0\n");
    FakeShell recorder;
    clWorkSpace work;
    work.setUseGhost(false);
    WriteSavedGhost(".", "gh_syutokou.bin", KillRun(0));
    WriteSavedGhost(".", "gh_wangan.bin", KillRun(0));
    std::fflush(stdout);

    std::mt19937 random(20091213u);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    const int Kills = 200;
    int lastBest = 0;
    int lastReset = 0;
    int progressed = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        const int from = std::max(lastBest, lastReset);
        // Now and then a life long enough for a whole install even on a disk kept busy by
        // other processes.
        const int lifeUs = kill % 50 == 49 ? 1000000 : delayUs(random);
        ASSERT_TRUE(KillWriterAfter(lifeUs, [from] { WriteForever(from); }));

        const int best = ReadRunNumber("gh_syutokou.bin");
        const int reset = ReadRunNumber("gh_wangan.bin");
        ASSERT_GE(best, lastBest) << "after kill " << kill << ": no whole best ghost, or an older one";
        ASSERT_GE(reset, lastReset) << "after kill " << kill << ": no whole reset ghost, or an older one";
        progressed += best > lastBest ? 1 : 0;
        lastBest = best;
        lastReset = reset;
    }
    EXPECT_GT(progressed, 0) << "the writer never installed a ghost between kills";
    RecordProperty("ghosts_installed", std::to_string(lastBest));
}
