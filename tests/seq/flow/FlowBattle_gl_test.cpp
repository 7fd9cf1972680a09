// The flow's battle step on a linked cabinet plays the game's own battle race.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/lua/clConfig.h"
#include "common/seq/clFiberManager.h"
#include "race/clWorkSpace.h"
#include "seq/flow/clSeqMainThread.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/FlowHarness.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

int l_result = -1;

// A linked cabinet's flow that runs its battle step and keeps its result.
class clBattleStepProbe : public clSeqMainThread {
public:
    void run(void* manager)
    {
        setManager(static_cast<clFiberManager*>(manager));
        setChildren(FlowHarness::children());
        setLinked(true);
        l_result = runBattle();
    }
};

class FlowBattleTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        WriteRaceConsoleDataTree(m_dir.path());
        PrepareScreenFolder(m_dir.path());
        WriteCpuConfigScripts(m_dir.path(), stCpuConfigFixture{});
    }
    void TearDown() override
    {
        m_flow.reset();
        clConfig::init();
        clConsole::Quit();
        GLTestContext::TearDown();
    }

    TempWorkDir m_dir;
    std::unique_ptr<FlowHarness> m_flow;
};

}  // namespace

// Seat 1 under the master on seat 0: the battle step's race is the battle race (the
// cabinet shows the race's scenes up to its end), and the master's rank 0 and race-over
// bit make it a win that raises the battle win count by one.
TEST_F(FlowBattleTest, ALinkedCreditsBattleStepRunsTheBattleRaceAndAWinCountsOnce)
{
    m_flow = std::make_unique<FlowHarness>(true);
    FlowHarness& flow = *m_flow;
    flow.setDrawEvery(30);
    flow.work().setCourse(0);
    flow.work().setGameMode(GAME_MODE_BATTLE);
    flow.work().setBattleWin(2);
    stChildScript own;
    own.own = true;
    flow.script("seqRaceBattle", own);
    FakeBattle& battle = flow.battle();
    battle.setPCBID(1);
    for (int seat = 0; seat < 4; ++seat) {
        const bool member = seat < 2;
        battle.connect(seat, member);
        battle.setGroup(seat, member ? 2 : -1);
        battle.setMember(seat, member);
        battle.setOutsider(seat, !member);
        battle.seat(seat).setMaster(seat == 0);
        battle.seat(seat).setScene(member ? 18 : 0);
        battle.seat(seat).setEntryState(member ? 2 : 0);
    }
    battle.getMenuData().setEntryState(2);
    l_result = -1;
    clBattleStepProbe* probe = nullptr;
    ASSERT_TRUE(flow.manager().createFiber(&probe, &flow.manager()));
    flow.manager().appendDrawList(probe);
    _battledata data;
    _battlemaster master;
    master.rank[1] = 0;
    std::vector<int> scenes;
    int raceFrames = 0;
    int winsBefore = -1;
    flow.runUntil(
        [&] {
            const int frame = flow.frameNumber() + 1;
            const int scene = battle.getMenuData().getScene();
            if (scenes.empty() || scenes.back() != scene) {
                scenes.push_back(scene);
            }
            if (winsBefore < 0 && scene == 15) {
                winsBefore = flow.work().getBattleWin();
            }
            raceFrames += flow.work().isStart() ? 1 : 0;
            data.raceClock = flow.work().isStart() || scene == 18 ? 1.0f : -2.5f;
            if (raceFrames > 10) {
                master.flags |= 0x02;
            }
            battle.setFrame(static_cast<uint32_t>(frame));
            data.frame = static_cast<uint32_t>(frame);
            battle.receive(0, data);
            master.counter = static_cast<uint8_t>(frame % 200 + 1);
            battle.receive(master);
            battle.deliver();
            // Past the race (its scene 20) the step goes on to the join-in wait.
            return l_result >= 0 || scene == 20;
        },
        2000);
    const std::vector<std::string> names = flow.createdNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "seqRaceBattle"), names.end());
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), 18), scenes.end()) << "the battle race's scenes";
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), 19), scenes.end());
    EXPECT_EQ(scenes.back(), 20);
    EXPECT_EQ(flow.work().getBattleWin(), winsBefore + 1);
}
