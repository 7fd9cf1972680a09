// The operator's visit to the test mode through the whole program on a fresh copy of the
// generated data tree: the program's own sequence table and game flow in the real frame
// loop, the I/O board simulated on a pseudo-terminal and read through the program's own
// board layer and input device, the operator's and the player's hands on the board's
// inputs. The operator holds TEST on the board from the maker logo on, raises the game
// cost to 3 in COIN OPTIONS with the board's switches, and releases TEST (as the board
// ends the mode): the game comes back through a fresh flow, whose attract loop starts
// anew with the four settings files written again (the boot's copies were removed as TEST
// went on), and the coins a player then puts into the board's counter are charged at the
// new price up to the mode select. The frame loop, the signal thread and the board link
// run on the test's clocks: nothing waits for a time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/io/clCoin.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDeviceJamma.h"
#include "common/io/clTestModeManager.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "seq/flow/clSeqMainThread.h"
#include "seqCreatorList.h"
#include "tests/support/common/BoardPress.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/CreatedChildren.h"
#include "tests/support/seq/GameDataTree.h"
#include "tests/support/seq/GameOnBoard.h"

namespace {

// The flow's screens: the attract loop's first, left for the test mode; the same again
// in the fresh flow, during which the coins go in; the credit's first.
const std::vector<std::string> VisitChildren = {"seqMakerLogo", "seqMakerLogo", "seqModeSelect"};

// Turns of a screen before the hands act on it: its fade-in is over.
constexpr int HANDS_OFF_TURNS = 30;
// The visit takes some hundreds of turns; a flow stuck on a screen is ended after this many.
constexpr int TURN_LIMIT = 20000;
// Turns between two of the operator's presses: a screen the last one opened is made first.
constexpr int PRESS_GAP_TURNS = 5;
// TEST in the board's system byte.
constexpr uint8_t TEST_SYSTEM_BYTE = 0x80;
// The operator's switches in the board's switch word.
constexpr uint16_t ENTER_SWITCH = 0x0200;
constexpr uint16_t SELECT_UP_SWITCH = 0x2000;
constexpr uint16_t SELECT_DOWN_SWITCH = 0x1000;

struct stSeen {
    int turns = 0;
    bool tested = false;         // the operator holds TEST
    bool operated = false;       // and has released it, the script done
    bool settingsSaved = false;  // the four settings files were there when the game came back
    int startCost = -1;          // the price the coins went in at
    int coinsIn = 0;
};
stSeen g_seen;
SimulatedJvsBoard* g_board = nullptr;

void Quit()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// The copies of the four operator settings files: the boot's are removed as TEST goes
// on (the game holds the settings), so those found after are the test mode's.
std::vector<std::string> SettingsCopies()
{
    std::vector<std::string> paths;
    for (const char* save : {"save0/", "save1/"}) {
        for (const char* name : clTestModeManager::FILE_NAME) {
            paths.push_back(save + std::string(clTestModeManager::SAVE_FOLDER) + name);
        }
    }
    return paths;
}

void RemoveSettingsFiles()
{
    for (const std::string& path : SettingsCopies()) {
        std::filesystem::remove(path);
    }
}

// Whether both copies of the four operator settings files are saved, the coin file with
// a game cost of 3.
bool AreSettingsSaved()
{
    for (const std::string& path : SettingsCopies()) {
        if (ReadDataFile(".", path).empty()) {
            return false;
        }
    }
    const std::string coin =
        ReadSavePayload(".", 0, std::string(clTestModeManager::SAVE_FOLDER) + clTestModeManager::FILE_NAME[0]);
    return coin.find("GAME_COST = 3\n") != std::string::npos;
}

// The hands in the game, turn by turn, after what the flow shows: TEST held from the
// first maker logo on, the coins in at the second, and the end at the mode select.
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
            RemoveSettingsFiles();
            g_board->setSystemByte(TEST_SYSTEM_BYTE);
            WaitUntilTheGameSideHasIt(*g_board);
            return;
        }
        if (child == "seqMakerLogo" && acting && g_seen.operated) {
            insertCoins_();
        }
        // The mode select made and running: its creation has been reported.
        if (!m_quit && ((child == "seqModeSelect" && acting) || g_seen.turns > TURN_LIMIT)) {
            m_quit = true;
            Quit();
        }
    }

    // One coin at a time into the board's counter, each once the game has counted the
    // one before, until a credit is paid: the flow may take it in the very frame the coin
    // is counted, so a credit is paid once the game holds fewer coins than it counted.
    void insertCoins_()
    {
        const clCoin* coin = clCoin::getInstance();
        if (g_seen.coinsIn == 0) {
            g_seen.settingsSaved = AreSettingsSaved();
            g_seen.startCost = coin->getCost(clCoin::COST_START);
        }
        const int counted = coin->getTotalCoin(0, true);
        if (coin->checkCoin(0, clCoin::COST_START) || counted < g_seen.coinsIn || coin->getCoin(0, true) < counted) {
            return;
        }
        g_seen.coinsIn += 1;
        g_board->setCoin(0, 0, static_cast<uint16_t>(g_seen.coinsIn));
        WaitUntilTheGameSideHasIt(*g_board);
    }

    std::string m_child;
    int m_child_turns = 0;
    bool m_quit = false;
};

// The operator in the test mode, TEST held throughout: one switch pressed at a time on
// the board (clPress), each a few turns after the last, then TEST released.
class clOperator : public clFiber {
public:
    void run(void*)
    {
        using namespace nsInputBit;
        const std::pair<uint16_t, uint32_t> script[] = {
            {ENTER_SWITCH, ENTER},              // COIN OPTIONS (the menu's cursor is on it), its cursor on EXIT
            {SELECT_DOWN_SWITCH, SELECT_DOWN},  // GAME COST
            {ENTER_SWITCH, ENTER},              // edited
            {SELECT_UP_SWITCH, SELECT_UP},      // 2 raised to 3
            {ENTER_SWITCH, ENTER},              // kept
        };
        for (const auto& [word, bit] : script) {
            wait_(PRESS_GAP_TURNS);
            clPress press;
            const auto hand = [word](bool held) { HoldSwitchWord(*g_board, held ? word : uint16_t{0}); };
            while (!press.press(hand, bit)) {
                wait_(1);
            }
        }
        wait_(PRESS_GAP_TURNS);
        g_board->setSystemByte(0);
        WaitUntilTheGameSideHasIt(*g_board);
        g_seen.operated = true;
        for (;;) {
            wait_(1);
        }
    }

private:
    // Turns of the test mode, counted with the game's; a test mode that never ends is
    // ended after the limit.
    void wait_(int turns)
    {
        for (int i = 0; i < turns; ++i) {
            if (++g_seen.turns == TURN_LIMIT) {
                Quit();
            }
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

int AppMainOnTree(SimulatedJvsBoard& board)
{
    FakeShell shell;
    FakeClock frameClock;
    g_board = &board;
    stSeqCreatorTable table = seqCreatorList;
    table.entry[SEQ_ID_MAIN] = &VisitEntry;
    table.entry[SEQ_ID_TEST_MODE] = &TestModeEntry;
    const int status = RunGameOnBoard(board, table, frameClock);
    g_board = nullptr;
    return status;
}

TEST(OperatorTestMode, AGameCostRaisedInTheTestModeIsSavedAndChargedOnceTheGameIsBack)
{
    TempFolder folder;
    SimulatedJvsBoard board(SimulatedJvsBoard::cabinetConfig());
    // The handle centred and the pedals let go, as the cabinet stands between players.
    board.setAnalogue(0, static_cast<uint16_t>(clInputDeviceJamma::sm_handle_center));
    board.setAnalogue(1, static_cast<uint16_t>(clInputDeviceJamma::sm_accel_center));
    board.setAnalogue(2, static_cast<uint16_t>(clInputDeviceJamma::sm_brake_center));
    // The board's configuration first: the tree's own is written only where none is.
    WriteBoardConfig(folder.path(), board.portPath());
    WriteGameDataTree(folder.path());
    // The save folders the boot's shell commands would make (the shell is recorded).
    MakeSaveArea(folder.path().string());
    ScopedChdir chdir(folder.path());
    g_seen = {};
    testing::internal::CaptureStdout();
    const int status = AppMainOnTree(board);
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
