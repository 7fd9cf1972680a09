// The operator's visit to the test mode through the whole program on a fresh copy of the
// generated data tree: the program's own sequence table and game flow in the real frame
// loop, the operator's and the player's hands scripted on the joystick. The operator
// turns TEST on during the maker logo, raises the game cost to 3 in COIN OPTIONS and
// turns TEST off again (pressed anew, as the joystick ends it): the game comes back
// through a fresh flow, whose attract loop starts anew with the four settings files
// saved, and the coins a player then puts in are charged at the new price up to the mode
// select.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <utility>
#include <vector>

#include "audio/clAudioService.h"
#include "common/app/AppMain.h"
#include "common/io/clCoin.h"
#include "common/io/clInputBits.h"
#include "common/io/clTestModeManager.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "race/clWorkSpaceService.h"
#include "seq/flow/clSeqFlowService.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/util/clMenuManagerService.h"
#include "seq/util/clSeqUtilService.h"
#include "seqCreatorList.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/CreatedChildren.h"
#include "tests/support/seq/GameDataTree.h"

namespace {

// The flow's screens: the attract loop's first, left for the test mode; the same again
// in the fresh flow, during which the coins go in; the credit's first.
const std::vector<std::string> VisitChildren = {"seqMakerLogo", "seqMakerLogo", "seqModeSelect"};

// Turns of a screen before the hands act on it: its fade-in is over.
constexpr int HANDS_OFF_TURNS = 30;
// The visit takes some hundreds of turns; a flow stuck on a screen is ended after this many.
constexpr int TURN_LIMIT = 20000;

struct stSeen {
    int turns = 0;
    bool tested = false;         // the operator has turned TEST on
    bool operated = false;       // and has turned it off again
    bool settingsSaved = false;  // the four settings files were there when the game came back
    int startCost = -1;          // the price the coins went in at
    int coinsIn = 0;
};
stSeen g_seen;
FakeInputDevice* g_input = nullptr;

void Quit()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Whether the four operator settings files are saved, the coin file with a game cost of 3.
bool AreSettingsSaved()
{
    for (const char* name : clTestModeManager::FILE_NAME) {
        if (ReadSavePayload(".", 0, std::string(clTestModeManager::SAVE_FOLDER) + name).empty()) {
            return false;
        }
    }
    const std::string coin =
        ReadSavePayload(".", 0, std::string(clTestModeManager::SAVE_FOLDER) + clTestModeManager::FILE_NAME[0]);
    return coin.find("GAME_COST = 3\n") != std::string::npos;
}

// The hands in the game, turn by turn, after what the flow shows: TEST on at the first
// maker logo, the coins in at the second, and the end at the mode select.
class clVisitor : public clFiber {
public:
    void run(void*)
    {
        for (;;) {
            ++g_seen.turns;
            play_();
            yield();
        }
    }

private:
    void play_()
    {
        const std::string child = GetSeqMainSeqName();
        // A child is named before the main thread makes it, which can take many turns
        // while the loader runs: its turns count from when it runs.
        const bool running = !IsSeqMainChange();
        m_child_turns = child == m_child ? m_child_turns + (running ? 1 : 0) : 0;
        m_child = child;
        const bool acting = m_child_turns > HANDS_OFF_TURNS;
        clSeqControl::getInstance()->setFrameSkip(true);
        if (child == "seqMakerLogo" && acting && !g_seen.tested) {
            g_seen.tested = true;
            g_input->press(static_cast<int>(nsInputBit::TEST));
            return;
        }
        if (child == "seqMakerLogo" && acting && g_seen.operated && !m_coins_in) {
            m_coins_in = true;
            g_seen.settingsSaved = AreSettingsSaved();
            clCoin* coin = clCoin::getInstance();
            g_seen.startCost = coin->getCost(clCoin::COST_START);
            while (!coin->checkCoin(0, clCoin::COST_START)) {
                coin->addCoin(0, 1);
                g_seen.coinsIn += 1;
            }
        }
        // The mode select made and running: its creation has been reported.
        if (!m_quit && ((child == "seqModeSelect" && acting) || g_seen.turns > TURN_LIMIT)) {
            m_quit = true;
            Quit();
        }
    }

    std::string m_child;
    int m_child_turns = 0;
    bool m_coins_in = false;
    bool m_quit = false;
};

// The operator in the test mode: one input word a turn, each held for its count of
// turns (a word takes effect at the next frame's input update).
class clOperator : public clFiber {
public:
    void run(void*)
    {
        using namespace nsInputBit;
        const std::pair<uint32_t, int> script[] = {
            {0, 10},                                           // TEST let go; the menu's cursor is on COIN OPTIONS
            {ENTER, 1},       {0, 5},                          // COIN OPTIONS, its cursor on EXIT
            {SELECT_DOWN, 1}, {0, 2},                          // GAME COST
            {ENTER, 1},       {0, 2}, {SELECT_UP, 1}, {0, 2},  // 2 raised to 3
            {ENTER, 1},       {0, 2}, {TEST, 1},               // pressed anew: the test mode ends
        };
        for (const auto& [bits, turns] : script) {
            for (int i = 0; i < turns; ++i) {
                g_input->release(~0);
                g_input->press(static_cast<int>(bits));
                yield();
            }
        }
        g_input->release(~0);
        g_seen.operated = true;
        for (;;) {
            yield();
        }
    }
};

// The program's own test mode, and the operator beside it.
void TestModeEntry(clFiberManager& manager)
{
    seqCreatorList.entry[SEQ_ID_TEST_MODE](manager);
    clOperator* hands = nullptr;
    if (manager.createFiber(&hands, nullptr)) {
        manager.appendDrawList(hands);
    }
}

// The game's own main sequence, and the hands beside it.
void VisitEntry(clFiberManager& manager)
{
    seqCreatorList.entry[SEQ_ID_MAIN](manager);
    clVisitor* hands = nullptr;
    if (manager.createFiber(&hands, nullptr)) {
        manager.appendDrawList(hands);
    }
}

int AppMainOnTree()
{
    FakeShell shell;
    FakeInputDevice input;
    g_input = &input;
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof(cpus), &cpus);
    int status = -1;
    {
        nsAudio::clAudioService sound;
        clWorkSpaceService race;
        clMenuManagerService menus;
        clSeqUtilService sequences;
        clSeqFlowService flow;
        stSeqCreatorTable table = seqCreatorList;
        table.entry[SEQ_ID_MAIN] = &VisitEntry;
        table.entry[SEQ_ID_TEST_MODE] = &TestModeEntry;
        const char* argv[] = {"a.elf", "-window"};
        status = AppMain(2, argv, table);
    }
    sched_setaffinity(0, sizeof(cpus), &cpus);
    g_input = nullptr;
    return status;
}

TEST(OperatorTestMode, AGameCostRaisedInTheTestModeIsSavedAndChargedOnceTheGameIsBack)
{
    TempFolder folder;
    WriteGameDataTree(folder.path());
    // The save folders the boot's shell commands would make (the shell is recorded).
    MakeSaveArea(folder.path().string());
    ScopedChdir chdir(folder.path());
    g_seen = {};
    testing::internal::CaptureStdout();
    const int status = AppMainOnTree();
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(CreatedChildren(output), VisitChildren) << "after " << g_seen.turns << " turns";
    EXPECT_TRUE(g_seen.tested);
    EXPECT_TRUE(g_seen.operated) << "the test mode ran the operator's script to its end";
    EXPECT_TRUE(g_seen.settingsSaved) << "the test mode wrote the four settings files, the cost 3";
    EXPECT_EQ(g_seen.startCost, 3) << "the game cost set in the test mode is the one charged";
    EXPECT_EQ(g_seen.coinsIn, 3);
}

}  // namespace
