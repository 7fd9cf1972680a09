// The single race in the running program: AppMain, whose game entry starts the race on
// the synthetic data tree's loop, plays it in the real frame loop with its pacing and
// frame skipping, to its time-up and result; then the window is closed.
#include <gtest/gtest.h>
#include <SDL.h>
#include <sched.h>

#include "audio/clAudioService.h"
#include "common/app/AppMain.h"
#include "common/seq/clFiberManager.h"
#include "race/clWorkSpace.h"
#include "race/clWorkSpaceService.h"
#include "race/coll/clPlaneHitManager.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/clBikeSoundManager.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/DemoLineRider.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"

namespace {

// The race's rest time once it has started: a short race.
constexpr float REST_SECONDS = 2.0f;

struct stSeen {
    bool created = false;
    bool started = false;
    bool timeUp = false;
    bool ended = false;
    bool scenesGone = false;
    int turns = 0;
};
stSeen g_seen;
FakeInputDevice* g_input = nullptr;

// Rides the race as a player would (full throttle along the demo line), shortens its
// time once it has started, and closes the window once the race fiber has gone.
class RaceWatcher : public clFiber {
public:
    void run(void*)
    {
        for (;;) {
            ++g_seen.turns;
            watch_();
            yield();
        }
    }

private:
    void watch_()
    {
        clWorkSpace& work = *clWorkSpace::getInstance();
        if (m_rider.ride(*g_input)) {
            if (work.isStart() && !g_seen.started) {
                g_seen.started = true;
                work.setRestTime(REST_SECONDS);
            }
            g_seen.timeUp = g_seen.timeUp || work.isTimeUp();
            return;
        }
        if (g_seen.started && !g_seen.ended) {
            g_seen.ended = true;
            g_seen.scenesGone = clCPUSetUp::getInstance() == nullptr && clBikeSoundManager::getInstance() == nullptr &&
                                clPlaneHitManager::getInstance() == nullptr;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }

    clDemoLineRider m_rider;
};

void GameEntry(clFiberManager& manager)
{
    g_seen.created = seqRaceSingle(manager) != nullptr;
    RaceWatcher* watcher = nullptr;
    if (manager.createFiber(&watcher, nullptr)) {
        manager.appendDrawList(watcher);
    }
}

}  // namespace

TEST(RaceSingleAppMain, TheGameEntryPlaysARaceToItsResultInTheFrameLoopAndTheProgramEndsInOrder)
{
    TempFolder folder;
    WriteRaceConsoleDataTree(folder.path());
    stCpuConfigFixture config;
    config.enemyMax = 5;
    WriteCpuConfigScripts(folder.path(), config);
    LinkProgramData(folder.path());
    ScopedChdir chdir(folder.path());
    FakeShell shell;
    FakeInputDevice input;
    g_input = &input;
    g_seen = {};
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof(cpus), &cpus);
    int status = -1;
    {
        nsAudio::clAudioService sound;
        clWorkSpaceService race;
        stSeqCreatorTable table{};
        for (tSeqCreator& entry : table.entry) {
            entry = &GameEntry;
        }
        const char* argv[] = {"a.elf", "-window"};
        testing::internal::CaptureStdout();
        status = AppMain(2, argv, table);
        testing::internal::GetCapturedStdout();
    }
    sched_setaffinity(0, sizeof(cpus), &cpus);
    g_input = nullptr;
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(g_seen.created);
    EXPECT_TRUE(g_seen.started);
    EXPECT_TRUE(g_seen.timeUp);
    EXPECT_TRUE(g_seen.ended);
    EXPECT_TRUE(g_seen.scenesGone);
}
