// The developers' race scenes started and ended a hundred times each beside the race
// objects others made, and once without them: each must end exactly what it made. Never
// drawn: a start builds the race world, a drawn frame would cost more than the rest.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "common/io/clMenuInput.h"
#include "common/util/clLine.h"
#include "debug/clSeqAttractTest.h"
#include "debug/clSeqBattleCam.h"
#include "debug/clSeqDebugOrbisten.h"
#include "debug/clSeqDebugOrbistenBattle.h"
#include "debug/clSeqDebugOrbistenSingle.h"
#include "debug/clSeqDebugOrbistenSound.h"
#include "debug/clSeqDebugRun.h"
#include "debug/clSeqDebugVosk.h"
#include "debug/clSeqObstacleHitTest.h"
#include "debug/clSeqObstacleSoundTest.h"
#include "debug/clSeqRun.h"
#include "debug/clSeqTestRaceThread.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "race/clEffCourseType.h"
#include "race/clLap.h"
#include "race/clPlayDemoManager.h"
#include "race/coll/clPlaneHitManager.h"
#include "race/obs/ObstacleData.h"
#include "race/obs/clObstacleManager.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/clBikeSoundManager.h"
#include "tests/debug/RaceTreeTest.h"
#include "tests/support/race/ObstacleMapWriter.h"

namespace {

constexpr int LEAVE = 0x100;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// A start costs the sanitizers five to ten times the plain build's, and what they watch
// (the frame loop's fibers, each object's memory) is the same on every start: twelve
// cycles still fill the lap table's nine slots had a scene left a runner in it each time.
constexpr int CYCLES = 12;
#else
constexpr int CYCLES = 100;
#endif
// A course with wall planes, whose obstacle map gets a safety figure too.
constexpr int COURSE = 3;
constexpr int OTHERS_FINAL_LAP = 3;

using tFactory = clFiber* (*)(clFiberManager&);

// A scene is a row: a scene added to the family is a row more.
struct stSceneRow {
    const char* name;
    tFactory start;
    int leave;  // the scene's own leaving key; 0: ended by the frame loop's switch alone
    bool race;  // makes race objects of its own where it finds none
};

const stSceneRow SceneRows[] = {
    {"free run", &seqRun, LEAVE, true},
    {"Test Run", &seqOrbistenRun, LEAVE, true},
    {"obstacle hit test", &seqObstacleHitTest, LEAVE, true},
    {"sound test", &seqDebugOrbistenSound, LEAVE, false},
    {"obstacle sound tuning", &seqObstacleSoundTest, LEAVE, false},
    {"bike ride test", &seqDebugVosk, LEAVE, true},
    {"debug battle", &seqDebugOrbistenBattle, LEAVE, true},
    {"camera debug battle", &seqBattleCam, LEAVE, true},
    {"debug time attack", &seqDebugOrbistenSingle, LEAVE, true},
    {"attract test", &seqAttractTest, LEAVE, true},
    {"test race set-up", [](clFiberManager& m) -> clFiber* { return seqTestRace(m); }, 0, false},
    {"race test menu", [](clFiberManager& m) -> clFiber* { return seqDebugOrbisten(m); }, 0, false},
};

// The process-wide race objects a scene may find or make, as they are now.
struct stRaceObjects {
    const void* sounds = clBikeSoundManager::getInstance();
    const void* setUp = clCPUSetUp::getInstance();
    const void* obstacles = clObstacleManager::getInstance();
    const void* effects = clEffectManager::getInstance();
    const void* screenEffect = clScreenEffect::getInstance();
    const void* walls = clPlaneHitManager::getInstance();
    const void* menuInput = clMenuInput::getInstance();
    const void* demos = clPlayDemoManager::getInstance();
    const void* player = clWorkSpace::getInstance()->getPlayer();
    bool lapTable = clLap::getStLap(0) != nullptr;
    bool lines = clLine::getLineData(COURSE, clLine::LINE_DIRECT_0, nullptr) != nullptr;
    int runners = [] {
        int count = 0;
        for (int slot = 0; slot < clLap::ENTRY_MAX; ++slot) {
            const clLap::_stlap* lap = clLap::getStLap(slot);
            count += lap != nullptr && lap->owner != -1 ? 1 : 0;
        }
        return count;
    }();

    bool operator==(const stRaceObjects&) const = default;
};

void PrintTo(const stRaceObjects& o, std::ostream* out)
{
    *out << "sounds " << o.sounds << " set-up " << o.setUp << " obstacles " << o.obstacles << " effects " << o.effects
         << " screen effect " << o.screenEffect << " walls " << o.walls << " menu input " << o.menuInput << " demos "
         << o.demos << " player " << o.player << " lap table " << o.lapTable << " lines " << o.lines << " runners "
         << o.runners;
}

// The race objects a race flow holds when it starts a scene: made here, ended here.
class OthersRaceObjects {
public:
    OthersRaceObjects()
        : m_setUp(std::make_unique<clCPUSetUp>(COURSE, clCPUSetUp::MODE_NORMAL, false)),
          m_effects(std::make_unique<clEffectManager>(clEffCourseType(COURSE), true))
    {
        clPlaneHitManager::create(*clEffCourseType(COURSE).getWall(), 0);
        clLap::create(COURSE, OTHERS_FINAL_LAP, false);
        clLap::entry(0, 0.0f, 0.0f, 0.0f, false, clLap::OWNER_PLAYER, false);
        clLine::create(COURSE);
    }
    ~OthersRaceObjects()
    {
        clLine::destroy();
        clLap::destroy();
        clPlaneHitManager::destroy();
    }

private:
    clPlayDemoManager m_demos;  // without records: the tree has none here
    clBikeSoundManager m_sounds;
    clObstacleManager m_obstacles{false};
    clScreenEffect m_screenEffect;
    std::unique_ptr<clCPUSetUp> m_setUp;
    std::unique_ptr<clEffectManager> m_effects;
};

class SceneCyclesTest : public RaceTreeTest {
protected:
    void SetUp() override
    {
        RaceTreeTest::SetUp();
        // The course's obstacles with a safety figure among them; no play-demo records.
        std::vector<stObstacleMapFixtureEntry> map = TreeObstacleMap(COURSE);
        map.push_back({map[0].x, map[0].z, 0.0f, nsObs::TYPE_ANZEN});
        WriteObstacleMap(m_dir.path(), COURSE, false, map);
        std::filesystem::remove_all(m_dir.path() / "data/playdemo");
        m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
        m_harness->work().setCourse(COURSE);
    }
    // One start and exit: the scene's first turn (then `started`), a turn with its leaving
    // key, then the frame loop's switch ends whatever still runs.
    void cycle(const stSceneRow& row, const std::function<void()>& started = {})
    {
        ASSERT_NE(row.start(m_harness->manager()), nullptr) << row.name;
        m_harness->frame();
        if (started) {
            started();
        }
        m_harness->tap(static_cast<uint32_t>(row.leave));
        m_harness->frame();
        m_harness->manager().killAll();
        m_harness->runToEnd(4);
        ASSERT_FALSE(m_harness->manager().getMember()) << row.name;
    }
};

TEST_F(SceneCyclesTest, AHundredStartsAndExitsOfEachSceneLeaveTheRaceObjectsOthersMade)
{
    const OthersRaceObjects others;
    const stRaceObjects before;
    ASSERT_TRUE(before.lapTable && before.lines && before.walls != nullptr && before.runners == 1);
    for (const stSceneRow& row : SceneRows) {
        for (int i = 0; i < CYCLES && !HasFatalFailure(); ++i) {
            cycle(row);
        }
        EXPECT_EQ(stRaceObjects(), before) << row.name;
    }
}

TEST_F(SceneCyclesTest, ASceneThatMadeItsOwnRaceObjectsLeavesNoneBehindAndItsFramesAreDrawn)
{
    // Drawn here, once a scene: the safety figure among the course's obstacles, the
    // rivals' lines without rivals.
    m_harness->setDrawEvery(1);
    const stRaceObjects none;
    for (const stSceneRow& row : SceneRows) {
        const std::size_t first = m_harness->records().size();
        bool made = false;
        cycle(row, [&] { made = !(stRaceObjects() == none); });
        EXPECT_EQ(made, row.race) << row.name;
        EXPECT_EQ(stRaceObjects(), none) << row.name;
        for (std::size_t i = first; i < m_harness->records().size(); ++i) {
            EXPECT_TRUE(m_harness->records()[i].matrixStacksKept) << row.name << " frame " << i - first;
        }
    }
}

}  // namespace
