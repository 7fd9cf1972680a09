/*
 * Plays one race inside AppMain and records what became of it. PlayRaceInAppMain fills g_play,
 * GameEntry starts the race and adds the watcher fiber, and the watcher rides, notes each stage in
 * the caller's record and finally posts the quit event that ends the run.
 */
#include "tests/support/seq/AppMainRace.h"

#include <SDL.h>

#include "common/seq/clFiberManager.h"
#include "race/clGhostManager.h"
#include "race/clWorkSpace.h"
#include "race/coll/clPlaneHitManager.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/clBikeSoundManager.h"
#include "tests/support/race/DemoLineRider.h"
#include "tests/support/seq/AppMainEntry.h"

namespace {

// The race's rest time once it has started: a short race.
constexpr float REST_SECONDS = 2.0f;

// AppMain takes plain function pointers, so the one race played at a time is kept here.
struct stPlay {
    tRaceStarter start = nullptr;
    FakeInputDevice* input = nullptr;
    stAppMainRace* seen = nullptr;
};
stPlay g_play;

class RaceWatcher : public clFiber {
public:
    void run(void*)
    {
        // The loop has no exit of its own; yield hands control back after each turn, so turns
        // counts resumptions.
        for (;;) {
            ++g_play.seen->turns;
            watch_(*g_play.seen);
            yield();
        }
    }

private:
    void watch_(stAppMainRace& seen)
    {
        clWorkSpace& work = *clWorkSpace::getInstance();
        if (m_rider.ride(*g_play.input)) {
            // The started flag lets the rest time be cut only once; setting it every turn would
            // keep the clock from running out.
            if (work.isStart() && !seen.started) {
                seen.started = true;
                work.setRestTime(REST_SECONDS);
            }
            // Once seen, the time-up stays recorded even if the work space later drops it.
            seen.timeUp = seen.timeUp || work.isTimeUp();
            return;
        }
        // A false from ride before the start is not taken as the end, and ended keeps the quit
        // event to one.
        if (seen.started && !seen.ended) {
            seen.ended = true;
            seen.scenesGone = clCPUSetUp::getInstance() == nullptr && clBikeSoundManager::getInstance() == nullptr &&
                              clPlaneHitManager::getInstance() == nullptr && clGhostManager::getInstance() == nullptr;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }

    clDemoLineRider m_rider;
};

void GameEntry(clFiberManager& manager)
{
    g_play.seen->created = g_play.start(manager);
    RaceWatcher* watcher = nullptr;
    if (manager.createFiber(&watcher, nullptr)) {
        manager.appendDrawList(watcher);
    }
}

}  // namespace

int PlayRaceInAppMain(tRaceStarter start, FakeInputDevice& input, stAppMainRace& seen)
{
    seen = {};
    g_play = {start, &input, &seen};
    const int status = RunAppMainOnEntry(&GameEntry);
    // The pointers refer to the caller's objects, so they are dropped once the run is over.
    g_play = {};
    return status;
}
